/*
 * Ties the table's parameters to host control ports. Each table entry gets one Port, holding its
 * parameter, the host's buffer from connect and the last values seen on both sides. update runs on
 * the audio thread before each block: a port the host moved drives its parameter, and a parameter
 * the listener flagged in changedParameters is stored in offeredValues and marked in offers.
 * takeOffers, in the header, drains those marks. Every bitmask uses bit i for port i.
 */
#include "plugin/lv2/ParameterPorts.h"

#include "core/ParameterTable.h"

#include <cmath>

namespace
{
// Returns nullptr when no ranged parameter has this id; that port then stays inert.
juce::RangedAudioParameter* findParameter(juce::AudioProcessor& processor, const char* id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
            ranged != nullptr && ranged->paramID == id)
            return ranged;
    return nullptr;
}

float valueOf(const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1(parameter.getValue());
}

/** A host's value as the parameter would hold it: within its range and on its steps. */
float normalisedFor(const juce::RangedAudioParameter& parameter, float hostValue)
{
    const auto& range = parameter.getNormalisableRange();
    // Clamps first, so a host value outside the range gives an end value: in a range from 0 to 10,
    // a host value of 12 becomes normalised 1.
    return parameter.convertTo0to1(juce::jlimit(range.start, range.end, hostValue));
}

/** Whether the host moved its port to a value; a port that reads not a number is ignored. */
bool moved(float hostValue, float lastHostValue)
{
    // NaN compares unequal to everything, so it would count as a move without the explicit test.
    return hostValue != lastHostValue && !std::isnan(hostValue);
}

bool holds(const juce::RangedAudioParameter& parameter, float value, float hostValue)
{
    // True when the port already reads the parameter's value, taken through the same clamping and
    // conversion that apply uses, so an offer would change nothing.
    return !std::isnan(hostValue) && parameter.convertFrom0to1(normalisedFor(parameter, hostValue)) == value;
}
} // namespace

// offeredValues is sized once because atomics cannot be moved, so the vector never grows.
ParameterPorts::ParameterPorts(juce::AudioProcessor& processor, uint32_t firstIndexToUse)
    : firstIndex(firstIndexToUse)
    , offeredValues(ParameterTable::entries().size())
{
    // Each offer and change is one bit of a 32-bit mask, so the table may hold at most 32 entries.
    static_assert(std::tuple_size_v<std::decay_t<decltype(ParameterTable::entries())>> <= 32,
                  "one bit of the offers per port");
    for (const auto& entry : ParameterTable::entries())
    {
        auto* parameter = findParameter(processor, entry.id);
        // lastHostValue starts at the entry's default, so a port still at its default never counts
        // as moved and a restored state stands.
        ports.push_back(
            {parameter, nullptr, entry.defaultValue, parameter != nullptr ? valueOf(*parameter) : 0.0f});
        if (parameter != nullptr)
            parameter->addListener(this);
    }
}

ParameterPorts::~ParameterPorts()
{
    for (auto& port : ports)
        if (port.parameter != nullptr)
            port.parameter->removeListener(this);
}

// The listener may run on any thread; it only sets the port's bit, and update reads the value
// again itself.
void ParameterPorts::parameterValueChanged(int parameterIndex, float)
{
    for (uint32_t i = 0; i < ports.size(); ++i)
        if (ports[i].parameter != nullptr && ports[i].parameter->getParameterIndex() == parameterIndex)
            changedParameters.fetch_or(1u << i, std::memory_order_relaxed);
}

bool ParameterPorts::connect(uint32_t index, void* data)
{
    // The first test keeps index - firstIndex from wrapping around below firstIndex.
    if (index < firstIndex || index - firstIndex >= ports.size())
        return false;
    ports[index - firstIndex].hostValue = static_cast<const float*>(data);
    return true;
}

void ParameterPorts::update()
{
    // The exchanges clear the flags, so each request and each change is handled by one update.
    const bool all = offeringAll.exchange(false, std::memory_order_relaxed);
    // Reading a parameter's value costs more than its port's, so only the changed ones are read.
    const auto changed = changedParameters.exchange(0, std::memory_order_relaxed);
    for (uint32_t i = 0; i < ports.size(); ++i)
    {
        auto& port = ports[i];
        if (port.parameter == nullptr || port.hostValue == nullptr)
            continue;

        const float hostValue = *port.hostValue;
        if (moved(hostValue, port.lastHostValue))
        {
            port.lastHostValue = hostValue;
            apply(port, hostValue);
            offers.fetch_and(~(1u << i), std::memory_order_relaxed); // the host's word is newer
            // The port's value wins for this block, even if the parameter's bit was set too.
            continue;
        }

        if (!all && (changed & (1u << i)) == 0)
            continue;
        const float value = valueOf(*port.parameter);
        // An offer needs a parameter change since the last look, or an offer-all request, and a
        // port that does not already hold the value.
        if ((value != port.lastParameterValue || all) && !holds(*port.parameter, value, hostValue))
            offer(i, value);
        port.lastParameterValue = value;
    }
}

void ParameterPorts::apply(Port& port, float hostValue)
{
    const float normalised = normalisedFor(*port.parameter, hostValue);
    // Setting only on a real difference avoids needless notifications.
    if (normalised != port.parameter->getValue())
        port.parameter->setValueNotifyingHost(normalised);
    // Recording the value here means the listener's bit from setValueNotifyingHost does not make
    // the next update offer this value back.
    port.lastParameterValue = valueOf(*port.parameter);
}

void ParameterPorts::offer(uint32_t index, float value)
{
    offeredValues[index].store(value, std::memory_order_relaxed);
    // The release pairs with takeOffers' acquire, so the stored value is seen; a second offer
    // before the take replaces the first.
    offers.fetch_or(1u << index, std::memory_order_release);
}

void ParameterPorts::offerAllToHost()
{
    // Picked up by the next update.
    offeringAll.store(true, std::memory_order_relaxed);
}
