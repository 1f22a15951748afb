/*
 * Tests how the de-esser range meter maps two crossover parameters onto its width, what band and
 * label rectangles layoutFor returns, how labelFor formats frequencies, which pixels a paint
 * produces, and how it reacts to parameter changes. The fixture owns a test app state whose
 * parameters the meter listens to, and app.set changes them. A change on any thread only marks an
 * update pending. handleUpdateNowIfNeeded then turns any number of pending changes into a single
 * repaint.
 */
#include "editor/viewers/FreqRangeMeter.h"

#include "MeterTestSupport.h"
#include "helpers/GuiTestSupport.h"
#include "helpers/TestProcessor.h"

#include <gtest/gtest.h>

#include <thread>

using namespace MeterTestSupport;

namespace
{
const juce::Colour field(0xff30395f);
const juce::Colour band(0xff000000);

class FreqRangeMeterTest : public testing::Test
{
protected:
    // Pixel columns and expected edges in most tests assume this 95 x 25 size, set before each
    // test body runs.
    void SetUp() override { meter.setSize(95, 25); }

    TestAppState app;
    StylesStore styles = builtInStyles();
    // Declared after app and styles, so both are already constructed when the meter is built from
    // them.
    FreqRangeMeter meter{styles, app.state};
};

// The ids must exist in the state, because every caller dereferences the returned pointer without
// checking it.
auto* crossover(TestAppState& app, const char* id)
{
    return app.state.parameters.getParameter(id);
}
} // namespace

TEST_F(FreqRangeMeterTest, DefaultLayoutOn95By25)
{
    // The left crossover maps its 5000 to 9000 Hz range onto the left half and the right crossover
    // maps 9000 to 16000 Hz onto the right half, so the default 7000 Hz reads 0.5.
    const float left = FreqRangeMeter::proportionOf(*crossover(app, "deEsserLeftCrossover"));
    const float right = FreqRangeMeter::proportionOf(*crossover(app, "deEsserRightCrossover"));
    EXPECT_FLOAT_EQ(left, 0.5f);
    EXPECT_FLOAT_EQ(right, 5.0f / 7.0f);

    const auto layout = FreqRangeMeter::layoutFor(95.0f, 25.0f, left, right);
    // The band starts at 0.5 x 47.5 = 23.75 and ends at 47.5 + 5/7 x 47.5.
    EXPECT_FLOAT_EQ(layout.band.getX(), 23.75f);
    EXPECT_NEAR(layout.band.getRight(), 47.5 + 47.5 * 5.0 / 7.0, 1e-4) << "about 81.43, in float";
    EXPECT_EQ(layout.band.getY(), 0.0f);
    EXPECT_EQ(layout.band.getHeight(), 25.0f);

    // m = lroundf(4.75) = 5, iw = 85.
    EXPECT_EQ(layout.leftLabel, juce::Rectangle<float>(5.0f, 0.0f, 42.5f, 25.0f));
    // The two labels split the inner width of 85 into halves of 42.5, so the right label begins at
    // 5 + 42.5 = 47.5.
    EXPECT_EQ(layout.rightLabel, juce::Rectangle<float>(47.5f, 0.0f, 42.5f, 25.0f));

    EXPECT_EQ(
        FreqRangeMeter::labelFor(FreqRangeMeter::currentValueOf(*crossover(app, "deEsserLeftCrossover"))),
        "7000 Hz");
    EXPECT_EQ(
        FreqRangeMeter::labelFor(FreqRangeMeter::currentValueOf(*crossover(app, "deEsserRightCrossover"))),
        "14000 Hz");

    saveSnapshot(meter.createComponentSnapshot(meter.getLocalBounds(), true, 4.0f),
                 "FreqRangeMeter_defaults_x4");
}

