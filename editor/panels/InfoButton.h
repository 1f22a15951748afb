#pragma once

#include "editor/StyledComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The image button in the panel's top right corner that opens the about box. */
class InfoButton : public StyledComponent, public juce::Component
{
public:
    InfoButton(const StylesStore& styles, std::function<void()> onInfoClicked);
    ~InfoButton() override;

    void paint(juce::Graphics&) override {}
    void resized() override;

    /** The normal image; its size, times `scale`, sizes the button. */
    const juce::Image& getNormalImage() const { return normalImage; }
    float getScale() const { return scale; }

    juce::ImageButton& getButton() { return button; }

private:
    juce::Image normalImage;
    juce::Image overImage;
    juce::ImageButton button;
    float scale;
};
