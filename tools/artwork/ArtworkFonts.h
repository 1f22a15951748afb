#pragma once

#include <juce_graphics/juce_graphics.h>

/** The typefaces printed on the panel, loaded from font files so every run draws the same glyphs. */
class ArtworkFonts
{
public:
    /** Loads the bold and regular faces from the given folder; isValid() tells whether both were found. */
    explicit ArtworkFonts(const juce::File& fontFolder);

    bool isValid() const { return boldFace != nullptr && regularFace != nullptr; }

    /** A slightly condensed bold face for legends and titles. */
    juce::Font bold(float height) const;

    /** The regular face, for scale numbers. */
    juce::Font regular(float height) const;

    /** The folder where Debian's fonts-dejavu-core puts its files. */
    static juce::File defaultFolder();

private:
    static juce::Typeface::Ptr loadFace(const juce::File& file);
    static juce::Font makeFont(const juce::Typeface::Ptr& face, float height, float horizontalScale);

    juce::Typeface::Ptr boldFace;
    juce::Typeface::Ptr regularFace;
};
