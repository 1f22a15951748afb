// Hard inputs (noise, silence, +12 dB, DC, near Nyquist) never give NaN, infinite or subnormal
// output, and silence in gives silence out once the latency and the tail have passed.

#include "AudioAnalysis.h"
#include "Battery.h"
#include "HostedPlugin.h"

#include "helpers/Signals.h"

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

void checkHardInputs(CheckContext& context)
{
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
