/*
 * Reads the required and running macOS versions into MacOSVersions and builds the alert text for a
 * system that is too old. Numbers are read with atoi, so a non-numeric token counts as 0.
 */
#include "plugin/macOSCompatibility.h"

#include "core/ProjectInfo.h"

#include <cstdlib>
#include <stdexcept>

namespace
{
int toInt(const juce::String& token)
{
    return std::atoi(token.toRawUTF8());
}

juce::StringArray tokens(const juce::String& text, const char* breakCharacters)
{
    juce::StringArray result;
    result.addTokens(text, breakCharacters, "");
    return result;
}

void readMinimum(const juce::String& minimumVersion, MacOSVersions& versions)
{
    // For example, "10.13" gives 10, 13 and patch 0.
    const auto parts = tokens(minimumVersion, ".");

    if (parts.size() < 2)
        throw std::runtime_error(
            "Invalid macOS version format in ProjectInfo::minMacOSVersion. Expected format: "
            "major.minor[.patch]");

    versions.minimumMajor = toInt(parts[0]);
    versions.minimumMinor = toInt(parts[1]);
    versions.minimumPatch = parts.size() >= 3 ? toInt(parts[2]) : 0;

    // This throws on a major of 0, which is also what a non-numeric major reads as.
    if (versions.minimumMajor <= 0 || versions.minimumMinor < 0)
        throw std::runtime_error(
            "Invalid macOS version numbers in ProjectInfo::minMacOSVersion. Major version must "
            "be positive, minor version must be non-negative.");
}

void readRunning(const juce::String& operatingSystemName, MacOSVersions& versions)
{
    // A name without a dot keeps the default running version, 10.0.
    if (!operatingSystemName.containsChar('.'))
        return;

    // "Mac OSX 10.15.7" splits into Mac, OSX, 10, 15 and 7, and the first positive token, 10,
    // becomes the major, with 15 as the minor.
    const auto parts = tokens(operatingSystemName, " .");

    if (parts.size() < 2)
        return;

    for (int i = 0; i < parts.size(); ++i)
    {
        const int major = toInt(parts[i]);

        if (major > 0)
        {
            const int minor = i + 1 < parts.size() ? toInt(parts[i + 1]) : 0;
            versions.runningMajor = major;
            // A negative or missing minor becomes 0.
            versions.runningMinor = minor > 0 ? minor : 0;
            return;
        }
    }
}
} // namespace

bool MacOSVersions::isCompatible() const
{
    // For example, a minimum of 10.13 passes on 11.0 because 11 > 10, and fails on 10.12.
    return runningMajor > minimumMajor || (runningMajor == minimumMajor && runningMinor >= minimumMinor);
}

MacOSVersions readMacOSVersions(const juce::String& minimumVersion, const juce::String& operatingSystemName)
{
    MacOSVersions versions;
    readMinimum(minimumVersion, versions);
    readRunning(operatingSystemName, versions);
    return versions;
}

juce::String compatibilityErrorTitle()
{
    return juce::String(ProjectInfo::projectName) + " - Compatibility Error";
}

juce::String compatibilityErrorMessage(const MacOSVersions& versions)
{
    return "This plugin requires macOS " + juce::String(versions.minimumMajor) + "." +
           juce::String(versions.minimumMinor) + "." + juce::String(versions.minimumPatch) +
           " or later.\n\nYour current macOS version appears to be " + juce::String(versions.runningMajor) +
           "." + juce::String(versions.runningMinor) + ".\n\nPlease update your macOS.";
}
