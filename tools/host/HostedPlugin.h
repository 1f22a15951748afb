#pragma once

#include "ExpectedParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

/** What a host does with an opened plug-in instance, the same way for every format. */
namespace HostedPlugin
{
/** The instance's parameters as the host lists them, without the format's bypass switch. */
std::vector<juce::AudioProcessorParameter*> publishedParameters(juce::AudioPluginInstance& instance);

/** The parameter the host publishes for this ID (found by its name), or nullptr. */
juce::AudioProcessorParameter* parameter(juce::AudioPluginInstance& instance, const char* id);

/** Sets a parameter by ID to a value in its own units (Hz, dB, choice index, 0 or 1), as automation would. */
bool set(juce::AudioPluginInstance& instance, const char* id, float value);

/** Every step engaged, as a voice preset would have it. */
void engageEverything(juce::AudioPluginInstance& instance);

/** Sets every parameter to a random value that the plug-in keeps as it is (one on its grid of steps). */
void randomise(juce::AudioPluginInstance& instance, juce::Random& random);

/**
    Processes one block of silence, as a host's next cycle would: LV2 plug-ins receive parameter
    changes and report theirs only while they run. The instance must be prepared.
*/
void runOneBlock(juce::AudioPluginInstance& instance);

/** Every published parameter's normalised value, in order. */
std::vector<float> values(juce::AudioPluginInstance& instance);

/** Prepares for stereo in and out at the given rate and maximum block size. */
void prepare(juce::AudioPluginInstance& instance, double sampleRate, int maximumBlockSize);

/**
    Processes `input` through the instance in consecutive blocks whose lengths cycle through
    `lengths`, calling `beforeBlock` with each block's index first, and returns the output.
*/
juce::AudioBuffer<float> render(juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input,
                                const std::vector<int>& lengths,
                                const std::function<void(int)>& beforeBlock = {});

/** The same with the format's bypass engaged throughout. */
juce::AudioBuffer<float> renderBypassed(juce::AudioPluginInstance& instance,
                                        const juce::AudioBuffer<float>& input,
                                        const std::vector<int>& lengths);

/**
    The latency the plug-in declares itself, read from it as a VST3 host does after activating it;
    nothing for LV2, whose latency only reaches the host through processing.
*/
std::optional<int> declaredLatency(juce::AudioPluginInstance& instance);

/** How long the host waits for a plug-in's notice of a new latency before it takes the one it has. */
constexpr std::chrono::milliseconds latencyNotificationTimeout{10000};

/**
    The latency the host knows and would compensate, once the plug-in's notice of the latency it
    declares has arrived (or the wait for it has timed out).
*/
int reportedLatency(juce::AudioPluginInstance& instance);

/** The plug-in's state through the format's state API. */
juce::MemoryBlock state(juce::AudioPluginInstance& instance);
} // namespace HostedPlugin
