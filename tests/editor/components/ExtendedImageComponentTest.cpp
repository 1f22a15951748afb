/*
 * Checks ExtendedImageComponent as a clickable link. With a URL set, a press eases the drawn scale
 * to 0.95, and a release eases it back to 1 within 150 ms. Only a release inside the bounds opens
 * the URL. The fixture swaps the component's static millisecondCounter and openUrl hooks for
 * lambdas that return the test's `now` and record opened links, then restores them in its
 * destructor, so tests control time and never open a browser. DrivenImage exposes timerCallback,
 * and tickAt sets `now` and runs one animation step directly instead of waiting on the message
 * loop.
 */
#include "editor/components/ExtendedImageComponent.h"

#include "helpers/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** Lets the test drive the animation tick by tick instead of through the message loop. */
struct DrivenImage : ExtendedImageComponent
{
    using ExtendedImageComponent::timerCallback;
};

juce::Image solidImage(int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.clear(image.getBounds(), colour);
    return image;
}

class ExtendedImageComponentTest : public testing::Test
{
protected:
    ExtendedImageComponentTest()
    {
        // Each read of the clock is counted, so a test can prove that no animation ever started.
        ExtendedImageComponent::millisecondCounter = [this]
        {
            ++clockReads;
            return now;
        };
        ExtendedImageComponent::openUrl = [this](const juce::URL& link)
        { opened.push_back(link.toString(false)); };

        // A solid red image stretched into equal bounds makes every drawn pixel red, so any
        // shrinking shows up as transparent margins.
        image.setImage(solidImage(100, 100, juce::Colours::red));
        image.setImagePlacement(juce::RectanglePlacement::stretchToFit);
        image.setBounds(0, 0, 100, 100);
    }

    ~ExtendedImageComponentTest() override
    {
        // The hooks are static, so leaving the lambdas in place would let later tests call into
        // this destroyed fixture.
        ExtendedImageComponent::millisecondCounter = savedCounter;
        ExtendedImageComponent::openUrl = savedOpenUrl;
    }

    void press(juce::Point<float> at = {50, 50}) { image.mouseDown(mouseEventAt(image, at)); }
    void release(juce::Point<float> at = {50, 50}) { image.mouseUp(mouseEventAt(image, at)); }

    /** Runs the animation's ticks every 33 ms from `startMs` until the timer stops; returns the
        milliseconds from `startMs` to the tick that stopped it, or -1 when it ran on for a second. */
    int ticksUntilStopped(juce::uint32 startMs)
    {
        // Ticks fall at 33, 66, 99 ms and so on up to 990 ms, so an ease that ends at 150 ms is
        // first seen stopped at 165.
        for (juce::uint32 elapsed = ExtendedImageComponent::animationIntervalMs; elapsed < 1000;
             elapsed += ExtendedImageComponent::animationIntervalMs)
        {
            const auto before = image.getCurrentScale();
            tickAt(startMs + elapsed);
            EXPECT_LE(std::abs(image.getTargetScale() - image.getCurrentScale()),
                      std::abs(image.getTargetScale() - before))
                << "the scale only moves towards its target";

            if (!image.isAnimating())
                return (int)elapsed;
        }
        return -1;
    }

    void tickAt(juce::uint32 ms)
    {
        now = ms;
        image.timerCallback();
    }

    juce::uint32 now = 1000;
    int clockReads = 0;
    std::vector<juce::String> opened;
    DrivenImage image;

private:
    // Member initializers run before the constructor body, so these hold the hooks as they were
    // before the fixture replaced them.
    const std::function<juce::uint32()> savedCounter = ExtendedImageComponent::millisecondCounter;
    const std::function<void(const juce::URL&)> savedOpenUrl = ExtendedImageComponent::openUrl;
};

const juce::URL siteUrl("https://quorlane.example");
} // namespace

