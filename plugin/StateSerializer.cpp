#include "plugin/StateSerializer.h"

void StateSerializer::write(juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destination)
{
    auto internalState = std::make_unique<juce::XmlElement>("InternalState");
    auto parameterXml = parameters.copyState().createXml();

    juce::XmlElement root("State");
    if (parameterXml != nullptr)
        root.addChildElement(parameterXml.release());
    root.addChildElement(internalState.release());

    juce::AudioProcessor::copyXmlToBinary(root, destination);
}

void StateSerializer::read(juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes)
{
    const auto root = juce::AudioProcessor::getXmlFromBinary(data, sizeInBytes);

    if (root == nullptr)
    {
        juce::Logger::outputDebugString("Failed to decode XML from state data");
        return;
    }

    const auto treeType = parameters.state.getType().toString();
    const auto* parameterXml = root->getChildByName(treeType);

    if (parameterXml == nullptr)
    {
        juce::Logger::outputDebugString("Failed to find app params XML element: " + treeType);
        return;
    }

    parameters.replaceState(juce::ValueTree::fromXml(*parameterXml));
}
