// Lines and segments: cutting a paragraph's blocks at tabs, placing segments at tab stops,
// fitting lines to a width and ordering right-to-left runs for display.
#include "text/line.h"

#include "text/block.h"
#include "text/field.h"
#include "text/font.h"
#include "text/paragraph.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Two values held to this bound differ by at most 0x7ffffffe, so subtracting one from the other
// stays within 32 bits.
int32_t Clamp(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, -kKwLineMaxExtent, kKwLineMaxExtent));
}

// The clamp runs in double, before the conversion, because converting a float outside the
// integer's range is undefined.
int32_t CeilToInt(float value) {
    return Clamp(int64_t(std::ceil(std::clamp<double>(value, -kKwLineMaxExtent, kKwLineMaxExtent))));
}

// The length test keeps an empty block from reading the last character of the block before it.
bool EndsWithTab(const KwBlock* block) {
    return block->getLength() != 0 &&
           block->getParagraph()->codepointAt(block->getEnd() - 1) == kKwCharTab;
}

// The index of the first tab in the block, -1 when it has none.
int32_t FirstTab(const KwBlock* block) {
    KwStringRef text = block->getParagraph()->getText();
    for (int32_t i = block->getIndex(); i < block->getEnd(); i++)
        if (KwStringGetCharAtIndex(text, uindex_t(i)) == kKwCharTab)
            return i;
    return -1;
}

// The stop of a line without tab stops of its own: eight spaces of the field's font.
uint16_t DefaultTabStop(const KwParagraph* paragraph) {
    KwField* field = paragraph->getOwner();
    KwFont* font = field != nullptr ? field->getFont() : nullptr;
    if (font == nullptr)
        return 64;
    int32_t space = KwFontMeasureText(font, KwSTR(" "), KwGAffineTransformMakeIdentity());
    return space <= 0 ? 64 : uint16_t(std::min(8 * space, 0xFFFF));
}

} // namespace

// --- segments ---

KwTextSegment* KwTextSegment::copy() const {
    // Blocks, span and measured width are not carried over; the caller gives the new segment its
    // blocks with setBlocks().
    KwTextSegment* segment = new (std::nothrow) KwTextSegment(line_);
    if (segment != nullptr) {
        segment->padding_ = padding_;
        segment->alignment_ = alignment_;
    }
    return segment;
}

// Both ends are included, and last must be reachable from first by nextBlock(). The cached content
// width is left as it is.
void KwTextSegment::setBlocks(KwBlock* first, KwBlock* last) {
    first_block_ = first;
    last_block_ = last;
    for (KwBlock* block = first;; block = block->nextBlock()) {
        block->setSegment(this);
        if (block == last)
            break;
    }
}

bool KwTextSegment::isLastOfParagraph() const {
    return last_block_->isLastBlock();
}

bool KwTextSegment::isFirstOfParagraph() const {
    return first_block_->isFirstBlock();
}

float KwTextSegment::getContentWidth() {
    // Zero doubles as "not measured", so a segment without width is summed again on each call.
    if (content_width_ != 0)
        return content_width_;
    float width = 0;
    for (KwBlock* block = first_block_;; block = block->nextBlock()) {
        width += block->getWidth(nullptr);
        if (block == last_block_)
            break;
    }
    content_width_ = width;
    return width;
}

// For a span of 100 to 200 and text 40 wide, without padding, the text starts at 100 when
// left-aligned, 130 when centered and 160 when right-aligned.
float KwTextSegment::getLeftX() {
    float width = getContentWidth();
    bool grid = first_block_->getParagraph()->getVGrid();
    float x;
    switch (alignment_) {
    case kKwTabAlignCenter:
        x = float(left_) + (float(right_ - left_) - width) * 0.5f;
        break;
    case kKwTabAlignRight:
        x = float(grid ? right_ - padding_ : right_) - width;
        break;
    default:
        return float(left_ + padding_);
    }
    // In a grid, text too wide for its cell keeps to the left padding and runs over on the right,
    // instead of starting inside the cell before.
    return grid ? std::max(x, float(left_ + padding_)) : x;
}

// Mirrors getLeftX(): the same span and text end at 140, 170 and 200. In a grid the result is held
// to the right padding even when the text is wider than the cell.
float KwTextSegment::getRightX() {
    float width = getContentWidth();
    bool grid = first_block_->getParagraph()->getVGrid();
    float x;
    switch (alignment_) {
    case kKwTabAlignCenter:
        x = float(right_) - (float(right_ - left_) - width) * 0.5f;
        break;
    case kKwTabAlignRight:
        return float(right_ - padding_);
    default:
        x = float(left_ + padding_) + width;
        break;
    }
    return grid ? std::min(x, float(right_ - padding_)) : x;
}

