/*
 * Runs the render mode. It reads an audio file as stereo, opens one instance at the file's rate,
 * applies any id=value settings and processes the whole file in full-size blocks, then writes a
 * 32-bit float WAV. The latency is read only after processing. With align set, the output is first
 * extended with silence to cover the latency and then shifted earlier by it; without align it is
 * cut to the input's length. It prints levels, latency and speed, and returns a process exit code.
 */
#include "Renderer.h"

#include "HostedPlugin.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace
{
constexpr int numChannels = 2;

bool writeFloatWav(const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // Deleted first because JUCE's file output stream writes after any content already in the
    // file.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;

    // If the writer cannot be created, the stream is still held by its unique_ptr and is freed on
    // return.
    const std::unique_ptr<juce::AudioFormatWriter> writer(
        juce::WavAudioFormat().createWriterFor(stream.get(), sampleRate, numChannels, 32, {}, 0));
    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}

// The audio followed by silence up to a whole number of blocks.
juce::AudioBuffer<float> wholeBlocks(const juce::AudioBuffer<float>& audio, int blockSize)
{
    auto padded = audio;
    // Rounds up to a whole number of blocks: 1000 samples at block size 512 become 1024, and
    // setSize's clearExtraSpace zeroes the last 24.
    padded.setSize(numChannels, (audio.getNumSamples() + blockSize - 1) / blockSize * blockSize, true, true);
    return padded;
}

void append(juce::AudioBuffer<float>& audio, const juce::AudioBuffer<float>& more)
{
    const int length = audio.getNumSamples();
    // Keeps the existing samples and copies the new ones in after them; both buffers are taken to
    // have numChannels channels.
    audio.setSize(numChannels, length + more.getNumSamples(), true);
    for (int channel = 0; channel < numChannels; ++channel)
        audio.copyFrom(channel, length, more, channel, 0, more.getNumSamples());
}

juce::String levels(const juce::AudioBuffer<float>& audio)
{
    float peak = 0.0f;
    double sum = 0.0;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        peak = std::max(peak, audio.getMagnitude(channel, 0, audio.getNumSamples()));
        const double rms = audio.getRMSLevel(channel, 0, audio.getNumSamples());
        sum += rms * rms;
    }
    // Channel RMS values are combined as the root of their mean power, so 0.5 and 0 give
    // sqrt(0.125) ≈ 0.354; max(1, ...) covers a buffer with no channels.
    const auto rms = (float)std::sqrt(sum / std::max(1, audio.getNumChannels()));

    // Silence prints as -200 dB rather than minus infinity.
    return "peak " + juce::String(juce::Decibels::gainToDecibels(peak, -200.0f), 1) + " dBFS, RMS " +
           juce::String(juce::Decibels::gainToDecibels(rms, -200.0f), 1) + " dBFS";
}

bool applyParameters(juce::AudioPluginInstance& instance, const juce::StringArray& assignments)
{
    for (const auto& assignment : assignments)
    {
        const auto id = assignment.upToFirstOccurrenceOf("=", false, false).trim();
        const auto value = assignment.fromFirstOccurrenceOf("=", false, false).trim();

        // A missing "=" or a set that reports failure stops at that assignment; assignments before
        // it stay applied.
        if (!assignment.contains("=") || !HostedPlugin::set(instance, id.toRawUTF8(), value.getFloatValue()))
        {
            std::cerr << "quorlane_host: cannot set '" << assignment << "'; parameter IDs are:";
            for (const auto& each : ExpectedParameters::all)
                std::cerr << " " << each.id;
            std::cerr << std::endl;
            return false;
        }
        std::cout << "  " << id << " = " << value << std::endl;
    }
    return true;
}
} // namespace

