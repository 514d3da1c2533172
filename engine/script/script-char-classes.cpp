// Character classes of script text: the class of a code point drives all tokenizing.
#include "script/script-char-classes.h"

#include <array>

namespace {

struct ClassRange {
    codepoint_t first, last;
    KwCharClass char_class;
};

// Every code point below 256 not listed here is unclassified.
constexpr ClassRange kNarrowRanges[] = {
    {0x00, 0x00, kKwCharClassEndOfText},   {0x01, 0x08, kKwCharClassIdentifier},
    {0x09, 0x09, kKwCharClassSpace},       {0x0A, 0x0A, kKwCharClassLineEnd},
    {0x0B, 0x0C, kKwCharClassIdentifier},  {0x0D, 0x0D, kKwCharClassLineEnd},
    {0x0E, 0x1F, kKwCharClassIdentifier},  {' ', ' ', kKwCharClassSpace},
    {'!', '!', kKwCharClassOperator},      {'"', '"', kKwCharClassQuote},
    {'#', '#', kKwCharClassComment},       {'$', '$', kKwCharClassIdentifier},
    {'%', '&', kKwCharClassOperator},      {'\'', '\'', kKwCharClassIdentifier},
    {'(', '(', kKwCharClassLeftParen},     {')', ')', kKwCharClassRightParen},
    {'*', '+', kKwCharClassOperator},      {',', ',', kKwCharClassComma},
    {'-', '-', kKwCharClassMinus},         {'.', '.', kKwCharClassNumber},
    {'/', '/', kKwCharClassOperator},      {'0', '9', kKwCharClassNumber},
    {':', ':', kKwCharClassOperator},      {';', ';', kKwCharClassSeparator},
    {'<', '>', kKwCharClassOperator},      {'?', '?', kKwCharClassQuestion},
    {'@', 'Z', kKwCharClassIdentifier},    {'[', '[', kKwCharClassLeftBracket},
    {'\\', '\\', kKwCharClassContinuation}, {']', ']', kKwCharClassRightBracket},
    {'^', '^', kKwCharClassOperator},      {'_', 'z', kKwCharClassIdentifier},
    {'{', '{', kKwCharClassLeftBrace},     {'|', '|', kKwCharClassOperator},
    {'}', '}', kKwCharClassRightBrace},    {'~', '~', kKwCharClassOperator},
    {0x7F, 0x7F, kKwCharClassIdentifier},  {0xA0, 0xA0, kKwCharClassSpace},
    {0xA1, 0xA3, kKwCharClassIdentifier},  {0xA5, 0xA5, kKwCharClassIdentifier},
    {0xA7, 0xA7, kKwCharClassIdentifier},  {0xA8, 0xA8, kKwCharClassContinuation},
    {0xA9, 0xAB, kKwCharClassIdentifier},  {0xAC, 0xAC, kKwCharClassContinuation},
    {0xAE, 0xB1, kKwCharClassIdentifier},  {0xB4, 0xB8, kKwCharClassIdentifier},
    {0xBA, 0xBB, kKwCharClassIdentifier},  {0xBF, 0xCF, kKwCharClassIdentifier},
    {0xD1, 0xD6, kKwCharClassIdentifier},  {0xD8, 0xDC, kKwCharClassIdentifier},
    {0xDF, 0xEF, kKwCharClassIdentifier},  {0xF1, 0xFC, kKwCharClassIdentifier},
    {0xFF, 0xFF, kKwCharClassIdentifier},
};

constexpr std::array<uint8_t, 256> buildNarrowTable() {
    std::array<uint8_t, 256> table{};
    for (const ClassRange& range : kNarrowRanges)
        for (codepoint_t c = range.first; c <= range.last; ++c)
            table[c] = uint8_t(range.char_class);
    return table;
}

} // namespace

const std::array<uint8_t, 256> kKwNarrowCharClasses = buildNarrowTable();

const KwCharClassRow kKwWideCharClassRows[kKwWideCharClassRowCount] = {
    {0x0131, kKwCharClassIdentifier}, {0x0152, kKwCharClassIdentifier}, {0x0153, kKwCharClassIdentifier},
    {0x0178, kKwCharClassIdentifier}, {0x0192, kKwCharClassIdentifier}, {0x02C6, kKwCharClassIdentifier},
    {0x02C7, kKwCharClassIdentifier}, {0x02D8, kKwCharClassIdentifier}, {0x02D9, kKwCharClassIdentifier},
    {0x02DA, kKwCharClassIdentifier}, {0x02DB, kKwCharClassIdentifier}, {0x02DC, kKwCharClassIdentifier},
    {0x02DD, kKwCharClassIdentifier}, {0x03A9, kKwCharClassIdentifier}, {0x03C0, kKwCharClassIdentifier},
    {0x2013, kKwCharClassIdentifier}, {0x2014, kKwCharClassIdentifier}, {0x2018, kKwCharClassIdentifier},
    {0x2019, kKwCharClassIdentifier}, {0x201A, kKwCharClassIdentifier}, {0x201C, kKwCharClassIdentifier},
    {0x201D, kKwCharClassIdentifier}, {0x201E, kKwCharClassIdentifier}, {0x2020, kKwCharClassIdentifier},
    {0x2021, kKwCharClassIdentifier}, {0x2022, kKwCharClassIdentifier}, {0x2026, kKwCharClassIdentifier},
    {0x2030, kKwCharClassIdentifier}, {0x2039, kKwCharClassIdentifier}, {0x203A, kKwCharClassIdentifier},
    {0x2044, kKwCharClassIdentifier}, {0x20AC, kKwCharClassIdentifier}, {0x2122, kKwCharClassIdentifier},
    {0x2202, kKwCharClassIdentifier}, {0x2206, kKwCharClassIdentifier}, {0x220F, kKwCharClassIdentifier},
    {0x2211, kKwCharClassIdentifier}, {0x221A, kKwCharClassIdentifier}, {0x221E, kKwCharClassIdentifier},
    {0x222B, kKwCharClassIdentifier}, {0x2248, kKwCharClassIdentifier}, {0x2260, kKwCharClassOperator},
    {0x2264, kKwCharClassOperator},   {0x2265, kKwCharClassOperator},   {0x25CA, kKwCharClassIdentifier},
    {0xF8FF, kKwCharClassIdentifier}, {0xFB01, kKwCharClassIdentifier}, {0xFB02, kKwCharClassIdentifier},
};

KwCharClass KwScriptCharClassOfWide(codepoint_t codepoint) {
    if (codepoint < 256)
        return kKwCharClassUnclassified;
    size_t low = 0, high = kKwWideCharClassRowCount;
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        codepoint_t probe = kKwWideCharClassRows[middle].codepoint;
        if (probe == codepoint)
            return kKwWideCharClassRows[middle].char_class;
        if (probe < codepoint)
            low = middle + 1;
        else
            high = middle;
    }
    return kKwCharClassUnclassified;
}
