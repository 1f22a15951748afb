// quorlane_host's judge of the real-host check, on material laid out as the recorders lay it out:
// material in which every check passes, with one fault of the plug-in's planted at a time, and with
// the hosts' own faults, each with or without the evidence that clears the plug-in. Logs and gdb
// reports saved from real runs are in material/.

#include "RealHostMaterial.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Plant = std::function<void(const RealHostMaterial&)>;

// A fault planted in the audio of one file.
Plant inAudio(const juce::String& path, std::function<void(juce::AudioBuffer<float>&)> change)
{
    // Captures the path and the change by value, so the Plant can outlive its arguments. It reads
    // the file as it stands, changes it and writes it back. Planting twice on one file therefore
    // compounds: the second test below puts a NaN on top of an earlier one-sample shift.
    return [path, change](const RealHostMaterial& material)
    {
        auto audio = material.audio(path);
        change(audio);
        material.writeAudio(path, audio);
    };
}

// Walks each channel from the end so every sample takes its predecessor's value before that
// predecessor is overwritten. A forward walk would copy sample 0 across the whole channel. For
// example [a, b, c] becomes [0, a, b], and the last sample is lost.
void oneSampleLate(juce::AudioBuffer<float>& audio)
{
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        for (int i = audio.getNumSamples() - 1; i > 0; --i)
            audio.setSample(channel, i, audio.getSample(channel, i - 1));
        audio.setSample(channel, 0, 0.0f);
    }
}

std::function<void(juce::AudioBuffer<float>&)> blockZeroed(int start)
{
    // Silences 1024 samples from start in every channel, so blockZeroed(36000) clears 36000 to
    // 37023 inclusive.
    return [start](juce::AudioBuffer<float>& audio) { audio.clear(start, 1024); };
}

// Adds a square wave of alternating sign to channel 0 only. Even indices get -amplitude and odd
// ones +amplitude, so burst(2000, 64, 0.2f) adds -0.2 at 2000, +0.2 at 2001 and so on up to 2063.
// burst(30000, 1, 0.01f) touches sample 30000 alone.
std::function<void(juce::AudioBuffer<float>&)> burst(int start, int length, float amplitude)
{
    return [=](juce::AudioBuffer<float>& audio)
    {
        for (int i = start; i < start + length; ++i)
            audio.setSample(0, i, audio.getSample(0, i) + ((i & 1) != 0 ? amplitude : -amplitude));
    };
}

void notANumber(juce::AudioBuffer<float>& audio)
{
    // Puts one NaN at the middle of channel 1 and leaves channel 0 finite, so the buffer needs at
    // least two channels.
    audio.setSample(1, audio.getNumSamples() / 2, std::numeric_limits<float>::quiet_NaN());
}

// A process run that ended with a signal, with gdb's report from its core when one is saved.
Plant crashed(const juce::String& folder, const juce::String& report = {})
{
    // Appends to facts instead of replacing it, so "exit 139" follows the "exit 0" that writeRun
    // wrote. The cases expect the judge to read this as "crashed (SIGSEGV)". With a report, the
    // saved gdb text becomes crash.txt. Without one, the judge has no core to read, and the cases
    // expect the "no core dump" verdicts.
    return [folder, report](const RealHostMaterial& material)
    {
        material.append(folder + "/facts", "exit 139\n");
        if (report.isNotEmpty())
            material.copySaved(report, folder + "/crash.txt");
    };
}

Plant hung(const juce::String& folder)
{
    // Appended the same way as a crash; the cases expect the judge to call a run ending in "exit
    // 124" hung.
    return [folder](const RealHostMaterial& material) { material.append(folder + "/facts", "exit 124\n"); };
}

// Every take JACK found jalv still running its cycle in, as many takes as the recorder makes.
Plant jalvLateInEveryTake(const char* serverStart)
{
    // Overwrites the server log's first line, so the same takes give a FAIL on a real-time server
    // and only a NOTE on an ordinary one. Take 1 rewrites the take the constructor made, and takes
    // 2 to 4 are new.
    return [serverStart](const RealHostMaterial& material)
    {
        material.write("jalv/session-1/jack/server.log", serverStart);
        for (int take = 1; take <= 4; ++take)
            material.addJalvTake(take,
                                 "JackEngine::XRun: client = qjalv was not finished, state = Running\n");
    };
}

