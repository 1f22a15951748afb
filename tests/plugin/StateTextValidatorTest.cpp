/*
 * Checks that StateTextValidator::isAcceptable accepts ordinary state documents and refuses inputs
 * the parser cannot handle. Small builders make texts that sit exactly at each published limit or
 * one step past it. For each limit, the value at the limit must pass and the value one past it
 * must fail. The limits are size, nesting depth, element count and attributes per element.
 */
#include "plugin/StateTextValidator.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Opens `depth` elements and then closes them in reverse order, so the nesting depth is exactly
// `depth`. For example, 2 gives "<a><a></a></a>".
std::string nestedElements(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// Builds one root holding count − 1 empty children, so the text has exactly `count` elements. For
// example, 3 gives "<a><b/><b/></a>", and any count up to 1 gives a lone root.
std::string siblingElements(int count)
{
    std::string text = "<a>";
    for (int i = 1; i < count; ++i)
        text += "<b/>";
    return text + "</a>";
}

// Gives one element `count` attributes with empty values, named n0 upward. For example, 2 gives
// `<a n0="" n1=""/>`.
std::string elementWithAttributes(int count)
{
    std::string text = "<a";
    for (int i = 0; i < count; ++i)
        text += " n" + std::to_string(i) + "=\"\"";
    return text + "/>";
}

// The 3 bytes of "<a>" and the 4 of "</a>" leave size − 7 spaces, so the result is exactly `size`
// bytes long. For example, 10 gives three spaces. A size below 7 would wrap the unsigned
// subtraction.
std::string paddedTo(std::size_t size)
{
    return "<a>" + std::string(size - 7, ' ') + "</a>";
}
} // namespace

TEST(StateTextValidatorTest, AcceptsWhatStatesHold)
{
    // Covers the shapes a saved state takes: an XML declaration, padding whitespace, the five
    // predefined entities, decimal and hex character references, and multi-byte UTF-8 inside an
    // attribute.
    const char* const cases[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <State><AppParams><PARAM id=\"bellGain\" value=\"-4.5\"/>"
        "</AppParams><InternalState/></State>",
        "<State/>",
        " \r\n\t<State >text <a  x = 'single' y=\"&amp;&quot;&apos;&lt;&gt;\"/> &#65;&#x1F600; </State >\n",
        "<a v=\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x9a > \"/>",
    };
    for (const auto* text : cases)
        EXPECT_TRUE(StateTextValidator::isAcceptable(text)) << text;
}

TEST(StateTextValidatorTest, RefusesWhatTheParserMishandles)
{
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"declaration alone", "<?xml version=\"1.0\"?>"},
        {"text alone", "hello"},
        {"processing instruction inside", "<e><?"
                                          "?>4</e>"},
        {"processing instruction before the root", "<?php ?><e/>"},
        {"comment", "<e><!-- c --></e>"},
        {"CDATA", "<e><![CDATA[x]]></e>"},
        {"document type", "<!DOCTYPE e [<!ENTITY x \"y\">]><e>&x;</e>"},
        {"unclosed", "<e><f/>"},
        {"mismatched closing tag", "<e></f>"},
        {"two roots", "<e/><f/>"},
        {"text after the root", "<e/>x"},
        {"unquoted attribute", "<e a=1/>"},
        {"attribute without a value", "<e a/>"},
        {"attributes without a space between", "<e a=\"1\"b=\"2\"/>"},
        {"unterminated attribute", "<e a=\"1/>"},
        {"less-than in an attribute", "<e a=\"<\"/>"},
        {"unknown entity", "<e>&nbsp;</e>"},
        {"entity without semicolon", "<e>&amp</e>"},
        {"numeric reference to zero", "<e>&#0;</e>"},
        {"numeric reference to a surrogate", "<e>&#xD800;</e>"},
        {"numeric reference past Unicode", "<e>&#x110000;</e>"},
        {"numeric reference without digits", "<e a=\"&#;\"/>"},
        {"numeric reference at the end", "<e>&#x"},
        {"tag name starting with a digit", "<1e/>"},
        {"lone continuation byte", "<e>\x80</e>"},
        {"lead byte at the end", "<a>\xe6"},
        {"overlong encoding", "<e>\xc0\xaf</e>"},
        {"encoded surrogate", "<e>\xed\xa0\x80</e>"},
        {"code point past Unicode", "<e>\xf4\x90\x80\x80</e>"},
        {"invalid byte inside a number", "<e v=\"320\xb0.0\"/>"},
    };
    for (const auto& [what, text] : cases)
        EXPECT_FALSE(StateTextValidator::isAcceptable(text)) << what;
}

TEST(StateTextValidatorTest, BoundsSizeDepthElementsAndAttributes)
{
    using V = StateTextValidator;
    // Each pair holds a text exactly at one limit and a text one past it, both built from the
    // validator's own constants. That way the test follows the limits if they change.
    const std::pair<std::string, std::string> atAndPastEachBound[] = {
        {paddedTo(V::maxTextBytes), paddedTo(V::maxTextBytes + 1)},
        {nestedElements(V::maxDepth), nestedElements(V::maxDepth + 1)},
        {siblingElements(V::maxElements), siblingElements(V::maxElements + 1)},
        {elementWithAttributes(V::maxAttributesPerElement),
         elementWithAttributes(V::maxAttributesPerElement + 1)},
    };
    for (const auto& [at, past] : atAndPastEachBound)
    {
        // Only the first 60 characters go into a failure message, because these texts can be very
        // large.
        EXPECT_TRUE(V::isAcceptable(at)) << at.substr(0, 60);
        EXPECT_FALSE(V::isAcceptable(past)) << past.substr(0, 60);
    }
    // The depth here is far beyond maxDepth. The message records that refusal must come without
    // nesting calls that deep.
    EXPECT_FALSE(V::isAcceptable(nestedElements(100000))) << "refused without deep recursion";
}
