// Behaviours that the low cut, the bell and the high shelf share: block-size independence, the
// silence gate, cleared buffers, channels they were not prepared for, and real-time safety.

#include "EqStepCases.h"
#include "helpers/RealtimeGuard.h"
#include "helpers/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class EqStepsSharedBehaviour : public testing::TestWithParam<EqStepCase>
{
protected:
    TestAppState app;

    // The audible settings are applied before the step is made and prepared, so every step built
    // here meets the same parameter values from its first block.
    std::unique_ptr<AudioProcessingStep> preparedStep(double sampleRate, int numChannels)
    {
        applySettings(app, GetParam().audibleSettings);
        auto step = GetParam().make(app.state);
        step->prepare(stepSpec(sampleRate, numChannels));
        return step;
    }

    // Compares exactly, float for float, over a's channels and samples; b must be at least as
    // large as a.
    static bool identical(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int channel = 0; channel < a.getNumChannels(); ++channel)
            for (int i = 0; i < a.getNumSamples(); ++i)
                if (a.getSample(channel, i) != b.getSample(channel, i))
                    return false;
        return true;
    }
};

TEST_P(EqStepsSharedBehaviour, SteadyOutputDoesNotDependOnBlockSize)
{
    // 10000 samples is not a multiple of any tested size except 1, so most renders end on a
    // partial block.
    const auto input = Signals::noise(2, 10000);
    auto reference = preparedStep(48000.0, 2);
    const auto expected = renderStep(*reference, input, 4096);

    for (int blockSize : {1, 31, 32, 33, 4096})
    {
        auto step = preparedStep(48000.0, 2);
        EXPECT_TRUE(identical(renderStep(*step, input, blockSize), expected)) << "block size " << blockSize;
    }
}

// The channels share coefficients but never states: each channel of a wide block, also one wider
// than a SIMD vector, comes out exactly as it would alone, steady and while the parameters ramp.
TEST_P(EqStepsSharedBehaviour, FiltersEachChannelAsIfItWereAlone)
{
    const auto render = [this](const juce::AudioBuffer<float>& input)
    {
        auto step = preparedStep(48000.0, input.getNumChannels());
        int block = 0;
        return Signals::renderInBlocks(input, 500,
                                       [&](juce::AudioBuffer<float>& b)
                                       {
                                           // The switch happens at the start of the fourth
                                           // 500-sample block, sample 1500, both for the joint
                                           // render and for each lone one, so their ramps line up.
                                           if (block++ == 3)
                                               applySettings(app, GetParam().otherSettings);
                                           step->process(b);
                                       });
    };

    // preparedStep reapplies the audible settings on each render, so a lone render starts from the
    // same values as the joint one although the previous render left the other settings in place.
    for (int numChannels : {2, 5})
    {
        const auto input = Signals::noise(numChannels, 6000);
        const auto together = render(input);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            juce::AudioBuffer<float> alone(1, input.getNumSamples());
            alone.copyFrom(0, 0, input, channel, 0, input.getNumSamples());
            const auto expected = render(alone);
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ(together.getSample(channel, i), expected.getSample(0, i))
                    << numChannels << " channels, channel " << channel << ", sample " << i;
        }
    }
}

TEST_P(EqStepsSharedBehaviour, GoesQuietOnlyAfterItsTailOfSilence)
{
    for (double sampleRate : {44100.0, 48000.0})
    {
        auto step = preparedStep(sampleRate, 2);
        auto music = Signals::noise(2, 4800);
        step->process(music);

        // For HighShelf at 48 kHz, 0.2 s is 9600 samples, so quietBlock is 96 and only the 96th
        // silent block of 100 may come back cleared.
        const int holdSamples = (int)std::ceil(sampleRate * GetParam().tailSeconds);
        const int blockSize = 100;
        const int quietBlock = (holdSamples + blockSize - 1) / blockSize; // counted in whole blocks

        for (int block = 1; block <= quietBlock; ++block)
        {
            juce::AudioBuffer<float> silence(2, blockSize);
            silence.clear();
            // The zeros stay in the buffer but the flag is dropped, so a flag seen after
            // processing can only have been set by the step.
            silence.setNotClear();
            step->process(silence);
            const bool cleared = silence.hasBeenCleared();
            ASSERT_EQ(cleared, block == quietBlock) << sampleRate << " Hz, silent block " << block;
            if (block == 1)
            {
                EXPECT_GT(silence.getMagnitude(0, blockSize), 0.0f) << "the tail rings on into the silence";
            }
        }

        // While quiet the filter states are zeroed: an impulse now sounds as through a fresh step.
        auto fresh = preparedStep(sampleRate, 2);
        // An impulse at sample 10; the comparison passes only if every state was zeroed on going
        // quiet.
        auto afterQuiet = Signals::impulse(2, 512, 10);
        auto expected = Signals::impulse(2, 512, 10);
        step->process(afterQuiet);
        fresh->process(expected);
        EXPECT_TRUE(identical(afterQuiet, expected)) << sampleRate << " Hz";
    }
}

