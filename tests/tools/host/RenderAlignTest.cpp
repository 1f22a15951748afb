// quorlane_host's `render --align` as the real-host check uses it: run as a command on the built
// bundles, its output set against a render of the same input without --align.

#include "helpers/Signals.h"
#include "helpers/StoredReference.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// More silence after the input than any latency of the plug-in, so the plain render holds the whole tail.
constexpr int tailRoom = 8 * blockSize;

struct Case
{
    const char* format;
    const char* bundle;
    int inputSamples;
};

std::ostream& operator<<(std::ostream& stream, const Case& each)
{
    return stream << each.format << ", " << each.inputSamples << " samples";
}

// Whole blocks leave no room for the tail in the input's last block; 100 samples short of them leave
// less room than the latency.
const Case cases[] = {
    {"VST3", QUORLANE_VST3_BUNDLE, 6 * blockSize},
    {"VST3", QUORLANE_VST3_BUNDLE, 6 * blockSize - 100},
    {"LV2", QUORLANE_LV2_BUNDLE, 6 * blockSize},
    {"LV2", QUORLANE_LV2_BUNDLE, 6 * blockSize - 100},
};

class RenderAlign : public testing::TestWithParam<Case>
{
protected:
    void TearDown() override { folder.deleteRecursively(); }

    /** Runs quorlane_host render on the case's bundle; its report, or a failure. */
    juce::String render(const juce::File& input, const juce::File& output, bool align)
    {
        juce::StringArray command{QUORLANE_HOST,
                                  "render",
                                  GetParam().bundle,
                                  input.getFullPathName(),
                                  output.getFullPathName(),
                                  "--block",
                                  juce::String(blockSize)};
        if (align)
            command.add("--align");

        juce::ChildProcess host;
        EXPECT_TRUE(host.start(command, juce::ChildProcess::wantStdOut));
        const auto report = host.readAllProcessOutput();
        // Its output can end before the process does, and JUCE reads an exit code of 0 until it has.
        EXPECT_TRUE(host.waitForProcessToFinish(60000));
        EXPECT_EQ(host.getExitCode(), 0u) << report;
        return report;
    }

    const juce::File folder = juce::File::createTempFile("render-align");
};
} // namespace

TEST_P(RenderAlign, IsThePlainRenderWithTheLatencyRemovedToTheInputsLastSample)
{
    ASSERT_TRUE(folder.createDirectory());
    const int length = GetParam().inputSamples;
    const auto input = Signals::noise(2, length, 0.25f);
    auto padded = input;
    padded.setSize(2, length + tailRoom, true, true);
    ASSERT_TRUE(StoredReference::write(folder.getChildFile("input.wav"), input, sampleRate));
    ASSERT_TRUE(StoredReference::write(folder.getChildFile("padded.wav"), padded, sampleRate));

    render(folder.getChildFile("padded.wav"), folder.getChildFile("plain.wav"), false);
    const auto report = render(folder.getChildFile("input.wav"), folder.getChildFile("aligned.wav"), true);
    const int latency = report.fromFirstOccurrenceOf("latency ", false, false).getIntValue();
    const auto plain = StoredReference::read(folder.getChildFile("plain.wav"));
    const auto aligned = StoredReference::read(folder.getChildFile("aligned.wav"));

    ASSERT_GT(latency, 0) << "the plug-in has latency at its defaults; the report was:\n" << report;
    ASSERT_LT(latency, tailRoom);
    ASSERT_EQ(aligned.getNumSamples(), length) << "the aligned render is as long as its input";
    ASSERT_EQ(plain.getNumSamples(), length + tailRoom);

    // The same blocks of the same stream: the same samples, exactly.
    for (int channel = 0; channel < 2; ++channel)
    {
        int differing = 0;
        for (int i = 0; i < length; ++i)
            differing += aligned.getSample(channel, i) != plain.getSample(channel, i + latency) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "samples of channel " << channel
                                << " not at the plain render's, latency later";
    }
    // The output of the input's last samples, which only the padding after the input brings out.
    EXPECT_GT(aligned.getMagnitude(length - latency, latency), 0.01f)
        << "the end of the aligned render is silent";
}

INSTANTIATE_TEST_SUITE_P(Formats, RenderAlign, testing::ValuesIn(cases));
