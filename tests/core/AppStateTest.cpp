/*
 * Checks the parameter layout that AppState publishes through the test processor. It covers the
 * host order and version hint of the sixteen parameters, the float ranges, defaults and labels
 * from a table, and the choice and switch parameters. It also checks the raw values, the skewed
 * midpoints and the counts of legal values. Finally it checks the input and output rings and the
 * level monitors AppState builds.
 */
#include "core/AppState.h"
#include "core/AudioUtils.h"
#include "helpers/TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
// One float parameter as the host should see it: its ID, display name, range fields, default and
// unit label.
struct FloatRow
{
    const char* id;
    const char* name;
    float start, end, interval, skew, defaultValue;
    const char* label;
};

// Frequency ranges use a skew of 0.5, which spends more of the normalised range on low values; the
// compressor threshold uses 1.5.
const FloatRow floatRows[] = {
    {"lowCutFrequency", "Low Cut Frequency", 20, 250, 1, 0.5f, 20, "Hz"},
    {"bellFrequency", "Bell Frequency", 150, 5000, 1, 0.5f, 2000, "Hz"},
    {"bellGain", "Bell Gain", -6, 6, 0.1f, 1, 0, "dB"},
    {"bellQ", "Bell Q", 0.1f, 3, 0.1f, 1, 0.7f, ""},
    {"highShelfFrequency", "High Shelf Frequency", 5000, 20000, 1, 0.5f, 6000, "Hz"},
    {"highShelfGain", "High Shelf Gain", -6, 6, 0.1f, 1, 0, "dB"},
    {"compressorThreshold", "Compressor Threshold", -40, 0, 0.1f, 1.5f, 0, "dB"},
    {"compressorOutputGain", "Compressor Output Gain", -20, 20, 0.1f, 1, 0, "dB"},
    {"deEsserLeftCrossover", "De-esser Left Crossover", 5000, 9000, 10, 1, 7000, "Hz"},
    {"deEsserRightCrossover", "De-esser Right Crossover", 9000, 16000, 10, 1, 14000, "Hz"},
    {"deEsserReduction", "De-esser Reduction", 0.01f, 0.28f, 0.005f, 1, 0.01f, ""},
    {"outputLevel", "Output Level", -6, 6, 0.1f, 1, 0, "dB"},
};

class AppStateTest : public testing::Test
{
protected:
    TestAppState fixture;
    AppState& state = fixture.state;

    juce::RangedAudioParameter& parameter(const char* id) { return *state.parameters.getParameter(id); }
};
} // namespace

TEST_F(AppStateTest, PublishesSixteenParametersInHostOrder)
{
    const char* expectedOrder[] = {"lowCutFrequency",
                                   "lowCutSlope",
                                   "bellFrequency",
                                   "bellGain",
                                   "bellQ",
                                   "highShelfFrequency",
                                   "highShelfGain",
                                   "compressorThreshold",
                                   "compressorOutputGain",
                                   "isolateDeEssed",
                                   "deEsserLeftCrossover",
                                   "deEsserRightCrossover",
                                   "deEsserReduction",
                                   "dspOrderSelector",
                                   "analogEnabled",
                                   "outputLevel"};

    const auto& hostParameters = fixture.processor.getParameters();
    // ASSERT ends the test here, so a shorter list is never indexed past its end.
    ASSERT_EQ(hostParameters.size(), 16);

    for (int i = 0; i < 16; ++i)
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(hostParameters[i]);
        ASSERT_NE(withId, nullptr);
        EXPECT_EQ(withId->getParameterID(), expectedOrder[i]) << "position " << i;
        // Every parameter carries version hint 1.
        EXPECT_EQ(withId->getVersionHint(), 1) << expectedOrder[i];
    }
}

TEST_F(AppStateTest, FloatParametersHaveTheirRangesDefaultsAndLabels)
{
    for (const auto& row : floatRows)
    {
        SCOPED_TRACE(row.id);
        auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*>(&parameter(row.id));
        ASSERT_NE(floatParameter, nullptr);

        const auto& range = floatParameter->getNormalisableRange();
        // Asking for up to 100 characters compares the whole name.
        EXPECT_EQ(floatParameter->getName(100), row.name);
        EXPECT_FLOAT_EQ(range.start, row.start);
        EXPECT_FLOAT_EQ(range.end, row.end);
        EXPECT_FLOAT_EQ(range.interval, row.interval);
        EXPECT_FLOAT_EQ(range.skew, row.skew);
        EXPECT_FALSE(range.symmetricSkew);
        // A fresh state holds each default.
        EXPECT_FLOAT_EQ(floatParameter->get(), row.defaultValue);
        EXPECT_EQ(floatParameter->getLabel(), row.label);
        EXPECT_TRUE(floatParameter->isAutomatable());
        EXPECT_FALSE(floatParameter->isMetaParameter());
    }
}