namespace Renderer
{
int render(PluginLoader& loader, const Settings& settings)
{
    juce::AudioBuffer<float> input;
    double sampleRate = 0.0;
    if (!readStereo(settings.input, input, sampleRate))
    {
        std::cerr << "quorlane_host: cannot read audio from " << settings.input.getFullPathName()
                  << std::endl;
        return 1;
    }

    juce::String error;
    // The instance is opened at the file's own sample rate, so no resampling is involved.
    auto instance = loader.open(sampleRate, settings.blockSize, error);
    if (instance == nullptr)
    {
        std::cerr << "quorlane_host: cannot open the plug-in: " << error << std::endl;
        return 1;
    }

    std::cout << "Rendering " << settings.input.getFileName() << " through " << instance->getName() << " ("
              << loader.formatName() << ", " << loader.bundle().getFullPathName() << ")" << std::endl;
    // Exit code 2 separates a bad parameter assignment from the read, open and write failures,
    // which return 1.
    if (!applyParameters(*instance, settings.parameters))
        return 2;

    HostedPlugin::prepare(*instance, sampleRate, settings.blockSize);

    // Every block is given the full block size (the end padded with silence), as a host does.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // A single length in the list means every block is exactly settings.blockSize long.
    auto output =
        HostedPlugin::render(*instance, wholeBlocks(input, settings.blockSize), {settings.blockSize});
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    // Counts the padded length that was actually processed, not just the input.
    const double audioSeconds = output.getNumSamples() / sampleRate;
    // Read once the input has been processed: an LV2 plug-in declares its latency through an output
    // port that the host reads after each block, a VST3 plug-in's notice arrives after its preparation.
    const int latency = HostedPlugin::reportedLatency(*instance);

    // Aligned output needs the input followed by as much silence as the plug-in delays it.
    if (settings.align && output.getNumSamples() < input.getNumSamples() + latency)
    {
        // The shortfall needed to copy input-length samples after the latency: 1000 in, 1024 out
        // and latency 100 need 76 more, which wholeBlocks pads to one block of 512.
        juce::AudioBuffer<float> silence(numChannels,
                                         input.getNumSamples() + latency - output.getNumSamples());
        silence.clear();
        append(output, HostedPlugin::render(*instance, wholeBlocks(silence, settings.blockSize),
                                            {settings.blockSize}));
    }
    // Released only after the extra tail has been rendered, since that rendering reuses the
    // prepared instance.
    instance->releaseResources();

    if (settings.align)
    {
        juce::AudioBuffer<float> aligned(numChannels, input.getNumSamples());
        // Reading starts at the latency, clamped into the output; the length is the smaller of the
        // input length and what remains after the latency.
        for (int channel = 0; channel < numChannels; ++channel)
            aligned.copyFrom(channel, 0, output, channel, juce::jlimit(0, output.getNumSamples(), latency),
                             juce::jmin(input.getNumSamples(), output.getNumSamples() - latency));
        output = aligned;
    }
    else
    {
        // Drops the block padding and any tail; the plug-in's delay stays at the start.
        output.setSize(numChannels, input.getNumSamples(), true);
    }

    if (!writeFloatWav(settings.output, output, sampleRate))
    {
        std::cerr << "quorlane_host: cannot write " << settings.output.getFullPathName() << std::endl;
        return 1;
    }

    // The real-time factor divides by at least 1e-9 s, so a render that takes no measurable time
    // still prints a finite number.
    std::cout << "  in:  " << levels(input) << std::endl
              << "  out: " << levels(output) << std::endl
              << "  latency " << latency << " samples (" << juce::String(1000.0 * latency / sampleRate, 2)
              << " ms), " << (settings.align ? "removed from the output" : "left in the output") << std::endl
              << "  " << juce::String(audioSeconds, 2) << " s of audio at " << sampleRate
              << " Hz in blocks of " << settings.blockSize << " took " << juce::String(seconds, 3) << " s ("
              << juce::String(juce::roundToInt(audioSeconds / std::max(seconds, 1e-9))) << "x real time)"
              << std::endl
              << "  wrote " << settings.output.getFullPathName() << std::endl;
    return 0;
}
} // namespace Renderer

bool Renderer::readStereo(const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    // A file that reports no channels counts as unreadable, just like one no registered format can
    // open.
    if (reader == nullptr || reader->numChannels == 0)
        return false;

    audio.setSize(numChannels, (int)reader->lengthInSamples);
    reader->read(&audio, 0, (int)reader->lengthInSamples, 0, true, true); // a mono file fills both channels
    sampleRate = reader->sampleRate;
    return true;
}
