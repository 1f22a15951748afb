/*
 * Checks the running macOS version against the project minimum and can post an asynchronous
 * warning when it is too old. On other systems the check always passes.
 */
#include "plugin/OSCompatibility.h"

#include "core/ProjectInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

bool isOSVersionCompatible(MacOSVersions* versionsRead)
{
#if JUCE_MAC
    const auto versions =
        readMacOSVersions(ProjectInfo::minMacOSVersion, juce::SystemStats::getOperatingSystemName());

    // The out-parameter is optional and is filled only on macOS; elsewhere it is left as the
    // caller had it.
    if (versionsRead != nullptr)
        *versionsRead = versions;

    return versions.isCompatible();
#else
    juce::ignoreUnused(versionsRead);
    return true;
#endif
}

void showCompatibilityError(int minimumMajor, int minimumMinor, int minimumPatch, int runningMajor,
                            int runningMinor)
{
    // The separate numbers are packed back into a MacOSVersions, the form the message builder
    // takes.
    MacOSVersions versions;
    versions.minimumMajor = minimumMajor;
    versions.minimumMinor = minimumMinor;
    versions.minimumPatch = minimumPatch;
    versions.runningMajor = runningMajor;
    versions.runningMinor = runningMinor;

    // The box is posted with no callback, so this call returns before the user sees it.
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, compatibilityErrorTitle(),
                                           compatibilityErrorMessage(versions), "OK", nullptr, nullptr);
}
