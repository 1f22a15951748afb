/*
 * Loads the bold and regular DejaVu files once, at construction. Each font request then builds a
 * Font of that height with a fixed horizontal squeeze, falling back to JUCE's default Font when a
 * face failed to load.
 */
#include "ArtworkFonts.h"

ArtworkFonts::ArtworkFonts(const juce::File& fontFolder)
    : boldFace(loadFace(fontFolder.getChildFile("DejaVuSans-Bold.ttf")))
    , regularFace(loadFace(fontFolder.getChildFile("DejaVuSans.ttf")))
{
}

juce::Font ArtworkFonts::bold(float height) const
{
    return makeFont(boldFace, height, 0.86f);
}

juce::Font ArtworkFonts::regular(float height) const
{
    return makeFont(regularFace, height, 0.9f);
}

juce::File ArtworkFonts::defaultFolder()
{
    return juce::File("/usr/share/fonts/truetype/dejavu");
}

juce::Typeface::Ptr ArtworkFonts::loadFace(const juce::File& file)
{
    juce::MemoryBlock data;

    // A missing or unreadable file yields a null face, which isValid() reports.
    if (!file.loadFileAsData(data))
        return nullptr;

    return juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
}

juce::Font ArtworkFonts::makeFont(const juce::Typeface::Ptr& face, float height, float horizontalScale)
{
    auto font = face != nullptr ? juce::Font(face) : juce::Font();
    return font.withHeight(height).withHorizontalScale(horizontalScale);
}
