/*
 * Checks the editor's embedded PNG images against PanelLayout. The resource set must be exactly
 * the control film strips plus a fixed list of other images. Each must decode to its listed size,
 * with a width that divides into whole frames, and be 8-bit RGBA without interlace. A shared
 * decoded background is checked for clear meter windows, dark translucent glass over the spectrum,
 * and full opacity elsewhere. Frame tests use mean difference and light(), brightness weighted by
 * alpha, to confirm each strip's frames come in the order the controls draw them.
 */
#include "editor/panels/PanelLayout.h"
#include "helpers/ImageDifference.h"

#include <BinaryData.h>
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace
{
struct EmbeddedImage
{
    const char* name;
    int width;
    int height;
    // Frames sit side by side, so the image is frames times one frame's width.
    int frames;
};

// The embedded images that are not a control's film strip (those come from the panel's layout).
const EmbeddedImage otherImages[] = {
    {"mainBackground", PanelLayout::canvas.width, PanelLayout::canvas.height, 1},
    {"infoButtonNormal", PanelLayout::infoButton.width, PanelLayout::infoButton.height, 1},
    {"infoButtonOver", PanelLayout::infoButton.width, PanelLayout::infoButton.height, 1},
    {"aboutLogo", 80, 94, 1},
    {"deEsserLedStrip", 212, 45, 4},
};

/** Every embedded image as name, size and number of frames: the controls' strips, then the others. */
std::vector<EmbeddedImage> allImages()
{
    std::vector<EmbeddedImage> all;
    for (const auto& control : PanelLayout::controls)
        all.push_back({control.strip, control.numFrames * control.bounds.width, control.bounds.height,
                       control.numFrames});
    all.insert(all.end(), std::begin(otherImages), std::end(otherImages));
    return all;
}

// The windows fade over a few pixels inside their edges; the interior starts this far in.
constexpr int windowEdge = 3;

struct Resource
{
    const void* data = nullptr;
    int size = 0;
};

Resource resourceFor(const char* name)
{
    Resource resource;
    // Resources are looked up by name plus the _png suffix. A name with no resource leaves data
    // null, which the first test checks.
    resource.data = BinaryData::getNamedResource((juce::String(name) + "_png").toRawUTF8(), resource.size);
    return resource;
}

juce::Image imageFor(const char* name)
{
    const auto resource = resourceFor(name);
    return juce::ImageCache::getFromMemory(resource.data, resource.size);
}

juce::Image frameOf(const juce::Image& strip, int frames, int frame)
{
    // This is integer division, so a width that did not divide by frames would drop the rightmost
    // pixels; the decode test rules that out.
    const auto width = strip.getWidth() / frames;
    return strip.getClippedImage({frame * width, 0, width, strip.getHeight()});
}

/** Mean light an image gives off: its brightness weighted by its coverage. */
double light(const juce::Image& image, juce::Rectangle<int> area)
{
    double total = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            total += pixel.getPerceivedBrightness() * pixel.getFloatAlpha();
        }
    // Dividing by the pixel count keeps the result between 0 and 1. For example, an area that is
    // half opaque white and half fully transparent gives 0.5.
    return total / (double)(area.getWidth() * area.getHeight());
}

bool insideAny(juce::Point<int> point, const std::vector<juce::Rectangle<int>>& areas)
{
    for (const auto& area : areas)
        if (area.contains(point))
            return true;
    return false;
}

class BackgroundArtwork : public testing::Test
{
protected:
    // Decoded once for the whole suite and freed after its last test; the background tests only
    // read it.
    static void SetUpTestSuite() { background = new juce::Image(imageFor("mainBackground")); }
    static void TearDownTestSuite()
    {
        delete background;
        background = nullptr;
    }

    static int alphaAt(int x, int y) { return background->getPixelAt(x, y).getAlpha(); }

    static juce::Image* background;
};

juce::Image* BackgroundArtwork::background = nullptr;
} // namespace

TEST(Artwork, EmbedsExactlyTheEditorsImages)
{
    const auto all = allImages();
    // Equal counts, with every listed name found, leave no room for an unlisted resource as long
    // as the listed names differ.
    EXPECT_EQ(BinaryData::namedResourceListSize, (int)all.size());

    for (const auto& entry : all)
        EXPECT_NE(resourceFor(entry.name).data, nullptr) << entry.name;
}

TEST(Artwork, EveryImageDecodesWithItsSizeAndWholeFrames)
{
    for (const auto& entry : allImages())
    {
        const auto image = imageFor(entry.name);
        ASSERT_TRUE(image.isValid()) << entry.name;
        EXPECT_EQ(image.getWidth(), entry.width) << entry.name;
        EXPECT_EQ(image.getHeight(), entry.height) << entry.name;
        // The width must be a multiple of the frame count for frameOf to split it evenly.
        EXPECT_EQ(image.getWidth() % entry.frames, 0) << entry.name;
    }
}