constexpr const char* realtimeServer = "JACK server starting in realtime mode with priority 10\n";
constexpr const char* ordinaryServer = "JACK server starting in non-realtime mode\n";

// name is all that operator<< prints, so gtest shows it for a failing parameter. failure is
// matched as a prefix after "FAIL  ", with its two spaces.
struct PlantedFault
{
    const char* name;
    Plant plant;
    const char* failure; // a part of the FAIL line the fault must give
};

std::ostream& operator<<(std::ostream& stream, const PlantedFault& fault)
{
    return stream << fault.name;
}

// Each entry spoils exactly one thing in material that otherwise passes, and names the check that
// must then fail. Tests are named case0, case1 and so on by position, so reordering entries
// renames them.
const PlantedFault plantedFaults[] = {
    {"jalv's take one sample late", inAudio("jalv/session-1/take-1/out.wav", oneSampleLate),
     "jalv: the output is the plug-in's own render"},
    {"jalv's take with a block of silence", inAudio("jalv/session-1/take-1/out.wav", blockZeroed(36000)),
     "jalv: the output is the plug-in's own render"},
    {"an LV2 export one sample late", inAudio("ardour/LV2/export/try-1/export-1.wav", oneSampleLate),
     "Ardour LV2, export 1 after opening: aligned with the dry export"},
    {"an LV2 export with a block of silence",
     inAudio("ardour/LV2/export/try-1/export-2.wav", blockZeroed(24000)),
     "Ardour LV2, export 2 after opening: the plug-in's own render"},
    // -57 dB in this window, above the -60 dB Ardour's output is judged within
    {"a VST3 export with a click of a hundredth",
     inAudio("ardour/VST3/export/try-1/export-1.wav", burst(30000, 1, 0.01f)),
     "Ardour VST3, export 1 after opening: the plug-in's own render"},
    {"a VST3 export with a burst in its first 100 ms",
     inAudio("ardour/VST3/export/try-1/export-1.wav", burst(2000, 64, 0.2f)),
     "Ardour VST3, export 1 after opening: the plug-in's own render"},
    {"the VST3 roll one sample late", inAudio("ardour/VST3/roll/take-1/voice.wav", oneSampleLate),
     "Ardour VST3, first roll after opening: the track's output"},
    {"the LV2 roll with a block of silence", inAudio("ardour/LV2/roll/take-1/voice.wav", blockZeroed(40000)),
     "Ardour LV2, first roll after opening: the track's output"},
    {"Audacity's output with a burst", inAudio("audacity/output.wav", burst(9000, 16, 0.5f)),
     "Audacity: the output is the plug-in's own render"},
    {"Audacity's output not a number", inAudio("audacity/output.wav", notANumber),
     "Audacity: the output is finite"},
    {"the latency JACK reads off by one",
     [](const RealHostMaterial& material) {
         // Replaces the whole file, dropping the port-name line that addJalvTake writes. 263
         // stands against the 262 that the material claims everywhere else.
         material.write("jalv/session-1/take-1/latency.txt",
                        "\tport playback latency = [ 263 263 ] frames\n");
     },
     "jalv: the host reads the plug-in's latency"},
    {"the latency after the roll changed",
     [](const RealHostMaterial& material)
     { material.write("ardour/LV2/roll/take-1/roll/log", "XRUNS 0\nLATENCY_PLAYED 263\n"); },
     "Ardour LV2: the latency is still 262 samples after the roll"},
    {"jalv late at its deadline in every take on a real-time server", jalvLateInEveryTake(realtimeServer),
     "jalv: keeps to its cycle on a real-time JACK server"},
    {"a crash in the plug-in as Ardour exports", crashed("ardour/LV2/export/try-1", "crash-in-plugin.txt"),
     "Ardour LV2, opening the saved session and exporting it twice: crashed (SIGSEGV) in the plug-in"},
    {"a crash of jalv with no core to read", crashed("jalv/session-1/jalv"),
     "jalv: crashed (SIGSEGV) with the plug-in in it, and no core dump to clear the plug-in"},
    {"a crash of the Standalone", crashed("standalone/TERM"), "Standalone, sent SIGTERM: crashed (SIGSEGV)"},
    {"Ardour hung while rolling with the plug-in", hung("ardour/VST3/roll/take-1/roll"),
     "Ardour VST3, first roll after opening, rolling: hung"},
    {"jalv crashed in the plug-in as it ended", crashed("jalv/session-1/jalv", "jalv-crash-in-plugin.txt"),
     "jalv: crashed (SIGSEGV) in the plug-in: Processor::~Processor()"},
};

