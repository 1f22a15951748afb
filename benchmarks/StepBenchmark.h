#pragma once

#include "helpers/Signals.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <functional>

namespace StepBenchmark
{
constexpr double sampleRate = 48000.0;
constexpr int numChannels = 2;

/**
    Runs `process` on stereo noise blocks of the benchmark's block size (its first argument), with
    denormals flushed as the host callback does. Each block is refilled from the same noise (a copy
    of 2 x block size floats, inside the timing) and `beforeBlock` may store a parameter first.
    Reports the real-time factor: seconds of audio processed per second of CPU time.
*/
inline void run(benchmark::State& state, const std::function<void(juce::AudioBuffer<float>&)>& process,
                const std::function<void(int)>& beforeBlock = {})
{
    const int blockSize = (int)state.range(0);
    const auto input = Signals::noise(numChannels, blockSize, 0.8f);
    juce::AudioBuffer<float> buffer(numChannels, blockSize);
    const juce::ScopedNoDenormals noDenormals;
    int block = 0;

    for (auto _ : state)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            buffer.copyFrom(channel, 0, input, channel, 0, blockSize);
        if (beforeBlock)
            beforeBlock(block++);
        process(buffer);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }

    state.counters["realtime_x"] =
        benchmark::Counter(blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

inline juce::dsp::ProcessSpec spec(const benchmark::State& state)
{
    return {sampleRate, (juce::uint32)state.range(0), (juce::uint32)numChannels};
}
} // namespace StepBenchmark
