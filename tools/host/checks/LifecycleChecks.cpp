// Opening and closing, preparing and releasing, as hosts do it over a session.

#include "AudioAnalysis.h"
#include "Battery.h"
#include "HostedPlugin.h"

#include "helpers/Signals.h"

namespace
{
void checkOpenAndCloseCold(CheckContext& context)
{
    // Opened and closed without ever being prepared, as a host scanning plug-ins does.
    for (int i = 0; i < 5; ++i)
        if (context.open() == nullptr)
            return;

    // Opened, prepared, run briefly and closed without a release.
    for (int i = 0; i < 3; ++i)
    {
        auto instance = context.open();
        if (instance == nullptr)
            return;
        HostedPlugin::prepare(*instance, 48000.0, 256);
        HostedPlugin::runOneBlock(*instance);
    }
}

void checkPrepareReleaseCycles(CheckContext& context)
{
    auto instance = context.open();
    if (instance == nullptr)
        return;

    HostedPlugin::engageEverything(*instance);
    const auto input = Signals::noise(2, 48000, 0.5f, 21);

    struct Setting
    {
        double rate;
        int block;
    };
    const Setting settings[] = {{48000.0, 512},   {44100.0, 64},  {48000.0, 512},
                                {192000.0, 4096}, {96000.0, 1},   {48000.0, 512},
                                {22050.0, 512},   {48000.0, 512}, {48000.0, 33}};

    juce::AudioBuffer<float> reference;
    for (const auto& setting : settings)
    {
        HostedPlugin::prepare(*instance, setting.rate, setting.block);
        const auto output = HostedPlugin::render(*instance, input, {setting.block});
        instance->releaseResources();

        const Where where{setting.rate, setting.block,
                          "after " + juce::String(&setting - settings) + " cycles"};
        context.expect(AudioAnalysis::allFinite(output), "output is not finite", where);

        // A preparation starts the plug-in afresh, so the same settings give the same output every
        // time; all but the output level, which fades in once after the plug-in is opened and keeps
        // its gain from then on: the first run is left out of the comparison.
        if (setting.rate != 48000.0 || setting.block != 512 || &setting == settings)
            continue;
        if (reference.getNumSamples() == 0)
            reference = output;
        else
        {
            const auto difference = AudioAnalysis::firstDifference(output, reference);
            context.expect(difference.isEmpty(),
                           "output differs from the first run at the same setting; first at " + difference,
                           where);
        }
    }
}

const Battery::Registration openClose{"open-and-close-cold", checkOpenAndCloseCold};
const Battery::Registration cycles{"prepare-release-cycles", checkPrepareReleaseCycles};
} // namespace