TEST(Artwork, EveryImageIsEightBitRgbaWithoutInterlace)
{
    const juce::uint8 signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

    for (const auto& entry : allImages())
    {
        const auto resource = resourceFor(entry.name);
        // 33 bytes cover the 8-byte signature and the whole IHDR chunk: 4 length, 4 type, 13 data
        // and 4 CRC bytes.
        ASSERT_GT(resource.size, 33) << entry.name;
        const auto* bytes = static_cast<const juce::uint8*>(resource.data);

        EXPECT_EQ(std::memcmp(bytes, signature, sizeof(signature)), 0) << entry.name;
        // The first chunk's type follows the signature and its 4-byte length. Its data starts at
        // byte 16 with width and height, 4 bytes each, so bit depth falls at 24, colour type at 25
        // and interlace at 28.
        EXPECT_EQ(std::memcmp(bytes + 12, "IHDR", 4), 0) << entry.name;
        EXPECT_EQ(bytes[24], 8) << entry.name << ": bit depth";
        EXPECT_EQ(bytes[25], 6) << entry.name << ": colour type";
        EXPECT_EQ(bytes[28], 0) << entry.name << ": interlace method";
    }
}

TEST_F(BackgroundArtwork, IsClearInsideTheMeterWindows)
{
    for (const auto& display : {PanelLayout::inputLevelMeter, PanelLayout::outputLevelMeter,
                                PanelLayout::compressorMeter, PanelLayout::deEsserRangeMeter})
    {
        // reduced trims windowEdge pixels from every side, skipping the fade at the window's rim.
        const auto inner = PanelLayout::rectangle(display.window).reduced(windowEdge);
        for (int y = inner.getY(); y < inner.getBottom(); ++y)
            for (int x = inner.getX(); x < inner.getRight(); ++x)
                ASSERT_EQ(alphaAt(x, y), 0) << "at " << x << ", " << y;
    }
}

TEST_F(BackgroundArtwork, IsDarkGlassOverTheSpectrum)
{
    const auto inner = PanelLayout::rectangle(PanelLayout::spectrum.window).reduced(windowEdge);
    for (int y = inner.getY(); y < inner.getBottom(); ++y)
        for (int x = inner.getX(); x < inner.getRight(); ++x)
        {
            // 0.06 to 0.37 is about alpha 16 to 94 out of 255.
            const auto opacity = (float)alphaAt(x, y) / 255.0f;
            ASSERT_GE(opacity, 0.06f) << "at " << x << ", " << y;
            ASSERT_LE(opacity, 0.37f) << "at " << x << ", " << y;

            // Dark glass: the tint never outshines a mid grey.
            ASSERT_LT(background->getPixelAt(x, y).getPerceivedBrightness(), 0.8f) << "at " << x << ", " << y;
        }
}

TEST_F(BackgroundArtwork, IsOpaqueBehindEveryControl)
{
    // The info button and the de-esser meter are also drawn over the background, so they count as
    // controls here.
    std::vector<juce::Rectangle<int>> overlays{PanelLayout::rectangle(PanelLayout::infoButton),
                                               PanelLayout::rectangle(PanelLayout::deEsserMeter)};
    for (const auto& control : PanelLayout::controls)
        overlays.push_back(PanelLayout::rectangle(control.bounds));

    for (const auto& control : overlays)
        for (int y = control.getY(); y < control.getBottom(); ++y)
            for (int x = control.getX(); x < control.getRight(); ++x)
                ASSERT_EQ(alphaAt(x, y), 255) << "control " << control.toString() << " at " << x << ", " << y;
}

TEST_F(BackgroundArtwork, IsOpaqueEverywhereOutsideTheWindows)
{
    std::vector<juce::Rectangle<int>> windows;
    for (const auto& display : PanelLayout::displays)
        windows.push_back(PanelLayout::rectangle(display.window));

    for (int y = 0; y < background->getHeight(); ++y)
        for (int x = 0; x < background->getWidth(); ++x)
        {
            // Every display window, rim included, is left out, so the fades at a window's edge are
            // not held to full opacity.
            if (!insideAny({x, y}, windows))
            {
                ASSERT_EQ(alphaAt(x, y), 255) << "at " << x << ", " << y;
            }
        }
}

