/*
 * Wraps an image button that shows the normal image at rest and the over image when hovered or
 * pressed, and runs the given callback on click.
 */
#include "editor/panels/InfoButton.h"

#include "BinaryData.h"

InfoButton::InfoButton(const StylesStore& styles, std::function<void()> onInfoClicked)
    : StyledComponent(styles)
    , normalImage(juce::ImageCache::getFromMemory(BinaryData::infoButtonNormal_png,
                                                  BinaryData::infoButtonNormal_pngSize))
    , overImage(
          juce::ImageCache::getFromMemory(BinaryData::infoButtonOver_png, BinaryData::infoButtonOver_pngSize))
    , scale(styles.getNumber(StylesStore::uiScale))
{
    const auto none = juce::Colours::transparentBlack;
    // Transparent overlay colours draw both images untinted.
    button.setImages(true, true, true, normalImage, 1.0f, none, overImage, 1.0f, none, overImage, 1.0f, none,
                     0.0f);
    button.onClick = [callback = std::move(onInfoClicked)]
    {
        // An empty callback is skipped, so a button built without one does nothing.
        if (callback)
            callback();
    };
    addAndMakeVisible(button);
}

InfoButton::~InfoButton() = default;

void InfoButton::resized()
{
    button.setBounds(getLocalBounds());
}