TEST_P(EqStepsSharedBehaviour, PeakAtTheThresholdStaysQuietAndJustAboveWakesIt)
{
    auto step = preparedStep(44100.0, 1);
    juce::AudioBuffer<float> block(1, 64);
    // 312 blocks of 64 give 19968 samples, more than 0.35 s at 44.1 kHz (about 15435 samples), the
    // longest tail among the cases.
    for (int i = 0; i < 20000 / 64; ++i)
    {
        block.clear();
        step->process(block);
    }
    ASSERT_TRUE(block.hasBeenCleared());

    block.clear();
    // Exactly 1e-12 must count as silence, so the threshold is inclusive.
    block.setSample(0, 5, 1.0e-12f);
    step->process(block);
    EXPECT_TRUE(block.hasBeenCleared()) << "a peak of exactly 1e-12 is silence";

    block.clear();
    block.setSample(0, 5, 1.1e-12f);
    step->process(block);
    EXPECT_FALSE(block.hasBeenCleared()) << "a peak above 1e-12 ends the quiet state";
}

TEST_P(EqStepsSharedBehaviour, ClearedBufferWhileActiveIsFilteredAsZeros)
{
    auto flagged = preparedStep(48000.0, 2);
    // Two steps fed the same noise hold identical states before the cleared block.
    auto explicitZeros = preparedStep(48000.0, 2);
    auto music = Signals::noise(2, 1000);
    auto musicCopy = music;
    flagged->process(music);
    explicitZeros->process(musicCopy);

    juce::AudioBuffer<float> cleared(2, 256), zeros(2, 256);
    cleared.clear();
    zeros.clear();
    // One buffer keeps the cleared flag and the other has the same zeros without it; while the
    // filter still rings, the step must treat both alike.
    zeros.setNotClear();
    flagged->process(cleared);
    explicitZeros->process(zeros);

    EXPECT_FALSE(cleared.hasBeenCleared());
    EXPECT_GT(cleared.getMagnitude(0, 256), 0.0f) << "the filter's decay continues into the cleared block";
    EXPECT_TRUE(identical(cleared, zeros));
}

TEST_P(EqStepsSharedBehaviour, LeavesChannelsItWasNotPreparedForAndAnUnpreparedStepUntouched)
{
    const auto input = Signals::noise(2, 300);

    // Prepared for one channel but given two, so channel 1 must pass through bit for bit.
    auto monoStep = preparedStep(48000.0, 1);
    auto stereoBlock = input;
    monoStep->process(stereoBlock);
    EXPECT_NE(stereoBlock.getSample(0, 100), input.getSample(0, 100)) << "the prepared channel is filtered";
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ(stereoBlock.getSample(1, i), input.getSample(1, i)) << "sample " << i;

    // Never prepared, so process must leave every channel unchanged.
    auto unprepared = GetParam().make(app.state);
    auto block = input;
    unprepared->process(block);
    EXPECT_TRUE(identical(block, input));
}

TEST_P(EqStepsSharedBehaviour, ReportsItsTail)
{
    auto step = GetParam().make(app.state);
    EXPECT_DOUBLE_EQ(step->getTailLengthSeconds(), GetParam().tailSeconds);
}

TEST_P(EqStepsSharedBehaviour, ProcessAllocatesNothingAndTakesNoLockWhileRampingOrQuiet)
{
    auto step = preparedStep(48000.0, 2);
    // The raw atomics are fetched before the guard, so inside it a parameter change is a plain
    // store and any allocation or lock counted belongs to process.
    std::vector<std::pair<std::atomic<float>*, float>> toOther, toAudible;
    for (const auto& [id, value] : GetParam().otherSettings)
        toOther.push_back({app.state.parameters.getRawParameterValue(id), value});
    for (const auto& [id, value] : GetParam().audibleSettings)
        toAudible.push_back({app.state.parameters.getRawParameterValue(id), value});

    auto music = Signals::noise(2, 512);
    juce::AudioBuffer<float> silence(2, 512);
    // Starting at -1 makes a count that was never read fail both expectations.
    int allocations = -1, locks = -1;
    {
        RealtimeGuard guard;
        // Alternating the two settings every block keeps the parameters ramping through all 40
        // blocks.
        for (int block = 0; block < 40; ++block)
        {
            for (const auto& [parameter, value] : block % 2 == 0 ? toOther : toAudible)
                parameter->store(value);
            step->process(music);
        }
        // 40 blocks of 512 is 20480 samples, about 0.43 s at 48 kHz, longer than every case's
        // tail.
        for (int block = 0; block < 40; ++block) // long enough to go quiet
        {
            silence.clear();
            step->process(silence);
        }
        // One more noise block after the quiet stretch covers waking up inside the guard.
        step->process(music);
        allocations = guard.allocations();
        locks = guard.locks();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(locks, 0);
    EXPECT_TRUE(silence.hasBeenCleared()) << "the quiet path was exercised";
}

INSTANTIATE_TEST_SUITE_P(EqSteps, EqStepsSharedBehaviour, testing::ValuesIn(eqStepCases()),
                         [](const auto& info) { return info.param.name; });
} // namespace
