// What the host reads from the plug-in before any audio: name, parameters, buses, latency and tail.

#include "Battery.h"
#include "HostedPlugin.h"

namespace
{
void checkNameAndBuses(CheckContext& context)
{
    auto instance = context.open();
    if (instance == nullptr)
        return;

    context.expect(instance->getName() == "Quorlane",
                   "name is \"" + instance->getName() + "\", expected \"Quorlane\"");
    context.expect(!instance->acceptsMidi() && !instance->producesMidi(), "the plug-in takes or gives MIDI");

    for (const bool isInput : {true, false})
    {
        const auto direction = juce::String(isInput ? "input" : "output");
        context.expect(instance->getBusCount(isInput) == 1,
                       juce::String(instance->getBusCount(isInput)) + " " + direction + " buses, expected 1");

        if (const auto* bus = instance->getBus(isInput, 0))
        {
            context.expect(bus->getCurrentLayout() == juce::AudioChannelSet::stereo(),
                           "main " + direction + " bus is " + bus->getCurrentLayout().getDescription() +
                               ", expected stereo");
            context.expect(bus->isEnabled(), "main " + direction + " bus is disabled");

            // Only VST3 carries the plug-in's bus names to the host.
            const auto expectedName = juce::String(isInput ? "Input" : "Output");
            if (context.formatName() == "VST3")
                context.expect(bus->getName() == expectedName, direction + " bus is named \"" +
                                                                   bus->getName() + "\", expected \"" +
                                                                   expectedName + "\"");
        }
    }
}

juce::String describeValue(juce::AudioProcessorParameter& parameter, float normalised)
{
    return parameter.getText(normalised, 64) + " (" + juce::String(normalised, 4) + ")";
}

void checkParameterDefault(CheckContext& context, juce::AudioPluginInstance& instance,
                           juce::AudioProcessorParameter& parameter,
                           const ExpectedParameters::Parameter& expected)
{
    const Where where{0.0, 0, expected.id};
    context.expect(parameter.isAutomatable(), "not automatable", where);

    const float defaultValue = parameter.getDefaultValue();
    context.expect(std::abs(parameter.getValue() - defaultValue) < 1.0e-6f,
                   "starts at " + describeValue(parameter, parameter.getValue()) + ", not its default " +
                       describeValue(parameter, defaultValue),
                   where);

    // The default the host sees must be the value that setting the expected default gives. One part
    // in 10^4 of the range: finer than any parameter's step, coarser than the float rounding of a
    // real value written as text and parsed back.
    HostedPlugin::set(instance, expected.id, expected.defaultValue);
    context.expect(std::abs(parameter.getValue() - defaultValue) < 1.0e-4f,
                   "default is " + describeValue(parameter, defaultValue) + ", expected " +
                       juce::String(expected.defaultValue),
                   where);
}

void checkParameters(CheckContext& context)
{
    auto instance = context.open();
    if (instance == nullptr)
        return;

    const auto published = HostedPlugin::publishedParameters(*instance);
    if (!context.expect(published.size() == ExpectedParameters::all.size(),
                        juce::String((int)published.size()) + " parameters published, expected 16"))
        return;

    // LV2 parameters carry no order (hosts list them as they like); VST3 keeps the plug-in's order.
    const bool ordered = context.formatName() == "VST3";
    for (size_t i = 0; i < published.size(); ++i)
    {
        const auto& expected = ExpectedParameters::all[i];
        auto* parameter = HostedPlugin::parameter(*instance, expected.id);

        if (!context.expect(parameter != nullptr,
                            "no parameter named \"" + juce::String(expected.name) + "\""))
            continue;

        if (ordered)
            context.expect(published[i] == parameter, "parameter " + juce::String((int)i) + " is \"" +
                                                          published[i]->getName(1024) + "\", expected \"" +
                                                          expected.name + "\"");

        checkParameterDefault(context, *instance, *parameter, expected);
    }
}

void checkLatencyAndTail(CheckContext& context)
{
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        auto instance = context.open(rate, 512);
        if (instance == nullptr)
            return;

        HostedPlugin::prepare(*instance, rate, 512);
        const int beforeProcessing = HostedPlugin::reportedLatency(*instance);
        const auto declared = HostedPlugin::declaredLatency(*instance);
        context.expect(!declared.has_value() || *declared == beforeProcessing,
                       "declares a latency of " + juce::String(declared.value_or(0)) +
                           " samples once prepared, but the host still knows " +
                           juce::String(beforeProcessing) + " after waiting " +
                           juce::String(HostedPlugin::latencyNotificationTimeout.count() / 1000.0) +
                           " s for the plug-in's notice of the change",
                       {rate, 512});
        HostedPlugin::render(*instance, juce::AudioBuffer<float>(2, 512 * 4), {512});
        const int latency = HostedPlugin::reportedLatency(*instance);

        context.expect(latency > 0 && latency < (int)(0.05 * rate),
                       "reports a latency of " + juce::String(latency) + " samples", {rate, 512});

        // An LV2 plug-in can only report its latency from its processing; a VST3 host takes the
        // value it reads when it prepares the plug-in as the one to compensate.
        if (context.formatName() == "VST3")
            context.expect(beforeProcessing == latency,
                           "reports " + juce::String(beforeProcessing) + " samples when prepared but " +
                               juce::String(latency) + " once processing",
                           {rate, 512});

        // LV2 has no way to report a tail (JUCE's LV2 host gives 0); VST3 gives it in whole
        // samples: one sample of rounding either way.
        if (context.formatName() == "VST3")
            context.expect(std::abs(instance->getTailLengthSeconds() - 0.35) <= 1.0 / rate,
                           "reports a tail of " + juce::String(instance->getTailLengthSeconds(), 6) +
                               " s, expected 0.35 s",
                           {rate, 512});
    }
}

const Battery::Registration nameAndBuses{"name-and-buses", checkNameAndBuses};
const Battery::Registration parameters{"parameters", checkParameters};
const Battery::Registration latencyAndTail{"latency-and-tail", checkLatencyAndTail};
} // namespace
