// Parameters as a host drives them: automation during processing, text conversions, and two
// instances set alike.

#include "AudioAnalysis.h"
#include "Battery.h"
#include "HostedPlugin.h"
#include "ProcessingGrid.h"

#include "helpers/Signals.h"

namespace
{
void checkRandomAutomation(CheckContext& context)
{
    // The fixed seed 99 makes the block lengths and the automation the same on every run, so a
    // failure can be repeated. This one generator serves every cell and the callback below, so
    // changing any draw changes every later value.
    juce::Random random(99);
    for (const double rate : {44100.0, 96000.0})
        for (const int blockSize : {32, 512, 0})
        {
            // The instance is opened and prepared for this maximum, so no block from `lengthsFor`
            // may exceed it. Block size 0 goes through the same calls as 32 and 512.
            const int maximum = ProcessingGrid::maximumFor(blockSize);
            auto instance = context.open(rate, maximum);
            // A failed open ends the whole check, not just this cell.
            if (instance == nullptr)
                return;

            HostedPlugin::prepare(*instance, rate, maximum);
            // One and a half seconds of stereo noise at 0.6, seed 13: 66150 samples at 44100 Hz,
            // 144000 at 96000 Hz.
            const auto input = Signals::noise(2, (int)(1.5 * rate), 0.6f, 13);
            const auto published = HostedPlugin::publishedParameters(*instance);

            // Between blocks, one to three parameters jump to random values, as drawn automation does.
            const auto output = HostedPlugin::render(
                *instance, input, ProcessingGrid::lengthsFor(blockSize, random),
                [&](int)
                {
                    // `nextInt(4)` gives 0 to 3, and the loop body runs that many times. For
                    // example, n = 2 sets two parameters, each picked by index in 0..size-1, to a
                    // normalised value from `nextFloat()`.
                    for (int n = random.nextInt(4); --n >= 0;)
                        published[(size_t)random.nextInt((int)published.size())]->setValueNotifyingHost(
                            random.nextFloat());
                });

            // `findTrouble` fills `sample` with the text that follows "has" in the message.
            juce::String sample;
            context.expect(AudioAnalysis::findTrouble(output, sample) == AudioAnalysis::Trouble::none,
                           "output under random automation has " + sample,
                           {rate, ProcessingGrid::reported(blockSize)});
        }
}

// For every published parameter, seven normalised values (one of them its default) must give text
// that is not empty and that reads back to the same text.
void checkTextRoundTrip(CheckContext& context)
{
    auto instance = context.open();
    if (instance == nullptr)
        return;

    for (auto* parameter : HostedPlugin::publishedParameters(*instance))
        for (const float value : {0.0f, 0.1f, 0.25f, 0.5f, 0.77f, 1.0f, parameter->getDefaultValue()})
        {
            // Text shown to the user, read back, must show the same text again.
            const auto text = parameter->getText(value, 1024);
            // `parsed` may differ from `value`, because text rounds it; only the two texts are
            // compared.
            const float parsed = parameter->getValueForText(text);
            const auto again = parameter->getText(parsed, 1024);

            // An empty text would pass the comparison trivially, hence the separate `isNotEmpty`
            // test.
            context.expect(text.isNotEmpty() && again == text,
                           parameter->getName(64) + " at " + juce::String(value) + " shows \"" + text +
                               "\", which reads back as " + juce::String(parsed) + " showing \"" + again +
                               "\"");
        }
}

// For each of two seeds, two instances get the same random settings and the same input, and their
// outputs must match sample for sample.
void checkTwoInstancesAlike(CheckContext& context)
{
    for (const int seed : {31, 32})
    {
        auto first = context.open(48000.0, 256);
        auto second = context.open(48000.0, 256);
        if (first == nullptr || second == nullptr)
            return;

        // Two generators with one seed make both `randomise` calls draw the same sequence. A
        // single shared generator would give the second instance different settings.
        juce::Random randomFirst(seed), randomSecond(seed);
        HostedPlugin::randomise(*first, randomFirst);
        HostedPlugin::randomise(*second, randomSecond);

        // The noise is seeded with the settings seed: one second, 48000 samples.
        const auto input = Signals::noise(2, 48000, 0.5f, seed);
        std::vector<juce::AudioBuffer<float>> outputs;
        // Both instances are opened and randomised before either is prepared. They are then
        // prepared and rendered one after the other in 256-sample blocks.
        for (auto* instance : {first.get(), second.get()})
        {
            HostedPlugin::prepare(*instance, 48000.0, 256);
            outputs.push_back(HostedPlugin::render(*instance, input, {256}));
        }

        const auto difference = AudioAnalysis::firstDifference(outputs[0], outputs[1]);
        context.expect(difference.isEmpty(),
                       "two instances set alike sound different; first at " + difference,
                       {48000.0, 256, "random settings " + juce::String(seed)});
    }
}

// Each registration is a namespace-scope object, so it is constructed during static
// initialisation, before `main` runs.
const Battery::Registration automation{"automation-random-changes", checkRandomAutomation};
const Battery::Registration text{"parameter-text-round-trip", checkTextRoundTrip};
const Battery::Registration alike{"two-instances-alike", checkTwoInstancesAlike};
} // namespace
