#pragma once

#include "plugin/Processor.h"

#include <cstddef>
#include <cstdint>
#include <string>

/**
    One input of the saved-state fuzzer: a processor restores the bytes as a host would hand them over,
    plays a few blocks, then saves and restores its state again. Shared by the fuzzer and by the unit
    test that replays its corpus. Without a JUCE runtime of its own: the caller provides one.
*/
class StateFuzzCase
{
public:
    StateFuzzCase();

    /** Runs one input; returns what went wrong, or an empty text. */
    std::string run(const std::uint8_t* data, std::size_t size);

private:
    Processor processor;
    juce::AudioBuffer<float> input;
    juce::AudioBuffer<float> block;

    void setPreviousSettings();
    std::string checkValues(const std::vector<float>& values) const;
    std::string checkAudio();
    std::string checkRoundTrip(const std::vector<float>& loaded);
    std::vector<float> values() const;
    bool restore(const void* data, std::size_t size);
};
