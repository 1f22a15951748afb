#include "editor/StylesStore.h"

#include "editor/Stylesheet.h"

#include <cmath>

void StylesStore::fill(const ColourTable& colourTable, const NumberTable& numberTable)
{
    colours.fill(0);
    numbers.fill(0.0f);

    for (const auto& [key, argb] : colourTable)
        colours.at(key) = argb;

    for (const auto& [key, value] : numberTable)
        numbers.at(key) = value;
}

void StylesStore::fillFromStylesheet()
{
    fill(Stylesheet::styleColours, Stylesheet::styleNumbers);
}

int StylesStore::toPixels(float designLength) const
{
    return (int)std::lroundf(designLength * getNumber(uiScale));
}

juce::Rectangle<int> StylesStore::toPixels(juce::Rectangle<float> designArea) const
{
    return {toPixels(designArea.getX()), toPixels(designArea.getY()), toPixels(designArea.getWidth()),
            toPixels(designArea.getHeight())};
}
