#pragma once

#include <juce_graphics/juce_graphics.h>

/** Text printed on the panel: the ink with a faint shadow, so it sits on the metal rather than floating. */
class PanelText
{
public:
    /** Draws one line of text centred on the given point. */
    static void centred(juce::Graphics& g, const juce::String& text, juce::Point<float> centre,
                        const juce::Font& font, juce::Colour ink);

    /** Draws one line of text in an area with the given justification. */
    static void inArea(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                       juce::Justification justification, const juce::Font& font, juce::Colour ink);

    /** Width of a line of text in the given font. */
    static float width(const juce::String& text, const juce::Font& font);
};
