#include "editor/viewers/EqVisualizationPanel.h"

#include "ViewerTestSupport.h"
#include "editor/viewers/SpectrumVisualizer.h"
#include "helpers/GuiTestSupport.h"
#include "helpers/Signals.h"
#include "helpers/TestProcessor.h"
#include "steps/EqReference.h" // the double-precision filter references of the step tests

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <thread>

using ViewerTestSupport::pathPoints;

namespace
{
constexpr int width = 277, height = 138; // the panel's size in the editor
constexpr double lowestFrequency = 20.0, highestFrequency = 20000.0;
constexpr float curveMinDb = -20.0f, curveMaxDb = 16.0f;

float levelAtY(float y)
{
    return curveMaxDb - y / (float)height * (curveMaxDb - curveMinDb);
}

/** The frequency of curve point i of n: evenly spread on a logarithmic axis from 20 Hz to 20 kHz. */
double pointFrequency(size_t i, size_t n)
{
    return lowestFrequency * std::pow(highestFrequency / lowestFrequency, (double)i / (double)(n - 1));
}

/** Low-cut resonances per stage for the slopes "12", "24" and "48". */
const std::vector<double> resonances[] = {{0.9}, {0.756, 0.684}, {0.73278, 0.66906, 0.60534, 0.54162}};

struct EqSettings
{
    double lowCutFrequency = 20, bellFrequency = 2000, bellGain = 0, bellQ = 0.7, shelfFrequency = 6000,
           shelfGain = 0;
    int slope = 1;
};

/** The equaliser group's magnitude in dB at f, from the filters' analytic responses in double precision. */
double analyticResponseDb(const EqSettings& eq, double f, double fs)
{
    using namespace EqReference;
    double magnitude = 1.0;
    for (double resonance : resonances[eq.slope])
        magnitude *= std::abs(highPassResponse(f, eq.lowCutFrequency, fs, resonance));
    magnitude *=
        EqReference::magnitude(peak(fs, eq.bellFrequency, eq.bellQ, std::pow(10.0, eq.bellGain / 20)), f, fs);
    magnitude *= EqReference::magnitude(
        highShelf(fs, eq.shelfFrequency, 1.0, std::pow(10.0, eq.shelfGain / 20)), f, fs);
    return toDecibels(magnitude);
}

/**
    Each point of the curve shows the response averaged over its band, which reaches from one step
    of the axis below the previous point up to the point itself, read between FFT bins fs/8192
    apart. So its level lies within the range of the response over that band widened by a bin on
    either side, limited to the curve's axis.
*/
void expectCurveWithinResponse(const juce::Path& curve, const EqSettings& eq, double fs)
{
    const auto points = pathPoints(curve);
    ASSERT_EQ(points.size(), 92u);
    const double step = pointFrequency(1, points.size()) / pointFrequency(0, points.size());
    const double binWidth = fs / 8192.0;

    for (size_t i = 0; i < points.size(); ++i)
    {
        const double lower = pointFrequency(i == 0 ? 0 : i - 1, points.size()) / step - binWidth;
        const double upper = std::min(pointFrequency(i, points.size()), fs / 2) + binWidth;

        double lowest = 1e9, highest = -1e9;
        for (int j = 0; j <= 200; ++j)
        {
            const double level = analyticResponseDb(eq, lower + (upper - lower) * j / 200.0, fs);
            lowest = std::min(lowest, level);
            highest = std::max(highest, level);
        }
        lowest = juce::jlimit<double>(curveMinDb, curveMaxDb, lowest);
        highest = juce::jlimit<double>(curveMinDb, curveMaxDb, highest);

        // The impulse response is cut 4096 samples after the impulse, when a 20 Hz low cut has not
        // quite died away, and is measured in single precision; both stay below 0.002 dB here, and
        // 0.01 dB leaves room for that.
        const double level = levelAtY(points[i].y);
        EXPECT_GE(level, lowest - 0.01)
            << "point " << i << " at " << pointFrequency(i, points.size()) << " Hz";
        EXPECT_LE(level, highest + 0.01)
            << "point " << i << " at " << pointFrequency(i, points.size()) << " Hz";
    }
}

class EqVisualizationPanelTest : public testing::Test
{
protected:
    std::unique_ptr<EqVisualizationPanel> makePanel()
    {
        auto panel = std::make_unique<EqVisualizationPanel>(styles, app.state,
                                                            [this]
                                                            {
                                                                ++providerCalls;
                                                                return sampleRate;
                                                            });
        panel->setBounds(0, 0, width, height);
        return panel;
    }

