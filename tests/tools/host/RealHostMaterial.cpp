/*
 * Builds, in a temporary folder, material shaped the way the recorders lay it out, on which every
 * real-host check passes. The constructor writes the environment and section lists, then the
 * standalone, jalv, Ardour and Audacity folders in turn. Tests then spoil files through write,
 * append, copySaved and writeAudio, and run quorlane_host as a child process through judge() or
 * recordAgain(). Every output and reference is derived from a dry signal by delaying it by latency
 * and scaling it by outputGain, so the derived files agree exactly. The destructor removes the
 * whole tree.
 */
#include "RealHostMaterial.h"

#include "helpers/Signals.h"
#include "helpers/StoredReference.h"

#include <juce_core/juce_core.h>

// -6 dB gives a gain of about 0.501, matching the outputLevel -6 in jalv's console and the
// expected settings.
const float RealHostMaterial::outputGain = juce::Decibels::decibelsToGain(-6.0f);

namespace
{
constexpr int length = 48000;

juce::AudioBuffer<float> scaled(juce::AudioBuffer<float> audio, float gain)
{
    audio.applyGain(gain);
    return audio;
}

// The result is cleared first, so its first `samples` samples stay silent, and the last `samples`
// input samples are dropped. For 1000 samples delayed by 262, output 0 to 261 are zero and 262 to
// 999 hold input 0 to 737. samples must lie between 0 and the buffer length.
juce::AudioBuffer<float> delayed(const juce::AudioBuffer<float>& audio, int samples)
{
    juce::AudioBuffer<float> result(audio.getNumChannels(), audio.getNumSamples());
    result.clear();
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        result.copyFrom(channel, samples, audio, channel, 0, audio.getNumSamples() - samples);
    return result;
}

// A click of 880 Hz every quarter second, as jack_metro plays it.
juce::AudioBuffer<float> clicks()
{
    // Twice length, so 96000 samples. Each 12000-sample period keeps its first 2400 samples of
    // sine and silences the rest, giving 8 clicks, which are then halved in level.
    auto audio = Signals::sine(2, length * 2, 880.0, RealHostMaterial::sampleRate);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        if (i % 12000 >= 2400)
            for (int channel = 0; channel < 2; ++channel)
                audio.setSample(channel, i, 0.0f);
    return scaled(audio, 0.5f);
}

// The console text for jalv's run. The lines starting with "> " set the values that the following
// lines report, and those reported values agree with jalv/expected.
const char* const jalvConsole = R"(> outputLevel = -6.000000
> analogEnabled = 1.000000
> bellQ = 3.000000
> bellFrequency = 2000.000000
analogEnabled = 1.000000
bellQ = 3.000000
highShelfFrequency = 6000.000000
dspOrderSelector = 5.000000
lowCutSlope = 1.000000
outputLevel = -6.000000
)";
} // namespace

// createTempFile only yields an unused name, so the folder is made here before anything is written
// into it.
RealHostMaterial::RealHostMaterial()
    : root(juce::File::createTempFile("real-host-material"))
{
    root.createDirectory();
    write("environment", "plugin-bundle Quorlane.lv2\nplugin-bundle Quorlane.vst3\nplugin-name Quorlane\n"
                         "core-dumps yes\n");
    write("sections", "standalone\njalv\nardour\naudacity\n");
    writeStandalone();
    writeJalv();
    writeArdour();
    writeAudacity();
}

// Deletes the whole tree, so every instance starts from fresh material.
RealHostMaterial::~RealHostMaterial()
{
    root.deleteRecursively();
}

// Creates missing parent folders, so tests can write into folders the constructor never made. The
// file's whole content is replaced.
void RealHostMaterial::write(const juce::String& path, const juce::String& text) const
{
    file(path).getParentDirectory().createDirectory();
    file(path).replaceWithText(text);
}

void RealHostMaterial::append(const juce::String& path, const juce::String& text) const
{
    file(path).getParentDirectory().createDirectory();
    file(path).appendText(text);
}

// Reads a file saved from a real run under the stored tools/host/material folder and writes it
// over path.
void RealHostMaterial::copySaved(const juce::String& saved, const juce::String& path) const
{
    write(path, StoredReference::file("tools/host/material").getChildFile(saved).loadFileAsString());
}

juce::AudioBuffer<float> RealHostMaterial::audio(const juce::String& path) const
{
    return StoredReference::read(file(path));
}

