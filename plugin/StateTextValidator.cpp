/*
 * Checks a state text in two passes: a byte-level UTF-8 scan, then a recursive-descent walk of a
 * small XML grammar. The walker's position only moves forward. Its element count grows across all
 * nesting levels, while depth is passed as an argument. Each step returns false at the first thing
 * it does not accept, and the object is then discarded. peek returns a zero byte past the end, so
 * every character test fails there rather than reading beyond the text.
 */
#include "plugin/StateTextValidator.h"

#include <cstdint>

namespace
{
bool isScalarValue(std::uint32_t code)
{
    // Rejects the UTF-16 surrogate range and anything beyond the last Unicode code point.
    return code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
}

/** Length of the UTF-8 sequence starting at `at`, or 0 when it is not a shortest, valid encoding. */
std::size_t sequenceLength(std::string_view text, std::size_t at)
{
    const auto lead = (unsigned char)text[at];
    if (lead < 0x80)
        return 1;

    // Lead bytes 0x80 to 0xbf are continuation bytes and give 0.
    const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
    if (length == 0 || at + length > text.size())
        return 0;

    // 0x7f >> length keeps the lead's payload bits: for the 3-byte lead 0xe2, 0x7f >> 3 is 0x0f,
    // leaving 0x2.
    std::uint32_t code = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i)
    {
        const auto next = (unsigned char)text[at + i];
        if ((next & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3f);
    }

    // The smallest code that needs each length; C0 80 decodes to 0, below 0x80, so that overlong
    // form is refused.
    const std::uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    return code >= shortest[length] && isScalarValue(code) ? length : 0;
}

bool isValidUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();)
    {
        const auto length = sequenceLength(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

bool isSpace(char c)
{
    // '\t' through '\r' covers tab, newline, vertical tab, form feed and carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

int digitValue(char c, int base)
{
    const int value = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : 99;
    // 99 for a non-digit fails every base; 'a' in base 10 is 10, which is not below 10, so -1.
    return value < base ? value : -1;
}
} // namespace

bool StateTextValidator::isAcceptable(std::string_view text)
{
    // The size is checked first, so oversized text skips both scans.
    return text.size() <= maxTextBytes && isValidUtf8(text) && StateTextValidator(text).document();
}

bool StateTextValidator::document()
{
    skipSpace();
    if (!declaration())
        return false;
    skipSpace();
    if (!element(1))
        return false;
    skipSpace();
    // Only space may follow the root element.
    return atEnd();
}

bool StateTextValidator::declaration()
{
    // Without a declaration nothing is consumed and parsing goes on.
    if (!accept("<?xml"))
        return true;

    // The declaration's contents are skipped unchecked up to the first '<', '>' or '?', which must
    // start "?>".
    while (!atEnd() && peek() != '<' && peek() != '>' && peek() != '?')
        ++position;
    return accept("?>");
}

bool StateTextValidator::element(int depth)
{
    std::string_view tag;
    // The root is depth 1, so a ninth nested level fails. elements counts every element opened
    // anywhere in the document.
    if (depth > maxDepth || ++elements > maxElements || !accept("<") || !name(tag) || !attributes())
        return false;

    if (accept("/>"))
        return true;
    return accept(">") && content(depth, tag);
}

bool StateTextValidator::attributes()
{
    for (int count = 0;; ++count)
    {
        const auto before = position;
        skipSpace();
        std::string_view attribute;
        // An attribute must follow at least one space. Otherwise the list ends, and the caller
        // expects "/>" or ">".
        if (position == before || !isNameStart(peek()))
            return true;
        // count reaches 16 only when a seventeenth attribute starts.
        if (count == maxAttributesPerElement || !name(attribute))
            return false;
        skipSpace();
        if (!accept("="))
            return false;
        skipSpace();
        if (!quotedValue())
            return false;
    }
}

bool StateTextValidator::quotedValue()
{
    const char quote = peek();
    if (quote != '"' && quote != '\'')
        return false;
    ++position;

    while (!atEnd() && peek() != quote)
        if (peek() == '<' || !character())
            return false;
    return accept(std::string_view(&quote, 1));
}

bool StateTextValidator::content(int depth, std::string_view tag)
{
    while (!atEnd())
    {
        if (accept("</"))
        {
            std::string_view closing;
            if (!name(closing) || closing != tag)
                return false;
            skipSpace();
            return accept(">");
        }
        // A '<' not followed by '/' must start a child element. Comments, CDATA and processing
        // instructions therefore fail as bad names.
        if (!(peek() == '<' ? element(depth + 1) : character()))
            return false;
    }
    // Text that runs out before the closing tag leaves the element unclosed.
    return false;
}

bool StateTextValidator::character()
{
    if (peek() == '&')
        return reference();
    // Any other byte is plain text; multi-byte sequences were validated earlier.
    ++position;
    return true;
}

bool StateTextValidator::reference()
{
    for (const auto named : {"&amp;", "&quot;", "&apos;", "&lt;", "&gt;"})
        if (accept(named))
            return true;

    if (!accept("&#"))
        return false;

    const int base = accept("x") ? 16 : 10;
    std::uint32_t code = 0;
    int digits = 0;
    for (int value; (value = digitValue(peek(), base)) >= 0; ++position)
    {
        // Seven digits at most, so code cannot overflow: seven hex digits top out at 0x0fffffff.
        if (++digits > 7)
            return false;
        code = code * (std::uint32_t)base + (std::uint32_t)value;
    }
    // Refuses "&#0;", codes out of range or in the surrogates, and a missing ';'.
    return digits > 0 && code != 0 && isScalarValue(code) && accept(";");
}

bool StateTextValidator::name(std::string_view& result)
{
    const auto start = position;
    if (!isNameStart(peek()))
        return false;
    while (isNameChar(peek()))
        ++position;
    result = text.substr(start, position - start);
    return true;
}

void StateTextValidator::skipSpace()
{
    while (isSpace(peek()))
        ++position;
}

bool StateTextValidator::accept(std::string_view token)
{
    // substr stops at the end of the text, so a token running past it simply fails to match.
    if (text.substr(position, token.size()) != token)
        return false;
    position += token.size();
    return true;
}
