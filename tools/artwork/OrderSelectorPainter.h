#pragma once

#include "ArtworkFonts.h"

/** Draws the six-position order selector: a column of buttons, one per processing order, one of them lit. */
class OrderSelectorPainter
{
public:
    explicit OrderSelectorPainter(const ArtworkFonts& fonts);

    /** Draws the column into (0, 0, width, height) with the button of the given choice index lit. */
    void paint(juce::Graphics& g, int width, int height, int selectedChoice) const;

    /** The three stages of an order text, shortened for a narrow button ("EQ", "COMP", "DE-ESS"). */
    static juce::StringArray stageNames(const juce::String& orderText);

private:
    static juce::Colour stageColour(const juce::String& stage);
    void paintButton(juce::Graphics& g, juce::Rectangle<float> area, int choice, bool lit) const;

    const ArtworkFonts& fonts;
};
