// List numbers and list labels: the number a list paragraph shows and the text that shows it.
#include "text/field.h"
#include "text/paragraph.h"

#include <algorithm>
#include <string>

namespace {

// Bounds the label's length: numerals above 1000 grow by one M per thousand, so a huge number
// would give a huge string.
constexpr uint32_t kRomanLimit = 4000;

// Takes the largest value that still fits, which needs the table in descending order with the
// subtractive pairs in it: 1994 gives M, CM, XC, IV. Zero appends nothing.
void AppendRoman(std::string& x_text, uint32_t number, bool lower) {
    static const struct {
        uint32_t value;
        const char* numeral;
    } kNumerals[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                     {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                     {5, "V"},    {4, "IV"},   {1, "I"}};
    for (const auto& numeral : kNumerals)
        for (; number >= numeral.value; number -= numeral.value)
            for (const char* c = numeral.numeral; *c != '\0'; c++)
                x_text += lower ? char(*c - 'A' + 'a') : *c;
}

// Bijective base 26: 1 is a, 26 z, 27 aa.
void AppendLatin(std::string& x_text, uint32_t number, bool lower) {
    std::string letters;
    // There is no zero digit, hence the minus one: 28 gives b with 1 left over, then a, so "ab".
    // Zero gives no letters.
    for (; number != 0; number = (number - 1) / 26)
        letters.insert(letters.begin(), char((lower ? 'a' : 'A') + (number - 1) % 26));
    x_text += letters;
}

} // namespace

bool KwListLabelFormat(uint8_t style, uint32_t number, KwStringRef& r_label) {
    std::string text;
    switch (style) {
    case kKwListStyleDecimal:
        text = std::to_string(number);
        break;
    case kKwListStyleLowerLatin:
    case kKwListStyleUpperLatin:
        AppendLatin(text, number, style == kKwListStyleLowerLatin);
        break;
    case kKwListStyleLowerRoman:
    case kKwListStyleUpperRoman:
        // Every number from 4000 on shows as MMMM.
        AppendRoman(text, std::min(number, kRomanLimit), style == kKwListStyleLowerRoman);
        break;
    default:
        // Styles without a number succeed with an empty label and no period; the reference is
        // retained for the caller.
        r_label = KwValueRetain(kKwEmptyString);
        return true;
    }
    text += '.';
    return KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(text.data()),
                                         uindex_t(text.size()), r_label);
}

unichar_t KwListBulletChar(uint8_t style, bool native) {
    if (native)
        return 149;
    switch (style) {
    case kKwListStyleCircle:
        return 0x25E6;
    case kKwListStyleSquare:
        return 0x25AA;
    default:
        return 0x2022;
    }
}

// An index set on the paragraph wins, 0 meaning none. Otherwise it counts back on every call:
// after an item set to 3, the next two without an index get 4 and 5.
uint32_t KwParagraph::computeListIndex() const {
    if (uint16_t index = getListIndex())
        return index;
    uint32_t count = 1;
    if (owner_ == nullptr)
        return count;
    uint8_t style = getListStyle(), depth = getListDepth();
    // Backwards to the field's first paragraph, never round the ring past it.
    KwParagraph* first = owner_->getParagraphs();
    for (const KwParagraph* paragraph = this;
         paragraph != first && paragraph->previous() != this;) {
        paragraph = paragraph->previousParagraph();
        uint8_t their_style = paragraph->getListStyle(), their_depth = paragraph->getListDepth();
        if (their_style == kKwListStyleNone)
            break;
        // Tested before the style comparison, so that a nested list of another style does not end
        // this one. Skipped items at the same depth are passed without counting.
        if (their_depth > depth || (their_style == kKwListStyleSkip && their_depth == depth))
            continue;
        // A shallower item or another style at this depth ends the list, and the numbering starts
        // after it.
        if (their_depth < depth || their_style != style)
            break;
        if (uint16_t index = paragraph->getListIndex())
            return count + index;
        count++;
    }
    return count;
}

bool KwParagraph::formatListLabel(KwStringRef& r_label) const {
    return KwListLabelFormat(getListStyle(), computeListIndex(), r_label);
}