TEST_F(FreqRangeMeterTest, TheBandFollowsBothCrossovers)
{
    struct Case
    {
        float leftHz, rightHz;
        // In closed_at_the_middle both crossovers sit at 9000 Hz, giving a zero-width band at
        // 47.5, so columns 47 and 48 both show the field.
        float bandStart, bandEnd; // in pixels on 95 x 25
        std::vector<int> bandColumns, fieldColumns;
        const char* name;
    };

    // Pixels are checked only in columns that the band covers wholly or not at all.
    const Case cases[] = {
        {5000.0f, 16000.0f, 0.0f, 95.0f, {0, 47, 94}, {}, "widest"},
        {9000.0f, 9000.0f, 47.5f, 47.5f, {}, {0, 47, 48, 94}, "closed_at_the_middle"},
        {5000.0f, 9000.0f, 0.0f, 47.5f, {0, 46}, {48, 94}, "left_half"},
        {7000.0f, 12500.0f, 23.75f, 71.25f, {24, 70}, {0, 22, 72, 94}, "halfway_in_both_ranges"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both crossovers are set before the layout is read, so each case starts clean whatever
        // the previous case left.
        app.set("deEsserLeftCrossover", c.leftHz);
        app.set("deEsserRightCrossover", c.rightHz);

        const auto layout = FreqRangeMeter::layoutFor(
            95.0f, 25.0f, FreqRangeMeter::proportionOf(*crossover(app, "deEsserLeftCrossover")),
            FreqRangeMeter::proportionOf(*crossover(app, "deEsserRightCrossover")));
        EXPECT_FLOAT_EQ(layout.band.getX(), c.bandStart);
        EXPECT_FLOAT_EQ(layout.band.getRight(), c.bandEnd);

        // The top row lies above the labels.
        const auto image = meter.createComponentSnapshot(meter.getLocalBounds());
        for (int x : c.bandColumns)
            EXPECT_EQ(image.getPixelAt(x, 0), band) << "column " << x;
        for (int x : c.fieldColumns)
            EXPECT_EQ(image.getPixelAt(x, 0), field) << "column " << x;

        saveSnapshot(meter.createComponentSnapshot(meter.getLocalBounds(), true, 4.0f),
                     juce::String("FreqRangeMeter_") + c.name + "_x4");
    }
}

TEST_F(FreqRangeMeterTest, DrawsTheFieldTheBandAndTheLabels)
{
    app.set("deEsserLeftCrossover", 5000.0f);
    app.set("deEsserRightCrossover", 12000.0f); // 3/7 of the right half: band ends at 47.5 + 20.36 = 67.86
    meter.setSize(190, 50);                     // whole-pixel edges: 0 and 95 + 95 x 3/7 = 135.7

    const auto image = meter.createComponentSnapshot(meter.getLocalBounds());
    saveSnapshot(image, "FreqRangeMeter_5000_12000");

    // The band edge falls at 135.7, so column 135 is only partly covered and is not checked; 134
    // and 136 lie on either side.
    EXPECT_EQ(image.getPixelAt(0, 0), band);
    EXPECT_EQ(image.getPixelAt(134, 0), band);
    EXPECT_EQ(image.getPixelAt(136, 0), field);
    EXPECT_EQ(image.getPixelAt(189, 49), field);

    // White text near the left margin (m = 10) and near the right one (190 - 10), vertically centred.
    auto hasWhiteText = [&](int fromX, int toX)
    {
        // Rows 15 to 34 span the vertical middle of the 50-pixel height, where centred label text
        // is drawn.
        for (int y = 15; y < 35; ++y)
            for (int x = fromX; x < toX; ++x)
                if (image.getPixelAt(x, y).getBrightness() > 0.9f)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasWhiteText(10, 40));
    EXPECT_TRUE(hasWhiteText(150, 180));
    EXPECT_FALSE(hasWhiteText(0, 9)) << "nothing left of the margin";
    EXPECT_FALSE(hasWhiteText(181, 190)) << "nothing right of the margin";
    EXPECT_FALSE(hasWhiteText(70, 120)) << "nothing in the middle";
}

TEST_F(FreqRangeMeterTest, ValuesBetweenStepsShowAtTheNearestStep)
{
    auto* left = crossover(app, "deEsserLeftCrossover");
    // 7004 Hz is set as a normalised value; currentValueOf snaps it to the parameter's step, which
    // gives 7000.
    left->setValueNotifyingHost(left->getNormalisableRange().convertTo0to1(7004.0f));

    EXPECT_EQ(FreqRangeMeter::currentValueOf(*left), 7000.0f);
    EXPECT_EQ(FreqRangeMeter::labelFor(FreqRangeMeter::currentValueOf(*left)), "7000 Hz");
    EXPECT_FLOAT_EQ(FreqRangeMeter::proportionOf(*left), 0.5f);
    EXPECT_EQ(FreqRangeMeter::labelFor(9000.0f), "9000 Hz");
    EXPECT_EQ(FreqRangeMeter::labelFor(12345.6f), "12345.6 Hz") << "six significant digits";
}

TEST_F(FreqRangeMeterTest, ChangesFromAnotherThreadOnlyScheduleARepaint)
{
    auto& counter = RepaintCounter::attachTo(meter);

    // Two hundred parameter changes are made off the test thread; the join below ensures every
    // notification has arrived before the counts are checked.
    std::thread automation(
        [this]
        {
            for (int step = 0; step < 100; ++step)
            {
                app.set("deEsserLeftCrossover", 5000.0f + 40.0f * (float)step);
                app.set("deEsserRightCrossover", 16000.0f - 70.0f * (float)step);
            }
        });
    automation.join();

    EXPECT_EQ(counter.repaints, 0) << "nothing is drawn on the notifying thread";
    EXPECT_TRUE(meter.isUpdatePending());

    meter.handleUpdateNowIfNeeded();
    EXPECT_EQ(counter.repaints, 1) << "the whole burst folds into one repaint";
    EXPECT_FALSE(counter.offMessageThread);
    EXPECT_FALSE(meter.isUpdatePending());

    meter.setCachedComponentImage(nullptr);
    // The last step is 99, so the left crossover ends at 5000 + 40 x 99 = 8960 Hz.
    EXPECT_EQ(FreqRangeMeter::currentValueOf(*crossover(app, "deEsserLeftCrossover")), 8960.0f)
        << "the paint reads the latest values";
}

TEST_F(FreqRangeMeterTest, StopsListeningWhenDestroyed)
{
    {
        // This meter is built and destroyed within the scope; the sets below must reach only the
        // fixture's meter, which still marks an update pending.
        FreqRangeMeter shortLived(styles, app.state);
    }
    // A meter left registered would be called here on freed memory (AddressSanitizer).
    app.set("deEsserLeftCrossover", 6000.0f);
    app.set("deEsserRightCrossover", 10000.0f);
    EXPECT_TRUE(meter.isUpdatePending());
}
