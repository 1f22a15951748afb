// Every step that keeps state from one block to the next, handed a block with non-finite or huge
// samples directly (the strip's input is cleaned before any step sees it, but a step's own arithmetic
// inside the strip can still make such values): the step's output is finite again from the next block
// on, and the step soon sounds as a freshly prepared one.

#include "helpers/Signals.h"
#include "helpers/TestProcessor.h"
#include "steps/AudioProcessingStep.h"
#include "steps/BellStep.h"
#include "steps/DeEsserStep5.h"
#include "steps/GainStep.h"
#include "steps/HighShelfStep.h"
#include "steps/LowCutFilterStep.h"
#include "steps/OptoCompressorStep.h"
#include "steps/SaturationStep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int numChannels = 3; // a stereo pair and a lone channel
constexpr int blockSize = 512;
constexpr int badBlock = 4; // after four blocks of ordinary audio
constexpr int afterBadBlock = (badBlock + 1) * blockSize;
constexpr int lengthAfterBadBlock = 2 * (int)sampleRate;

// A filter drops a state that is not finite at the end of the (sub-)block: it then differs from a
// fresh one only by what it heard before, which fades within its tail. A huge finite sample stays in
// the states and fades as any sample does: from 1e30 (or the 1e37 the shaper makes of it) to below the
// rounding of ordinary audio takes a few tails. A second covers both at every setting here.
struct StepCase
{
    std::string name;
    std::vector<std::pair<const char*, float>> settings;
    std::function<std::unique_ptr<AudioProcessingStep>(AppState&)> make;
    std::string why;
    /** How long after the bad block its samples may still come out: a delay plays them out. */
    int playedOutSamples = 0;
    /** From this long after the bad block on, the step sounds as one prepared afresh at that block. */
    double settleSeconds = 1.0;

    friend std::ostream& operator<<(std::ostream& stream, const StepCase& c) { return stream << c.name; }
};

struct BadValue
{
    std::string name;
    float value;

    friend std::ostream& operator<<(std::ostream& stream, const BadValue& b) { return stream << b.name; }
};

std::vector<StepCase> stepCases()
{
    const auto noLatencyReport = [](int) {};
    const auto saturation = [noLatencyReport](AppState& s)
    { return std::make_unique<SaturationStep>(s, noLatencyReport); };
    const std::string filterWhy = "the filters drop a bad state at the end of the block, and with it the "
                                  "samples still on their way through them";
    const int frame = 1 << DeEsserStep5::fftOrder;

    return {
        {"LowCut",
         {{"lowCutFrequency", 150.0f}, {"lowCutSlope", 2.0f}},
         [](AppState& s) { return std::make_unique<LowCutFilterStep>(s); },
         filterWhy},
        {"Bell",
         {{"bellFrequency", 1000.0f}, {"bellGain", 5.0f}, {"bellQ", 2.0f}},
         [](AppState& s) { return std::make_unique<BellStep>(s); },
         filterWhy},
        {"HighShelf",
         {{"highShelfFrequency", 6000.0f}, {"highShelfGain", -5.0f}},
         [](AppState& s) { return std::make_unique<HighShelfStep>(s); },
         filterWhy},
        // The oversampler runs with the shaper off too.
        {"SaturationAnalogOff", {{"analogEnabled", 0.0f}}, saturation, filterWhy},
        {"SaturationAnalogOn", {{"analogEnabled", 1.0f}}, saturation, filterWhy},
        {"Compressor",
         {{"compressorThreshold", -20.0f}, {"compressorOutputGain", 4.0f}},
         [](AppState& s) { return std::make_unique<OptoCompressorStep>(s); },
         "the limiter keeps bad samples from the envelopes"},
        // Ordinary audio without sibilance leaves the gain at 0 dB, where a fresh de-esser starts.
        {"DeEsser",
         {{"deEsserReduction", 0.28f}},
         [noLatencyReport](AppState& s) { return std::make_unique<DeEsserStep5>(s, noLatencyReport); },
         "the de-esser delays by one frame, so the bad block's last frame comes out as it went in, one frame "
         "later; the frame after it must already sound as a fresh de-esser's",
         frame,
         frame / sampleRate},
        {"OutputGain",
         {{"outputLevel", -6.0f}},
         [](AppState& s) { return std::make_unique<GainStep>(s); },
         "the output level keeps no samples",
         0,
         0.0},
    };
}

