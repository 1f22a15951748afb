#pragma once

#include <juce_graphics/juce_graphics.h>

/** How one knob looks: its frame size, the colour of its value arc and where the arc starts. */
struct KnobLook
{
    int size = 60;
    juce::Colour accent;
    bool bipolar = false;        // the arc grows from the top (0) instead of from the left end
    float sweepDegrees = 135.0f; // the pointer turns from -sweep to +sweep
    bool showsValueArc = true;   // a stepped switch shows only its pointer
};

/** Draws a lit, shaded rotary knob with a pointer and a value arc. */
class KnobPainter
{
public:
    explicit KnobPainter(const KnobLook& look);

    /** Draws the knob turned to a proportion from 0 (fully left) to 1 (fully right) into (0, 0, size, size).
     */
    void paint(juce::Graphics& g, float proportion) const;

    /** The pointer angle in radians for a proportion: 0 points up, positive turns clockwise. */
    static float angleFor(float proportion, float sweepDegrees);

private:
    void paintArc(juce::Graphics& g, float angle) const;
    void paintShadow(juce::Graphics& g) const;
    void paintSkirt(juce::Graphics& g, float angle) const;
    void paintCap(juce::Graphics& g) const;
    void paintPointer(juce::Graphics& g, float angle) const;
    juce::Point<float> polar(float radius, float angle) const;

    KnobLook look;
    float size;
    juce::Point<float> centre;
    float arcRadius;
    float arcWidth;
    float skirtRadius;
    float capRadius;
};
