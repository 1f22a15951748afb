#pragma once

#include "core/AppState.h"
#include "editor/StyledComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    A vertical multi-position selector bound to a choice parameter, drawn as the strip's frame of the
    selected index (counted from the last frame when inverted).
*/
class StripImageLinearSelector : public StyledComponent, public juce::Component
{
public:
    /** Binds a vertical slider to the parameter with this ID; the strip holds numFrames (at least 1)
        equal frames, side by side or, when vertical, stacked. */
    StripImageLinearSelector(AppState& appState, const StylesStore& styles, const juce::String& paramID,
                             juce::Image stripImage, int numFrames, bool vertical, bool inverted);
    ~StripImageLinearSelector() override;

    void resized() override;

private:
    class ImageLinearSelectorLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit ImageLinearSelectorLookAndFeel(StripImageLinearSelector& control);

        void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                              float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                              juce::Slider& slider) override;

    private:
        StripImageLinearSelector* owner;
    };

    AppState& appState;
    juce::String paramID;
    juce::Image stripImage;
    int numFrames;
    bool vertical;
    bool inverted;
    std::unique_ptr<juce::Slider> slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    std::unique_ptr<ImageLinearSelectorLookAndFeel> lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StripImageLinearSelector)
};