TEST_F(ExtendedImageComponentTest, WithoutAUrlTheMouseChangesNothingButTheClicksStayHere)
{
    image.mouseEnter(mouseEventAt(image, {50, 50}));
    press();
    release();
    image.mouseExit(mouseEventAt(image, {150, 50}));

    EXPECT_EQ(image.getCurrentScale(), 1.0f);
    EXPECT_EQ(image.getTargetScale(), 1.0f);
    EXPECT_FALSE(image.isAnimating());
    // Without a URL, a press never reads the clock.
    EXPECT_EQ(clockReads, 0) << "no animation was started";
    EXPECT_TRUE(opened.empty());

    // Both flags start opposite to the expected answer, which proves getInterceptsMouseClicks
    // wrote each of them.
    bool takesClicks = false, childrenTakeClicks = true;
    image.getInterceptsMouseClicks(takesClicks, childrenTakeClicks);
    EXPECT_TRUE(takesClicks);
    EXPECT_FALSE(childrenTakeClicks);
}

TEST_F(ExtendedImageComponentTest, AnEmptyUrlTurnsTheLinkOff)
{
    image.setUrl(siteUrl);
    EXPECT_EQ(image.getMouseCursor(), juce::MouseCursor::PointingHandCursor);

    image.setUrl(juce::URL(""));
    EXPECT_TRUE(image.getUrl().isEmpty());
    EXPECT_EQ(image.getMouseCursor(), juce::MouseCursor::NormalCursor);

    press();
    EXPECT_FALSE(image.isAnimating());
}

TEST_F(ExtendedImageComponentTest, OpensTheUrlOnceOnAReleaseInsideAndNeverOutside)
{
    if (!hasDisplay())
        GTEST_SKIP() << "telling inside from outside needs a window: run under xvfb-run -a";

    image.setUrl(siteUrl);
    const ScopedOnScreen window(image);

    press();
    EXPECT_TRUE(opened.empty()) << "nothing opens on the press";
    // (99, 99) is the last pixel inside the 100 by 100 bounds; (100, 50) and (-1, 50) below are
    // just outside.
    release({99, 99});
    EXPECT_EQ(opened, std::vector<juce::String>{"https://quorlane.example"});

    press();
    release({100, 50});
    press();
    release({-1, 50});
    EXPECT_EQ(opened.size(), 1u) << "releases outside open nothing";
    EXPECT_EQ(image.getTargetScale(), 1.0f) << "a release outside still eases back";
}

TEST_F(ExtendedImageComponentTest, PressEasesToItsScaleAndBackEachWithinOneTickAfter150Ms)
{
    image.setUrl(siteUrl);

    press();
    EXPECT_EQ(image.getTargetScale(), 0.95f);
    EXPECT_TRUE(image.isAnimating());
    const auto pressStopped = ticksUntilStopped(now);
    EXPECT_EQ(image.getCurrentScale(), 0.95f);

    // A release far outside opens nothing, yet it still starts the ease back to 1.
    release({500, 500});
    EXPECT_TRUE(image.isAnimating());
    const auto releaseStopped = ticksUntilStopped(now);
    EXPECT_EQ(image.getCurrentScale(), 1.0f);

    // Ticks come every 33 ms, so the first one at or after 150 ms is the one at 165 ms.
    EXPECT_EQ(pressStopped, 165);
    EXPECT_EQ(releaseStopped, 165);
}

TEST_F(ExtendedImageComponentTest, ASecondEventRestartsTheClockFromTheScaleReached)
{
    image.setUrl(siteUrl);
    press();
    // 99 ms is three ticks into the 150 ms ease, so the scale lies strictly between 0.95 and 1.
    tickAt(now + 99);
    const auto reached = image.getCurrentScale();
    ASSERT_LT(reached, 1.0f);
    ASSERT_GT(reached, 0.95f);

    // `now` is 1099 here, so the release's ease starts from `reached` at that time rather than
    // from the press.
    release({500, 500});
    tickAt(now + 132);
    EXPECT_LT(image.getCurrentScale(), 1.0f) << "231 ms after the press, yet only 132 ms after the release";
    EXPECT_GT(image.getCurrentScale(), reached);

    // 1099 + 132 + 18 = 1249, exactly 150 ms after the release.
    tickAt(now + 18); // 150 ms after the release
    EXPECT_EQ(image.getCurrentScale(), 1.0f);
    EXPECT_FALSE(image.isAnimating());
}

