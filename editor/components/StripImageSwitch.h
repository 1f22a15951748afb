#pragma once

#include "core/AppState.h"
#include "editor/StyledComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    A two-state switch bound to a bool parameter, drawn as one of the two halves of a strip: the
    second half when on, or, when inverted, the first half when on. It flips on mouse-down.
*/
class StripImageSwitch : public juce::Component, public StyledComponent
{
public:
    /** Binds a toggle button to the parameter with this ID; the strip holds the two states side by
        side or, when vertical, stacked. */
    StripImageSwitch(AppState& appState, const StylesStore& styles, const juce::String& paramID,
                     juce::Image stripImage, bool vertical, bool inverted);
    ~StripImageSwitch() override;

    void paint(juce::Graphics&) override {}
    void resized() override;

private:
    class CustomLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit CustomLookAndFeel(StripImageSwitch& control);

        void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        StripImageSwitch* owner;
    };

    AppState& appState;
    juce::String paramID;
    juce::Image stripImage;
    bool vertical;
    bool inverted;
    std::unique_ptr<CustomLookAndFeel> lookAndFeel;
    std::unique_ptr<juce::ToggleButton> button;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StripImageSwitch)
};
