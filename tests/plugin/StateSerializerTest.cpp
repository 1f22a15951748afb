/*
 * Tests saving and restoring the processor state through getStateInformation and
 * setStateInformation. The block holds four magic bytes, a 32-bit little-endian length, the XML
 * text and a terminating zero. The helpers build such blocks from text, with a chosen length
 * field, without the terminator, or from raw bytes. restore captures stderr, so each case can
 * check which error, if any, was logged. The tests cover the exact byte layout, round trips,
 * rejection that leaves parameters untouched, tolerated variants, defaults for missing values,
 * dropping of unknown content, and clamping of non-finite numbers.
 */
#include "helpers/ProcessorParameters.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

/** A state block in the host format around the given XML text. */
juce::MemoryBlock blockFromText(const std::string& text, int lengthField)
{
    // The block is 4 magic bytes, 4 length bytes, the text and one zero, so the text "abc" gives
    // 12 bytes. The length field is separate from text.size() so that it can disagree with it; -5
    // cast to uint32 becomes 4294967291.
    juce::MemoryBlock block;
    block.append("VC2!", 4);
    // swapIfBigEndian stores the length little-endian on any host.
    const auto length = juce::ByteOrder::swapIfBigEndian((juce::uint32)lengthField);
    block.append(&length, 4);
    block.append(text.data(), text.size());
    block.append("", 1);
    return block;
}

juce::MemoryBlock blockFromText(const std::string& text)
{
    return blockFromText(text, (int)text.size());
}

std::string textOf(const juce::MemoryBlock& block)
{
    // This skips the 8 header bytes and drops the trailing zero, so the block must be at least 9
    // bytes.
    return std::string(static_cast<const char*>(block.getData()) + 8, block.getSize() - 9);
}

/** The bytes of a literal as they stand, without an added terminator. */
template <size_t size>
juce::MemoryBlock rawBlock(const char (&bytes)[size])
{
    // size - 1 drops the literal's implicit zero, so the block ends at the last byte written.
    return juce::MemoryBlock(bytes, size - 1);
}

juce::MemoryBlock blockWithoutTerminator(const std::string& text)
{
    auto block = blockFromText(text);
    // Only the single trailing zero is removed; the length field still counts the whole text.
    block.setSize(block.getSize() - 1);
    return block;
}

std::string withBellGain(const std::string& value)
{
    return "<State><AppParams><PARAM id=\"bellGain\" value=\"" + value + "\"/></AppParams></State>";
}

/** A state whose parameter element holds `depth` nested elements. */
std::string nested(int depth)
{
    // A depth of d gives d opening tags followed by d closing tags inside AppParams.
    std::string text = "<State><AppParams>";
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text + "</AppParams></State>";
}

std::string manyAttributes(int count)
{
    // A valid bellGain element is followed by count empty attributes named a0, a1 and so on.
    std::string text = "<State><AppParams><PARAM id=\"bellGain\" value=\"3.0\"";
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"\"";
    return text + "/></AppParams></State>";
}

/** Restores a block into a processor whose bell gain was moved away from its default, returning the log. */
std::string restore(Processor& processor, const juce::MemoryBlock& block)
{
    testing::internal::CaptureStderr();
    processor.setStateInformation(block.getData(), (int)block.getSize());
    return testing::internal::GetCapturedStderr();
}
} // namespace

TEST(StateSerializerTest, WritesTheBinaryXmlBlock)
{
    Processor processor;
    juce::MemoryBlock block;
    // The prefilled bytes must be replaced, not appended to, or the magic check below would see
    // them.
    block.append("stale content", 13);
    processor.getStateInformation(block);

    const auto* bytes = static_cast<const unsigned char*>(block.getData());
    ASSERT_GT(block.getSize(), 9u);
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 4),
              (std::vector<unsigned char>{0x56, 0x43, 0x32, 0x21}));
    // The length field counts only the text, not the 8 header bytes or the terminator.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), block.getSize() - 9);
    EXPECT_EQ(bytes[block.getSize() - 1], 0);

    const auto text = textOf(block);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <State><AppParams", 0), 0u) << text;
    // The default bell gain is written with one decimal.
    EXPECT_NE(text.find("<PARAM id=\"bellGain\" value=\"0.0\"/>"), std::string::npos) << text;
    // "<InternalState/>" is 16 characters and "</State>" is 8, giving the 24 checked.
    EXPECT_EQ(text.substr(text.size() - 24), "<InternalState/></State>");
    EXPECT_EQ(text.find('\n'), std::string::npos) << "one line";
}