void RealHostMaterial::writeAudio(const juce::String& path, const juce::AudioBuffer<float>& audio) const
{
    StoredReference::write(file(path), audio, sampleRate);
}

// Keeps every report line that starts with tag; the tags are "FAIL  ", "KNOWN ", "NOTE  " or a
// longer prefix.
juce::StringArray RealHostMaterial::Judgement::lines(const juce::String& tag) const
{
    juce::StringArray found;
    for (const auto& line : juce::StringArray::fromLines(report))
        if (line.startsWith(tag))
            found.add(line);
    return found;
}

RealHostMaterial::Judgement RealHostMaterial::judge() const
{
    juce::ChildProcess judge;
    Judgement judgement;
    // If the process cannot start, report stays empty and exitCode keeps Judgement's default.
    if (judge.start(juce::StringArray{QUORLANE_HOST, "judge", root.getFullPathName()}))
    {
        judgement.report = judge.readAllProcessOutput();
        // Its output can end before the process does, and JUCE reads an exit code of 0 until it has.
        judge.waitForProcessToFinish(60000);
        judgement.exitCode = (int)judge.getExitCode();
    }
    return judgement;
}

bool RealHostMaterial::recordAgain(const juce::String& folder) const
{
    juce::ChildProcess judge;
    // Runs the judge with --again for one take folder; only the exit code matters, and the output
    // is read and discarded.
    if (!judge.start(juce::StringArray{QUORLANE_HOST, "judge", root.getFullPathName(), "--again", folder}))
        return false;
    judge.readAllProcessOutput();
    judge.waitForProcessToFinish(60000);
    return judge.getExitCode() == 0;
}

// Every run starts with "exit 0". Plants that crash or hang a run append a later exit line after
// this one.
void RealHostMaterial::writeRun(const juce::String& folder, bool mayHoldPlugin, const juce::String& log) const
{
    write(folder + "/facts",
          juce::String("executable /usr/bin/host\nplugin ") + (mayHoldPlugin ? "yes" : "no") + "\nexit 0\n");
    write(folder + "/log", log);
}

// Two runs, one sent SIGTERM and one sent SIGINT, each of which joined and saved its settings.
void RealHostMaterial::writeStandalone() const
{
    write("standalone/jack/facts", "started yes\n");
    for (const auto* signal : {"TERM", "INT"})
    {
        const auto folder = juce::String("standalone/") + signal;
        writeRun(folder, true);
        append(folder + "/facts", "joined yes\n");
        write(folder + "/settings.xml",
              "<PROPERTIES><VALUE name=\"filterState\" val=\"...\"/></PROPERTIES>\n");
    }
}

// reference.wav and out.wav are the same delayed, scaled clicks, so the output matches exactly.
// reference-0db.wav is delayed but not scaled. The 262 in latency.txt and render.log is the figure
// the off-by-one case contradicts with 263.
void RealHostMaterial::addJalvTake(int number, const juce::String& jackLog) const
{
    const auto take = "jalv/session-1/take-" + juce::String(number);
    const auto click = clicks();
    write(take + "/facts", "recorded yes\n");
    write(take + "/jack.log", jackLog);
    write(take + "/latency.txt", "qjalv:audio_out_1\n\tport playback latency = [ 262 262 ] frames\n");
    write(take + "/render.log", "  latency 262 samples (5.46 ms), left in the output\n");
    writeAudio(take + "/click.wav", click);
    writeAudio(take + "/reference-0db.wav", delayed(click, latency));
    writeAudio(take + "/reference.wav", scaled(delayed(click, latency), outputGain));
    writeAudio(take + "/out.wav", scaled(delayed(click, latency), outputGain));
}

void RealHostMaterial::writeJalv() const
{
    write("jalv/expected",
          "outputLevel=-6\nanalogEnabled=1\nbellQ=3\nbellFrequency=2000\nhighShelfFrequency=6000\n"
          "dspOrderSelector=5\nlowCutSlope=1\n");
    write("jalv/session-1/facts", "client qjalv\njoined yes\n");
    write("jalv/session-1/jack/facts", "started yes\n");
    // The same text as realtimeServer in the tests, so jalv's lateness is judged by default.
    write("jalv/session-1/jack/server.log", "JACK server starting in realtime mode with priority 10\n");
    writeRun("jalv/session-1/jalv", true, jalvConsole);
    addJalvTake(1);
}

