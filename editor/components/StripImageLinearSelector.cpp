/*
 * Shows a choice parameter as a film-strip image. An invisible vertical slider, kept in sync with
 * the parameter by an attachment, takes the mouse input. A private look-and-feel replaces the
 * slider's drawing with the strip frame of the current value. The look-and-feel reads the strip,
 * frame count and orientation from its owner through a back pointer.
 */
#include "editor/components/StripImageLinearSelector.h"

#include "editor/components/FilmStripGeometry.h"

StripImageLinearSelector::StripImageLinearSelector(AppState& appStateToUse, const StylesStore& stylesToUse,
                                                   const juce::String& parameterID, juce::Image strip,
                                                   int frames, bool isVertical, bool isInverted)
    : StyledComponent(stylesToUse)
    , appState(appStateToUse)
    , paramID(parameterID)
    , stripImage(std::move(strip))
    , numFrames(frames)
    , vertical(isVertical)
    , inverted(isInverted)
{
    // The look-and-feel is created before the slider, so the slider can use it from the moment it
    // is created.
    lookAndFeel = std::make_unique<ImageLinearSelectorLookAndFeel>(*this);

    slider = std::make_unique<juce::Slider>(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    // A click jumps straight to the position under the mouse, rather than dragging from the
    // current value.
    slider->setSliderSnapsToMousePosition(true);
    slider->setLookAndFeel(lookAndFeel.get());
    addAndMakeVisible(*slider);

    // The attachment sets the slider's range from the parameter and keeps the two in step in both
    // directions.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(appState.parameters,
                                                                                        paramID, *slider);
}

StripImageLinearSelector::~StripImageLinearSelector()
{
    // Detaches the look-and-feel from the slider first. The look-and-feel member is destroyed
    // before the slider, so the slider must not still refer to it.
    slider->setLookAndFeel(nullptr);
}

void StripImageLinearSelector::resized()
{
    slider->setBounds(getLocalBounds());
}

StripImageLinearSelector::ImageLinearSelectorLookAndFeel::ImageLinearSelectorLookAndFeel(
    StripImageLinearSelector& control)
    : owner(&control)
{
}

void StripImageLinearSelector::ImageLinearSelectorLookAndFeel::drawLinearSlider(juce::Graphics& g, int, int,
                                                                                int, int, float, float, float,
                                                                                juce::Slider::SliderStyle,
                                                                                juce::Slider& slider)
{
    // The geometry is rebuilt on every paint from the owner's current strip.
    const FilmStripGeometry geometry(owner->stripImage, owner->numFrames, owner->vertical);

    auto value = slider.getValue();
    // With 5 frames, a value of 1 becomes 3, so the index counts from the last frame.
    if (owner->inverted)
        value = (owner->numFrames - 1) - value;

    // The value is used as a frame index: a stride of 40 and a value of 3 give an offset of 120
    // pixels.
    const auto offset = (int)(geometry.stride * value);
    // The frame fills the owner's bounds, whatever area the slider passed in for drawing.
    geometry.drawFrame(g, owner->stripImage, offset, owner->getLocalBounds());
}