// Empty: it exists only to bind PlantedFault as the test parameter type.
class RealHostJudgeFails : public testing::TestWithParam<PlantedFault>
{
};
} // namespace

// Untouched material must pass with exactly one KNOWN line. A second judgement must produce the
// identical report, so the judge can depend on nothing but the material.
TEST(RealHostJudge, PassesTheMaterialOfAnUnmodifiedPluginTheSameWayEachTime)
{
    const RealHostMaterial material;
    const auto judgement = material.judge();

    EXPECT_EQ(judgement.exitCode, 0) << judgement.report;
    EXPECT_TRUE(judgement.lines("FAIL").isEmpty()) << judgement.report;
    EXPECT_EQ(judgement.lines("KNOWN").size(), 1) << "only Audacity's latency:\n" << judgement.report;
    EXPECT_TRUE(judgement.report.contains("hosts: ") && judgement.report.contains(" passed, 0 failed"));
    EXPECT_EQ(material.judge().report, judgement.report) << "the same material gives the same verdicts";
}

// Each planted fault must make the judge exit 1 and give a FAIL line for its own check. lines()
// matches by prefix, so failure may be only the start of the line.
TEST_P(RealHostJudgeFails, OnAFaultOfThePlugins)
{
    const RealHostMaterial material;
    GetParam().plant(material);
    const auto judgement = material.judge();

    EXPECT_EQ(judgement.exitCode, 1) << judgement.report;
    EXPECT_TRUE(judgement.lines("FAIL  " + juce::String(GetParam().failure)).size() > 0)
        << "no FAIL line starts with \"" << GetParam().failure << "\":\n"
        << judgement.report;
}

