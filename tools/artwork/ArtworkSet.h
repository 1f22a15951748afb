#pragma once

#include "ArtworkFonts.h"
#include <map>

/** All the editor's images, rendered and named as the editor loads them. */
class ArtworkSet
{
public:
    /** Renders every image with the given fonts. */
    explicit ArtworkSet(const ArtworkFonts& fonts);

    /** The images by name (without the ".png" extension). */
    const std::map<juce::String, juce::Image>& images() const { return all; }

    /** One image by name; a null image if there is none of that name. */
    juce::Image get(const juce::String& name) const;

    static constexpr int ledFrames = 4;

private:
    void addKnobs();
    void addSwitches();
    void addOrderSelector();
    void addSmallPieces();

    const ArtworkFonts& fonts;
    std::map<juce::String, juce::Image> all;
};
