#pragma once

#include <cstddef>
#include <string_view>

/**
    Decides whether the text of a saved state is safe to hand to JUCE's XML parser.

    JUCE's parser trusts its input: invalid UTF-8 makes it read past the text, processing instructions
    inside the document can make it loop for ever, deep nesting overflows its stack and many attributes
    take minutes. A saved state is a small document of plain elements, so everything else is refused:
    the text must be valid UTF-8 made of an optional XML declaration and one root element holding
    elements, attributes, text and the five named or numeric character references, within the bounds
    below. Comments, CDATA, processing instructions and document types are refused.
*/
class StateTextValidator
{
public:
    static constexpr std::size_t maxTextBytes = 64 * 1024;
    static constexpr int maxDepth = 8;
    static constexpr int maxElements = 256;
    static constexpr int maxAttributesPerElement = 16;

    /** True when `text` (without a terminating zero) is a document the parser may read. */
    static bool isAcceptable(std::string_view text);

private:
    explicit StateTextValidator(std::string_view textToCheck)
        : text(textToCheck)
    {
    }

    bool document();
    bool declaration();
    bool element(int depth);
    bool attributes();
    bool quotedValue();
    bool content(int depth, std::string_view tag);
    bool character();
    bool reference();
    bool name(std::string_view& result);
    void skipSpace();
    bool accept(std::string_view token);
    bool atEnd() const { return position >= text.size(); }
    char peek() const { return atEnd() ? '\0' : text[position]; }

    std::string_view text;
    std::size_t position = 0;
    int elements = 0;
};
