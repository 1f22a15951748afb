#include "HostedPlugin.h"

#include "helpers/HostBlocks.h"
#include "helpers/MessageLoop.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>

namespace HostedPlugin
{
std::vector<juce::AudioProcessorParameter*> publishedParameters(juce::AudioPluginInstance& instance)
{
    std::vector<juce::AudioProcessorParameter*> result;
    for (auto* each : instance.getParameters())
        if (each != instance.getBypassParameter())
            result.push_back(each);
    return result;
}

juce::AudioProcessorParameter* parameter(juce::AudioPluginInstance& instance, const char* id)
{
    const auto* expected = ExpectedParameters::find(id);
    if (expected == nullptr)
        return nullptr;

    for (auto* each : publishedParameters(instance))
        if (each->getName(1024) == expected->name)
            return each;
    return nullptr;
}

namespace
{
// Formats normalise differently (VST3 with the plug-in's skew, LV2 linearly), so a continuous value
// goes through the parameter's own text parser; choices and toggles are evenly spaced in both.
float normalised(const juce::AudioProcessorParameter& target, const ExpectedParameters::Parameter& expected,
                 float value)
{
    switch (expected.kind)
    {
    case ExpectedParameters::Kind::continuous:
        return target.getValueForText(juce::String(value));
    case ExpectedParameters::Kind::choice:
        return juce::jlimit(0.0f, 1.0f, std::round(value) / expected.maximum);
    case ExpectedParameters::Kind::toggle:
        break;
    }
    return value >= 0.5f ? 1.0f : 0.0f;
}
} // namespace

bool set(juce::AudioPluginInstance& instance, const char* id, float value)
{
    auto* target = parameter(instance, id);
    if (target == nullptr)
        return false;

    target->setValueNotifyingHost(normalised(*target, *ExpectedParameters::find(id), value));
    return true;
}

void engageEverything(juce::AudioPluginInstance& instance)
{
    set(instance, "lowCutFrequency", 100.0f);
    set(instance, "lowCutSlope", 2.0f);
    set(instance, "bellFrequency", 3000.0f);
    set(instance, "bellGain", 4.0f);
    set(instance, "bellQ", 1.0f);
    set(instance, "highShelfFrequency", 10000.0f);
    set(instance, "highShelfGain", 2.0f);
    set(instance, "compressorThreshold", -24.0f);
    set(instance, "compressorOutputGain", 6.0f);
    set(instance, "deEsserReduction", 0.2f);
    set(instance, "analogEnabled", 1.0f);
    set(instance, "outputLevel", -2.0f);
}

void randomise(juce::AudioPluginInstance& instance, juce::Random& random)
{
    for (const auto& each : ExpectedParameters::all)
    {
        const float steps = std::round((each.maximum - each.minimum) / each.step);
        set(instance, each.id, each.minimum + each.step * std::round(random.nextFloat() * steps));
    }
}

void runOneBlock(juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> silence(2, juce::jmax(1, instance.getBlockSize()));
    silence.clear();
    juce::MidiBuffer midi;
    instance.processBlock(silence, midi);
}

std::vector<float> values(juce::AudioPluginInstance& instance)
{
    std::vector<float> result;
    for (auto* each : publishedParameters(instance))
        result.push_back(each->getValue());
    return result;
}

// JUCE's LV2 hosting prepares a new plug-in instance from a state that takes the parameters from the
// control ports, which values set since the last block have not reached yet, so those values would be
// lost. A host keeps its values across a prepare: they are set again.
void prepare(juce::AudioPluginInstance& instance, double sampleRate, int maximumBlockSize)
{
    const auto kept = values(instance);
    instance.setPlayConfigDetails(2, 2, sampleRate, maximumBlockSize);
    instance.prepareToPlay(sampleRate, maximumBlockSize);

    const auto published = publishedParameters(instance);
    for (size_t i = 0; i < published.size() && i < kept.size(); ++i)
        if (published[i]->getValue() != kept[i])
            published[i]->setValueNotifyingHost(kept[i]);
}

juce::AudioBuffer<float> render(juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input,
                                const std::vector<int>& lengths, const std::function<void(int)>& beforeBlock)
{
    juce::AudioBuffer<float> audio(input);
    juce::MidiBuffer midi;
    int index = 0;

    HostBlocks::processInPlace(audio, lengths,
                               [&](juce::AudioBuffer<float>& block)
                               {
                                   if (beforeBlock)
                                       beforeBlock(index);
                                   ++index;
                                   instance.processBlock(block, midi);
                                   midi.clear();
                               });
    return audio;
}

juce::AudioBuffer<float> renderBypassed(juce::AudioPluginInstance& instance,
                                        const juce::AudioBuffer<float>& input,
                                        const std::vector<int>& lengths)
{
    if (auto* bypass = instance.getBypassParameter())
        bypass->setValueNotifyingHost(1.0f);

    juce::AudioBuffer<float> audio(input);
    juce::MidiBuffer midi;
    HostBlocks::processInPlace(
        audio, lengths, [&](juce::AudioBuffer<float>& block) { instance.processBlockBypassed(block, midi); });
    return audio;
}

std::optional<int> declaredLatency(juce::AudioPluginInstance& instance)
{
    struct Reader : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override
        {
            Steinberg::FUnknownPtr<Steinberg::Vst::IAudioProcessor> processor(client.getIComponentPtr());
            if (processor != nullptr)
                latency = (int)processor->getLatencySamples();
        }

        std::optional<int> latency;
    } reader;

    instance.getExtensions(reader);
    return reader.latency;
}

// JUCE's VST3 hosting reads the latency before it activates the plug-in, which is when a plug-in
// prepares and sets it; the new value arrives only with the plug-in's restartComponent(kLatencyChanged),
// which JUCE's plug-in wrapper sends from its own message thread, then JUCE's hosting hands on to this
// thread: two hops that take far longer than usual on a loaded machine. So this waits for JUCE's copy
// to agree with what the plug-in declares, as long as it takes within the bound. LV2 latency comes from
// an output port that JUCE reads after each block, with nothing to wait for.
int reportedLatency(juce::AudioPluginInstance& instance)
{
    const auto declared = declaredLatency(instance);
    if (!declared.has_value())
        return instance.getLatencySamples();

    MessageLoop::runUntil([&] { return instance.getLatencySamples() == *declared; },
                          latencyNotificationTimeout);
    return instance.getLatencySamples();
}

juce::MemoryBlock state(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock block;
    instance.getStateInformation(block);
    return block;
}
} // namespace HostedPlugin
