/*
 * Draws a parameter-bound toggle button as one of the two equal frames of a strip. As with the
 * rotary, a private look-and-feel reads the strip, orientation and inversion through a back
 * pointer, and the attachment is created only after the button is configured.
 */
#include "editor/components/StripImageSwitch.h"

#include "editor/components/FilmStripGeometry.h"

StripImageSwitch::StripImageSwitch(AppState& appStateToUse, const StylesStore& stylesToUse,
                                   const juce::String& parameterID, juce::Image strip, bool isVertical,
                                   bool isInverted)
    : StyledComponent(stylesToUse)
    , appState(appStateToUse)
    , paramID(parameterID)
    , stripImage(std::move(strip))
    , vertical(isVertical)
    , inverted(isInverted)
{
    lookAndFeel = std::make_unique<CustomLookAndFeel>(*this);

    button = std::make_unique<juce::ToggleButton>();
    button->setButtonText({});
    // Toggling on click gives the attachment a state change to write to the parameter, and
    // triggering on mouse-down flips it at the press.
    button->setClickingTogglesState(true);
    button->setTriggeredOnMouseDown(true);
    button->setAlwaysOnTop(true);
    button->setOpaque(false);
    button->setLookAndFeel(lookAndFeel.get());
    addAndMakeVisible(*button);

    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(appState.parameters,
                                                                                        paramID, *button);
}

StripImageSwitch::~StripImageSwitch()
{
    button->setLookAndFeel(nullptr);
}

void StripImageSwitch::resized()
{
    button->setBounds(getLocalBounds());
}

StripImageSwitch::CustomLookAndFeel::CustomLookAndFeel(StripImageSwitch& control)
    : owner(&control)
{
}

void StripImageSwitch::CustomLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button,
                                                           bool, bool)
{
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);

    const FilmStripGeometry geometry(owner->stripImage, 2, owner->vertical);
    // On and not inverted, or off and inverted, shows the second frame; the other two cases show
    // the first.
    const auto offset = button.getToggleState() != owner->inverted ? geometry.stride : 0;
    geometry.drawFrame(g, owner->stripImage, offset, button.getLocalBounds());
}
