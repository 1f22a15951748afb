/*
 * Draws an image that can also act as a link. Mouse events on a linked image call animateTo, which
 * records a target scale and start time and starts a 33 ms timer. Each tick moves the current
 * scale toward the target and repaints, and paint draws the image scaled about its centre. The two
 * static hooks let tests replace the browser launch and the clock.
 */
#include "editor/components/ExtendedImageComponent.h"

#include <algorithm>

// By default this launches the system's default browser.
std::function<void(const juce::URL&)> ExtendedImageComponent::openUrl = [](const juce::URL& link)
{ link.launchInDefaultBrowser(); };

// This is a 32-bit counter, so elapsed times are computed by unsigned subtraction.
std::function<juce::uint32()> ExtendedImageComponent::millisecondCounter = &juce::Time::getMillisecondCounter;

ExtendedImageComponent::ExtendedImageComponent()
{
    // The component takes the clicks over it, but its children do not, so every press reaches the
    // handlers below.
    setInterceptsMouseClicks(true, false);
}

ExtendedImageComponent::~ExtendedImageComponent()
{
    // Stops the animation ticks before the component part of the object is torn down.
    stopTimer();
}

void ExtendedImageComponent::setUrl(const juce::URL& newUrl)
{
    // Built, then moved in: JUCE 7's copy assignment of a URL copies its empty post data with a
    // null-pointer memcpy.
    url = newUrl.isEmpty() ? juce::URL() : juce::URL(newUrl);
    // The pointing hand shows only while a link is set.
    setMouseCursor(url.isEmpty() ? juce::MouseCursor()
                                 : juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
}

void ExtendedImageComponent::setResamplingQuality(juce::Graphics::ResamplingQuality quality)
{
    // An unchanged quality skips the repaint.
    if (quality == resamplingQuality)
        return;

    resamplingQuality = quality;
    repaint();
}

void ExtendedImageComponent::mouseEnter(const juce::MouseEvent&)
{
    // Without a URL, hover and press have no effect.
    if (!url.isEmpty())
        animateTo(hoverScale);
}

void ExtendedImageComponent::mouseExit(const juce::MouseEvent&)
{
    if (!url.isEmpty())
        animateTo(1.0f);
}

void ExtendedImageComponent::mouseDown(const juce::MouseEvent&)
{
    if (!url.isEmpty())
        animateTo(pressedScale);
}

void ExtendedImageComponent::mouseUp(const juce::MouseEvent& event)
{
    if (url.isEmpty())
        return;

    // A release that has been dragged off the component restores the hover scale without opening
    // the link.
    if (contains(juce::Point<int>(event.x, event.y).toFloat()))
        openUrl(url);

    // hoverScale is 1.0, so after a click the image returns to full size.
    animateTo(hoverScale);
}

void ExtendedImageComponent::animateTo(float newTargetScale)
{
    // Each call restarts the timing from now, so a press during a release animation starts a fresh
    // 150 ms move from the current scale.
    targetScale = newTargetScale;
    animationStartMs = millisecondCounter();
    startTimer(animationIntervalMs);
}

void ExtendedImageComponent::timerCallback()
{
    // Each tick moves the remaining distance by the fraction of the duration elapsed since the
    // start. For a press from 1.0 to 0.95, a tick at 33 ms gives progress 0.22 and a scale of
    // 0.989, and a tick at 66 ms gives 0.989 - 0.039 x 0.44 = 0.97184.
    if (currentScale != targetScale)
    {
        // Unsigned 32-bit difference: correct across the counter's wrap after about 49.7 days.
        const auto elapsedMs = (juce::uint32)(millisecondCounter() - (juce::uint32)animationStartMs);
        const auto progress = std::min((float)elapsedMs / (float)animationDurationMs, 1.0f);
        // Once progress reaches 1 the scale is set to the target exactly, which the equality test
        // below relies on.
        currentScale = progress < 1.0f ? currentScale + (targetScale - currentScale) * progress : targetScale;
    }

    if (currentScale == targetScale)
        stopTimer();

    repaint();
}

void ExtendedImageComponent::paint(juce::Graphics& g)
{
    g.setImageResamplingQuality(resamplingQuality);

    // At scale 1, or with no valid image, the image is drawn without a transform.
    if (currentScale == 1.0f || !getImage().isValid())
    {
        drawImageInBounds(g);
        return;
    }

    const juce::Graphics::ScopedSaveState savedState(g);
    const auto centreX = (float)getWidth() * 0.5f;
    const auto centreY = (float)getHeight() * 0.5f;
    // Scaling about the centre shrinks the image evenly toward the middle of the component.
    g.addTransform(juce::AffineTransform::scale(currentScale, currentScale, centreX, centreY));
    drawImageInBounds(g);
}

void ExtendedImageComponent::drawImageInBounds(juce::Graphics& g) const
{
    g.setOpacity(1.0f);
    g.drawImage(getImage(), getLocalBounds().toFloat(), getImagePlacement(), false);
}
