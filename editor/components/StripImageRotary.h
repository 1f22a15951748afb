#pragma once

#include "core/AppState.h"
#include "editor/StyledComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    A knob bound to a parameter, drawn as the frame of a film strip that matches the knob's
    position: the lowest value shows the first frame, the highest the last.
*/
class StripImageRotary : public StyledComponent, public juce::Component
{
public:
    /** Binds a rotary slider to the parameter with this ID; the strip holds numFrames (at least 1)
        equal frames, side by side or, when vertical, stacked. */
    StripImageRotary(AppState& appState, const StylesStore& styles, const juce::String& paramID,
                     juce::Image stripImage, int numFrames, bool vertical);
    ~StripImageRotary() override;

    void paint(juce::Graphics&) override {}
    void resized() override;

private:
    class StripImageLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit StripImageLookAndFeel(StripImageRotary& control);

        void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                              float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    private:
        StripImageRotary* owner;
    };

    AppState& appState;
    juce::String paramID;
    juce::Image stripImage;
    int numFrames;
    bool vertical;
    std::unique_ptr<juce::Slider> slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    std::unique_ptr<StripImageLookAndFeel> lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StripImageRotary)
};