TEST(StateSerializerTest, RoundTripRestoresEveryParameter)
{
    Processor source;
    const std::pair<const char*, float> values[] = {
        {"lowCutFrequency", 120.0f},
        {"lowCutSlope", 2.0f},
        {"bellFrequency", 3200.0f},
        {"bellGain", -4.5f},
        {"bellQ", 1.6f},
        {"highShelfFrequency", 12000.0f},
        {"highShelfGain", 2.5f},
        {"compressorThreshold", -22.3f},
        {"compressorOutputGain", 7.0f},
        {"isolateDeEssed", 1.0f},
        {"deEsserLeftCrossover", 6100.0f},
        {"deEsserRightCrossover", 12500.0f},
        {"deEsserReduction", 0.2f},
        {"dspOrderSelector", 2.0f},
        {"analogEnabled", 1.0f},
        {"outputLevel", -1.5f},
    };
    for (const auto& [id, value] : values)
        setParameter(source, id, value);

    juce::MemoryBlock block;
    source.getStateInformation(block);

    Processor restored;
    EXPECT_EQ(restore(restored, block), "");
    for (const auto& [id, value] : values)
        EXPECT_NEAR(getParameter(restored, id), value, 1e-4f) << id;

    juce::MemoryBlock again;
    restored.getStateInformation(again);
    // Only the text is compared; the equal lengths then make the headers equal too.
    EXPECT_EQ(textOf(again), textOf(block)) << "saving the restored state gives the same bytes";
}

TEST(StateSerializerTest, RejectsBrokenBlocksAndChangesNothing)
{
    const std::string valid = "<State><AppParams><PARAM id=\"bellGain\" value=\"3.0\"/></AppParams></State>";
    const std::string decodeFailure = "Failed to decode XML from state data\n";
    const std::string missingParams = "Failed to find app params XML element: AppParams\n";

    juce::MemoryBlock eightBytes;
    // Eight bytes form a header with no text and no terminator.
    eightBytes.append("VC2!\0\0\0\0", 8);
    auto badMagic = blockFromText(valid);
    static_cast<char*>(badMagic.getData())[0] = 'X';
    auto embeddedZero = blockFromText(valid);
    // Offset 8 + 20 puts a zero at the 21st text byte, inside the valid XML.
    static_cast<char*>(embeddedZero.getData())[8 + 20] = 0;

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
        std::string log;
    };
    // The last two cases decode, but no AppParams element sits under the root, so they log a
    // different line.
    const Case cases[] = {
        {"exactly 8 bytes", eightBytes, decodeFailure},
        {"9 bytes with length 0", blockFromText("", 0), decodeFailure},
        {"wrong magic", badMagic, decodeFailure},
        {"length field 0", blockFromText(valid, 0), decodeFailure},
        {"negative length", blockFromText(valid, -5), decodeFailure},
        {"zero inside the text", embeddedZero, decodeFailure},
        {"not XML", blockFromText("hello"), decodeFailure},
        {"a length that claims more than the block holds", blockFromText(valid, 100000), decodeFailure},
        {"no terminating zero", blockWithoutTerminator(valid), decodeFailure},
        {"a UTF-8 lead byte at the end, length past the block", rawBlock("VC2!\x18\x03\0\0<a>\xe6"),
         decodeFailure},
        {"a processing instruction followed by text",
         rawBlock("VC2!475\"<e><?"
                  "?>4"),
         decodeFailure},
        {"a processing instruction inside the document",
         blockFromText("<e><?"
                       "?>4</e>"),
         decodeFailure},
        {"a value with invalid UTF-8", blockFromText(withBellGain("3\xb0.0")), decodeFailure},
        {"nesting far deeper than a state", blockFromText(nested(100000)), decodeFailure},
        {"a huge number of attributes", blockFromText(manyAttributes(200000)), decodeFailure},
        {"no parameter element", blockFromText("<State><InternalState/></State>"), missingParams},
        {"parameters at the root",
         blockFromText("<AppParams><PARAM id=\"bellGain\" value=\"3.0\"/></AppParams>"), missingParams},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Processor processor;
        // Moving bell gain to -2 first makes any partial restore visible in the check that
        // follows.
        setParameter(processor, "bellGain", -2.0f);
        EXPECT_EQ(restore(processor, c.block), c.log);
        EXPECT_FLOAT_EQ(getParameter(processor, "bellGain"), -2.0f);
    }
}

TEST(StateSerializerTest, AcceptsWhatTheFormatAllows)
{
    const std::string params = "<PARAM id=\"bellGain\" value=\"3.0\"/>";
    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };
    // The root tag's name is not checked; only its AppParams child is read.
    const std::string otherRoot = "<Whatever><AppParams>" + params + "</AppParams></Whatever>";
    const Case cases[] = {
        {"another root tag", blockFromText(otherRoot)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Processor processor;
        EXPECT_EQ(restore(processor, c.block), "");
        EXPECT_FLOAT_EQ(getParameter(processor, "bellGain"), 3.0f);
    }
}

TEST(StateSerializerTest, MissingParametersTakeTheirDefaults)
{
    Processor processor;
    setParameter(processor, "bellGain", -2.0f);
    setParameter(processor, "outputLevel", 4.0f);

    restore(processor,
            blockFromText("<State><AppParams><PARAM id=\"bellGain\" value=\"3.0\"/></AppParams></State>"));
    EXPECT_FLOAT_EQ(getParameter(processor, "bellGain"), 3.0f);
    // outputLevel is absent from the block, so it returns to its default 0.0 rather than keeping
    // 4.0.
    EXPECT_FLOAT_EQ(getParameter(processor, "outputLevel"), 0.0f);
}

