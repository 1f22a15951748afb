// Saving and restoring through the format's state API: every parameter and the output come back,
// the bytes survive a round trip, and blocks that are not the plug-in's change nothing.

#include "AudioAnalysis.h"
#include "Battery.h"
#include "HostedPlugin.h"
#include "StateEnvelope.h"

#include "helpers/Signals.h"

namespace
{
// Every instance here is opened and prepared at 48 kHz with 480-sample blocks, so one second of
// test signal, (int)rate = 48000 samples, is rendered as 100 such blocks.
constexpr double rate = 48000.0;
constexpr int blockSize = 480;

/** An instance with random settings, and a fresh one given its saved state. */
struct SavedAndRestored
{
    // Both pointers are null together when either instance failed to open, since saveAndRestore
    // then returns an empty value; callers test restored only.
    std::unique_ptr<juce::AudioPluginInstance> original, restored;
    juce::MemoryBlock saved;
};

/** An instance prepared to play, as a host has it before it saves or restores a state. */
std::unique_ptr<juce::AudioPluginInstance> openPrepared(CheckContext& context)
{
    // Null when the context cannot open the plug-in; preparing is skipped then, and every check
    // below stops on a null instance.
    auto instance = context.open(rate, blockSize);
    if (instance != nullptr)
        HostedPlugin::prepare(*instance, rate, blockSize);
    return instance;
}

// Seeding juce::Random with seed gives the same random settings on every run, so a failure for one
// seed can be repeated. The original runs one block before its state is taken, and the restored
// one runs one block after loading, so both are compared after processing audio.
SavedAndRestored saveAndRestore(CheckContext& context, int seed)
{
    SavedAndRestored result;
    result.original = openPrepared(context);
    result.restored = openPrepared(context);
    // Returning an empty result drops the instance that did open.
    if (result.original == nullptr || result.restored == nullptr)
        return {};

    juce::Random random(seed);
    HostedPlugin::randomise(*result.original, random);
    HostedPlugin::runOneBlock(*result.original);
    result.saved = HostedPlugin::state(*result.original);

    result.restored->setStateInformation(result.saved.getData(), (int)result.saved.getSize());
    HostedPlugin::runOneBlock(*result.restored);
    return result;
}

// Pairs the published parameters with expected by index, up to the shorter list, comparing the
// normalised values from getValue. Each mismatch becomes "name is text, expected text" through the
// parameter's own getText. The entries are joined with "; ", and the result is empty when all
// agree.
juce::String differingParameters(juce::AudioPluginInstance& a, const std::vector<float>& expected)
{
    const auto published = HostedPlugin::publishedParameters(a);
    juce::StringArray differing;
    for (size_t i = 0; i < published.size() && i < expected.size(); ++i)
        // A value travels as a real-world number in text: a few float steps of rounding.
        if (std::abs(published[i]->getValue() - expected[i]) > 1.0e-6f)
            differing.add(published[i]->getName(64) + " is " +
                          published[i]->getText(published[i]->getValue(), 64) + ", expected " +
                          published[i]->getText(expected[i], 64));
    return differing.joinIntoString("; ");
}

// Prepares again before each render, so both instances of a pair start from a prepared state. The
// input is one second of stereo noise at 0.3 with the fixed seed 17, plus a 180 Hz sine at 0.4 on
// the left and a 220 Hz one on the right. Because the input is the same each time, any difference
// comes from the instance.
juce::AudioBuffer<float> renderSpeechLike(juce::AudioPluginInstance& instance)
{
    HostedPlugin::prepare(instance, rate, blockSize);
    auto input = Signals::noise(2, (int)rate, 0.3f, 17);
    input.addFrom(0, 0, Signals::sine(1, (int)rate, 180.0, rate, 0.4f), 0, 0, (int)rate);
    input.addFrom(1, 0, Signals::sine(1, (int)rate, 220.0, rate, 0.4f), 0, 0, (int)rate);
    return HostedPlugin::render(instance, input, {blockSize});
}

void checkRestoresParametersAndOutput(CheckContext& context)
{
    // Three seeds give three sets of settings; if an instance cannot be opened, the whole check
    // stops at that seed.
    for (const int seed : {1, 2, 3})
    {
        auto pair = saveAndRestore(context, seed);
        if (pair.restored == nullptr)
            return;

        const Where where{rate, blockSize, "random settings " + juce::String(seed)};
        const auto differing = differingParameters(*pair.restored, HostedPlugin::values(*pair.original));
        context.expect(differing.isEmpty(), "restored parameters differ: " + differing, where);

        // firstDifference is empty when the two renders agree, else it names where they first
        // part.
        const auto difference = AudioAnalysis::firstDifference(renderSpeechLike(*pair.original),
                                                               renderSpeechLike(*pair.restored));
        context.expect(difference.isEmpty(), "restored instance sounds different; first at " + difference,
                       where);
    }
}

void checkBytesSurviveRoundTrip(CheckContext& context)
{
    for (const int seed : {4, 5})
    {
        auto pair = saveAndRestore(context, seed);
        if (pair.restored == nullptr)
            return;

        // Saving right after a restore must reproduce the restored bytes exactly. MemoryBlock
        // equality compares size and content, and the message reports both sizes.
        const auto again = HostedPlugin::state(*pair.restored);
        context.expect(again == pair.saved,
                       "state saved after a restore differs from the state restored (" +
                           juce::String((int)again.getSize()) + " vs " +
                           juce::String((int)pair.saved.getSize()) + " bytes)",
                       {0.0, 0, "random settings " + juce::String(seed)});
    }
}

// Wraps XML in JUCE's binary state form. The text must parse, since the parsed element is
// dereferenced directly.
juce::MemoryBlock xmlBlock(const char* text)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(*juce::parseXML(text), block);
    return block;
}