// Reverses runs of blocks from the highest embedding level down to the lowest odd one. Blocks A B
// C D with levels 0 1 2 1 first reverse C alone, then B C D, and show as A D C B.
bool KwTextSegment::reorder() {
    uint32_t count = 0;
    for (KwBlock* block = first_block_;; block = block->nextBlock()) {
        count++;
        if (block == last_block_)
            break;
    }
    KwBlock* inline_blocks[16];
    KwBlock** blocks = count <= 16 ? inline_blocks : new (std::nothrow) KwBlock*[count];
    if (blocks == nullptr)
        return false;
    uint8_t highest = 0, lowest = 0xFF;
    KwBlock* block = first_block_;
    for (uint32_t i = 0; i < count; i++, block = block->nextBlock()) {
        blocks[i] = block;
        highest = std::max(highest, block->getLevel());
        lowest = std::min(lowest, block->getLevel());
    }
    // When all blocks share an even level this lies above the highest one, so the loop does not
    // run and text order stays.
    uint8_t lowest_odd = lowest % 2 != 0 ? lowest : uint8_t(lowest + 1);
    for (int32_t level = highest; level >= lowest_odd; level--) {
        for (uint32_t i = 0; i < count;) {
            if (blocks[i]->getLevel() < level) {
                i++;
                continue;
            }
            uint32_t run_end = i;
            while (run_end < count && blocks[run_end]->getLevel() >= level)
                run_end++;
            std::reverse(blocks + i, blocks + run_end);
            i = run_end;
        }
    }
    // Each x is relative to the start of the segment's text. addMetrics() only raises the line's
    // values, so they have to be cleared beforehand if they are to shrink.
    float x = 0;
    for (uint32_t i = 0; i < count; i++) {
        KwBlock* visual = blocks[i];
        line_->addMetrics(visual->getAscent(), visual->getDescent(), visual->getLeading());
        visual->setX(x);
        visual->setVisualPosition(uint16_t(std::min<uint32_t>(i, 0xFFFF)));
        x += visual->getWidth(nullptr);
    }
    first_visual_block_ = blocks[0];
    last_visual_block_ = blocks[count - 1];
    if (blocks != inline_blocks)
        delete[] blocks;
    return true;
}