const std::vector<BadValue> badValues = {
    {"NaN", std::numeric_limits<float>::quiet_NaN()},
    {"PlusInfinity", std::numeric_limits<float>::infinity()},
    {"MinusInfinity", -std::numeric_limits<float>::infinity()},
    {"PlusHuge", 1.0e30f},
    {"MinusHuge", -1.0e30f},
};

/** A sine below any sibilance band with quiet noise on top: every step works on it as on a voice. */
juce::AudioBuffer<float> ordinaryAudio(int numSamples)
{
    auto audio = Signals::sine(numChannels, numSamples, 1000.0, sampleRate, 0.4f);
    const auto noise = Signals::noise(numChannels, numSamples, 0.05f);
    for (int channel = 0; channel < numChannels; ++channel)
        audio.addFrom(channel, 0, noise, channel, 0, numSamples);
    return audio;
}

class StepsRecoverFromNonFiniteSamples : public testing::TestWithParam<std::tuple<StepCase, BadValue>>
{
protected:
    TestAppState app;

    std::unique_ptr<AudioProcessingStep> preparedStep(const StepCase& c)
    {
        for (const auto& [id, value] : c.settings)
            app.set(id, value);
        auto step = c.make(app.state);
        step->prepare({sampleRate, (juce::uint32)blockSize, (juce::uint32)numChannels});
        return step;
    }
};

TEST_P(StepsRecoverFromNonFiniteSamples, OutputIsFiniteAfterTheBadBlockAndSoonAsAFreshStepsOutput)
{
    const auto& [c, bad] = GetParam();
    // At the first and the last sample of the block (left there in the states) on one channel, in the
    // middle on the lone one; the second channel stays clean.
    auto input = ordinaryAudio(afterBadBlock + lengthAfterBadBlock);
    const int badStart = badBlock * blockSize;
    input.setSample(0, badStart, bad.value);
    input.setSample(0, badStart + blockSize - 1, bad.value);
    input.setSample(2, badStart + 300, bad.value);

    auto hit = preparedStep(c);
    const auto output = Signals::renderInBlocks(input, blockSize, [&](auto& block) { hit->process(block); });

    juce::AudioBuffer<float> rest(numChannels, lengthAfterBadBlock);
    for (int channel = 0; channel < numChannels; ++channel)
        rest.copyFrom(channel, 0, input, channel, afterBadBlock, lengthAfterBadBlock);
    auto fresh = preparedStep(c);
    const auto expected =
        Signals::renderInBlocks(rest, blockSize, [&](auto& block) { fresh->process(block); });

    int nonFinite = 0;
    double largestDifference = 0.0;
    const int settled = (int)std::ceil(c.settleSeconds * sampleRate);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = c.playedOutSamples; i < lengthAfterBadBlock; ++i)
        {
            const float sample = output.getSample(channel, afterBadBlock + i);
            if (!std::isfinite(sample))
                ++nonFinite;
            else if (i >= settled)
                largestDifference =
                    std::max(largestDifference, std::abs((double)sample - expected.getSample(channel, i)));
        }

    EXPECT_EQ(nonFinite, 0) << "samples not finite in the 2 s after the bad block (" << c.why << ")";
    // Runs of the same filters from different states on the same input mostly meet exactly; the
    // saturation's 70 Hz shelf has its poles so near 1 that the two runs' rounding may keep them
    // apart by up to about 1e-4 of the level (0.5).
    EXPECT_LT(largestDifference, 2.0e-4) << "largest difference from a fresh step's output, from "
                                         << c.settleSeconds << " s after the bad block on (" << c.why << ")";
}

INSTANTIATE_TEST_SUITE_P(StateBetweenBlocks, StepsRecoverFromNonFiniteSamples,
                         testing::Combine(testing::ValuesIn(stepCases()), testing::ValuesIn(badValues)),
                         [](const auto& info)
                         { return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name; });
} // namespace