    static FilterVisualizer& curveOf(EqVisualizationPanel& panel)
    {
        return dynamic_cast<FilterVisualizer&>(*panel.getChildComponent(0));
    }

    void apply(const EqSettings& eq)
    {
        app.set("lowCutFrequency", (float)eq.lowCutFrequency);
        app.set("lowCutSlope", (float)eq.slope);
        app.set("bellFrequency", (float)eq.bellFrequency);
        app.set("bellGain", (float)eq.bellGain);
        app.set("bellQ", (float)eq.bellQ);
        app.set("highShelfFrequency", (float)eq.shelfFrequency);
        app.set("highShelfGain", (float)eq.shelfGain);
    }

    TestAppState app;
    StylesStore styles;
    double sampleRate = 44100.0;
    int providerCalls = 0;
};
} // namespace

TEST_F(EqVisualizationPanelTest, DefaultsGiveAFlatLineAt0dBExceptForTheLowCutsFallAtTheLeft)
{
    auto panel = makePanel();
    const auto& curve = curveOf(*panel).getResponsePath();
    const auto points = pathPoints(curve);
    ASSERT_EQ(points.size(), 92u);

    for (size_t i = 0; i < points.size(); ++i)
    {
        // At 100 Hz the 20 Hz low cut is down by less than 0.01 dB; the rest is transparent.
        if (pointFrequency(i, points.size()) >= 100.0)
        {
            EXPECT_NEAR(points[i].y, height * 16.0f / 36.0f, 0.05f) << "point " << i;
        }
    }

    EXPECT_LT(levelAtY(points[0].y), -3.0f) << "the low cut's corner at 20 Hz";
    EXPECT_LT(levelAtY(points[0].y), levelAtY(points[3].y));
    expectCurveWithinResponse(curve, {}, 44100.0);
}

