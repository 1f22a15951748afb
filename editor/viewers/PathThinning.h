#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Thins out a polyline whose points crowd into single pixel columns (a spectrum on a logarithmic
    axis puts a dozen bins into one column at high frequencies). Rasterising those points costs far
    more than it shows.
*/
struct PathThinning
{
    /**
        Copies `source` (one sub-path of straight lines, optionally closed) into `destination`, keeping of
        every run of consecutive points inside one pixel column its first, highest, lowest and last
        point, in their order: the run's vertical extent and its joins to the neighbouring columns stay.
        The destination's storage is reused.
    */
    static void keepColumnExtremes(const juce::Path& source, juce::Path& destination);
};