// Works in three steps: find the last usable break over the blocks, split the block there, then
// hand the rest of the segment and all later segments to a new line. The caller has to link that
// line in; here it stays alone.
KwLine* KwTextSegment::fit(float available) {
    content_width_ = 0;
    KwLine* line = line_;
    float running = 0;
    KwBlock* candidate = nullptr;
    int32_t candidate_index = 0;
    for (KwBlock* block = first_block_;; block = block->nextBlock()) {
        block->clearWidth();
        int32_t index = 0;
        bool some_fit = false;
        bool whole = block->fit(running, std::max(0.0f, available - running), index, some_fit);
        bool stop = false;
        if (whole) {
            // A block that fits whole becomes the candidate only if it offers a break past its
            // start. An empty block counts only at the end of the paragraph.
            if (index > block->getIndex() || (block->getLength() == 0 && some_fit)) {
                candidate = block;
                candidate_index = index;
            }
        } else if (index > block->getIndex()) {
            // When not even the first word fits, an earlier candidate is better. Without one the
            // word is taken although it overflows, so that the line still makes progress.
            if (some_fit || candidate == nullptr) {
                candidate = block;
                candidate_index = index;
            }
            stop = true;
        } else {
            // No break in this block: fall back to the earlier candidate, or read on when there is
            // none, since a word may run on through several blocks.
            stop = candidate != nullptr;
        }
        if (stop)
            break;
        running += block->getWidth(nullptr);
        if (block == last_block_) {
            // The segment has no break at all, so it is taken whole. With this, a candidate is set
            // on every way out of the loop.
            if (candidate == nullptr) {
                candidate = block;
                candidate_index = block->getEnd();
            }
            break;
        }
    }

    KwParagraph* paragraph = candidate->getParagraph();
    // Trailing white space hangs past the break, across blocks.
    for (;;) {
        while (candidate_index < candidate->getEnd() &&
               KwUnicodeIsWhitespace(paragraph->codepointAt(candidate_index)))
            candidate_index = paragraph->nextCharIndex(candidate_index);
        if (candidate_index < candidate->getEnd() || candidate == last_block_)
            break;
        KwBlock* next = candidate->nextBlock();
        if (next->getLength() == 0 || !KwUnicodeIsWhitespace(next->codepointAt(0)))
            break;
        candidate = next;
        candidate_index = next->getIndex();
    }

    // A vertical tab up to the break ends the line there. In the candidate's block only the part
    // before the break is searched, so that a long block is not read to its end for every line.
    bool forced = false;
    for (KwBlock* block = first_block_;; block = block->nextBlock()) {
        int32_t after_break = 0;
        // Blocks before the candidate lie wholly on this line and are searched without a limit.
        int32_t limit = block == candidate ? candidate_index : INT32_MAX;
        if (block->findLineBreak(after_break, limit)) {
            candidate = block;
            candidate_index = after_break;
            forced = true;
            break;
        }
        if (block == candidate)
            break;
    }

    bool continues = forced || candidate != last_block_ || candidate_index != candidate->getEnd();
    bool split = false;
    // A forced break at the very end of a block is split too, so that there is a block to start
    // the next line with.
    if ((candidate_index > candidate->getIndex() && candidate_index < candidate->getEnd()) ||
        (forced && candidate_index == candidate->getEnd())) {
        KwBlock* second = candidate->split(candidate_index);
        if (second == nullptr)
            return nullptr;
        second->setSegment(this);
        // The second half may now be the last block of the segment and of the line. Both ranges
        // must know it before the rest is handed over below.
        if (candidate == last_block_)
            last_block_ = second;
        if (candidate == line->getLastBlock())
            line->setBlockRange(line->getFirstBlock(), second);
        split = true;
    }
    bool moves = false;
    if (!continues && !split) {
        // Nothing could be broken off, yet the text is too wide: with 50 left after a tab, a
        // single word of 80 goes to the next line whole. The first segment never moves, as that
        // would leave this line empty.
        moves = running > available && line->getFirstSegment() != this &&
                EndsWithTab(previousSegment()->getLastBlock());
        if (!moves)
            return nullptr;
    }

    // Read after the split and before the ranges change: these mark the end of what the
    // continuation takes over, including segments behind this one.
    KwTextSegment* old_last_segment = line->getLastSegment();
    KwBlock* old_last_block = line->getLastBlock();
    KwTextSegment* next_first;
    if (moves) {
        next_first = this;
    } else if (candidate == last_block_) {
        if (this == old_last_segment)
            return nullptr;
        next_first = nextSegment();
    } else {
        next_first = copy();
        if (next_first == nullptr)
            return nullptr;
        // Placed directly behind this segment to keep the ring in text order.
        insertAfter(next_first);
        // Must come before this segment is shortened, since last_block_ still has to name the end
        // of the old range.
        next_first->setBlocks(candidate->nextBlock(), last_block_);
        if (this == old_last_segment)
            old_last_segment = next_first;
        setBlocks(first_block_, candidate);
    }

    KwLine* continuation = line->copy();
    if (continuation == nullptr)
        return nullptr;
    continuation->setBlockRange(next_first->getFirstBlock(), old_last_block);
    continuation->setSegmentRange(next_first, old_last_segment);
    // The copied line shares no segment ownership by itself; each segment taken over has to be
    // pointed at it.
    for (KwTextSegment* segment = next_first;; segment = segment->nextSegment()) {
        segment->setLine(continuation);
        if (segment == old_last_segment)
            break;
    }
    continuation->setWidth(0);
    continuation->clearMetrics();
    // At this point the line's width covers only the segments placed before this one, as
    // KwLine::fit() adds the current one after this call returns.
    continuation->setDirtyWidth(line->getFloatWidth());
    // When the segment moved whole, the line ends with the block in front of it; otherwise it ends
    // with the candidate.
    line->setBlockRange(line->getFirstBlock(), moves ? first_block_->previousBlock() : candidate);
    line->setSegmentRange(line->getFirstSegment(), next_first->previousSegment());
    return continuation;
}

// --- lines ---

KwLine* KwLine::copy() const {
    KwLine* line = new (std::nothrow) KwLine(paragraph_);
    if (line == nullptr)
        return nullptr;
    line->first_block_ = first_block_;
    line->last_block_ = last_block_;
    line->first_segment_ = first_segment_;
    line->last_segment_ = last_segment_;
    line->width_ = width_;
    line->dirty_width_ = dirty_width_;
    line->ascent_ = ascent_;
    line->descent_ = descent_;
    line->leading_ = leading_;
    line->align_offset_ = align_offset_;
    return line;
}

