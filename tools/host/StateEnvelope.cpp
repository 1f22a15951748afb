/*
 * Replaces or extracts the plug-in's own state block inside a host's saved state, chosen by format
 * name. "VST3" goes through JUCE's binary XML and its IComponent element, and any other name is
 * treated as LV2 text. In LV2 text the block is the quoted base64 string after the first
 * StateString property. splitLv2 cuts the text around it, so the same split serves both reading
 * and replacing. When the envelope cannot be found, the result is an empty block.
 */
#include "StateEnvelope.h"

namespace
{
const char* const vst3ComponentState = "IComponent";
const char* const lv2StateProperty = ":StateString> \"";

juce::MemoryBlock vst3WithPluginBlock(const juce::MemoryBlock& hostState,
                                      const juce::MemoryBlock& pluginBlock)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), (int)hostState.getSize());
    if (xml == nullptr || xml->getChildByName(vst3ComponentState) == nullptr)
        return {};

    auto* component = xml->getChildByName(vst3ComponentState);
    // The element's existing text is removed so that it carries only the new base64 block.
    component->deleteAllTextElements();
    component->addTextElement(pluginBlock.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary(*xml, result);
    return result;
}

juce::MemoryBlock vst3PluginBlock(const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock result;
    const auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), (int)hostState.getSize());
    if (xml != nullptr)
        if (const auto* component = xml->getChildByName(vst3ComponentState))
            result.fromBase64Encoding(component->getAllSubText());
    return result;
}

/** The LV2 state text split around the quoted plug-in block. */
bool splitLv2(const juce::MemoryBlock& hostState, juce::String& before, juce::String& block,
              juce::String& after)
{
    const auto text = hostState.toString();
    const int start = text.indexOf(lv2StateProperty);
    if (start < 0)
        return false;

    // The block starts just past the opening quote and ends at the next quote, so `before` ends
    // with the opening quote and `after` begins with the closing one.
    const int blockStart = start + (int)std::strlen(lv2StateProperty);
    const int blockEnd = text.indexOfChar(blockStart, '"');
    if (blockEnd < 0)
        return false;

    before = text.substring(0, blockStart);
    block = text.substring(blockStart, blockEnd);
    after = text.substring(blockEnd);
    return true;
}
} // namespace

namespace StateEnvelope
{
juce::MemoryBlock withPluginBlock(const juce::String& formatName, const juce::MemoryBlock& hostState,
                                  const juce::MemoryBlock& pluginBlock)
{
    // Any name other than "VST3" is handled as LV2.
    if (formatName == "VST3")
        return vst3WithPluginBlock(hostState, pluginBlock);

    juce::String before, block, after;
    if (!splitLv2(hostState, before, block, after))
        return {};

    const auto text = before + pluginBlock.toBase64Encoding() + after;
    // Built from the UTF-8 bytes without a terminating zero.
    return {text.toRawUTF8(), text.getNumBytesAsUTF8()};
}

juce::MemoryBlock pluginBlock(const juce::String& formatName, const juce::MemoryBlock& hostState)
{
    if (formatName == "VST3")
        return vst3PluginBlock(hostState);

    juce::String before, block, after;
    juce::MemoryBlock result;
    if (splitLv2(hostState, before, block, after))
        result.fromBase64Encoding(block);
    return result;
}
} // namespace StateEnvelope
