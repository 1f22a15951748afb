#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <map>

/**
    The editor's colours and sizes: ten ARGB colours and fifteen numbers, filled once from the
    built-in tables when an editor is built and only read afterwards.
*/
class StylesStore
{
public:
    enum ColorIds : std::uint8_t
    {
        windowBackground,
        widgetBackground,
        menuBackground,
        outline,
        defaultText,
        defaultFill,
        highlightedText,
        highlightedFill,
        menuText,
        meterBackground
    };

    enum NumberIds : std::uint8_t
    {
        uiScale,
        editorWidth,
        editorHeight,
        aboutDialogWidth,
        aboutDialogHeight,
        reserved5,
        dialogPadding,
        reserved7,
        reserved8,
        reserved9,
        reserved10,
        reserved11,
        reserved12,
        reserved13,
        reserved14
    };

    using ColourTable = std::map<ColorIds, juce::uint32>;
    using NumberTable = std::map<NumberIds, float>;

    static constexpr std::size_t numColours = 10;
    static constexpr std::size_t numNumbers = 15;

    /** Zeroes both arrays, then writes every table entry at its key; throws std::out_of_range for a
        key outside the arrays. A number absent from the table stays 0. */
    void fill(const ColourTable& colourTable, const NumberTable& numberTable);

    /** Fills the store from the built-in Stylesheet tables. */
    void fillFromStylesheet();

    /** The stored colour of a key. */
    juce::Colour getColour(ColorIds id) const { return juce::Colour(colours[id]); }

    /** The stored number of a key. */
    float getNumber(NumberIds id) const { return numbers[id]; }

    std::array<juce::uint32, numColours> colours{};
    std::array<float, numNumbers> numbers{};
};
