// Break opportunities, and breaking one block to the room left on its line.
#include "text/block.h"
#include "text/line.h"
#include "text/paragraph.h"

#include <algorithm>

namespace {

// What follows the last character of a block that ends the paragraph: always a break.
constexpr codepoint_t kParagraphEnd = 0xFFFFFFFF;
// What follows a block whose next block is empty: never a break.
constexpr codepoint_t kNoBreak = 0xFFFFFFFE;

// The range test comes first so that code points up to U+0E00 skip the table lookup; text made
// only of them breaks at whitespace alone.
bool BreaksAnywhere(codepoint_t codepoint) {
    return codepoint > 0x0E00 && KwUnicodeBreaksAnywhere(codepoint);
}

} // namespace

// A break goes in front of a run of whitespace, not behind it: "ab  cd" allows one only between b
// and the first space. Words measured with this rule therefore carry their leading spaces, and the
// code that breaks must skip the spaces itself.
bool KwLineBreakAllowed(codepoint_t before, codepoint_t after) {
    if (after == kParagraphEnd)
        return true;
    if (after == kNoBreak)
        return false;
    if (KwUnicodeIsWhitespace(after) && after != 0x00A0)
        return !KwUnicodeIsWhitespace(before);
    if (!BreaksAnywhere(before) && !BreaksAnywhere(after))
        return false;
    // One side that breaks anywhere is enough to get here, but either side can still veto the
    // break.
    return (KwUnicodeGetBreakRestriction(before) & kKwUnicodeBreakRestrictionNoBreakAfter) == 0 &&
           (KwUnicodeGetBreakRestriction(after) & kKwUnicodeBreakRestrictionNoBreakBefore) == 0;
}

// Adds up words until one passes the room left. With 10 per character and 25 available, "ab cd"
// gives "ab" at 20, then " cd" at 50: the break stays at 2 and whitespace skipping moves r_index
// to 3.
bool KwBlock::fit(float, float available, int32_t& r_index, bool& r_some_fit) {
    if (length_ == 0) {
        r_index = index_;
        r_some_fit = isLastBlock();
        return true;
    }
    if (isImage()) {
        r_index = getEnd();
        r_some_fit = getWidth(nullptr) <= available;
        return r_some_fit;
    }
    int32_t end = getEnd();
    codepoint_t after_end = kParagraphEnd;
    if (!isLastBlock()) {
        KwBlock* next = nextBlock();
        after_end = next->length_ == 0 ? kNoBreak : next->codepointAt(0);
    }

    r_index = index_;
    r_some_fit = false;
    bool fits_whole = false;
    bool fitted = false;
    // A block that starts a segment after a tab may break at its very start.
    if (segment_ != nullptr && segment_->getFirstBlock() == this && segment_->getLine() != nullptr &&
        segment_->getLine()->getFirstSegment() != segment_ && index_ > 0 &&
        paragraph_->codepointAt(index_ - 1) == kKwCharTab) {
        fitted = true;
        r_some_fit = true;
    }
    float running = 0;
    int32_t position = index_;
    while (position < end) {
        int32_t word_end = position;
        codepoint_t before = paragraph_->codepointAt(position);
        for (;;) {
            word_end = paragraph_->nextCharIndex(word_end);
            if (word_end >= end)
                break;
            codepoint_t following = paragraph_->codepointAt(word_end);
            if (KwLineBreakAllowed(before, following))
                break;
            before = following;
        }
        word_end = std::min(word_end, end);
        bool at_break = word_end < end || KwLineBreakAllowed(before, after_end);
        running += measureRange(nullptr, position, word_end - position);
        // Leaves before r_index moves, keeping the last break that fitted. An overwide first word
        // passes this test instead, so r_index gets its end while r_some_fit stays false.
        if (fitted && running > available)
            break;
        if (at_break)
            r_index = word_end;
        if (running <= available) {
            r_some_fit = true;
            fitted = true;
            fits_whole = word_end == end;
        }
        position = word_end;
        if (running >= available)
            break;
    }
    while (r_index < end && KwUnicodeIsWhitespace(paragraph_->codepointAt(r_index)))
        r_index = paragraph_->nextCharIndex(r_index);
    return fits_whole;
}