TEST(StateSerializerTest, LowerCaseParameterElementIsAcceptedAndKept)
{
    Processor processor;
    EXPECT_EQ(restore(processor,
                      blockFromText(
                          "<State><appparams><PARAM id=\"bellGain\" value=\"3.0\"/></appparams></State>")),
              "");
    EXPECT_FLOAT_EQ(getParameter(processor, "bellGain"), 3.0f);

    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    // The lower-case element name is written back as it was read.
    EXPECT_NE(textOf(saved).find("<State><appparams>"), std::string::npos) << textOf(saved);
}

TEST(StateSerializerTest, OnlyTheParametersThePluginHasAreKept)
{
    Processor processor;
    // Unknown elements, an extra attribute, a child element, an unknown id and a text node are all
    // present; none may reappear in the saved text.
    restore(processor, blockFromText("<State><AppParams><junk><deeper/></junk>"
                                     "<PARAM id=\"bellGain\" value=\"3.0\" extra=\"x\"><child/></PARAM>"
                                     "<PARAM id=\"unknown\" value=\"1.0\"/>text</AppParams></State>"));
    EXPECT_FLOAT_EQ(getParameter(processor, "bellGain"), 3.0f);

    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    const auto text = textOf(saved);
    for (const auto* junk : {"junk", "deeper", "extra", "child", "unknown", "text"})
        EXPECT_EQ(text.find(junk), std::string::npos) << junk << " is written back: " << text;
}

TEST(StateSerializerTest, NonFiniteValuesNeverReachAParameter)
{
    // A temporary processor is used only to count the parameters.
    const int count = Processor().getParameters().size();
    for (int index = 0; index < count; ++index)
    {
        Processor processor;
        // Each parameter must be ranged, since its id and range are read from it.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(processor.getParameters()[index]);
        ASSERT_NE(parameter, nullptr);
        const auto id = parameter->getParameterID().toStdString();
        const auto& range = parameter->getNormalisableRange();
        const float initial = getParameter(processor, id.c_str());
        SCOPED_TRACE(id);

        // NaN keeps the initial value. Infinities and overflowing numbers clamp to the range end
        // of matching sign. The tiny negative underflows to 0, which is then limited into the
        // range.
        const std::pair<const char*, float> cases[] = {
            {"nan", initial},
            {"-NaN", initial},
            {"inf", range.end},
            {"-inf", range.start},
            {"1e39", range.end},
            {"1e400", range.end},
            {"-1e400", range.start},
            {"2.2E99923706055", range.end},
            {"-2.2e-99923706055", juce::jlimit(range.start, range.end, 0.0f)},
        };
        for (const auto& [value, expected] : cases)
        {
            // Resetting to the initial value before each case keeps the cases independent.
            setParameter(processor, id.c_str(), initial);
            EXPECT_EQ(restore(processor, blockFromText("<State><AppParams><PARAM id=\"" + id + "\" value=\"" +
                                                       value + "\"/></AppParams></State>")),
                      "");
            EXPECT_FLOAT_EQ(getParameter(processor, id.c_str()), expected) << value;

            juce::MemoryBlock saved;
            processor.getStateInformation(saved);
            const juce::String text(textOf(saved));
            // The check is case-insensitive, so "NaN", "Inf" and their signed forms written after
            // an attribute's opening quote all fail.
            for (const auto* written : {"=\"nan", "=\"-nan", "=\"inf", "=\"-inf"})
                EXPECT_FALSE(text.containsIgnoreCase(written)) << value << " saved as " << text;
        }
    }
}

TEST(StateSerializerTest, LoadSaveLoadGivesTheSameValues)
{
    // The first load may read these strings in any way, but the second load must give identical
    // normalised values, and saving again must give the same text.
    for (const char* value : {"3200.0", " 3200", "3200abc", "+3.2e3", "32e2.5", "0x10", "", "1e-300", "-0"})
    {
        SCOPED_TRACE(std::string("value \"") + value + "\"");
        Processor first;
        restore(first, blockFromText("<State><AppParams><PARAM id=\"bellFrequency\" value=\"" +
                                     std::string(value) + "\"/></AppParams></State>"));
        juce::MemoryBlock saved;
        first.getStateInformation(saved);

        Processor second;
        EXPECT_EQ(restore(second, saved), "");
        for (auto* parameter : first.getParameters())
            EXPECT_EQ(parameter->getValue(),
                      second.getParameters()[parameter->getParameterIndex()]->getValue());

        juce::MemoryBlock savedAgain;
        second.getStateInformation(savedAgain);
        EXPECT_EQ(textOf(savedAgain), textOf(saved));
    }
}
