// Processing at every rate of the grid with every block size: finite output, latency equal to the
// measured delay of an impulse, and bypass delaying by exactly the reported latency.

#include "AudioAnalysis.h"
#include "Battery.h"
#include "HostedPlugin.h"
#include "ProcessingGrid.h"

#include "helpers/Signals.h"

namespace
{
/** Runs `cell` for every rate and block size of the grid on a fresh instance. */
template <typename Cell>
void forEachCell(CheckContext& context, Cell&& cell)
{
    // Seed 42 fixes the varying block lengths. One generator serves every cell in turn, so each
    // cell's lengths depend on the cells before it.
    juce::Random random(42);
    for (const double rate : ProcessingGrid::sampleRates)
        for (const int blockSize : ProcessingGrid::blockSizes)
        {
            const int maximum = ProcessingGrid::maximumFor(blockSize);
            // Each cell gets a fresh instance. A failed open stops all the remaining cells, not
            // just this one.
            auto instance = context.open(rate, maximum);
            if (instance == nullptr)
                return;

            HostedPlugin::prepare(*instance, rate, maximum);
            // The location carries `reported(blockSize)` rather than the raw size, so messages
            // name the block size as it is reported.
            cell(*instance, rate, ProcessingGrid::lengthsFor(blockSize, random),
                 Where(rate, ProcessingGrid::reported(blockSize)));
            // Each instance is released after its cell before it goes out of scope.
            instance->releaseResources();
        }
}

void checkFiniteOutput(CheckContext& context)
{
    forEachCell(context,
                [&](juce::AudioPluginInstance& instance, double rate, const std::vector<int>& lengths,
                    const Where& where)
                {
                    HostedPlugin::engageEverything(instance);
                    // 0.15 s of noise at 0.7: 6615 samples at 44100 Hz.
                    const auto input = Signals::noise(2, (int)(0.15 * rate), 0.7f);
                    const auto output = HostedPlugin::render(instance, input, lengths);

                    juce::String sample;
                    context.expect(AudioAnalysis::findTrouble(output, sample) == AudioAnalysis::Trouble::none,
                                   "output with every step engaged has " + sample, where);
                    // Only the second half is measured, so the latency's leading silence cannot
                    // hide silent output, nor make it pass.
                    context.expect(AudioAnalysis::peakFrom(output, output.getNumSamples() / 2) > 0.01f,
                                   "output with every step engaged is (nearly) silent", where);
                });
}

void checkLatencyEqualsImpulseDelay(CheckContext& context)
{
    forEachCell(context,
                [&](juce::AudioPluginInstance& instance, double rate, const std::vector<int>& lengths,
                    const Where& where)
                {
                    // Impulses well apart, the last one after the stream has settled; neutral settings (the
                    // defaults) keep the impulse's shape, so its delay is the strip's latency.
                    const int spacing = (int)(0.05 * rate);
                    // The length is four spacings rounded by `wholeBlocks`. At 48000 Hz the
                    // spacing is 2400, and the impulses of 0.5 sit at samples 2400 and 7200 of at
                    // least 9600.
                    auto input =
                        Signals::impulse(2, ProcessingGrid::wholeBlocks(4 * spacing, lengths), spacing);
                    for (int channel = 0; channel < 2; ++channel)
                    {
                        input.setSample(channel, spacing, 0.5f);
                        input.setSample(channel, 3 * spacing, 0.5f);
                    }
                    const auto output = HostedPlugin::render(instance, input, lengths);
                    // Read after rendering, so a latency that changed during processing is the one
                    // compared.
                    const int latency = HostedPlugin::reportedLatency(instance);

                    // The reference holds only the last impulse, the one after the stream has
                    // settled, so the measured delay comes from it.
                    juce::AudioBuffer<float> lastImpulse(2, input.getNumSamples());
                    lastImpulse.clear();
                    lastImpulse.setSample(0, 3 * spacing, 0.5f);
                    lastImpulse.setSample(1, 3 * spacing, 0.5f);

                    // The last argument is one sample less than the spacing.
                    const int measured = Signals::delayByCrossCorrelation(lastImpulse, output, spacing - 1);
                    context.expect(measured == latency,
                                   "an impulse comes out " + juce::String(measured) +
                                       " samples late, the reported latency is " + juce::String(latency),
                                   where);
                });
}

// With every step engaged, bypassed output must equal the input delayed by exactly the reported
// latency.
void checkBypassDelaysByLatency(CheckContext& context)
{
    forEachCell(context,
                [&](juce::AudioPluginInstance& instance, double rate, const std::vector<int>& lengths,
                    const Where& where)
                {
                    HostedPlugin::engageEverything(instance);
                    const auto input = Signals::noise(2, (int)(0.1 * rate), 0.5f, 5);
                    // The latency is read after the bypassed render, as in the impulse check.
                    const auto output = HostedPlugin::renderBypassed(instance, input, lengths);
                    const int latency = HostedPlugin::reportedLatency(instance);

                    const auto difference =
                        AudioAnalysis::firstDifference(output, AudioAnalysis::delayed(input, latency));
                    context.expect(difference.isEmpty(),
                                   "bypassed output is not the input delayed by the reported " +
                                       juce::String(latency) + " samples; first difference at " + difference,
                                   where);
                });
}

// One registration per check, each under the name shown in its first argument.
const Battery::Registration finite{"grid-finite-output", checkFiniteOutput};
const Battery::Registration latency{"grid-latency-equals-impulse-delay", checkLatencyEqualsImpulseDelay};
const Battery::Registration bypass{"grid-bypass-delays-by-latency", checkBypassDelaysByLatency};
} // namespace
