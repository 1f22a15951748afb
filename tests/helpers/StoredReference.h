#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>
#include <memory>

/**
    Audio references kept under tests/ in the source tree as 32-bit float WAV files. Setting the
    environment variable QUORLANE_REGENERATE_REFERENCES=1 makes a test write what it rendered
    instead of comparing, after a deliberate change of sound.
*/
namespace StoredReference
{
inline juce::File file(const char* relativePath)
{
    return juce::File(QUORLANE_TESTS_SOURCE_DIR).getChildFile(relativePath);
}

inline bool regenerating()
{
    const char* value = std::getenv("QUORLANE_REGENERATE_REFERENCES");
    return value != nullptr && juce::String(value) == "1";
}

inline bool write(const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), sampleRate, (unsigned)audio.getNumChannels(), 32, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}

/** The stored audio; an empty buffer when the file is missing or unreadable. */
inline juce::AudioBuffer<float> read(const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(file.createInputStream().release(), true));
    juce::AudioBuffer<float> audio;
    if (reader == nullptr)
        return audio;
    audio.setSize((int)reader->numChannels, (int)reader->lengthInSamples);
    reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}
} // namespace StoredReference
