// The field's share of the find command: searching its text as one card has it, and the
// found-text box a find leaves behind.
#include "text/field.h"

#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "text/card-data.h"
#include "text/paragraph.h"
#include "text/ring-walk.h"

#include <algorithm>

namespace {

// The find modes of the find command.
enum : uint32_t {
    kFindNormal = 1,
    kFindWhole = 2,
    kFindWord = 3,
};

bool IsHighSurrogate(unichar_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(unichar_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code point that ends just before the index (surrogate pairs combined).
codepoint_t CodepointBefore(KwStringRef text, uindex_t index) {
    unichar_t unit = KwStringGetCharAtIndex(text, index - 1);
    if (IsLowSurrogate(unit) && index >= 2) {
        unichar_t high = KwStringGetCharAtIndex(text, index - 2);
        if (IsHighSurrogate(high))
            return 0x10000 + ((codepoint_t(high) - 0xD800) << 10) + (unit - 0xDC00);
    }
    return unit;
}

uindex_t CodepointLength(KwStringRef text, uindex_t index) {
    return IsHighSurrogate(KwStringGetCharAtIndex(text, index)) &&
                   IsLowSurrogate(KwStringGetCharAtIndex(text, index + 1))
               ? 2
               : 1;
}

bool EndsWord(codepoint_t codepoint) {
    return KwUnicodeIsWhitespace(codepoint) || KwUnicodeIsPunctuation(codepoint);
}

// Whether the candidate [start, end) of the paragraph's text passes the mode, and the length the
// found box then covers.
bool AcceptCandidate(KwStringRef text, uint32_t mode, uindex_t start, uindex_t end,
                     uindex_t& r_length) {
    uindex_t length = KwStringGetLength(text);
    r_length = end - start;
    if (mode == kFindNormal) {
        if (start != 0 && !EndsWord(CodepointBefore(text, start)))
            return false;
        // The box runs on to the end of the word the match begins.
        uindex_t word_end = start + CodepointLength(text, start);
        while (word_end < length && !EndsWord(KwStringGetCodepointAtIndex(text, word_end)))
            word_end += CodepointLength(text, word_end);
        r_length = std::max(word_end, end) - start;
        return true;
    }
    if (mode == kFindWhole || mode == kFindWord) {
        if (start != 0 && !KwUnicodeIsWhitespace(CodepointBefore(text, start)))
            return false;
        return end >= length || EndsWord(KwStringGetCodepointAtIndex(text, end));
    }
    return true; // characters and string: any match
}

} // namespace

KwParagraph* KwField::searchableParagraphs(uint32_t card_id) {
    if (getFlag(kKwFieldFlagSharedText))
        card_id = 0;
    if (card_data_ == nullptr)
        return card_id == 0 ? static_cast<KwParagraph*>(paragraphs_) : nullptr;
    // The shown card is the first node's: the stack moves its current card to each card it
    // searches without opening it.
    if (getOpenCount() != 0 && (card_id == 0 || card_id == getCardDataRing()->getId()))
        return getParagraphs();
    KwCardData* node = findCardData(card_id, false); // a card without a record holds nothing
    return node != nullptr && node->hasText() ? node->getParagraphs() : nullptr;
}

bool KwField::findText(KwExecContext& ctxt, uint32_t mode, KwStringRef text, uint32_t card_id,
                       bool continuing, bool set_found) {
    if (getFlag(kKwFieldFlagDontSearch) || KwStringIsEmpty(text))
        return false;
    KwParagraph* first = searchableParagraphs(card_id);
    if (first == nullptr)
        return false;
    // Continuing starts just after the text found last, when that was in this card's text; the
    // search never wraps round.
    int64_t from = continuing && set_found && found_length_ != 0 && found_card_ == card_id
                       ? int64_t(found_start_) + found_length_
                       : 0;
    auto options = KwStringOptions(ctxt.getStringOptions());
    int64_t position = 0; // of the paragraph's first character in the whole text
    bool found = false;
    uindex_t found_at = 0, found_length = 0;
    KwParagraph* paragraph = first;
    do {
        KwStringRef body = paragraph->getText();
        uindex_t length = KwStringGetLength(body);
        if (position + length >= from) {
            uindex_t offset = uindex_t(std::max<int64_t>(from - position, 0));
            KwRange match;
            while (!found && offset < length &&
                   KwStringFind(body, offset, length - offset, text, options, &match)) {
                if (AcceptCandidate(body, mode, match.offset, match.offset + match.length,
                                    found_length)) {
                    found = true;
                    found_at = uindex_t(position) + match.offset;
                } else {
                    offset = match.offset + CodepointLength(body, match.offset);
                }
            }
        }
        position += int64_t(length) + 1;
        paragraph = paragraph->nextParagraph();
    } while (!found && paragraph != first);
    if (!found || !set_found)
        return found;
    setFound(int32_t(std::min<uindex_t>(found_at, INT32_MAX)),
             int32_t(std::min<uindex_t>(found_length, INT32_MAX)));
    found_card_ = card_id;
    return true;
}

void KwField::forgetFound() {
    if (!Kwfoundfield.refersTo(this))
        return;
    Kwfoundfield.reset();
    found_start_ = found_length_ = 0;
}
