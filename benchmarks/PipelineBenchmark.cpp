// The whole strip as a host runs it: Processor::processBlock on stereo blocks with every step engaged.

#include "StepBenchmark.h"

#include "core/ParameterIds.h"
#include "helpers/ProcessorParameters.h"
#include "plugin/Processor.h"

namespace
{
/** Arguments: sample rate (Hz), block size, Analog (0/1), order (5: default, 2: de-esser first). */
void wholeStrip(benchmark::State& state)
{
    const double rate = (double)state.range(0);
    const int blockSize = (int)state.range(1);

    Processor processor;
    setParameter(processor, ParameterIds::lowCutFrequency, 100.0f);
    setParameter(processor, ParameterIds::bellGain, 3.0f);
    setParameter(processor, ParameterIds::highShelfGain, 2.0f);
    setParameter(processor, ParameterIds::compressorThreshold, -24.0f);
    setParameter(processor, ParameterIds::deEsserReduction, 0.2f);
    setParameter(processor, ParameterIds::analogEnabled, (float)state.range(2));
    setParameter(processor, ParameterIds::dspOrderSelector, (float)state.range(3));
    processor.prepareToPlay(rate, blockSize);
    juce::MidiBuffer midi;

    StepBenchmark::run(state, rate, Signals::noise(StepBenchmark::numChannels, blockSize, 0.5f),
                       [&](auto& block) { processor.processBlock(block, midi); });
}
} // namespace

BENCHMARK(wholeStrip)
    ->ArgNames({"rate", "block", "analog", "order"})
    ->ArgsProduct({{44100, 48000, 96000}, {64, 512}, {0, 1}, {5, 2}});