bool KwLine::isLastOfParagraph() const {
    return last_block_->isLastBlock();
}

// Cuts behind each tab, the tab staying with the text before it: "a\tb\tc" becomes "a\t", "b\t"
// and "c". Segments are appended to the paragraph's ring and none are removed from it here.
bool KwLine::setBlocks(KwBlock* first, bool reorder) {
    // The blocks form a ring, so the one before the first is the last.
    KwBlock* last = first->getParagraph()->getBlocks()->previousBlock();
    first_block_ = first;
    last_block_ = last;
    first_segment_ = last_segment_ = nullptr;
    clearMetrics();
    width_ = 0;
    uint16_t padding = paragraph_->getVGrid() ? paragraph_->getCellPadding() : 0;
    auto close_segment = [&](KwBlock* from, KwBlock* to) {
        KwTextSegment* segment = new (std::nothrow) KwTextSegment(this);
        if (segment == nullptr)
            return false;
        segment->setPadding(padding);
        segment->setBlocks(from, to);
        paragraph_->appendSegment(segment);
        if (first_segment_ == nullptr)
            first_segment_ = segment;
        last_segment_ = segment;
        return true;
    };
    KwBlock* pending = first;
    for (KwBlock* block = first;; block = block->nextBlock()) {
        int32_t tab = FirstTab(block);
        bool is_last = block == last_block_;
        if (tab >= 0) {
            // No split is needed when the tab already ends a block, except for the last block:
            // splitting there leaves an empty block, which gets a segment behind the closing tab.
            if (tab + 1 < block->getEnd() || is_last) {
                KwBlock* rest = block->split(tab + 1);
                if (rest == nullptr)
                    return false;
                if (is_last)
                    last_block_ = rest;
            }
            if (!close_segment(pending, block))
                return false;
            // After a split this is the remainder, which the loop visits next; several tabs in one
            // block are thus found one per pass.
            pending = block->nextBlock();
        }
        if (block == last_block_)
            break;
    }
    // The blocks after the last tab, or an empty block after a closing one.
    if (last_segment_ == nullptr || last_segment_->getLastBlock() != last_block_)
        if (!close_segment(pending, last_block_))
            return false;
    if (reorder) {
        for (KwTextSegment* segment = first_segment_;; segment = segment->nextSegment()) {
            if (!segment->reorder())
                return false;
            if (segment == last_segment_)
                break;
        }
    }
    return true;
}

void KwLine::getRange(int32_t& r_start, int32_t& r_length) const {
    r_start = first_block_->getIndex();
    r_length = last_block_->getEnd() - r_start;
}

int32_t KwLine::getWidth() const {
    return CeilToInt(width_);
}

void KwLine::addMetrics(float ascent, float descent, float leading) {
    ascent_ = std::max(ascent_, ascent);
    descent_ = std::max(descent_, descent);
    leading_ = std::max(leading_, leading);
}

void KwLine::takeDirtyFrom(const KwLine& old) {
    // The dirty width has to cover both extents: going from 120 to 80 gives 120. At equal widths
    // the old line's mark is kept, so a clean line stays clean.
    dirty_width_ = old.width_ != width_ ? std::max(old.width_, width_) : old.dirty_width_;
}

uint8_t KwLine::getTabAlignment(uint32_t i) const {
    uint16_t count = 0;
    const uint32_t* alignments = paragraph_->getTabAlignments(count);
    if (count == 0)
        return paragraph_->isRightToLeft() ? kKwTabAlignRight : kKwTabAlignLeft;
    // Segments past the end of the list repeat its last alignment, and values out of range count
    // as left.
    uint32_t alignment = alignments[std::min<uint32_t>(i, count - 1u)];
    return alignment <= kKwTabAlignRight ? uint8_t(alignment) : uint8_t(kKwTabAlignLeft);
}

