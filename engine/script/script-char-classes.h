// Character classes of script text: the class of a code point drives all tokenizing.
#pragma once

#include <array>

#include "foundation.h"

// A token's lexical type is the class of its first code point (an identifier start of class 0 and
// a question mark give kKwCharClassIdentifier); parsers test these numbers directly.
enum KwCharClass : uint32_t {
    kKwCharClassUnclassified = 0, // identifier part when ID_Start / ID_Continue, else a lone token
    kKwCharClassEndOfText = 2,
    kKwCharClassLineEnd = 3,
    kKwCharClassSpace = 4,
    kKwCharClassComment = 5, // "#"
    kKwCharClassOperator = 6,
    kKwCharClassMinus = 7,
    kKwCharClassNumber = 8,
    kKwCharClassLeftParen = 9,
    kKwCharClassRightParen = 10,
    kKwCharClassLeftBracket = 11,
    kKwCharClassRightBracket = 12,
    kKwCharClassComma = 13,
    kKwCharClassSeparator = 14, // ";" ends a line
    kKwCharClassIdentifier = 15,
    kKwCharClassContinuation = 16,
    kKwCharClassQuote = 17,
    kKwCharClassLeftBrace = 18,
    kKwCharClassRightBrace = 19,
    kKwCharClassQuestion = 21, // an identifier character
};

// The classes of the code points below 256, where 0 sends the search to the wider rows.
extern const std::array<uint8_t, 256> kKwNarrowCharClasses;
KwCharClass KwScriptCharClassOfWide(codepoint_t codepoint);

// The tokenizer asks this several times a character: the common case is one table read.
inline KwCharClass KwScriptCharClass(codepoint_t codepoint) {
    if (codepoint < 256 && kKwNarrowCharClasses[codepoint] != kKwCharClassUnclassified)
        return KwCharClass(kKwNarrowCharClasses[codepoint]);
    return KwScriptCharClassOfWide(codepoint);
}

// The rows of code points from U+0100 upwards, sorted by code point (exposed for their test).
struct KwCharClassRow {
    codepoint_t codepoint;
    KwCharClass char_class;
};
inline constexpr size_t kKwWideCharClassRowCount = 48;
extern const KwCharClassRow kKwWideCharClassRows[kKwWideCharClassRowCount];
