// Hard inputs (noise, silence, +12 dB, DC, near Nyquist) never give NaN, infinite or subnormal
// output; after NaN, infinite or the largest finite samples the output is finite again within a
// bounded time; and silence in gives silence out once the latency and the tail have passed.

#include "AudioAnalysis.h"
#include "Battery.h"
#include "HostedPlugin.h"
#include "ProcessingGrid.h"

#include "helpers/Signals.h"

#include <limits>

namespace
{
struct Input
{
    const char* name;
    juce::AudioBuffer<float> audio;
};

std::vector<Input> hardInputs(double rate, int numSamples)
{
    return {
        {"noise", Signals::noise(2, numSamples, 0.5f, 3)},
        {"silence", Signals::constant(2, numSamples, 0.0f)},
        {"+12 dB noise", Signals::noise(2, numSamples, 3.98f, 4)},
        {"DC", Signals::constant(2, numSamples, 0.5f)},
        {"a sine near Nyquist", Signals::sine(2, numSamples, 0.49 * rate, rate, 0.9f)},
        {"a tiny sine", Signals::sine(2, numSamples, 1000.0, rate, 1.0e-30f)},
    };
}

void prepareWith(juce::AudioPluginInstance& instance, bool engaged, double rate, int blockSize)
{
    if (engaged)
        HostedPlugin::engageEverything(instance);
    HostedPlugin::prepare(instance, rate, blockSize);
}

/** Samples an upstream plug-in gets wrong, in a burst that ends on the last sample of a block. */
struct Burst
{
    double rate;
    int blockSize; // 0: randomly varying lengths
    int order;
    float value;
    int length;
};

// What a plug-in upstream may hand over when it misbehaves: single NaN or infinite samples (also in
// the last samples of blocks whose length is not a multiple of 4) and long bursts of the largest float.
const Burst bursts[] = {
    {44100.0, 515, 0, NAN, 1},
    {48000.0, 515, 5, INFINITY, 1},
    {48000.0, 64, 2, -INFINITY, 3},
    {96000.0, 0, 4, NAN, 100},
    {192000.0, 4096, 1, std::numeric_limits<float>::max(), 19200},
    {44100.0, 127, 5, -std::numeric_limits<float>::max(), 4410},
    {88200.0, 32, 3, std::numeric_limits<float>::max(), 8820},
    {48000.0, 0, 2, std::numeric_limits<float>::max(), 4800},
};

// The output must be finite again within the latency, one de-esser frame and the longest ramp.
constexpr int deEsserFrame = 256;
constexpr double longestRampSeconds = 0.05;

void checkRecovery(CheckContext& context, const Burst& burst, juce::Random& random)
{
    const auto lengths = ProcessingGrid::lengthsFor(burst.blockSize, random);
    const int maximum = ProcessingGrid::maximumFor(burst.blockSize);
    auto instance = context.open(burst.rate, maximum);
    if (instance == nullptr)
        return;

    HostedPlugin::engageEverything(*instance);
    HostedPlugin::set(*instance, "dspOrderSelector", (float)burst.order);
    HostedPlugin::prepare(*instance, burst.rate, maximum);

    const int burstEnd = ProcessingGrid::wholeBlocks((int)(0.2 * burst.rate) + burst.length, lengths);
    auto input =
        Signals::noise(2, ProcessingGrid::wholeBlocks(burstEnd + (int)burst.rate, lengths), 0.3f, 12);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = burstEnd - burst.length; i < burstEnd; ++i)
            input.setSample(channel, i, burst.value);

    const auto output = HostedPlugin::render(*instance, input, lengths);
    const int bound = burstEnd + HostedPlugin::reportedLatency(*instance) + deEsserFrame +
                      (int)std::ceil(longestRampSeconds * burst.rate);
    const int lastBad = AudioAnalysis::lastNotFinite(output);

    const Where where(burst.rate, ProcessingGrid::reported(burst.blockSize),
                      "order " + juce::String(burst.order) + ", " + juce::String(burst.length) + " x " +
                          juce::String(burst.value) + " ending at sample " + juce::String(burstEnd));
    context.expect(lastBad < bound,
                   "the output is not finite up to sample " + juce::String(lastBad) + ", past sample " +
                       juce::String(bound) + " by which it must have recovered",
                   where);
    context.expect(AudioAnalysis::peakFrom(output, bound) > 0.01f, "the output stays silent after the burst",
                   where);
}

void checkHardInputs(CheckContext& context)
{
    juce::Random random(15);
    for (const auto& burst : bursts)
        checkRecovery(context, burst, random);

    for (const double rate : {44100.0, 192000.0})
        for (const bool engaged : {false, true})
            for (const auto& input : hardInputs(rate, (int)(0.5 * rate)))
            {
                auto instance = context.open(rate, 512);
                if (instance == nullptr)
                    return;

                prepareWith(*instance, engaged, rate, 512);
                const auto output = HostedPlugin::render(*instance, input.audio, {512});

                juce::String sample;
                context.expect(AudioAnalysis::findTrouble(output, sample) == AudioAnalysis::Trouble::none,
                               juce::String("output for ") + input.name + " has " + sample,
                               {rate, 512, engaged ? "every step engaged" : "defaults"});
            }
}

void checkSilenceAfterTail(CheckContext& context)
{
    for (const double rate : {48000.0, 96000.0})
        for (const bool engaged : {false, true})
        {
            auto instance = context.open(rate, 256);
            if (instance == nullptr)
                return;

            prepareWith(*instance, engaged, rate, 256);
            auto input = Signals::noise(2, (int)(2.0 * rate), 0.8f, 9);
            const int silenceStart = input.getNumSamples() / 2;
            for (int channel = 0; channel < 2; ++channel)
                input.clear(channel, silenceStart, input.getNumSamples() - silenceStart);

            const auto output = HostedPlugin::render(*instance, input, {256});
            const int latency = HostedPlugin::reportedLatency(*instance);
            const int settled = silenceStart + latency + (int)std::ceil(0.35 * rate);
            const float peak = AudioAnalysis::peakFrom(output, settled);

            context.expect(
                peak == 0.0f,
                "after the input falls silent and latency and tail have passed, the output still peaks at " +
                    juce::String(juce::Decibels::gainToDecibels(peak, -400.0f), 1) + " dBFS",
                {rate, 256, engaged ? "every step engaged" : "defaults"});
        }
}

const Battery::Registration hard{"hard-inputs", checkHardInputs};
const Battery::Registration silence{"silence-after-tail", checkSilenceAfterTail};
} // namespace
