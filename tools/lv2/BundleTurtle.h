#pragma once

#include <string>

/**
    Corrections to the Turtle files JUCE's LV2 wrapper writes into the bundle: the parameters described
    from the parameter table as input control ports (ranges, defaults and scale points in real units,
    units, port properties) in place of JUCE's LV2 properties, a plug-in class,
    and statements the LV2 schemas reject removed or completed. Each correction applied to its own
    output changes nothing; text that matches neither what JUCE writes nor the corrected form throws
    std::runtime_error, so a change in JUCE's output stops the build instead of passing unnoticed.
*/
namespace BundleTurtle
{
/** dsp.ttl: the plug-in with its ports. */
std::string correctedDsp(std::string text);

/** ui.ttl: the editor's features and interfaces. */
std::string correctedUi(std::string text);

/** manifest.ttl: adds the definition of the property the wrapper's program presets use. */
std::string correctedManifest(std::string text, const std::string& pluginUri);
} // namespace BundleTurtle
