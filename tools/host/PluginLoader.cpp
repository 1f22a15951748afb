/*
 * Finds one plug-in in a .vst3 or .lv2 bundle and opens instances of it through JUCE's format
 * manager. The constructor checks that the bundle is a folder and registers the one format that
 * matches its extension. It keeps the first description that format reports; any failure becomes
 * the error text and leaves the description unset. open creates each instance from that stored
 * description, so it only makes sense once the constructor has left the error empty.
 */
#include "PluginLoader.h"

PluginLoader::PluginLoader(const juce::File& bundle, juce::String& error)
    : bundleFolder(bundle)
{
    if (!bundle.isDirectory())
    {
        error = "no plug-in bundle at " + bundle.getFullPathName();
        return;
    }

    if (bundle.hasFileExtension("vst3"))
        error = describeVst3();
    else if (bundle.hasFileExtension("lv2"))
        error = describeLv2();
    else
        error = "not a .vst3 or .lv2 bundle: " + bundle.getFullPathName();
}

juce::String PluginLoader::describeVst3()
{
    // The format manager takes ownership of the format; the raw pointer stays valid because
    // `formats` lives as long as this loader.
    auto* format = new juce::VST3PluginFormat();
    formats.addFormat(format);

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile(found, bundleFolder.getFullPathName());

    if (found.isEmpty())
        return "the VST3 format finds no plug-in in " + bundleFolder.getFullPathName();

    // Only the first type found is kept when the bundle describes several.
    description = *found.getFirst();
    return {};
}

// JUCE's LV2 host reads only the folders it is told to search (never LV2_PATH): search the bundle's
// parent folder, then pick the plug-in by the URI that the bundle's manifest declares.
juce::String PluginLoader::describeLv2()
{
    auto* format = new juce::LV2PluginFormat();
    formats.addFormat(format);

    const auto uri = lv2UriIn(bundleFolder);
    if (uri.isEmpty())
        return "no plug-in URI in " + bundleFolder.getChildFile("manifest.ttl").getFullPathName();

    // Searching the parent folder also finds sibling bundles, so the check below confirms that the
    // URI this bundle declares is among them.
    const auto uris = format->searchPathsForPlugins(
        juce::FileSearchPath(bundleFolder.getParentDirectory().getFullPathName()), false, false);
    if (!uris.contains(uri))
        return "the LV2 format does not find " + uri + " in " +
               bundleFolder.getParentDirectory().getFullPathName();

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile(found, uri);

    if (found.isEmpty())
        return "the LV2 format cannot describe " + uri;

    description = *found.getFirst();
    return {};
}

juce::String PluginLoader::lv2UriIn(const juce::File& bundle)
{
    // The manifest names the plug-in as the subject of "a lv2:Plugin".
    juce::StringArray lines;
    lines.addLines(bundle.getChildFile("manifest.ttl").loadFileAsString());

    // The loop stops one line short of the end because a match needs the following line: a line
    // "<some-uri>" followed by "    a lv2:Plugin ;" yields "some-uri".
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].trim().startsWithChar('<') && lines[i + 1].contains("a lv2:Plugin"))
            return lines[i]
                .trim()
                .fromFirstOccurrenceOf("<", false, false)
                .upToFirstOccurrenceOf(">", false, false);

    return {};
}

std::unique_ptr<juce::AudioPluginInstance> PluginLoader::open(double sampleRate, int blockSize,
                                                              juce::String& error)
{
    // Cleared first so that a success carries no message left over from an earlier call.
    error.clear();
    return formats.createPluginInstance(description, sampleRate, blockSize, error);
}
