#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <vector>

/**
    The plug-in's parameters as LV2 input control ports, numbered from a first index in the parameter
    table's order. The host owns a port's value: when it changes, the parameter follows. A parameter that
    changes otherwise (in the editor, or by a restored state) is offered back to the host, and the
    editor's side writes the offers to the host's ports. A port that keeps its value never overrides the
    parameter, so a state restored behind ports left at their defaults stands.

    `connect` and `update` belong to the audio thread and neither lock nor allocate; `offerAllToHost` may
    be called from any thread, and `takeOffers` from one other thread at a time.
*/
class ParameterPorts : private juce::AudioProcessorParameter::Listener
{
public:
    /** Listens to the processor's parameters, so it must go before the processor does. */
    ParameterPorts(juce::AudioProcessor& processor, uint32_t firstIndex);
    ~ParameterPorts() override;
    ParameterPorts(const ParameterPorts&) = delete;
    ParameterPorts& operator=(const ParameterPorts&) = delete;

    /** Takes the host's buffer if `index` is one of these ports; returns whether it was. */
    bool connect(uint32_t index, void* data);

    /** Before each block: applies the ports whose values changed, then offers parameters that changed
        otherwise, or all that differ from their ports after `offerAllToHost`. */
    void update();

    /** Has the next update offer every parameter whose port holds another value, e.g. when an editor
        opens, which can write them. */
    void offerAllToHost();

    /** Calls `write(portIndex, value)` for each value offered since the last call. */
    template <typename Write>
    void takeOffers(Write&& write)
    {
        const auto offered = offers.exchange(0, std::memory_order_acquire);
        for (uint32_t i = 0; i < ports.size(); ++i)
            if ((offered & (1u << i)) != 0)
                write(firstIndex + i, offeredValues[i].load(std::memory_order_relaxed));
    }

private:
    struct Port
    {
        juce::RangedAudioParameter* parameter;
        const float* hostValue;
        float lastHostValue;
        float lastParameterValue;
    };

    void apply(Port& port, float hostValue);
    void offer(uint32_t index, float value);
    void parameterValueChanged(int parameterIndex, float) override;
    void parameterGestureChanged(int, bool) override {}

    const uint32_t firstIndex;
    std::vector<Port> ports;
    std::vector<std::atomic<float>> offeredValues;
    std::atomic<uint32_t> offers{0};
    std::atomic<uint32_t> changedParameters{0}; // one bit per port, set by whichever thread changes one
    std::atomic<bool> offeringAll{false};
};
