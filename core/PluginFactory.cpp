/*
 * Hands the host a working Processor when the OS version check passes; otherwise it shows the
 * required and running versions and returns a NullProcessor.
 */
#include "core/NullProcessor.h"
#include "core/OSCompatibility.h"
#include "core/Processor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    MacOSVersions versions;

    if (isOSVersionCompatible(&versions))
        return new Processor();

    showCompatibilityError(versions.minimumMajor, versions.minimumMinor, versions.minimumPatch,
                           versions.runningMajor, versions.runningMinor);
    return new NullProcessor();
}