// The generator names cases by index because the fault names contain spaces and apostrophes, which
// gtest does not allow in test names.
INSTANTIATE_TEST_SUITE_P(PlantedFaults, RealHostJudgeFails, testing::ValuesIn(plantedFaults),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// An XRun that JACK blames on another client ("click", state Triggered) marks the take as
// disturbed. The one-sample shift is then excused as KNOWN and the exit code stays 0.
TEST(RealHostJudge, ExcusesADisturbedTakeOnlyWhatTheDisturbanceCanSpoil)
{
    const RealHostMaterial material;
    const auto take = "jalv/session-1/take-1";
    material.write(juce::String(take) + "/jack.log", "JackEngine::XRun: client = click was not finished, "
                                                     "state = Triggered\n");
    inAudio(juce::String(take) + "/out.wav", oneSampleLate)(material);
    auto judgement = material.judge();
    EXPECT_EQ(judgement.exitCode, 0) << judgement.report;
    EXPECT_EQ(judgement.lines("KNOWN jalv: the output is the plug-in's own render").size(), 1)
        << judgement.report;

    // The NaN lands on the already shifted audio because inAudio reads the current file. Neither a
    // non-finite output nor a latency of 0 is something the disturbance can spoil, so both must
    // still FAIL.
    inAudio(juce::String(take) + "/out.wav", notANumber)(material);
    material.write(juce::String(take) + "/latency.txt", "\tport playback latency = [ 0 0 ] frames\n");
    judgement = material.judge();
    EXPECT_EQ(judgement.lines("FAIL  jalv: the output is finite").size(), 1) << judgement.report;
    EXPECT_EQ(judgement.lines("FAIL  jalv: the host reads the plug-in's latency").size(), 1)
        << judgement.report;
}

// The same lateness in every take that fails on a real-time server must pass here with one NOTE,
// since without real-time scheduling lateness proves nothing about the plug-in.
TEST(RealHostJudge, CannotJudgeSlownessWithoutRealtimeScheduling)
{
    const RealHostMaterial material;
    jalvLateInEveryTake(ordinaryServer)(material);
    const auto judgement = material.judge();

    EXPECT_EQ(judgement.exitCode, 0) << judgement.report;
    EXPECT_EQ(judgement.lines("NOTE  jalv: JACK runs without real-time scheduling").size(), 1)
        << judgement.report;
}

// verdict carries its tag, KNOWN or FAIL, so a case fixes both the wording and whether the host is
// blamed.
struct HostCrash
{
    const char* name;
    Plant plant;
    const char* verdict; // the start of the line the crash must give
};

std::ostream& operator<<(std::ostream& stream, const HostCrash& crash)
{
    return stream << crash.name;
}

class RealHostJudgeCrashes : public testing::TestWithParam<HostCrash>
{
};

// Cases come in pairs that differ only by evidence. The same Audacity crash is KNOWN with a saved
// report naming a host component and FAIL with none. The same Ardour report is KNOWN in the dry
// recording run, written with plugin no, and FAIL in the VST3 export, written with plugin yes.
const HostCrash hostCrashes[] = {
    {"Audacity's finaliser, as it quits", crashed("audacity/run", "audacity-finaliser-crash.txt"),
     "KNOWN Audacity, asked to quit: crashed (SIGSEGV) in Audacity 3.2.4's lib-preferences finaliser"},
    {"Audacity's project window, as it quits", crashed("audacity/run", "audacity-project-window-crash.txt"),
     "KNOWN Audacity, asked to quit: crashed (SIGSEGV) in Audacity 3.2.4's project window"},
    {"Audacity's finaliser with no core to read", crashed("audacity/run"),
     "FAIL  Audacity, asked to quit: crashed (SIGSEGV) with the plug-in in it, and no core dump"},
    {"Ardour recording with no plug-in in the session",
     crashed("ardour/dry/record/try-1", "ardour-crash-no-plugin.txt"),
     "KNOWN Ardour, recording a track from the dummy backend's pink noise: crashed (SIGSEGV) with none of "
     "the plug-in's libraries loaded"},
    {"Ardour exporting, in a host fault nobody described",
     crashed("ardour/VST3/export/try-1", "ardour-crash-no-plugin.txt"),
     "FAIL  Ardour VST3, opening the saved session and exporting it twice: crashed (SIGSEGV) with the "
     "plug-in loaded"},
};

// Only the verdict line is checked, not the exit code.
TEST_P(RealHostJudgeCrashes, AreTheHostsOnlyWithEvidence)
{
    const RealHostMaterial material;
    GetParam().plant(material);
    const auto judgement = material.judge();

    EXPECT_TRUE(judgement.lines(GetParam().verdict).size() > 0)
        << "no line starts with \"" << GetParam().verdict << "\":\n"
        << judgement.report;
}

INSTANTIATE_TEST_SUITE_P(HostCrashes, RealHostJudgeCrashes, testing::ValuesIn(hostCrashes),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Take 1 is marked as never recorded. A saved JACK log, plus a gdb thread dump showing jalv asleep
// in JACK, should clear the plug-in as KNOWN.
TEST(RealHostJudge, ClearsATakeThatNeverCameOnlyWhenJackStoppedWakingAnIdleJalv)
{
    const RealHostMaterial material;
    material.write("jalv/session-1/take-1/facts", "recorded no\n");
    material.copySaved("jackd-clients-not-woken.log", "jalv/session-1/take-1/jack.log");
    material.copySaved("jalv-asleep-in-jack.txt", "jalv/session-1/take-1/jalv-threads.txt");
    // The server's own driver late too, as it was while gdb read jalv's threads: no client holds it up.
    material.append("jalv/session-1/take-1/jack.log", "JackTimedDriver::Process XRun = 5504 usec\n");
    auto judgement = material.judge();
    EXPECT_EQ(judgement.lines("KNOWN jalv: take 1 of 1 never came: JACK stopped waking its clients").size(),
              1)
        << judgement.report;

    // Replacing only the thread dump with one where jalv is running the plug-in removes the
    // excuse, and the same take must FAIL.
    material.copySaved("jalv-running-the-plugin.txt", "jalv/session-1/take-1/jalv-threads.txt");
    judgement = material.judge();
    EXPECT_EQ(judgement.lines("FAIL  jalv: take 1 of 1 never came").size(), 1) << judgement.report;
}

// take is the folder passed to --again, and again is whether the judge must ask for that take to
// be recorded again.
struct Retake
{
    const char* name;
    Plant plant;
    const char* take;
    bool again;
};

std::ostream& operator<<(std::ostream& stream, const Retake& retake)
{
    return stream << retake.name;
}

class RealHostJudgeRetakes : public testing::TestWithParam<Retake>
{
};

// A take is asked for again only when something outside the plug-in spoilt it: another client's
// XRun with wrong audio, jalv late on a real-time server, a dry copy off its place, a host crash
// with no report, or dry exports that differ. An undisturbed wrong take and a crash inside the
// plug-in are not.
const Retake retakes[] = {
    {"an undisturbed take", [](const RealHostMaterial&) {}, "jalv/session-1/take-1", false},
    {"a disturbed take that is right",
     [](const RealHostMaterial& material)
     {
         material.write("jalv/session-1/take-1/jack.log",
                        "JackEngine::XRun: client = click was not finished, state = Triggered\n");
     },
     "jalv/session-1/take-1", false},
    {"a disturbed take that is off",
     [](const RealHostMaterial& material)
     {
         material.write("jalv/session-1/take-1/jack.log",
                        "JackEngine::XRun: client = click was not finished, state = Triggered\n");
         inAudio("jalv/session-1/take-1/out.wav", oneSampleLate)(material);
     },
     "jalv/session-1/take-1", true},
    {"an undisturbed take that is off", inAudio("jalv/session-1/take-1/out.wav", oneSampleLate),
     "jalv/session-1/take-1", false},
    {"jalv late at a deadline on a real-time server",
     [](const RealHostMaterial& material)
     {
         material.write("jalv/session-1/take-1/jack.log",
                        "JackEngine::XRun: client qjalv finished after current callback\n");
     },
     "jalv/session-1/take-1", true},
    {"a roll whose copy without plug-ins lay off its place and is off",
     [](const RealHostMaterial& material)
     {
         inAudio("ardour/LV2/roll/take-1/dry.wav", oneSampleLate)(material);
         inAudio("ardour/LV2/roll/take-1/voice.wav", oneSampleLate)(material);
     },
     "ardour/LV2/roll/take-1", true},
    {"a roll Ardour crashed in", crashed("ardour/LV2/roll/take-1/roll"), "ardour/LV2/roll/take-1", true},
    {"a roll the plug-in crashed in", crashed("ardour/LV2/roll/take-1/roll", "crash-in-plugin.txt"),
     "ardour/LV2/roll/take-1", false},
    {"dry exports that differ", inAudio("ardour/dry/export/try-1/export-2.wav", oneSampleLate),
     "ardour/dry/export/try-1", true},
};

// recordAgain gives true only when the judge exits 0; it also gives false when the judge cannot
// start.
TEST_P(RealHostJudgeRetakes, AskForAnotherOnlyWhenTheTakeIsSpoilt)
{
    const RealHostMaterial material;
    GetParam().plant(material);
    EXPECT_EQ(material.recordAgain(GetParam().take), GetParam().again);
}

INSTANTIATE_TEST_SUITE_P(Retakes, RealHostJudgeRetakes, testing::ValuesIn(retakes),
                         [](const auto& info) { return "case" + std::to_string(info.index); });