TEST(Artwork, KnobsTurnSmoothlyFromFirstToLastFrame)
{
    constexpr int frames = PanelLayout::knobFrames;
    for (const auto& knob : PanelLayout::controls)
    {
        // Strips with another frame count, such as the three-step slope knob and the two-frame
        // switches, are skipped here.
        if (knob.numFrames != frames)
            continue;

        const auto strip = imageFor(knob.strip);
        const auto first = frameOf(strip, frames, 0);
        const auto last = frameOf(strip, frames, frames - 1);
        // The mean difference between the two end frames is the yardstick for each single step
        // below.
        const auto travel = ImageDifference::mean(first, last);
        // The pointer and the value arc move between the ends: a visible share of the frame changes.
        EXPECT_GT(travel, 0.01) << knob.strip;

        // Turning clockwise brings the pointer and the lit arc to the right half.
        const auto rightHalf = first.getBounds().withTrimmedLeft(first.getWidth() / 2);
        EXPECT_GT(light(last, rightHalf), light(first, rightHalf)) << knob.strip;

        for (int frame = 1; frame < frames; ++frame)
        {
            const auto step =
                ImageDifference::mean(frameOf(strip, frames, frame - 1), frameOf(strip, frames, frame));
            // One step of 99 is a small part of the whole turn (under a tenth of it as drawn); a frame out of
            // order or missing shows as a jump of several steps, a repeated frame as no change.
            EXPECT_GT(step, 0.0) << knob.strip << " frame " << frame;
            EXPECT_LT(step, travel * 0.15) << knob.strip << " frame " << frame;
        }
    }
}

TEST(Artwork, SlopeKnobPointsLeftUpAndRightForItsThreeSteps)
{
    const auto strip = imageFor(PanelLayout::lowCutSlopeKnob.strip);
    const auto steepLeft = frameOf(strip, 3, 0);
    const auto middle = frameOf(strip, 3, 1);
    const auto steepRight = frameOf(strip, 3, 2);
    const auto leftHalf = steepLeft.getBounds().withWidth(steepLeft.getWidth() / 2);
    // Both halves come from the first frame's bounds, which all three frames share.
    const auto rightHalf = steepLeft.getBounds().withTrimmedLeft(steepLeft.getWidth() / 2);

    // The pointer is the brightest part of the knob: its side shows where the switch stands.
    EXPECT_GT(light(steepLeft, leftHalf), light(steepRight, leftHalf));
    EXPECT_GT(light(steepRight, rightHalf), light(steepLeft, rightHalf));
    // The middle step differs from both ends by a visible share of the frame.
    EXPECT_GT(ImageDifference::mean(steepLeft, middle), 0.005);
    EXPECT_GT(ImageDifference::mean(middle, steepRight), 0.005);
}

TEST(Artwork, SwitchesShowTheLitStateInTheLeftHalf)
{
    for (const auto* name : {PanelLayout::analogEnabledSwitch.strip, PanelLayout::isolateDeEssedSwitch.strip})
    {
        const auto strip = imageFor(name);
        const auto on = frameOf(strip, 2, 0);
        // Frame 0 is the lit state and frame 1 the unlit one.
        const auto off = frameOf(strip, 2, 1);
        // The lamp and the backlit caption make the on frame clearly brighter.
        EXPECT_GT(light(on, on.getBounds()), light(off, off.getBounds()) * 1.15) << name;
    }
}

TEST(Artwork, LedFramesGoFromOffToFullyLit)
{
    const auto strip = imageFor("deEsserLedStrip");
    for (int frame = 1; frame < 4; ++frame)
    {
        const auto dimmer = frameOf(strip, 4, frame - 1);
        const auto brighter = frameOf(strip, 4, frame);
        // Each frame must give at least 10 percent more light than the one before, so frame 0 is
        // the dimmest and frame 3 the brightest.
        EXPECT_GT(light(brighter, brighter.getBounds()), light(dimmer, dimmer.getBounds()) * 1.1) << frame;
    }
}

TEST(Artwork, OrderSelectorLightsOnePositionPerFrameFromTheTop)
{
    const auto strip = imageFor(PanelLayout::dspOrderSelector.strip);
    constexpr int positions = PanelLayout::dspOrderSelector.numFrames;

    for (int frame = 0; frame < positions; ++frame)
    {
        const auto image = frameOf(strip, positions, frame);
        // Integer division splits the frame into equal horizontal bands, with band 0 at the top;
        // any rows left over at the bottom belong to no band.
        const auto bandHeight = image.getHeight() / positions;
        int brightest = -1;
        // Starting from 0 means a frame with no light at all leaves brightest at -1 and fails.
        double brightestLight = 0.0;

        for (int band = 0; band < positions; ++band)
        {
            const auto bandLight = light(image, {0, band * bandHeight, image.getWidth(), bandHeight});
            if (bandLight > brightestLight)
            {
                brightest = band;
                brightestLight = bandLight;
            }
        }
        // Frame f shows choice 5 - f, and the highest choice sits at the top of the vertical selector.
        EXPECT_EQ(brightest, frame);
    }
}

TEST(Artwork, InfoButtonBrightensUnderThePointer)
{
    const auto normal = imageFor("infoButtonNormal");
    const auto over = imageFor("infoButtonOver");
    // The hover image must give at least 10 percent more light than the normal one.
    EXPECT_GT(light(over, over.getBounds()), light(normal, normal.getBounds()) * 1.1);
}
