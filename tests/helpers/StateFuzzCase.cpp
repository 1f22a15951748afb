/*
 * Runs one fuzz input through the plug-in's state loading and reports the first broken rule as
 * text, or an empty string if none is broken. Each run first sets every parameter to the same
 * normalised 0.37 and records the values. A rejected state must leave those values as they were.
 * An accepted one must hold finite in-range values, process a fixed signal without NaN or
 * infinity, and survive a save, reset and restore with the same values before saving to the same
 * bytes. The signal is built once with a fixed seed.
 */
#include "helpers/StateFuzzCase.h"

#include "plugin/StateSerializer.h"

#include <cmath>
#include <iostream>

namespace
{
// The input holds exactly blocks × blockSize samples, so checkAudio copies only whole blocks.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int blocks = 4;

/**
    Silences a stream while it lives: the plug-in's diagnostic lines (one per rejected state) go to
    std::cerr, while the sanitizers' reports, written to the standard error stream underneath, stay.
*/
class MutedStream
{
public:
    // With a null buffer the stream sets badbit and drops every write; handing the buffer back in
    // the destructor also clears that state.
    explicit MutedStream(std::ostream& streamToMute)
        : stream(streamToMute)
        , buffer(streamToMute.rdbuf(nullptr))
    {
    }
    ~MutedStream() { stream.rdbuf(buffer); }

private:
    std::ostream& stream;
    std::streambuf* buffer;
};

std::string describe(const juce::AudioProcessorParameter& parameter, float value)
{
    return parameter.getName(64).toStdString() + " = " + std::to_string(value);
}
} // namespace

StateFuzzCase::StateFuzzCase()
    : input(2, blockSize * blocks)
    , block(2, blockSize)
{
    juce::Random random(17);
    for (int channel = 0; channel < input.getNumChannels(); ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample(channel, i,
                            0.4f * std::sin(0.05f * (float)i) + 0.3f * (2.0f * random.nextFloat() - 1.0f));
}

std::string StateFuzzCase::run(const std::uint8_t* data, std::size_t size)
{
    const MutedStream quiet(std::cerr);
    setPreviousSettings();
    const auto before = values();

    if (!restore(data, size))
        return values() == before ? std::string() : "a rejected state changed parameters";

    const auto loaded = values();
    // A braced list evaluates its elements left to right, so all three checks run before the first
    // fault found is returned. The round trip runs last because it resets and restores the
    // parameters.
    for (const auto& fault : {checkValues(loaded), checkAudio(), checkRoundTrip(loaded)})
        if (!fault.empty())
            return fault;
    return {};
}

/** Settings away from the defaults, so that a state that changes nothing can be told apart. */
void StateFuzzCase::setPreviousSettings()
{
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost(0.37f);
}

std::string StateFuzzCase::checkValues(const std::vector<float>& loaded) const
{
    const auto& parameters = processor.getParameters();
    for (size_t i = 0; i < loaded.size(); ++i)
    {
        const auto& range =
            dynamic_cast<juce::RangedAudioParameter&>(*parameters[(int)i]).getNormalisableRange();
        // The loaded values are in the parameter's own units, as values() converts them, so they
        // are compared with the range ends rather than with 0 and 1.
        if (!std::isfinite(loaded[i]) || loaded[i] < range.start || loaded[i] > range.end)
            return "restored out of range: " + describe(*parameters[(int)i], loaded[i]);
    }
    return {};
}

std::string StateFuzzCase::checkAudio()
{
    processor.prepareToPlay(sampleRate, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            block.copyFrom(channel, 0, input, channel, start, blockSize);
        processor.processBlock(block, midi);

        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                if (!std::isfinite(block.getSample(channel, i)))
                    return "output not finite at sample " + std::to_string(start + i);
    }
    return {};
}

std::string StateFuzzCase::checkRoundTrip(const std::vector<float>& loaded)
{
    juce::MemoryBlock saved;
    processor.getStateInformation(saved);

    // Returns to the 0.37 settings first, so the restore has to set the parameters again for the
    // values to match.
    setPreviousSettings();
    if (!restore(saved.getData(), saved.getSize()))
        return "the state saved after a restore is rejected";
    if (values() != loaded)
        return "saving and restoring again changes parameters";

    juce::MemoryBlock savedAgain;
    processor.getStateInformation(savedAgain);
    return savedAgain == saved ? std::string() : "saving again gives other bytes";
}

std::vector<float> StateFuzzCase::values() const
{
    std::vector<float> result;
    for (const auto* parameter : processor.getParameters())
        result.push_back(dynamic_cast<const juce::RangedAudioParameter&>(*parameter)
                             .convertFrom0to1(parameter->getValue()));
    return result;
}

bool StateFuzzCase::restore(const void* data, std::size_t size)
{
    // StateSerializer::read takes an int size, so a larger input is cut to the largest int.
    return StateSerializer::read(processor.getAppState().parameters, data,
                                 (int)juce::jmin(size, (std::size_t)std::numeric_limits<int>::max()));
}
