#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    An image that can also be a link. Without a URL it is a plain image that still takes the clicks
    over it; with one, a click opens the URL in the default browser, and pressing shrinks the image
    slightly about its centre with a short animation that eases back on release.
*/
class ExtendedImageComponent : public juce::ImageComponent, private juce::Timer
{
public:
    ExtendedImageComponent();
    ~ExtendedImageComponent() override;

    /** Links the image to a URL; an empty URL makes it a plain image again. */
    void setUrl(const juce::URL& newUrl);
    const juce::URL& getUrl() const { return url; }

    /** Sets the quality with which the image is resampled when drawn, repainting on a change. */
    void setResamplingQuality(juce::Graphics::ResamplingQuality quality);
    juce::Graphics::ResamplingQuality getResamplingQuality() const { return resamplingQuality; }

    /** The scale at which the image is drawn now, and the one the animation moves it to. */
    float getCurrentScale() const { return currentScale; }
    float getTargetScale() const { return targetScale; }

    /** True while the press animation's timer runs. */
    bool isAnimating() const { return isTimerRunning(); }

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    /** Opens a link; opens the default browser unless replaced (tests replace it). */
    static std::function<void(const juce::URL&)> openUrl;

    /** The 32-bit millisecond counter that times the animation; the framework's unless replaced. */
    static std::function<juce::uint32()> millisecondCounter;

    static constexpr int animationIntervalMs = 33;

protected:
    void timerCallback() override;

private:
    void animateTo(float newTargetScale);
    void drawImageInBounds(juce::Graphics& g) const;

    juce::Graphics::ResamplingQuality resamplingQuality = juce::Graphics::mediumResamplingQuality;
    juce::URL url;
    float hoverScale = 1.0f;
    float pressedScale = 0.95f;
    int animationDurationMs = 150;
    float currentScale = 1.0f;
    float targetScale = 1.0f;
    juce::int64 animationStartMs = 0;
};
