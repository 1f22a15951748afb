/*
 * Draws a parameter-bound rotary slider as the film-strip frame that matches its normalised
 * position. A private look-and-feel keeps a back pointer to this component and reads the strip,
 * the frame count and the orientation from it at each paint.
 */
#include "editor/components/StripImageRotary.h"

#include "editor/components/FilmStripGeometry.h"

#include <cmath>

StripImageRotary::StripImageRotary(AppState& appStateToUse, const StylesStore& stylesToUse,
                                   const juce::String& parameterID, juce::Image strip, int frames,
                                   bool isVertical)
    : StyledComponent(stylesToUse)
    , appState(appStateToUse)
    , paramID(parameterID)
    , stripImage(std::move(strip))
    , numFrames(frames)
    , vertical(isVertical)
{
    lookAndFeel = std::make_unique<StripImageLookAndFeel>(*this);

    slider =
        std::make_unique<juce::Slider>(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    // A click does not jump the value to the pointer; only drags change it.
    slider->setSliderSnapsToMousePosition(false);
    slider->setLookAndFeel(lookAndFeel.get());
    addAndMakeVisible(*slider);

    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(appState.parameters,
                                                                                        paramID, *slider);
}

StripImageRotary::~StripImageRotary()
{
    // The look-and-feel member is destroyed before the slider, so the slider drops its pointer to
    // it first.
    slider->setLookAndFeel(nullptr);
}

void StripImageRotary::resized()
{
    slider->setBounds(getLocalBounds());
}

StripImageRotary::StripImageLookAndFeel::StripImageLookAndFeel(StripImageRotary& control)
    : owner(&control)
{
}

void StripImageRotary::StripImageLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width,
                                                               int height, float sliderPos, float, float,
                                                               juce::Slider&)
{
    const FilmStripGeometry geometry(owner->stripImage, owner->numFrames, owner->vertical);
    // Rounds to the nearest frame: 100 frames at position 0.5 give 49.5, so frame 50, while
    // positions 0 and 1 give frames 0 and 99.
    const auto index = (int)std::lroundf((float)(owner->numFrames - 1) * sliderPos);
    geometry.drawFrame(g, owner->stripImage, index * geometry.stride, {x, y, width, height});
}
