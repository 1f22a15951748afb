/*
 * Opens one folder of recorded material and reads its "environment" facts once, turning each
 * plug-in bundle named there into a path mark. The other members read files, WAV audio, numbers in
 * text and numbered subfolders, all relative to that root.
 */
#include "Material.h"

#include "../Renderer.h"

Material::Material(const juce::File& folder)
    : root(folder)
    , environmentFacts(Facts::read(folder.getChildFile("environment")))
{
    // Wrapping the name in slashes means a library path matches only where the bundle is a whole
    // path component.
    for (const auto& bundle : environmentFacts.all("plugin-bundle"))
        marks.add("/" + bundle + "/");
}

bool Material::audio(const juce::String& path, juce::AudioBuffer<float>& buffer, double& sampleRate) const
{
    return file(path).existsAsFile() && Renderer::readStereo(file(path), buffer, sampleRate);
}

int Material::numberAfter(const juce::String& text, const juce::String& marker)
{
    if (!text.contains(marker))
        return -1;
    const auto rest = text.fromFirstOccurrenceOf(marker, false, false).trimStart();
    // A digit must follow the marker, after any spaces, or the result is -1.
    return rest.isNotEmpty() && juce::CharacterFunctions::isDigit(rest[0]) ? rest.getIntValue() : -1;
}

juce::StringArray Material::numbered(const juce::String& folder, const juce::String& prefix) const
{
    juce::StringArray found;
    // Stops at the first missing number, so with folders 1, 2 and 4 only 1 and 2 are found.
    for (int n = 1; file(folder + "/" + prefix + juce::String(n)).isDirectory(); ++n)
        found.add(folder + "/" + prefix + juce::String(n));
    return found;
}
