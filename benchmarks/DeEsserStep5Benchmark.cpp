/*
 * Benchmarks the de-esser step, in normal and isolating mode, and the MatchBuffersProcessor on its
 * own. Each runs on stereo noise with a loud 9 kHz sine added, at blocks of 64, 256 and 512
 * samples. Each case builds and prepares its processor once, then hands the shared harness a block
 * that it refills from the same signal before every call.
 */
#include "StepBenchmark.h"

#include "helpers/TestProcessor.h"
#include "steps/DeEsserStep5.h"

namespace
{
using StepBenchmark::numChannels;
using StepBenchmark::sampleRate;

/** Noise with a loud 9 kHz whistle, so the gain stage is kept busy cutting. */
juce::AudioBuffer<float> sibilantSignal(int numSamples)
{
    auto signal = Signals::noise(numChannels, numSamples, 0.1f);
    const auto whistle = Signals::sine(numChannels, numSamples, 9000.0, sampleRate, 0.5f);
    for (int channel = 0; channel < numChannels; ++channel)
        signal.addFrom(channel, 0, whistle, channel, 0, numSamples);
    return signal;
}

void runDeEsser(benchmark::State& state, bool isolate)
{
    const int blockSize = (int)state.range(0);
    TestAppState app;
    // 0.28 is the top of the reduction range in the parameter table, so the step is set to cut as
    // hard as it can.
    app.set("deEsserReduction", 0.28f);
    app.set("isolateDeEssed", isolate ? 1.0f : 0.0f);
    DeEsserStep5 step(app.state, {});
    // The step is prepared for exactly the block size the benchmark passes, which is also the
    // length of the signal that sibilantSignal builds.
    step.prepare({sampleRate, (juce::uint32)blockSize, (juce::uint32)numChannels});

    StepBenchmark::run(state, sampleRate, sibilantSignal(blockSize),
                       [&](auto& block) { step.process(block); });
}

void BM_DeEsserStep5(benchmark::State& state)
{
    runDeEsser(state, false);
}

void BM_DeEsserStep5Isolate(benchmark::State& state)
{
    runDeEsser(state, true);
}

void BM_MatchBuffersProcessor(benchmark::State& state)
{
    const int blockSize = (int)state.range(0);
    // The callback does nothing, so only the matcher's own work is timed.
    MatchBuffersProcessor matcher(numChannels, 256, [](juce::AudioBuffer<float>&) {}, {});

    StepBenchmark::run(state, sampleRate, sibilantSignal(blockSize),
                       [&](auto& block) { matcher.process(block); });
}
} // namespace

BENCHMARK(BM_DeEsserStep5)->Arg(64)->Arg(256)->Arg(512);
BENCHMARK(BM_DeEsserStep5Isolate)->Arg(64)->Arg(256)->Arg(512);
BENCHMARK(BM_MatchBuffersProcessor)->Arg(64)->Arg(256)->Arg(512);
