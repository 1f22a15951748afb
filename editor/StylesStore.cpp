/*
 * Copies the built-in tables into the fixed arrays that the editor reads by key.
 */
#include "editor/StylesStore.h"

#include "editor/Stylesheet.h"

void StylesStore::fill(const ColourTable& colourTable, const NumberTable& numberTable)
{
    // Zeroing first means a refill never keeps values from a previous fill.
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