TEST_F(EqVisualizationPanelTest, FollowsTheAnalyticResponseOfTheEqualiserGroup)
{
    struct Case
    {
        const char* what;
        EqSettings eq;
        double sampleRate;
    };
    const Case cases[] = {
        {"bell +6 dB at 2 kHz", {20, 2000, 6, 0.7, 6000, 0, 1}, 44100.0},
        {"narrow bell cut", {20, 400, -6, 3, 6000, 0, 1}, 48000.0},
        {"low cut \"12\" at 250 Hz with a shelf boost", {250, 2000, 0, 0.7, 10000, 6, 0}, 44100.0},
        {"low cut \"48\" at 120 Hz with a shelf cut", {120, 2000, 0, 0.7, 5000, -6, 2}, 96000.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        sampleRate = c.sampleRate;
        apply(c.eq);
        auto panel = makePanel();
        expectCurveWithinResponse(curveOf(*panel).getResponsePath(), c.eq, c.sampleRate);
    }
}

TEST_F(EqVisualizationPanelTest, ABellBoostPeaksNear2kHzBelowTheTopEdge)
{
    apply({20, 2000, 6, 0.7, 6000, 0, 1});
    auto panel = makePanel();
    const auto points = pathPoints(curveOf(*panel).getResponsePath());

    const auto peak =
        std::min_element(points.begin(), points.end(), [](auto a, auto b) { return a.y < b.y; });
    const auto index = (size_t)(peak - points.begin());

    // Each point averages its band, so the peak reads a little below the bell's 6 dB.
    EXPECT_NEAR(levelAtY(peak->y), 6.0f, 0.15f);
    EXPECT_GT(peak->y, 0.0f);
    EXPECT_LE(pointFrequency(index - 2, points.size()), 2000.0) << "the peak point's band holds 2 kHz";
    EXPECT_GE(pointFrequency(index, points.size()), 2000.0) << "the peak point's band holds 2 kHz";
}

// Far below the cutoff, "12" falls by 12 dB per octave and "48" by 48: the slopes are measured on
// the impulse response in double precision and compared with the analytic ones, which at two to
// three octaves below a 250 Hz cutoff still bend a little from the asymptotes (3.78 times).
TEST_F(EqVisualizationPanelTest, TheSteepestLowCutFallsFourTimesAsFastAsTheGentlest)
{
    auto panel = makePanel();
    const auto slopeDbPerOctave = [&](int slope, double f)
    {
        apply({250, 2000, 0, 0.7, 6000, 0, slope});
        auto response = Signals::impulse(1, 8192); // long enough for a 250 Hz low cut to die away
        panel->processImpulse(response);

        const auto levelAt = [&](double frequency)
        {
            std::complex<double> sum = 0.0;
            for (int n = 0; n < response.getNumSamples(); ++n)
                sum += (double)response.getSample(0, n) *
                       std::polar(1.0, -2.0 * EqReference::pi * frequency * n / 44100.0);
            return EqReference::toDecibels(std::abs(sum));
        };
        return levelAt(2 * f) - levelAt(f);
    };

    const double slope12 = slopeDbPerOctave(0, 50.0), slope48 = slopeDbPerOctave(2, 50.0);
    const EqSettings gentle{250, 2000, 0, 0.7, 6000, 0, 0}, steep{250, 2000, 0, 0.7, 6000, 0, 2};

    const double analytic12 = analyticResponseDb(gentle, 100, 44100) - analyticResponseDb(gentle, 50, 44100);
    const double analytic48 = analyticResponseDb(steep, 100, 44100) - analyticResponseDb(steep, 50, 44100);

    // Single-precision filtering has a noise floor near -125 dB; the "48" response reaches -112 dB
    // at 50 Hz, where that floor moves it by about 0.1 dB. "12" stays far above it.
    EXPECT_NEAR(slope12, analytic12, 0.01);
    EXPECT_NEAR(slope48, analytic48, 0.25);
    EXPECT_NEAR(slope48 / slope12, 4.0, 0.3) << "analytic: " << analytic48 / analytic12;
}

TEST_F(EqVisualizationPanelTest, PointsWhoseBandLiesAboveHalfTheRateSitOnTheBottomEdge)
{
    for (double rate : {32000.0, 24000.0})
    {
        sampleRate = rate;
        auto panel = makePanel();
        EXPECT_EQ(curveOf(*panel).getSampleRate(), rate);

        const auto points = pathPoints(curveOf(*panel).getResponsePath());
        ASSERT_EQ(points.size(), 92u);
        int onTheEdge = 0;
        for (size_t i = 2; i < points.size(); ++i)
        {
            const double bandBottom = pointFrequency(i - 2, points.size());
            const double frequency = pointFrequency(i, points.size());
            if (bandBottom > rate / 2)
            {
                EXPECT_EQ(points[i].y, (float)height) << rate << " Hz, point " << i;
                ++onTheEdge;
            }
            else if (frequency > 100.0 && frequency < 0.45 * rate)
            {
                EXPECT_NEAR(levelAtY(points[i].y), 0.0f, 0.02f) << rate << " Hz, point " << i;
            }
        }
        EXPECT_GE(onTheEdge, 1) << rate;
    }
}

TEST_F(EqVisualizationPanelTest, KeepsItsRateWhenTheProviderHasNone)
{
    sampleRate = 0.0;
    auto panel = makePanel();
    EXPECT_EQ(curveOf(*panel).getSampleRate(), 44100.0);

    sampleRate = 48000.0;
    app.set("bellGain", 3.0f);
    panel->handleUpdateNowIfNeeded();
    EXPECT_EQ(curveOf(*panel).getSampleRate(), 48000.0);
}

TEST_F(EqVisualizationPanelTest, RedrawsOnceForAnyNumberOfChangesToTheEqualiserParameters)
{
    apply({20, 2000, 3, 0.7, 6000, 3, 1});
    auto panel = makePanel();

    const std::pair<const char*, float> changes[] = {
        {"lowCutFrequency", 120.0f}, {"lowCutSlope", 2.0f}, {"bellFrequency", 500.0f},
        {"bellGain", -6.0f},         {"bellQ", 2.0f},       {"highShelfFrequency", 10000.0f},
        {"highShelfGain", -6.0f},
    };
    for (const auto& [id, value] : changes)
    {
        const juce::Path before = curveOf(*panel).getResponsePath();
        app.set(id, value);
        EXPECT_TRUE(panel->isUpdatePending()) << id;
        EXPECT_EQ(curveOf(*panel).getResponsePath(), before) << id << ": nothing is drawn until the update";

        panel->handleUpdateNowIfNeeded();
        EXPECT_NE(curveOf(*panel).getResponsePath(), before) << id;
    }

    providerCalls = 0;
    for (const auto& [id, value] : changes)
        app.set(id, value * 0.5f + 1.0f);
    EXPECT_EQ(providerCalls, 0);
    panel->handleUpdateNowIfNeeded();
    EXPECT_EQ(providerCalls, 4) << "one recalculation: the panel's rate, then the low cut, bell and shelf";
}

TEST_F(EqVisualizationPanelTest, IgnoresTheOtherParameters)
{
    auto panel = makePanel();
    for (const char* id : {"dspOrderSelector", "outputLevel", "compressorThreshold", "compressorOutputGain",
                           "deEsserLeftCrossover", "deEsserReduction", "analogEnabled", "isolateDeEssed"})
    {
        app.set(id, app.get(id) == 0.0f ? 1.0f : 0.0f);
        EXPECT_FALSE(panel->isUpdatePending()) << id;
    }
}

TEST_F(EqVisualizationPanelTest, AChangeFromAnotherThreadOnlySchedulesTheUpdate)
{
    auto panel = makePanel();
    const juce::Path before = curveOf(*panel).getResponsePath();
    providerCalls = 0;

    std::thread automation([this] { app.set("bellGain", 6.0f); });
    automation.join();

    EXPECT_TRUE(panel->isUpdatePending());
    EXPECT_EQ(providerCalls, 0) << "nothing is measured on the notifying thread";
    EXPECT_EQ(curveOf(*panel).getResponsePath(), before);

    panel->handleUpdateNowIfNeeded();
    EXPECT_NE(curveOf(*panel).getResponsePath(), before);
}

TEST_F(EqVisualizationPanelTest, StopsListeningWhenDestroyed)
{
    // The panel lives in storage the test wipes once the panel is gone: a listener left on any of the
    // seven parameters would be called through the wiped object and crash the test in every build, not
    // only under a sanitizer.
    alignas(EqVisualizationPanel) unsigned char storage[sizeof(EqVisualizationPanel)];
    auto* panel = new (storage) EqVisualizationPanel(styles, app.state,
                                                     [this]
                                                     {
                                                         ++providerCalls;
                                                         return sampleRate;
                                                     });
    const int callsWhileBuilt = providerCalls;
    panel->~EqVisualizationPanel();
    std::memset(storage, 0, sizeof(storage));

    apply({120, 3000, 6, 2, 9000, -4, 2});
    EXPECT_EQ(providerCalls, callsWhileBuilt);
}

// For a person to look at: the two spectrum traces with the curve over them, as the editor stacks them.
TEST_F(EqVisualizationPanelTest, DrawsAWhiteCurveOverTheSpectra)
{
    apply({120, 2000, 6, 0.7, 8000, -4, 2});
    auto panel = makePanel();

    LastBuffer input(2048), output(2048);
    SpectrumVisualizer inputTrace(styles, input, juce::Colour(0xff40496f), {});
    SpectrumVisualizer outputTrace(styles, output, juce::Colour(0xff6575b6), {});
    juce::Component stack;
    stack.setSize(width, height);
    for (juce::Component* child :
         {(juce::Component*)&inputTrace, (juce::Component*)&outputTrace, (juce::Component*)panel.get()})
    {
        child->setBounds(stack.getLocalBounds());
        stack.addAndMakeVisible(child);
    }
    for (int tick = 0; tick < 10; ++tick)
    {
        input.addBlockFromAudioBuffer(Signals::noise(1, 2048, 0.5f, tick + 1));
        output.addBlockFromAudioBuffer(Signals::noise(1, 2048, 0.2f, tick + 1));
        inputTrace.reAnalyze(30.0f);
        outputTrace.reAnalyze(30.0f);
    }

    auto image = juce::Image(juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colour(0xff1a1f33));
        g.drawImageAt(stack.createComponentSnapshot(stack.getLocalBounds()), 0, 0);
    }
    saveSnapshot(image, "EqVisualizationPanel_over_spectra");

    // The curve at 1 kHz, where the bell adds about 3.5 dB: the pixel under it is white.
    const auto points = pathPoints(curveOf(*panel).getResponsePath());
    const auto& atOneKilohertz = points[(size_t)std::lround(91 * std::log(50.0) / std::log(1000.0))];
    const auto pixel = image.getPixelAt((int)atOneKilohertz.x, (int)atOneKilohertz.y);
    EXPECT_GT(pixel.getBrightness(), 0.9f);
    EXPECT_LT(pixel.getSaturation(), 0.1f);
    stack.removeAllChildren();
}
