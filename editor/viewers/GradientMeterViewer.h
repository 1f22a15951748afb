#pragma once

#include "editor/StyledComponent.h"
#include "editor/viewers/ValueMonitorViewer.h"

/**
    A meter bar: a colour gradient over the whole component, its unlit part covered by a mask
    colour. The bar fills along the height or the width, from the gradient's first end.
*/
class GradientMeterViewer : public ValueMonitorViewer, private StyledComponent
{
public:
    GradientMeterViewer(const StylesStore& styles, ValueARMonitor<float>& monitor);

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** The mask over the unlit part of a width x height bar lit to this level proportion, cut from the
        bounds grown by one pixel on every side; empty when the bar is full. */
    static juce::Rectangle<int> maskBounds(int width, int height, float proportion, bool vertical,
                                           bool inverted);

protected:
    bool vertical = false;
    bool inverted = false;
    juce::Colour maskColour{0x00000000};
    juce::ColourGradient gradient; // linear, no stops; its points are placed in resized()
    float minDb = -60.0f;
    float maxDb = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GradientMeterViewer)
};
