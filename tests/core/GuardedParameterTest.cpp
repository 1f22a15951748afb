/*
 * Checks that the guarded float, choice and bool parameters keep only normalised values from 0 to
 * 1 when set through setValueNotifyingHost, and that listeners hear exactly the value kept.
 * kinds() builds a fresh parameter of each sort for every case, so no case sees another's value or
 * listeners. The first test feeds values that are not finite or out of range. The second checks
 * that ordinary values pass as the base JUCE classes store them.
 */
#include "core/GuardedParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
/** Counts notifications and keeps the last value a listener was told. */
struct Listener : juce::AudioProcessorParameter::Listener
{
    std::vector<float> heard;
    // Records every notification in order, so a test can check either the last value heard or the
    // whole sequence.
    void parameterValueChanged(int, float value) override { heard.push_back(value); }
    void parameterGestureChanged(int, bool) override {}
};

struct Kind
{
    const char* name;
    std::function<std::unique_ptr<juce::RangedAudioParameter>()> make;
};

std::vector<Kind> kinds()
{
    return {
        {"skewed float",
         []
         {
             // The range runs from 20 to 250 in steps of 1 with skew 0.5, so the default 120
             // normalises to sqrt(100 / 230), about 0.66, not 0.5.
             return std::make_unique<GuardedFloatParameter>(
                 juce::ParameterID{"f", 1}, "F", juce::NormalisableRange<float>(20.0f, 250.0f, 1.0f, 0.5f),
                 120.0f);
         }},
        {"choice",
         []
         {
             // Five choices with default index 3, which normalises to 3 / 4 = 0.75.
             return std::make_unique<GuardedChoiceParameter>(juce::ParameterID{"c", 1}, "C",
                                                             juce::StringArray{"a", "b", "c", "d", "e"}, 3);
         }},
        {"switch",
         [] {
             return std::make_unique<GuardedBoolParameter>(juce::ParameterID{"b", 1}, "B", true);
         }},
    };
}
} // namespace

// Host automation, the editor, the LV2 ports and restored states all set values through
// setValueNotifyingHost, which stores them through setValue.
TEST(GuardedParameterTest, KeepsOnlyValuesItCanMean)
{
    // No kept value is negative, so -1 cannot collide with a real expectation.
    constexpr float def = -1.0f; // stands for the parameter's own normalised default
    struct Case
    {
        float set, kept;
    };
    const Case cases[] = {{NAN, def},      {INFINITY, 1.0f}, {-INFINITY, 0.0f},
                          {1.0e30f, 1.0f}, {-1.0e30f, 0.0f}, {1.7f, 1.0f},
                          {-0.5f, 0.0f},   {1.0f, 1.0f},     {0.0f, 0.0f}};

    for (const auto& kind : kinds())
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << kind.name << ", set " << c.set);
            auto parameter = kind.make();
            const float expected = c.kept == def ? parameter->getDefaultValue() : c.kept;
            // Every case starts from 0.5, and no default here normalises to 0.5, so a NaN that
            // kept the previous value would fail.
            parameter->setValueNotifyingHost(0.5f);
            Listener listener; // as the host's wrapper, the parameter tree and the editor listen
            parameter->addListener(&listener);

            parameter->setValueNotifyingHost(c.set);

            EXPECT_EQ(parameter->getValue(), expected);
            EXPECT_TRUE(std::isfinite(parameter->convertFrom0to1(parameter->getValue())));
            // ASSERT ends the case before back() could read an empty vector.
            ASSERT_FALSE(listener.heard.empty());
            EXPECT_EQ(listener.heard.back(), expected) << "the value kept is the last one heard";
            parameter->removeListener(&listener);
        }
}

TEST(GuardedParameterTest, OrdinaryValuesPassAsTheFrameworkKeepsThem)
{
    for (const auto& kind : kinds())
        for (const float value : {0.0f, 0.3f, 0.5f, 0.77f, 1.0f})
        {
            SCOPED_TRACE(testing::Message() << kind.name << ", set " << value);
            auto parameter = kind.make();
            Listener listener;
            parameter->addListener(&listener);

            parameter->setValueNotifyingHost(value);

            EXPECT_EQ(listener.heard, std::vector<float>{value}) << "one notification, of the value set";
            // The round trip snaps to the parameter's steps. For the choice, 0.3 becomes index
            // 1.2, which rounds to 1 and reads back as 0.25.
            const float snapped = parameter->convertTo0to1(parameter->convertFrom0to1(value));
            EXPECT_NEAR(parameter->getValue(),
                        dynamic_cast<juce::AudioParameterBool*>(parameter.get()) ? value : snapped, 1.0e-6f);
            parameter->removeListener(&listener);
        }
}
