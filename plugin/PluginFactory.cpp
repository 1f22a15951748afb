#include "plugin/NullProcessor.h"
#include "plugin/OSCompatibility.h"
#include "plugin/Processor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    MacOSVersions versions;

    if (isOSVersionCompatible(&versions))
        return new Processor();

    showCompatibilityError(versions.minimumMajor, versions.minimumMinor, versions.minimumPatch,
                           versions.runningMajor, versions.runningMinor);
    return new NullProcessor();
}