// With stops 100 and 250, text ending at 120 goes on at 250. Text ending at 300 goes on at 400,
// one interval of 150 past the last stop. In column mode segment 3 starts at 400 wherever the text
// ends.
int32_t KwLine::getTabStop(uint32_t i, int32_t x) const {
    if (i == 0)
        return 0;
    uint16_t count = 0;
    bool columns = false;
    const uint16_t* stops = paragraph_->getTabStops(count, columns);
    uint16_t default_stop;
    if (count == 0) {
        default_stop = DefaultTabStop(paragraph_);
        // The pointer refers to a local, which is declared outside this block because stops is
        // read further down.
        stops = &default_stop;
        count = 1;
    }
    int64_t last = stops[count - 1];
    // A single stop is its own interval: 64 repeats at 128, 192 and so on.
    int64_t interval = count == 1 ? last : last - int64_t(stops[count - 2]);
    int64_t stop;
    if (columns) {
        stop = i <= count ? int64_t(stops[i - 1]) : last + int64_t(i - count) * interval;
    } else {
        // The first stop at or after x; past the last, stops repeat at the last interval.
        const uint16_t* found =
            std::find_if(stops, stops + count, [&](uint16_t candidate) { return candidate >= x; });
        if (found != stops + count)
            stop = *found;
        else
            stop = interval <= 0 ? x : last + interval * ((x - last + interval - 1) / interval);
    }
    // A segment never starts where the text before it ends.
    if (stop == x)
        stop = int64_t(x) + 1;
    return Clamp(stop);
}

// Places the segments from left to right: each starts at its tab stop, is fitted to the room left,
// and ends at the next stop. Mirroring, alignment and display order follow once the line's width
// is known.
KwLine* KwLine::fit(bool flow, float width) {
    bool grid = paragraph_->getVGrid();
    bool right_to_left = paragraph_->isRightToLeft();
    KwLine* continuation = nullptr;
    float x = 0;
    uint32_t i = 0;
    width_ = 0;
    for (KwTextSegment* segment = first_segment_;; segment = segment->nextSegment()) {
        x = std::ceil(x);
        int32_t start = getTabStop(i, CeilToInt(x));
        uint8_t alignment = getTabAlignment(i);
        segment->setAlignment(alignment);
        if (flow)
            continuation = segment->fit(width - float(start));
        // Has to follow the fitting, which clears the cached width and may take blocks away.
        float content = segment->getContentWidth();
        i++;
        float end = float(getTabStop(i, Clamp(int64_t(start) + CeilToInt(content))));
        KwBlock* last_block = segment->getLastBlock();
        // Outside a grid, a last segment without a closing tab ends with its text: 40 wide from 0,
        // it adds 40 and not the default stop's 64. It keeps the stop when its alignment sets the
        // text against the far edge.
        if (!grid && segment == last_segment_ &&
            (last_block->getLength() == 0 || !EndsWithTab(last_block))) {
            bool keeps_stop = (!right_to_left && alignment == kKwTabAlignRight) ||
                              (right_to_left && alignment == kKwTabAlignLeft);
            if (!keeps_stop)
                end = float(start) + content;
        }
        width_ += end - float(start);
        segment->setSpan(start, CeilToInt(end));
        // A segment that moved whole now belongs to the continuation and lies past last_segment_,
        // so the first test is the one that ends the loop then.
        if (continuation != nullptr || segment == last_segment_)
            break;
        // The end of the text, not of the span: the next pass looks up the same stop from it, so
        // one segment's right edge is the next one's left.
        x = float(start) + content;
    }
    if (right_to_left) {
        // Without a given width the line mirrors within its own, which is complete only after the
        // loop above. In a width of 200, a span of 0 to 40 becomes 160 to 200.
        int32_t mirror = flow ? CeilToInt(width) : CeilToInt(width_);
        for (KwTextSegment* segment = first_segment_;; segment = segment->nextSegment()) {
            segment->setSpan(mirror - segment->getRight(), mirror - segment->getLeft());
            if (segment == last_segment_)
                break;
        }
    }
    align_offset_ = 0;
    if (flow && !grid) {
        uint8_t align = paragraph_->getTextAlign();
        // A line of 120 in a width of 200 shifts by 40 for align 1 and by 80 for align 2. The
        // bounds keep the conversion within 32 bits.
        if (align == 1)
            align_offset_ = int32_t(std::clamp((width - width_) * 0.5f, -1e9f, 1e9f));
        else if (align == 2)
            align_offset_ = int32_t(std::clamp(width - width_, -1e9f, 1e9f));
    }
    dirty_width_ = width_;
    // Ordering waits until here because fitting changes which blocks a segment holds.
    for (KwTextSegment* segment = first_segment_;; segment = segment->nextSegment()) {
        segment->reorder();
        if (segment == last_segment_)
            break;
    }
    return continuation;
}