// Fixed seeds make the random blocks identical on every run.
juce::MemoryBlock randomBytes(int size, int seed)
{
    juce::MemoryBlock block((size_t)size);
    juce::Random(seed).fillBitsRandomly(block.getData(), block.getSize());
    return block;
}

// Half the size rounds down: a 7-byte block keeps its first 3 bytes.
juce::MemoryBlock firstHalf(const juce::MemoryBlock& block)
{
    return {block.getData(), block.getSize() / 2};
}

/** Host-level blocks that are not a state, and the plug-in's place in a state filled with foreign bytes. */
std::vector<std::pair<juce::String, juce::MemoryBlock>> badBlocks(const juce::String& format,
                                                                  const juce::MemoryBlock& goodState)
{
    const auto own = StateEnvelope::pluginBlock(format, goodState);
    const std::vector<std::pair<juce::String, juce::MemoryBlock>> pluginBlocks{
        {"an empty block", {}},
        {"random bytes", randomBytes(700, 3)},
        {"the plug-in's block cut in half", firstHalf(own)},
        {"plain text", {"not a state at all", 18}},
        {"another plug-in's XML state", xmlBlock("<PLUGINSTATE><Gain value=\"0.5\"/></PLUGINSTATE>")},
        {"a State without parameters", xmlBlock("<State><Other bellGain=\"6\"/><InternalState/></State>")},
    };

    // Three host-level cases come first, then each of the six plug-in-level blocks placed inside
    // the good host state, nine cases in all.
    std::vector<std::pair<juce::String, juce::MemoryBlock>> result{
        {"an empty host state", {}},
        {"random host state bytes", randomBytes(1000, 2)},
        {"a host state cut in half", firstHalf(goodState)},
    };
    for (const auto& [name, block] : pluginBlocks)
        result.push_back(
            {name + " in the plug-in's place", StateEnvelope::withPluginBlock(format, goodState, block)});
    return result;
}

// Reuses one instance for every bad block. Each case must leave the parameters and the plug-in's
// own block as they were after seed 7, so the values to compare with are taken once, before the
// loop.
void checkIgnoresBadBlocks(CheckContext& context)
{
    auto instance = openPrepared(context);
    if (instance == nullptr)
        return;

    juce::Random random(7);
    HostedPlugin::randomise(*instance, random);
    HostedPlugin::runOneBlock(*instance);
    const auto values = HostedPlugin::values(*instance);
    const auto goodState = HostedPlugin::state(*instance);

    // The cut-in-half case and the comparisons of the plug-in's block below depend on finding that
    // block in the good state.
    context.expect(StateEnvelope::pluginBlock(context.formatName(), goodState).getSize() > 0,
                   "cannot find the plug-in's block in the host's state");

    for (const auto& [name, block] : badBlocks(context.formatName(), goodState))
    {
        instance->setStateInformation(block.getData(), (int)block.getSize());
        HostedPlugin::runOneBlock(*instance);

        const auto differing = differingParameters(*instance, values);
        context.expect(differing.isEmpty(), "restoring " + name + " changed parameters: " + differing);
        context.expect(StateEnvelope::pluginBlock(context.formatName(), HostedPlugin::state(*instance)) ==
                           StateEnvelope::pluginBlock(context.formatName(), goodState),
                       "restoring " + name + " changed the plug-in's saved state");
        // Even a rejected block must leave the instance rendering finite samples.
        context.expect(AudioAnalysis::allFinite(renderSpeechLike(*instance)),
                       "after restoring " + name + " the output is not finite");
    }
}

const Battery::Registration restores{"state-restores-parameters-and-output",
                                     checkRestoresParametersAndOutput};
const Battery::Registration bytes{"state-bytes-survive-round-trip", checkBytesSurviveRoundTrip};
const Battery::Registration bad{"state-ignores-bad-blocks", checkIgnoresBadBlocks};
} // namespace
