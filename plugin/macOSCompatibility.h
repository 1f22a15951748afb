#pragma once

#include <juce_core/juce_core.h>

/** The minimum and running macOS versions as the compatibility check reads them. */
struct MacOSVersions
{
    int minimumMajor = 0, minimumMinor = 0, minimumPatch = 0;
    int runningMajor = 10, runningMinor = 0;

    /** Major and minor are compared; patch levels are not. */
    bool isCompatible() const;
};

/**
    Reads the minimum version ("major.minor[.patch]") and the running version from an operating
    system name such as "Mac OSX 10.15.7". An unreadable running version counts as 10.0.
    Throws std::runtime_error when the minimum is malformed.
*/
MacOSVersions readMacOSVersions(const juce::String& minimumVersion, const juce::String& operatingSystemName);

/** The title of the alert shown on a system that is too old. */
juce::String compatibilityErrorTitle();

/** The message of that alert, naming both versions. */
juce::String compatibilityErrorMessage(const MacOSVersions& versions);
