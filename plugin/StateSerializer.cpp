#include "plugin/StateSerializer.h"

#include "core/ParameterTable.h"
#include "plugin/StateTextValidator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace
{
const juce::Identifier parameterType("PARAM");
const juce::Identifier idProperty("id");
const juce::Identifier valueProperty("value");
constexpr juce::uint32 blockMagic = 0x21324356;
constexpr int headerBytes = 8;

/**
    The text of a block: its length field must leave room for the terminating zero inside the block,
    and the text ends at the first zero.
*/
std::optional<std::string_view> textOfBlock(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerBytes)
        return std::nullopt;

    const auto* bytes = static_cast<const char*>(data);
    const auto length = (int)juce::ByteOrder::littleEndianInt(bytes + 4);
    if (juce::ByteOrder::littleEndianInt(bytes) != blockMagic || length <= 0 ||
        length > sizeInBytes - headerBytes - 1 || bytes[headerBytes + length] != 0)
        return std::nullopt;

    return std::string_view(bytes + headerBytes, std::strlen(bytes + headerBytes));
}

std::unique_ptr<juce::XmlElement> parseBlock(const void* data, int sizeInBytes)
{
    const auto text = textOfBlock(data, sizeInBytes);
    if (!text || !StateTextValidator::isAcceptable(*text))
        return nullptr;
    return juce::parseXML(juce::String::fromUTF8(text->data(), (int)text->size()));
}

/**
    A number read as JUCE reads one from text (leading spaces, a sign, trailing text and no digits at
    all, which reads as 0), but free of its integer overflow on exponents of many digits: numbers past
    the range of double become infinite or zero.
*/
double readNumber(const juce::String& text)
{
    const auto utf8 = text.trimStart().toStdString();
    const bool plus = !utf8.empty() && utf8[0] == '+';
    const char* const begin = utf8.data() + (plus ? 1 : 0);
    const char* const end = utf8.data() + utf8.size();

    double value = 0.0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error == std::errc::invalid_argument)
        return 0.0;
    if (error != std::errc::result_out_of_range)
        return value;

    const auto number = std::string_view(begin, (size_t)(stop - begin));
    const bool tiny =
        number.find("e-") != std::string_view::npos || number.find("E-") != std::string_view::npos;
    const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    return number.front() == '-' ? -magnitude : magnitude;
}

/** The last value saved for a parameter, clamped to its range; none when absent or not a number. */
std::optional<double> savedValue(const juce::XmlElement& parameterXml,
                                 const juce::RangedAudioParameter& parameter)
{
    const juce::XmlElement* saved = nullptr;
    for (const auto* child : parameterXml.getChildIterator())
        if (child->getStringAttribute(idProperty) == parameter.getParameterID())
            saved = child;

    if (saved == nullptr || !saved->hasAttribute(valueProperty))
        return std::nullopt;

    const double value = readNumber(saved->getStringAttribute(valueProperty));
    if (std::isnan(value))
        return std::nullopt;

    const auto& range = parameter.getNormalisableRange();
    return juce::jlimit((double)range.start, (double)range.end, value);
}

/** The plug-in's parameters in the order of their IDs, the order in which a fresh tree saves them. */
std::vector<const juce::RangedAudioParameter*> parametersById(const juce::AudioProcessor& processor)
{
    std::vector<const juce::RangedAudioParameter*> result;
    for (const auto* each : processor.getParameters())
        if (const auto* parameter = dynamic_cast<const juce::RangedAudioParameter*>(each))
            result.push_back(parameter);

    std::sort(result.begin(), result.end(),
              [](const auto* a, const auto* b) { return a->getParameterID() < b->getParameterID(); });
    return result;
}

/**
    A parameter tree holding every parameter the plug-in has, each with its saved value or its default,
    and nothing else of the saved element.
*/
juce::ValueTree knownParameters(juce::AudioProcessorValueTreeState& parameters,
                                const juce::XmlElement& parameterXml)
{
    juce::ValueTree tree(parameterXml.getTagName());
    for (const auto* parameter : parametersById(parameters.processor))
    {
        const auto defaultValue = parameter->convertFrom0to1(parameter->getDefaultValue());
        const auto value = savedValue(parameterXml, *parameter).value_or(defaultValue);
        tree.appendChild(juce::ValueTree(parameterType,
                                         {{idProperty, parameter->getParameterID()}, {valueProperty, value}}),
                         nullptr);
    }
    return tree;
}
/**
    The tree with every value its parameter can hold, as the steps read it: while a host sets values
    from several threads, the tree may briefly keep one its parameter never kept.
*/
juce::ValueTree withValuesInBounds(juce::ValueTree tree)
{
    for (auto child : tree)
    {
        const auto id = child.getProperty(idProperty).toString();
        if (const auto* entry = ParameterTable::find(id.toRawUTF8()))
        {
            const auto saved = (float)(double)child.getProperty(valueProperty);
            const auto kept = ParameterTable::boundsOf(*entry).keep(saved);
            if (!(kept == saved))
                child.setProperty(valueProperty, kept, nullptr);
        }
    }
    return tree;
}
} // namespace

void StateSerializer::write(juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destination)
{
    auto internalState = std::make_unique<juce::XmlElement>("InternalState");
    auto parameterXml = withValuesInBounds(parameters.copyState()).createXml();

    juce::XmlElement root("State");
    if (parameterXml != nullptr)
        root.addChildElement(parameterXml.release());
    root.addChildElement(internalState.release());

    juce::AudioProcessor::copyXmlToBinary(root, destination);
}

bool StateSerializer::read(juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes)
{
    const auto root = parseBlock(data, sizeInBytes);

    if (root == nullptr)
    {
        juce::Logger::outputDebugString("Failed to decode XML from state data");
        return false;
    }

    const auto treeType = parameters.state.getType().toString();
    const auto* parameterXml = root->getChildByName(treeType);

    if (parameterXml == nullptr)
    {
        juce::Logger::outputDebugString("Failed to find app params XML element: " + treeType);
        return false;
    }

    parameters.replaceState(knownParameters(parameters, *parameterXml));
    return true;
}
