#pragma once

#include "helpers/Signals.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <functional>

/** The harness every audio benchmark shares: a stereo block processed over and over, timed per block. */
namespace StepBenchmark
{
constexpr double sampleRate = 48000.0;
constexpr int numChannels = 2;

using Process = std::function<void(juce::AudioBuffer<float>&)>;
using BeforeBlock = std::function<void(int blockIndex)>;

/**
    Runs `process` on a block refilled from `input` before each call (a copy of a few hundred floats
    inside the timing, so that a step always sees music rather than its own decaying output), with
    denormals flushed as a host's audio callback does; `beforeBlock` may store a parameter first.
    Reports the real-time factor `realtime_x`: seconds of audio processed per second of CPU time.
*/
inline void run(benchmark::State& state, double rate, const juce::AudioBuffer<float>& input,
                const Process& process, const BeforeBlock& beforeBlock = {})
{
    juce::AudioBuffer<float> block(input.getNumChannels(), input.getNumSamples());
    const juce::ScopedNoDenormals noDenormals;
    int blockIndex = 0;

    for (auto _ : state)
    {
        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            block.copyFrom(channel, 0, input, channel, 0, input.getNumSamples());
        if (beforeBlock)
            beforeBlock(blockIndex++);
        process(block);
        benchmark::DoNotOptimize(block.getReadPointer(0));
        benchmark::ClobberMemory();
    }

    state.counters["realtime_x"] =
        benchmark::Counter(input.getNumSamples() / rate, benchmark::Counter::kIsIterationInvariantRate);
}

/** The same at 48 kHz on stereo noise, with the block size the benchmark's first argument. */
inline void run(benchmark::State& state, const Process& process, const BeforeBlock& beforeBlock = {})
{
    run(state, sampleRate, Signals::noise(numChannels, (int)state.range(0), 0.8f), process, beforeBlock);
}

inline juce::dsp::ProcessSpec spec(const benchmark::State& state)
{
    return {sampleRate, (juce::uint32)state.range(0), (juce::uint32)numChannels};
}
} // namespace StepBenchmark
