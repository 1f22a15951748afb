#pragma once

#include <juce_graphics/juce_graphics.h>

/** Interfaces and behaviour of newer JUCE releases that the JUCE 7 in use lacks, built from their
    JUCE 7 equivalents with the same values. */
namespace JuceCompat
{
/** A double as text the way newer JUCE writes it: whole numbers keep a ".0" (44100.0). */
inline juce::String doubleToString(double value)
{
    const juce::String text(value);
    const bool needsFraction = std::isfinite(value) && !text.containsAnyOf(".eE");
    return needsFraction ? text + ".0" : text;
}

/**
    Describes a font the way juce::FontOptions does and converts to the juce::Font it describes:
    the default typeface at the given height, with an optional style ("Bold", "Italic", ...) and
    underline.
*/
class FontOptions
{
public:
    FontOptions() = default;

    /** The default typeface at this height. */
    explicit FontOptions(float fontHeight)
        : height(fontHeight)
    {
    }

    /** The default typeface at this height, with juce::Font style flags (bold, italic, underlined). */
    FontOptions(float fontHeight, int styleFlags)
        : height(fontHeight)
        , style(styleNameOf(styleFlags))
        , underline((styleFlags & juce::Font::underlined) != 0)
    {
    }

    [[nodiscard]] FontOptions withHeight(float newHeight) const
    {
        return with(&FontOptions::height, newHeight);
    }
    [[nodiscard]] FontOptions withStyle(const juce::String& newStyle) const
    {
        return with(&FontOptions::style, newStyle);
    }
    [[nodiscard]] FontOptions withUnderline(bool shouldUnderline = true) const
    {
        return with(&FontOptions::underline, shouldUnderline);
    }

    float getHeight() const { return height; }
    juce::String getStyle() const { return style; }
    bool getUnderline() const { return underline; }

    /** The font described. */
    operator juce::Font() const
    {
        juce::Font font(height);

        if (style.isNotEmpty())
            font.setTypefaceStyle(style);

        font.setUnderline(underline);
        return font;
    }

private:
    template <typename Member, typename Value>
    FontOptions with(Member member, Value value) const
    {
        auto copy = *this;
        copy.*member = value;
        return copy;
    }

    static juce::String styleNameOf(int styleFlags)
    {
        const bool bold = (styleFlags & juce::Font::bold) != 0;
        const bool italic = (styleFlags & juce::Font::italic) != 0;

        if (bold && italic)
            return "Bold Italic";
        if (bold)
            return "Bold";
        if (italic)
            return "Italic";
        return {};
    }

    float height = 14.0f; // juce::FontOptions' default height
    juce::String style;
    bool underline = false;
};
} // namespace JuceCompat
