// The plug-in's process call allocates nothing once warmed up, and parameters changed from the
// message thread while another thread processes never disturb the audio.

#include "AllocationCounter.h"
#include "AudioAnalysis.h"
#include "Battery.h"
#include "HostedPlugin.h"
#include "ProcessingGrid.h"

#include "helpers/HostBlocks.h"
#include "helpers/Signals.h"

#include <atomic>
#include <cstdlib>
#include <thread>

namespace
{
/** The counter must see an allocation of the host's own and one made inside the plug-in's code. */
bool counterSeesAllocations(CheckContext& context, juce::AudioPluginInstance& instance)
{
    // The plug-in's binary is loaded by now (an LV2 binary only once an instance is opened).
    if (!context.expect(AllocationCounter::markPluginCode(context.pluginLoader().bundle()),
                        "cannot find the plug-in's code among the loaded binaries"))
        return false;

    int ownAllocations = 0, pluginAllocations = 0;
    {
        // Through a volatile pointer, which the compiler cannot see through and elide.
        void* (*volatile allocate)(std::size_t) = std::malloc;
        const AllocationCounter::Scope scope;
        void* deliberate = allocate(64);
        ownAllocations = scope.allocations();
        std::free(deliberate);
    }
    {
        const AllocationCounter::Scope scope;
        HostedPlugin::state(instance); // the plug-in builds its XML document on the heap
        pluginAllocations = scope.allocationsByPlugin();
    }

    return context.expect(ownAllocations == 1, "the counter saw " + juce::String(ownAllocations) +
                                                   " allocations for one deliberate allocation") &&
           context.expect(pluginAllocations > 0, "the counter sees no allocation made inside the plug-in");
}

struct Allocations
{
    int all = 0, byPlugin = 0, byFormatWrapper = 0;
};

/** Allocations counted inside the process calls for `input`, with automation between blocks. */
Allocations allocationsWhileProcessing(juce::AudioPluginInstance& instance,
                                       const juce::AudioBuffer<float>& input, const std::vector<int>& lengths,
                                       bool bypassed, juce::Random& random)
{
    const auto published = HostedPlugin::publishedParameters(instance);
    juce::AudioBuffer<float> audio(input);
    juce::MidiBuffer midi;
    Allocations allocations;

    HostBlocks::processInPlace(
        audio, lengths,
        [&](juce::AudioBuffer<float>& block)
        {
            published[(size_t)random.nextInt((int)published.size())]->setValueNotifyingHost(
                random.nextFloat());

            const AllocationCounter::Scope scope;
            if (bypassed)
                instance.processBlockBypassed(block, midi);
            else
                instance.processBlock(block, midi);
            allocations.all += scope.allocations();
            allocations.byPlugin += scope.allocationsByPlugin();
            allocations.byFormatWrapper += scope.allocationsByFormatWrapper();
        });
    return allocations;
}

void checkNoAllocationsWhileProcessing(CheckContext& context)
{
    if (!AllocationCounter::isAvailable())
    {
        context.note("allocations are not counted in a sanitizer build");
        return;
    }

    juce::Random random(5);
    int wrapperAllocations = 0;
    for (const double rate : {44100.0, 96000.0})
        for (const int blockSize : {32, 512, 0})
        {
            const int maximum = ProcessingGrid::maximumFor(blockSize);
            auto instance = context.open(rate, maximum);
            if (instance == nullptr || !counterSeesAllocations(context, *instance))
                return;

            HostedPlugin::engageEverything(*instance);
            HostedPlugin::prepare(*instance, rate, maximum);
            const auto lengths = ProcessingGrid::lengthsFor(blockSize, random);
            // Whole blocks only: a shorter block can make the de-esser lengthen its latency once,
            // which it reports from the audio thread, and JUCE then posts a message to tell the host.
            const auto input =
                Signals::noise(2, ProcessingGrid::wholeBlocks((int)(0.5 * rate), lengths), 0.5f, 8);

            // Warm-up: every code path once (the first blocks may settle latency or caches).
            allocationsWhileProcessing(*instance, input, lengths, false, random);
            allocationsWhileProcessing(*instance, input, lengths, true, random);

            for (const bool bypassed : {false, true})
            {
                const auto allocations =
                    allocationsWhileProcessing(*instance, input, lengths, bypassed, random);
                const Where where{rate, ProcessingGrid::reported(blockSize), bypassed ? "bypassed" : ""};
                context.expect(allocations.all == allocations.byFormatWrapper,
                               juce::String(allocations.all - allocations.byFormatWrapper) +
                                   " allocations inside process calls once warmed up (" +
                                   juce::String(allocations.byPlugin - allocations.byFormatWrapper) +
                                   " of them called from the plug-in's binary)",
                               where);
                wrapperAllocations += allocations.byFormatWrapper;
            }
        }

    if (wrapperAllocations > 0)
        context.note(juce::String(wrapperAllocations) +
                     " allocations made by JUCE's own format wrapper code around the plug-in's processing "
                     "were left out (JUCE 7.0.5; not the plug-in's code)");
}

void checkParametersFromMessageThread(CheckContext& context)
{
    auto instance = context.open(48000.0, 256);
    if (instance == nullptr)
        return;

    HostedPlugin::prepare(*instance, 48000.0, 256);
    const auto input = Signals::noise(2, 48000 * 2, 0.5f, 12);
    const auto published = HostedPlugin::publishedParameters(*instance);

    // The audio thread renders until the message thread has made all its changes, so that every change
    // lands while audio is processed however fast the rendering is.
    std::atomic<bool> changesDone{false};
    juce::AudioBuffer<float> output;
    std::thread audioThread(
        [&]
        {
            do
                output = HostedPlugin::render(*instance, input, {256});
            while (!changesDone);
        });

    // The message thread: what a user turning knobs (and the host's own housekeeping) does meanwhile.
    juce::Random random(77);
    for (int change = 0; change < 50; ++change)
    {
        published[(size_t)random.nextInt((int)published.size())]->setValueNotifyingHost(random.nextFloat());
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    changesDone = true;
    audioThread.join();

    juce::String sample;
    context.expect(AudioAnalysis::findTrouble(output, sample) == AudioAnalysis::Trouble::none,
                   "output while parameters change on the message thread has " + sample, {48000.0, 256});
}

const Battery::Registration allocations{"realtime-no-allocations", checkNoAllocationsWhileProcessing};
const Battery::Registration threads{"threads-parameters-from-message-thread",
                                    checkParametersFromMessageThread};
} // namespace