// reference.log says the latency is removed, so Ardour's outputs are dry scaled without any delay,
// unlike jalv and Audacity. Both dry exports are identical; the retake case for dry exports that
// differ spoils the second one.
void RealHostMaterial::writeArdour() const
{
    const auto dry = Signals::noise(2, length, 0.25f);
    writeRun("ardour/dry/record/try-1", false);
    writeRun("ardour/dry/export/try-1", false, "BUFFER 1024\nEXPORTED export-1\nEXPORTED export-2\n");
    writeAudio("ardour/dry/export/try-1/export-1.wav", dry);
    writeAudio("ardour/dry/export/try-1/export-2.wav", dry);
    writeAudio("ardour/dry.wav", dry);
    writeAudio("ardour/reference.wav", dry);
    writeAudio("ardour/same.wav", scaled(dry, outputGain));
    write("ardour/reference.log", "  latency 262 samples (5.46 ms), removed from the output\n");
    writeRun("ardour/scan", true);
    write("ardour/scan/cache.txt", "home/.cache/ardour7/vst/Quorlane.vst3-x86_64.v3i\n");
    writeArdourFormat("LV2", "Output Level=-6\nAnalog=1\nBell Q=3\nHigh Shelf Frequency=20000\n",
                      "Bell Frequency=2000\nDSP Order=5\nLow Cut Slope=1\n");
    writeArdourFormat("VST3", "Output Level=0\nAnalog=1\nBell Q=1\nHigh Shelf Frequency=1\n",
                      "Bell Frequency=0.617611\nDSP Order=1\nLow Cut Slope=0.5\n");
}

void RealHostMaterial::writeArdourFormat(const juce::String& format, const juce::String& settings,
                                         const juce::String& defaults) const
{
    const auto folder = "ardour/" + format;
    // Turns each "Name=value" line into "READ Name value", so "Bell Q=3" becomes "READ Bell Q 3".
    // replace changes every "=" in the line.
    const auto read = [](const juce::String& pairs)
    {
        juce::String lines;
        for (const auto& pair : juce::StringArray::fromLines(pairs.trim()))
            lines << "READ " << pair.replace("=", " ") << "\n";
        return lines;
    };
    write(folder + "/expected-settings", settings);
    write(folder + "/expected-inserted", defaults);
    // Inserting reads only the defaults, while the export reads the settings and then the
    // defaults.
    writeRun(folder + "/insert", true, "LATENCY 262\n" + read(defaults));
    writeRun(folder + "/export/try-1", true, "LATENCY 262\n" + read(settings) + read(defaults));
    // Reads back same.wav, so writeArdour must write it before calling this. The exports, voice
    // and reference all equal that file.
    const auto output = audio("ardour/same.wav");
    writeAudio(folder + "/export/try-1/export-1.wav", output);
    writeAudio(folder + "/export/try-1/export-2.wav", output);

    const auto take = folder + "/roll/take-1";
    write(take + "/facts", "capture-time yes\n");
    writeRun(take + "/taps", true);
    writeRun(take + "/roll", true, "XRUNS 0\nLATENCY_PLAYED 262\n");
    writeAudio(take + "/dry.wav", audio("ardour/dry.wav"));
    writeAudio(take + "/voice.wav", output);
    writeAudio(take + "/reference.wav", output);
}

void RealHostMaterial::writeAudacity() const
{
    // 3 * 8192 + 3000 = 27576 samples. Unlike Ardour, the latency is left in the output, so
    // output.wav is the delayed, scaled noise.
    const auto dry = Signals::noise(2, 3 * 8192 + 3000, 0.25f, 7);
    writeAudio("audacity/dry.wav", dry);
    writeAudio("audacity/reference.wav", delayed(dry, latency));
    writeAudio("audacity/same.wav", scaled(delayed(dry, latency), outputGain));
    writeAudio("audacity/output.wav", scaled(delayed(dry, latency), outputGain));
    write("audacity/render.log", "  latency 262 samples (5.46 ms), left in the output\n");
    write("audacity/first-start/facts", "registered yes\n");
    writeRun("audacity/run", true);
    // Appended after writeRun's "exit 0", on the same facts file a crash plant later appends to.
    append("audacity/run/facts", "answering yes\nseconds 3\napplied yes\nmapped none\n");
    write("audacity/run/commands.log", "> GetInfo: Type=Commands Format=Brief\n  \"Quorlane\" \"Quorlane\"\n"
                                       "BatchCommand finished: OK\n\n");
}
