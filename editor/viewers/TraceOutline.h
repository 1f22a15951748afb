#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The shape that filling a closed trace and then stroking it, both in one opaque colour, covers: the
    region inside the stroke's outer edge. Filling this one shape draws what the fill and the stroke
    draw, at about the cost of the fill alone, because the stroke's inner edge (the larger part of its
    rasterising work) lies where the fill has already covered every pixel.
*/
struct TraceOutline
{
    /**
        Sets `shape` to the outer edge of `stroke` applied to `closedTrace` (one closed sub-path).
        `strokeWorkspace` holds the whole stroke in between; both paths keep their storage.
    */
    static void createFilledStroke(const juce::Path& closedTrace, const juce::PathStrokeType& stroke,
                                   juce::Path& strokeWorkspace, juce::Path& shape);
};
