/*
 * Tests how readMacOSVersions parses a minimum version and an OS name into running and minimum
 * versions, and how compatibility is decided from them. It also checks the alert title and message
 * texts and the exceptions thrown for a malformed minimum. On the build these tests run on, the
 * plugin factory yields the real Processor, and NullProcessor is checked to have no buses,
 * parameters or editor and to leave audio and host state untouched.
 */
#include "plugin/OSCompatibility.h"
#include "plugin/NullProcessor.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Declared here so the test can call the plugin's factory function directly.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

TEST(OSCompatibilityTest, ComparesMajorAndMinorOfTheRunningSystem)
{
    struct Case
    {
        const char* osName;
        bool compatible;
        int runningMajor, runningMinor;
    };
    // Every case uses the minimum 10.13.6. Only the major and minor numbers decide compatibility,
    // so 10.13.2 passes. A name with no readable major.minor reads as 10.0 and fails.
    const Case cases[] = {
        {"Mac OSX 10.13.6", true, 10, 13},  {"Mac OSX 10.14", true, 10, 14},
        {"Mac OSX 14.5", true, 14, 5},      {"Mac OSX 10.13.2", true, 10, 13},
        {"Mac OSX 10.12.6", false, 10, 12}, {"Mac OSX ", false, 10, 0},
        {"Mac OSX 11", false, 10, 0},       {"", false, 10, 0},
        {"Mac OSX 11.x", true, 11, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.osName);
        const auto versions = readMacOSVersions("10.13.6", c.osName);
        EXPECT_EQ(versions.isCompatible(), c.compatible);
        EXPECT_EQ(versions.runningMajor, c.runningMajor);
        EXPECT_EQ(versions.runningMinor, c.runningMinor);
    }
}

TEST(OSCompatibilityTest, AlertNamesBothVersions)
{
    EXPECT_EQ(compatibilityErrorTitle(), "Quorlane - Compatibility Error");
    EXPECT_EQ(
        compatibilityErrorMessage(readMacOSVersions("10.13.6", "Mac OSX 10.12.6")),
        "This plugin requires macOS 10.13.6 or later.\n\nYour current macOS version appears to be 10.12.\n\n"
        "Please update your macOS.");
    EXPECT_EQ(
        compatibilityErrorMessage(readMacOSVersions("11.0", "Mac OSX ")),
        "This plugin requires macOS 11.0.0 or later.\n\nYour current macOS version appears to be 10.0.\n\n"
        "Please update your macOS.");
}

TEST(OSCompatibilityTest, MalformedMinimumThrows)
{
    // Returning the exception text, or "no error", lets a missing throw fail EXPECT_EQ with a
    // readable value.
    const auto messageOf = [](const char* minimum) -> std::string
    {
        try
        {
            readMacOSVersions(minimum, "Mac OSX 10.15.7");
        }
        catch (const std::runtime_error& error)
        {
            return error.what();
        }
        return "no error";
    };

    const std::string format =
        "Invalid macOS version format in ProjectInfo::minMacOSVersion. Expected format: "
        "major.minor[.patch]";
    const std::string numbers =
        "Invalid macOS version numbers in ProjectInfo::minMacOSVersion. Major version must "
        "be positive, minor version must be non-negative.";
    // "11" and "" lack a minor and hit the format error. "0.5" has a zero major and "11.-1" a
    // negative minor, so both hit the numbers error.
    EXPECT_EQ(messageOf("11"), format);
    EXPECT_EQ(messageOf(""), format);
    EXPECT_EQ(messageOf("0.5"), numbers);
    EXPECT_EQ(messageOf("11.-1"), numbers);
}

TEST(OSCompatibilityTest, LinuxBuildAlwaysCreatesTheRealProcessor)
{
    EXPECT_TRUE(isOSVersionCompatible());
    std::unique_ptr<juce::AudioProcessor> processor(createPluginFilter());
    EXPECT_NE(dynamic_cast<Processor*>(processor.get()), nullptr);
    EXPECT_EQ(processor->getName(), "Quorlane");
}

TEST(NullProcessorTest, IsInert)
{
    NullProcessor processor;
    EXPECT_EQ(processor.getName(), "Quorlane (incompatible)");
    EXPECT_EQ(processor.getBusCount(true), 0);
    EXPECT_EQ(processor.getBusCount(false), 0);
    EXPECT_TRUE(processor.getParameters().isEmpty());
    EXPECT_FALSE(processor.hasEditor());
    EXPECT_EQ(processor.createEditor(), nullptr);
    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getProgramName(0), "");
    EXPECT_DOUBLE_EQ(processor.getTailLengthSeconds(), 0.0);

    // The block is filled beforehand so that clearing or appending by getStateInformation would be
    // caught by the comparison.
    juce::MemoryBlock hostBlock("host data", 9);
    processor.getStateInformation(hostBlock);
    EXPECT_EQ(hostBlock, juce::MemoryBlock("host data", 9));
    processor.setStateInformation(hostBlock.getData(), (int)hostBlock.getSize());

    juce::AudioBuffer<float> buffer(2, 8);
    buffer.clear();
    // A single nonzero sample shows that processBlock leaves the buffer as it was.
    buffer.setSample(1, 3, 0.5f);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    EXPECT_EQ(buffer.getSample(1, 3), 0.5f);
}