TEST_F(ExtendedImageComponentTest, AnAnimationAcrossTheCounterWrapStillLandsAfter150Ms)
{
    image.setUrl(siteUrl);
    // 0xFFFFFFF0 is 16 ms before the 32-bit counter wraps; 0x70 is 112, so 16 + 112 = 128 ms, and
    // 0x86 is 134, giving 150 ms.
    now = 0xFFFFFFF0u;
    press();

    tickAt(0x00000070u); // 128 ms later, past the wrap
    EXPECT_GT(image.getCurrentScale(), 0.95f);
    EXPECT_LT(image.getCurrentScale(), 1.0f);

    tickAt(0x00000086u); // 150 ms after the press
    EXPECT_EQ(image.getCurrentScale(), 0.95f);
    EXPECT_FALSE(image.isAnimating());
}

TEST_F(ExtendedImageComponentTest, PaintsShrunkAboutTheCentreWhilePressed)
{
    image.setUrl(siteUrl);
    press();
    ticksUntilStopped(now);
    const auto snapshot = image.createComponentSnapshot(image.getLocalBounds());
    saveSnapshot(snapshot, "ExtendedImageComponent_pressed");

    // At 0.95 the 100 px image spans 2.5 to 97.5 px.
    EXPECT_EQ(snapshot.getPixelAt(1, 1).getAlpha(), 0);
    EXPECT_EQ(snapshot.getPixelAt(98, 50).getAlpha(), 0);
    EXPECT_EQ(snapshot.getPixelAt(50, 50), juce::Colours::red);
    EXPECT_EQ(snapshot.getPixelAt(3, 96), juce::Colours::red);

    release({500, 500});
    ticksUntilStopped(now);
    // Once back at scale 1, the image fills the bounds again, right up to the corner pixel.
    EXPECT_EQ(image.createComponentSnapshot(image.getLocalBounds()).getPixelAt(0, 0), juce::Colours::red);
}

TEST_F(ExtendedImageComponentTest, PaintsWithItsResamplingQuality)
{
    // Two pixels, black and white, stretched to 20 px: nearest-neighbour keeps pixel 9 black,
    // smoother resampling blends it towards white.
    juce::Image twoPixels(juce::Image::ARGB, 2, 1, true);
    twoPixels.setPixelAt(0, 0, juce::Colours::black);
    twoPixels.setPixelAt(1, 0, juce::Colours::white);
    image.setImage(twoPixels);
    image.setBounds(0, 0, 20, 10);

    // Medium quality is the default, so the first snapshot shows the smoothed result.
    EXPECT_EQ(image.getResamplingQuality(), juce::Graphics::mediumResamplingQuality);
    const auto smooth = image.createComponentSnapshot(image.getLocalBounds()).getPixelAt(9, 5);

    image.setResamplingQuality(juce::Graphics::lowResamplingQuality);
    const auto nearest = image.createComponentSnapshot(image.getLocalBounds()).getPixelAt(9, 5);

    EXPECT_EQ(nearest, juce::Colours::black);
    EXPECT_GT(smooth.getRed(), 64) << "blended with the white neighbour";
}

TEST_F(ExtendedImageComponentTest, AnInvalidImageDrawsNothingAtAnyScale)
{
    image.setImage({});
    image.setUrl(siteUrl);
    press();
    // Two ticks leave the scale below 1, so an invalid image is tried while it is being drawn
    // scaled.
    tickAt(now + 66);

    ASSERT_NE(image.getCurrentScale(), 1.0f);
    EXPECT_EQ(image.createComponentSnapshot(image.getLocalBounds()).getPixelAt(50, 50).getARGB(), 0u);
}
