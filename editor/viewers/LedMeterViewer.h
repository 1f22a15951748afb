#pragma once

#include "editor/StyledComponent.h"
#include "editor/viewers/ValueMonitorViewer.h"

/**
    A row or column of LEDs drawn from a film strip of LED states (first frame off, last frame fully
    lit). The LEDs light one after another from LED 0, cross-fading between neighbouring frames.
*/
class LedMeterViewer : public ValueMonitorViewer, public StyledComponent
{
public:
    /** Where LED 0 sits and which way the LEDs run. */
    enum Direction
    {
        leftToRight = 0,
        rightToLeft = 1,
        topToBottom = 2,
        bottomToTop = 3
    };

    /** How the strip is cut into frames and how the LEDs are laid out. */
    struct Settings
    {
        int numLeds = 9;
        int numFrames = 4;           // at least 1
        int direction = leftToRight; // any other value draws one LED over the whole component
        bool verticalStrip = false;  // frames stacked top to bottom instead of side by side
        bool reverseFrames = false;  // the strip holds the fully lit frame first
        float minDb = -60.0f;        // no LED lit
        float maxDb = 0.0f;          // all LEDs fully lit
    };

    /** Shows the monitor's linear value with the LEDs of this strip, drawn at the strip's frame size
        times the styles' uiScale, laid out with the default settings. */
    LedMeterViewer(const StylesStore& styles, ValueARMonitor<float>& monitor, juce::Image ledImage);

    /** The same with settings of its own. */
    LedMeterViewer(const StylesStore& styles, ValueARMonitor<float>& monitor, juce::Image ledImage,
                   Settings settings);

    void paint(juce::Graphics& g) override;

    /** How far LED `index` is lit for the value shown: 0 shows the first frame, 1 the last. */
    float ledLevel(int index) const;

    /** The whole pixels LED `index` is drawn into, for the component's current size. */
    juce::Rectangle<int> ledDestination(int index) const;

protected:
    juce::Image ledImage;
    int numLeds;
    int numFrames;
    int direction;
    bool verticalStrip;
    bool reverseFrames;
    float minDb;
    float maxDb;
    float scale;
    int frameHeight = 0;
    int frameWidth = 0;

private:
    void drawFrame(juce::Graphics& g, int frame, juce::Rectangle<int> destination) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LedMeterViewer)
};
