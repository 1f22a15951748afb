/*
 * Draws panel legends as two passes of the same text: first a black copy 1.5 pixels lower, whose
 * alpha is 0.55 times the ink's so faint ink casts a faint shadow, then the ink itself. centred
 * sizes a box from the measured width plus 8 and the font height plus 4, then hands it to inArea.
 */
#include "PanelText.h"

void PanelText::centred(juce::Graphics& g, const juce::String& text, juce::Point<float> centre,
                        const juce::Font& font, juce::Colour ink)
{
    const auto w = width(text, font) + 8.0f;
    const auto h = font.getHeight() + 4.0f;
    inArea(g, text, juce::Rectangle<float>(w, h).withCentre(centre), juce::Justification::centred, font, ink);
}

void PanelText::inArea(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                       juce::Justification justification, const juce::Font& font, juce::Colour ink)
{
    g.setFont(font);
    g.setColour(juce::Colours::black.withAlpha(0.55f * ink.getFloatAlpha()));
    g.drawText(text, area.translated(0.0f, 1.5f), justification, false);
    g.setColour(ink);
    g.drawText(text, area, justification, false);
}

float PanelText::width(const juce::String& text, const juce::Font& font)
{
    return font.getStringWidthFloat(text);
}
