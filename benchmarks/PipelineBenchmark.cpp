// The whole strip as a host runs it: Processor::processBlock on stereo blocks with every step engaged.

#include "helpers/Signals.h"
#include "plugin/Processor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int numChannels = 2;

void set(Processor& processor, const char* id, float value)
{
    auto* parameter = processor.getAppState().parameters.getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

/** Arguments: sample rate (Hz), block size, Analog (0/1), order (5: default, 2: de-esser first). */
void wholeStrip(benchmark::State& state)
{
    const double rate = (double)state.range(0);
    const int blockSize = (int)state.range(1);

    Processor processor;
    set(processor, "lowCutFrequency", 100.0f);
    set(processor, "bellGain", 3.0f);
    set(processor, "highShelfGain", 2.0f);
    set(processor, "compressorThreshold", -24.0f);
    set(processor, "deEsserReduction", 0.2f);
    set(processor, "analogEnabled", (float)state.range(2));
    set(processor, "dspOrderSelector", (float)state.range(3));
    processor.prepareToPlay(rate, blockSize);

    const auto input = Signals::noise(numChannels, blockSize, 0.5f);
    juce::AudioBuffer<float> buffer(numChannels, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            buffer.copyFrom(channel, 0, input, channel, 0, blockSize);
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }

    // Seconds of audio processed per second of CPU time.
    state.counters["realtime_x"] =
        benchmark::Counter(blockSize / rate, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(wholeStrip)
    ->ArgNames({"rate", "block", "analog", "order"})
    ->ArgsProduct({{44100, 48000, 96000}, {64, 512}, {0, 1}, {5, 2}});
} // namespace
