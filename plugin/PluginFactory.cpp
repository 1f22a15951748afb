/*
 * The host's entry point. On a compatible system it builds the real Processor and offers it to
 * ProcessorCapture. Otherwise it posts the compatibility warning and returns the inert
 * NullProcessor.
 */
#include "plugin/NullProcessor.h"
#include "plugin/OSCompatibility.h"
#include "plugin/Processor.h"
#include "plugin/lv2/ProcessorCapture.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    MacOSVersions versions;

    if (isOSVersionCompatible(&versions))
    {
        auto* processor = new Processor();
        ProcessorCapture::offer(*processor);
        return processor;
    }

    // versions is filled by the check above and names both the minimum and the running version.
    showCompatibilityError(versions.minimumMajor, versions.minimumMinor, versions.minimumPatch,
                           versions.runningMajor, versions.runningMinor);
    return new NullProcessor();
}