TEST_F(AppStateTest, ChoiceAndSwitchParametersHaveTheirDefaults)
{
    auto* slope = dynamic_cast<juce::AudioParameterChoice*>(&parameter("lowCutSlope"));
    auto* order = dynamic_cast<juce::AudioParameterChoice*>(&parameter("dspOrderSelector"));
    ASSERT_NE(slope, nullptr);
    ASSERT_NE(order, nullptr);

    EXPECT_EQ(slope->getName(100), "Low Cut Slope");
    EXPECT_EQ(slope->choices, juce::StringArray({"12", "24", "48"}));
    // The default is choice index 1.
    EXPECT_EQ(slope->getCurrentChoiceName(), "24");

    EXPECT_EQ(order->getName(100), "DSP Order");
    EXPECT_EQ(order->choices,
              juce::StringArray({"Comp > EQ > De-esser", "Comp > De-esser > EQ", "De-esser > EQ > Comp",
                                 "De-esser > Comp > EQ", "EQ > De-esser > Comp", "EQ > Comp > De-esser"}));
    EXPECT_EQ(order->getCurrentChoiceName(), "EQ > Comp > De-esser");

    for (const char* id : {"isolateDeEssed", "analogEnabled"})
    {
        auto* toggle = dynamic_cast<juce::AudioParameterBool*>(&parameter(id));
        ASSERT_NE(toggle, nullptr) << id;
        EXPECT_FALSE(toggle->get()) << id;
    }
    EXPECT_EQ(parameter("isolateDeEssed").getName(100), "Isolate De-essed");
    EXPECT_EQ(parameter("analogEnabled").getName(100), "Analog");
}

TEST_F(AppStateTest, RawValuesCarryRealWorldUnitsAndChoiceIndices)
{
    EXPECT_FLOAT_EQ(fixture.get("lowCutFrequency"), 20.0f);
    // Choice parameters report their index as the raw value: "24" is index 1, and "EQ > Comp >
    // De-esser" is index 5.
    EXPECT_FLOAT_EQ(fixture.get("lowCutSlope"), 1.0f);
    EXPECT_FLOAT_EQ(fixture.get("dspOrderSelector"), 5.0f);
    EXPECT_FLOAT_EQ(fixture.get("analogEnabled"), 0.0f);

    // Raw writes read back unchanged, the switch as 1 and the gain in dB.
    fixture.set("analogEnabled", 1.0f);
    fixture.set("bellGain", -3.5f);
    EXPECT_FLOAT_EQ(fixture.get("analogEnabled"), 1.0f);
    EXPECT_FLOAT_EQ(fixture.get("bellGain"), -3.5f);
}

TEST_F(AppStateTest, NormalisedMidpointsFollowTheSkews)
{
    struct Case
    {
        const char* id;
        float unsnapped, snapped;
    };
    // Midpoint is start + (end - start) * 0.5^(1/skew). For lowCutFrequency this is 20 + 230 *
    // 0.25 = 77.5, snapping to 78. For bellFrequency it is 150 + 4850 * 0.25 = 1362.5. For
    // highShelfFrequency it is 5000 + 15000 * 0.25 = 8750. For compressorThreshold it is -40 + 40
    // * 0.63 = -14.80.
    const Case cases[] = {
        {"lowCutFrequency", 77.5f, 78.0f},
        {"bellFrequency", 1362.5f, NAN}, // halfway between two legal values
        {"highShelfFrequency", 8750.0f, 8750.0f},
        {"compressorThreshold", -14.80f, -14.8f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        const auto& range = parameter(c.id).getNormalisableRange();
        // Unsnapped values come from a float skew formula; two hundredths of a unit is far below any
        // interval.
        EXPECT_NEAR(range.convertFrom0to1(0.5f), c.unsnapped, 0.02f);
        // NaN marks a case whose snapped value is not checked.
        if (!std::isnan(c.snapped))
        {
            EXPECT_NEAR(range.snapToLegalValue(range.convertFrom0to1(0.5f)), c.snapped, 1e-3f);
        }
    }
}

TEST_F(AppStateTest, SteppedParametersHaveTheirNumberOfLegalValues)
{
    const auto countLegalValues = [this](const char* id)
    {
        const auto& range = parameter(id).getNormalisableRange();
        std::set<float> values;
        // Sweeps 100001 normalised points and counts the distinct snapped values. deEsserReduction
        // gives (0.28 - 0.01) / 0.005 + 1 = 55, and bellQ gives (3 - 0.1) / 0.1 + 1 = 30.
        for (int i = 0; i <= 100000; ++i)
            values.insert(range.snapToLegalValue(range.convertFrom0to1((float)i / 100000.0f)));
        return values.size();
    };

    EXPECT_EQ(countLegalValues("deEsserReduction"), 55u);
    EXPECT_EQ(countLegalValues("bellQ"), 30u);
}

TEST_F(AppStateTest, BuildsRingsAndMonitorsWithTheirRestValues)
{
    ASSERT_NE(state.inputLastBuffer, nullptr);
    ASSERT_NE(state.outputLastBuffer, nullptr);
    // Both rings hold 2048 samples.
    EXPECT_EQ(state.inputLastBuffer->getSize(), 2048);
    EXPECT_EQ(state.outputLastBuffer->getSize(), 2048);

    EXPECT_EQ(state.inputLevelMonitor->defaultValue, 0.0f);
    EXPECT_EQ(state.outputLevelMonitor->defaultValue, 0.0f);
    // The compressor gain monitor rests at 1; the others rest at 0.
    EXPECT_EQ(state.compressorGainMonitor->defaultValue, 1.0f);
    EXPECT_EQ(state.deEsserReductionMonitor->defaultValue, 0.0f);

    // Every monitor starts at 0, whatever its rest value.
    EXPECT_EQ(state.compressorGainMonitor->getValue(), 0.0f);
    // The tree state's root type is "AppParams".
    EXPECT_EQ(state.parameters.state.getType().toString(), "AppParams");
    EXPECT_EQ(state.wrapperType, fixture.processor.wrapperType);
}

TEST(AudioUtilsTest, SilenceIsMinusOneHundredDecibels)
{
    // Levels at or below silence are shown as -100 dB.
    EXPECT_EQ(AudioUtils::defaultMinusInfinitydB, -100.0f);
}
