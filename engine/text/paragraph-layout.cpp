// Laying a paragraph out into lines, with and without wrapping, and the lines' dirty widths.
#include "text/field.h"
#include "text/line.h"
#include "text/paragraph.h"

#include <algorithm>
#include <new>

// Rebuilds a paragraph's ring of lines from its ring of blocks when layout() finds it out of date
// or is forced to. Levels are computed first; then the wrapping path flows line after line, each
// flow() handing back the next one, while the non-wrapping path puts the blocks on a single line.
// On completion both paths clear kKwParagraphBlocksChanged. While that flag is set,
// markLinesDirty() does nothing, because the lines may predate the blocks they would be matched
// against.
KwLine* KwParagraph::getLines() const {
    return static_cast<KwLine*>(lines_);
}

KwTextSegment* KwParagraph::getSegments() const {
    return static_cast<KwTextSegment*>(segments_);
}

void KwParagraph::appendSegment(KwTextSegment* segment) {
    segment->appendTo(segments_);
}

bool KwParagraph::isRightToLeft() const {
    if (direction_ != 0xffffffff)
        return direction_ == 1;
    return owner_ != nullptr && owner_->getTextDirection() == 1;
}

namespace {

// Nothing in the loop advances x_list, so it relies on a node's destruction to move the head on
// and to null it after the last node.
void DeleteRing(KwListNode*& x_list) {
    while (x_list != nullptr)
        delete x_list;
}

} // namespace

void KwParagraph::clearLines() {
    DeleteRing(lines_);
    DeleteRing(segments_);
    if (blocks_ != nullptr) {
        KwBlock* block = getBlocks();
        do {
            // The segments are gone by now, so a block must not keep pointing at one.
            block->setSegment(nullptr);
            block = block->nextBlock();
        } while (block != getBlocks());
    }
}

bool KwParagraph::layout(bool force) {
    if (!needs_layout_ && !force)
        return true;
    if (!computeLevels())
        return false;
    bool ok = getDontWrap() ? noflowLayout() : flowLayout();
    needs_layout_ = !ok;
    return ok;
}

// A positive indent narrows the first line, a negative one the others. With content 300 and extras
// 20, indent 30 gives 250 and 280, and indent -30 gives 280 and 250. Widths never drop below 1.
void KwParagraph::getLayoutWidths(float& r_first, float& r_other) const {
    int32_t content = owner_ != nullptr ? owner_->getContentWidth() : 0;
    int32_t extras = getLeftExtra() + getRightExtra();
    if (isListParagraph()) {
        r_first = r_other = float(std::max(content - getListLabelIndent() - extras, 1));
        return;
    }
    int32_t indent = getVGrid() ? 0 : getFirstIndent();
    r_first = float(std::max(content - std::max(indent, 0) - extras, 1));
    r_other = float(std::max(content + std::min(indent, 0) - extras, 1));
}

int32_t KwParagraph::getColumnWidth() const {
    if (isListParagraph() || !getVGrid())
        return 0;
    uint16_t count = 0;
    bool columns = false;
    const uint16_t* stops = getTabStops(count, columns);
    // Only a repeated last stop fixes the width: stops 50, 120, 120 give 119, while 50, 120 give
    // 0, which leaves the line's own width alone.
    if (count < 2 || stops[count - 1] != stops[count - 2])
        return 0;
    return int32_t(stops[count - 1]) - 1;
}

bool KwParagraph::flowLayout() {
    mergeBlocks();
    if (!ensureBlock())
        return false;
    float first_width = 0, other_width = 0;
    getLayoutWidths(first_width, other_width);
    // The old lines stay until the new line in their place has taken over their dirty width.
    KwListNode* old_lines = nullptr;
    while (lines_ != nullptr)
        lines_->remove(lines_)->appendTo(old_lines);
    DeleteRing(segments_);
    bool ok = true;
    KwLine* line = new (std::nothrow) KwLine(this);
    if (line == nullptr || !line->setBlocks(getBlocks(), false)) {
        delete line;
        line = nullptr;
        ok = false;
    }
    bool first = true;
    while (line != nullptr) {
        line->appendTo(lines_);
        KwLine* continuation = line->flow(first ? first_width : other_width);
        first = false;
        // New and old lines pair up one to one from the top; old lines beyond the last new one are
        // deleted after the loop.
        if (old_lines != nullptr) {
            line->takeDirtyFrom(*static_cast<KwLine*>(old_lines));
            delete old_lines;
        }
        line = continuation;
    }
    DeleteRing(old_lines);
    if (!ok)
        clearLines();
    state_ &= uint8_t(~kKwParagraphBlocksChanged);
    return ok;
}

bool KwParagraph::noflowLayout() {
    mergeBlocks();
    clearLines();
    if (!ensureBlock())
        return false;
    KwLine* line = new (std::nothrow) KwLine(this);
    if (line == nullptr)
        return false;
    // Appended before setBlocks() so that clearLines() also frees this line if that fails.
    line->appendTo(lines_);
    if (!line->setBlocks(getBlocks(), true)) {
        clearLines();
        return false;
    }
    line->noflow();
    if (int32_t column_width = getColumnWidth())
        line->setWidth(float(column_width));
    state_ &= uint8_t(~kKwParagraphBlocksChanged);
    return true;
}

void KwParagraph::markLinesDirty(int32_t start, int32_t end) {
    if (start == kKwNoIndex || end == kKwNoIndex || (state_ & kKwParagraphBlocksChanged) != 0 ||
        lines_ == nullptr)
        return;
    if (start > end)
        std::swap(start, end);
    KwLine* line = getLineAtIndex(start);
    KwLine* last = getLineAtIndex(end);
    for (;;) {
        line->markDirty();
        if (line == last || line->nextLine() == getLines())
            break;
        line = line->nextLine();
    }
}

void KwParagraph::clearDirtyLines() {
    if (lines_ == nullptr)
        return;
    KwLine* line = getLines();
    do {
        line->clearDirty();
        line = line->nextLine();
    } while (line != getLines());
}
