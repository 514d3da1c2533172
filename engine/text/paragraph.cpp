// Paragraphs: life and open state, text and block edits, splitting and joining, characters,
// selection state and bidirectional levels.
#include "text/paragraph.h"

#include "objects/object-visitor.h"
#include "text/block.h"
#include "text/field.h"
#include "text/font.h"

#include <algorithm>
#include <new>

namespace {

constexpr unichar_t kLineFeed = 10, kParagraphSeparator = 0x2029;

template <typename Visit> void ForEachBlock(KwBlock* first, Visit visit) {
    if (first == nullptr)
        return;
    // The next block is taken after the visit: a visit may split its block, never delete it.
    KwBlock* block = first;
    do {
        visit(block);
        block = block->nextBlock();
    } while (block != first);
}

// The next paragraph break at or after from, else the text's length.
uindex_t FindParagraphBreak(KwStringRef text, uindex_t from) {
    // For "ab\ncd" a search from 0 answers 2 and one from 3 answers 5. An answer equal to the
    // length therefore means no break is left, which is how insertParagraphText knows to stop.
    uindex_t length = KwStringGetLength(text);
    for (uindex_t i = from; i < length; i++) {
        unichar_t unit = KwStringGetCharAtIndex(text, i);
        if (unit == kLineFeed || unit == kParagraphSeparator)
            return i;
    }
    return length;
}

} // namespace

// Callers cut their text to this count, so whatever doesn't fit is dropped without an error. The
// early return also keeps the unsigned subtraction from wrapping once the paragraph is full.
uint32_t KwParagraphFittingLength(uint32_t length, uint32_t count) {
    if (length >= kKwParagraphMaxLength)
        return 0;
    return std::min(count, kKwParagraphMaxLength - length);
}

// The sum is taken in 64 bits, so two large lengths can't wrap round to a small total that would
// pass the test.
bool KwParagraphCanJoin(uint32_t first_length, uint32_t second_length) {
    return uint64_t(first_length) + second_length <= kKwParagraphMaxJoinedLength;
}

// --- life ---

KwParagraph::KwParagraph() = default;

// Text, blocks, direction and attributes are duplicated, while the selection, caret and open count
// are not carried over. The caller owns the result, and null means something could not be
// allocated.
KwParagraph* KwParagraph::copy() const {
    KwParagraph* copy = new (std::nothrow) KwParagraph;
    if (copy == nullptr)
        return nullptr;
    copy->owner_ = owner_;
    copy->direction_ = direction_;
    bool ok = text_ == nullptr || KwStringMutableCopy(text_, copy->text_);
    // Once ok turns false the walk still runs through the remaining blocks but copies none of
    // them. Each copy is appended to the ring's end, so the order of the originals is kept.
    ForEachBlock(getBlocks(), [&](KwBlock* block) {
        KwBlock* block_copy = ok ? block->copy() : nullptr;
        if (block_copy == nullptr) {
            ok = false;
            return;
        }
        block_copy->setParagraph(copy);
        copy->attachBlock(block_copy);
    });
    if (ok && attributes_ != nullptr)
        ok = (copy->attributes_ = KwParagraphAttributesCopy(*attributes_)) != nullptr;
    if (!ok) {
        copy->owner_ = nullptr; // the field never knew it
        delete copy;
        return nullptr;
    }
    return copy;
}

// An open paragraph is closed as often as it was opened, so that the last close can release the
// field's font and close the blocks before they are deleted.
KwParagraph::~KwParagraph() {
    while (open_count_ != 0)
        close();
    deleteBlocks();
    KwParagraphAttributesFree(attributes_);
    if (text_ != nullptr)
        KwValueRelease(text_);
    KwParagraphForgetReferences(this, nullptr);
}

int32_t KwParagraph::getLength() const {
    return int32_t(KwStringGetLength(getText()));
}

bool KwParagraph::copyText(KwStringRef& r_text) const {
    return KwStringCopy(getText(), r_text);
}

bool KwParagraph::ensureMutableText() {
    return text_ != nullptr || KwStringCreateMutable(0, text_);
}

void KwParagraph::deleteBlocks() {
    clearLines();
    // The loop ends because a deleted block takes itself out of the ring and so moves blocks_ on.
    // removeEmptyBlocks and mergeBlocks rely on the same behaviour.
    while (blocks_ != nullptr)
        delete static_cast<KwBlock*>(blocks_);
}

void KwParagraph::attachBlock(KwBlock* block) {
    block->appendTo(blocks_);
}

// Makes an empty block at index that is not yet in the ring, so the caller must attach or delete
// it. It is opened here when the paragraph is already open, to match the blocks it will join.
KwBlock* KwParagraph::newDefaultBlock(int32_t index) {
    KwBlock* block = new (std::nothrow) KwBlock(this);
    if (block == nullptr)
        return nullptr;
    block->setRange(index, 0);
    if (isOpen())
        block->open(field_font_);
    return block;
}

// --- open state ---

void KwParagraph::open(KwFont* field_font) {
    // Opens nest: only the first one takes the font and opens the blocks. A font passed to a later
    // open is ignored, and recomputeFonts is the way to change it.
    if (open_count_ != 0) {
        open_count_++;
        return;
    }
    state_ = 0;
    field_font_ = field_font != nullptr ? KwFontRetain(field_font) : nullptr;
    ensureBlock(); // while still closed: the blocks open below
    open_count_ = 1;
    ForEachBlock(getBlocks(), [&](KwBlock* block) { block->open(field_font_); });
}

// Only the close that brings the count to zero does any work, and closing a closed paragraph does
// nothing. focused_index_ is left alone, so the caret's place outlives the close while the
// selection doesn't.
void KwParagraph::close() {
    if (open_count_ == 0 || --open_count_ != 0)
        return;
    mergeBlocks();
    clearLines();
    resetSelectionIndices();
    ForEachBlock(getBlocks(), [](KwBlock* block) { block->close(); });
    KwFontRelease(field_font_);
    field_font_ = nullptr;
}

bool KwParagraph::recomputeFonts(KwFont* field_font) {
    // The font is swapped only when it differs from the one held, so releasing the old one first
    // can't free the one about to be retained.
    if (isOpen() && field_font != field_font_) {
        KwFontRelease(field_font_);
        field_font_ = field_font != nullptr ? KwFontRetain(field_font) : nullptr;
    }
    bool changed = false;
    // The |= operator doesn't short-circuit, so every block recomputes its font even after one has
    // reported a change.
    ForEachBlock(getBlocks(), [&](KwBlock* block) { changed |= block->recomputeFont(field_font); });
    if (changed)
        needs_layout_ = true;
    return changed;
}

// The paragraph is visited before its blocks, or after them in post-order. A false from the
// visitor ends the visit: later blocks are skipped, and in post-order the paragraph itself is too.
bool KwParagraph::visit(KwObjectVisitor& visitor, uint32_t style) {
    bool post_order = (style & kKwVisitPostOrder) != 0;
    if (!post_order && !visitor.OnParagraph(this))
        return false;
    bool going_on = true;
    ForEachBlock(getBlocks(),
                 [&](KwBlock* block) { going_on = going_on && block->visit(visitor); });
    if (!going_on)
        return false;
    return !post_order || visitor.OnParagraph(this);
}

// --- text and blocks ---

bool KwParagraph::ensureBlock() {
    // Text and block edits call this first, so they can count on at least one block. When there is
    // none, a single default block is made to cover the whole text.
    if (blocks_ != nullptr)
        return true;
    clearLines();
    KwBlock* block = newDefaultBlock(0);
    if (block == nullptr)
        return false;
    block->setRange(0, getLength());
    attachBlock(block);
    markChanged();
    return true;
}

bool KwParagraph::setText(KwStringRef text) {
    KwStringRef new_text = nullptr;
    // The copy is made before anything is torn down, so a failure leaves the old text and blocks
    // as they were. The old blocks then go, and ensureBlock lays one default block over the new
    // text.
    if (!KwStringMutableCopy(text, new_text))
        return false;
    deleteBlocks();
    if (text_ != nullptr)
        KwValueRelease(text_);
    text_ = new_text;
    return ensureBlock();
}

bool KwParagraph::appendText(KwStringRef text) {
    if (!ensureMutableText() || !ensureBlock())
        return false;
    int32_t old_length = getLength();
    KwBlock* last = getBlocks()->previousBlock();
    // Appended text goes into a block of its own with default style, not into the last block's
    // style. An empty last block is used as it stands, so its style does apply.
    if (last->getLength() != 0) {
        KwBlock* block = newDefaultBlock(old_length);
        if (block == nullptr)
            return false;
        attachBlock(block);
        last = block;
    }
    uint32_t count = KwParagraphFittingLength(uint32_t(old_length), KwStringGetLength(text));
    if (!KwStringAppendSubstring(text_, text, 0, count))
        return false;
    last->setRange(old_length, int32_t(count));
    markChanged();
    return true;
}

// Inserts at the caret and moves the caret past the new text. The result is the number of units
// really inserted: fewer than asked for when the paragraph fills up, and 0 on failure.
uint32_t KwParagraph::insertText(KwStringRef text, uint32_t start, uint32_t count) {
    // A start at or past the text's end leaves nothing to insert. Without the test the unsigned
    // subtraction would wrap to a huge count.
    uint32_t available = start < KwStringGetLength(text) ? KwStringGetLength(text) - start : 0;
    count = KwParagraphFittingLength(uint32_t(getLength()), std::min(count, available));
    if (count == 0 || !ensureMutableText() || !ensureBlock())
        return 0;
    focused_index_ = std::clamp(focused_index_, 0, getLength());
    KwBlock* receiver = findBlock(focused_index_, true, false);
    if (receiver == nullptr ||
        !KwStringInsertSubstring(text_, uindex_t(focused_index_), text, start, count))
        return 0;
    // The receiver grows and the blocks after it shift. With blocks 0..3 and 3..5, two units
    // inserted at 3 give 0..5 and 5..7, so the ranges still meet without a gap.
    receiver->moveRange(0, int32_t(count));
    for (KwBlock* block = receiver->nextBlock(); block != getBlocks(); block = block->nextBlock())
        block->moveRange(int32_t(count), 0);
    focused_index_ += int32_t(count);
    needs_layout_ = true;
    return count;
}

// Makes sure a block begins at index and returns it. Index 4 in a block 2..6 cuts it into 2..4 and
// 4..6 and answers the second. Empty blocks at index are passed over, and the answer is null at
// the text's end or when the cut fails.
KwBlock* KwParagraph::splitBlockAt(int32_t index) {
    KwBlock* at = nullptr;
    ForEachBlock(getBlocks(), [&](KwBlock* block) {
        if (at != nullptr)
            return;
        if (block->getIndex() < index && index < block->getEnd())
            at = block->split(index);
        else if (block->getIndex() == index && block->getLength() > 0)
            at = block;
    });
    return at;
}

// An empty or out-of-range request changes nothing. The mode decides whether an empty block stays
// at start, and so which style text typed there next will take.
void KwParagraph::deleteRange(int32_t start, int32_t end, KwDeleteMode mode) {
    if (start < 0 || start >= end || end > getLength() || !ensureMutableText() || !ensureBlock())
        return;
    int32_t count = end - start;
    // What stays at start is made before the text changes, so that running out of memory just
    // leaves nothing there. A block begins at start then, for it to follow in order.
    KwBlock* kept = nullptr;
    KwBlock* first_deleted = mode != kKwDeleteLeaveNothing ? splitBlockAt(start) : nullptr;
    if (mode == kKwDeleteLeaveDefaultBlock) {
        kept = newDefaultBlock(start);
    } else if (mode == kKwDeleteLeaveDeletedStyle) {
        // The copy keeps the style of the first deleted text but not its image, since image blocks
        // take no text. It is opened here because it will join blocks that are already open.
        if (first_deleted != nullptr && (kept = first_deleted->copy()) != nullptr) {
            kept->setImageSource(nullptr);
            kept->setRange(start, 0);
            if (isOpen())
                kept->open(field_font_);
        }
    }
    if (!KwStringRemove(text_, uindex_t(start), uindex_t(count))) {
        // The kept block is not in the ring yet, so nothing else would free it.
        delete kept;
        return;
    }
    // Deleting 2..5 moves a caret at 7 to 4 and one at 3 to 2, and leaves one at 1 in place.
    // Selection and anchor then collapse onto the caret.
    if (focused_index_ >= end)
        focused_index_ -= count;
    else if (focused_index_ > start)
        focused_index_ = start;
    start_index_ = end_index_ = focused_index_;
    setAnchor(focused_index_, false);

    // Every block end maps onto the text that is left; blocks at or after start follow the kept
    // block, and those left empty from there on go.
    auto map = [&](int32_t index) {
        // When 2..5 is deleted, a block 1..4 maps to 1..2 and a block 4..7 to 2..4. A block wholly
        // inside the range becomes empty at start.
        return index <= start ? index : index >= end ? index - count : start;
    };
    KwBlock* first_after = nullptr;
    ForEachBlock(getBlocks(), [&](KwBlock* block) {
        // The test needs the block's old index, so it comes before setRange. After mapping, a
        // block's index no longer tells whether it began before or after the deleted text.
        if (first_after == nullptr && block->getIndex() >= start)
            first_after = block;
        int32_t index = map(block->getIndex()), block_end = map(block->getEnd());
        if (index != block->getIndex() || block_end != block->getEnd())
            block->setRange(index, block_end - index);
    });
    KwBlock* sweep_from = first_after;
    // The kept block goes in front of the first block that began at or after start: at the ring's
    // end when there is none, or as the new head when that block was the head. The sweep starts
    // behind it, because the kept block is empty too and would be removed.
    if (kept != nullptr) {
        if (first_after == nullptr)
            attachBlock(kept);
        else if (first_after == getBlocks())
            kept->insertTo(blocks_);
        else
            first_after->previousBlock()->insertAfter(kept);
        sweep_from = kept->nextBlock() != getBlocks() ? kept->nextBlock() : nullptr;
    }
    if (sweep_from != nullptr)
        removeEmptyBlocks(sweep_from);
    markChanged();
}

void KwParagraph::deleteSelection() {
    if (start_index_ != end_index_ && start_index_ != kKwNoIndex && end_index_ != kKwNoIndex) {
        // The indices may stand in either order, while deleteRange refuses a start that is not
        // below its end.
        int32_t start = std::min(start_index_, end_index_),
                end = std::max(start_index_, end_index_);
        focused_index_ = start;
        deleteRange(start, end, kKwDeleteLeaveNothing);
    }
    state_ &= ~(kKwParagraphSelectedFromStart | kKwParagraphSelectedToEnd);
    resetSelectionIndices();
}

// The caret is not part of this: focused_index_ stays, and getSelection falls back to it when no
// selection flag is set.
void KwParagraph::resetSelectionIndices() {
    start_index_ = end_index_ = kKwNoIndex;
    setAnchor(kKwNoIndex, false);
}

// Moves the text from index on into a new paragraph placed after this one and returns it. On null
// this paragraph's text is unchanged, since the tail is copied before it is removed.
KwParagraph* KwParagraph::split(int32_t index) {
    if (!ensureMutableText() || !ensureBlock())
        return nullptr;
    clearLines();
    int32_t length = getLength();
    index = std::clamp(index, 0, length);
    KwParagraph* second = new (std::nothrow) KwParagraph;
    if (second == nullptr)
        return nullptr;
    bool ok = KwStringMutableCopySubstring(text_, uindex_t(index), uindex_t(length - index),
                                           second->text_);
    if (ok && attributes_ != nullptr &&
        (second->attributes_ = KwParagraphAttributesCopy(*attributes_)) == nullptr)
        ok = false;
    // The block holding index is cut there; its second half starts the new paragraph.
    KwBlock* cut = getBlocks()->previousBlock();
    for (KwBlock* block = getBlocks(); block != cut; block = block->nextBlock())
        if (index < block->getEnd()) {
            cut = block;
            break;
        }
    KwBlock* moving = ok ? cut->split(index) : nullptr;
    // The cut alone leaves two blocks of one style, which a close merges again.
    if (moving == nullptr || !KwStringRemove(text_, uindex_t(index), uindex_t(length - index))) {
        delete second;
        return nullptr;
    }
    second->owner_ = owner_;
    second->direction_ = direction_;
    // The new paragraph takes over the attributes except for the list index, which stays with the
    // first one alone.
    if (second->attributes_ != nullptr) {
        second->attributes_->word &= ~kKwParagraphAttrListIndex;
        second->attributes_->list_index = 0;
    }
    while (moving != getBlocks()) {
        // The next block is read before the removal, which takes moving out of this ring. The loop
        // ends when the walk comes round to the first block.
        KwBlock* following = moving->nextBlock();
        moving->remove(blocks_);
        // The block is closed completely before it changes paragraph, because the new paragraph is
        // still closed and opens its blocks itself once it is in place.
        while (moving->isOpen())
            moving->close();
        moving->setParagraph(second);
        moving->moveRange(-index, 0);
        second->attachBlock(moving);
        moving = following;
    }
    bool line_feed_dropped = KwStringGetLength(second->text_) != 0 &&
                             KwStringGetCharAtIndex(second->text_, 0) == kLineFeed;
    // A line feed at the cut would otherwise begin the new paragraph, where the split already
    // stands for the break.
    if (line_feed_dropped)
        second->deleteRange(0, 1, kKwDeleteLeaveNothing);
    // The caret goes along when it stood at or after the cut. With a cut at 4 and a line feed
    // dropped, a caret at 7 becomes 2 and one at 4 becomes 0. This must follow deleteRange, which
    // writes the second paragraph's caret as well.
    if (focused_index_ >= index) {
        second->focused_index_ =
            focused_index_ - index - (line_feed_dropped && focused_index_ > index ? 1 : 0);
        focused_index_ = 0;
    } else {
        second->focused_index_ = 0;
    }
    second->resetSelectionIndices();
    second->markChanged();
    insertAfter(second);
    if (isOpen())
        second->open(field_font_);
    markChanged();
    return second;
}

// Takes in the next paragraph's text and blocks and deletes it. False comes back when this
// paragraph is alone, when the joined text would be too long, or when memory runs out.
bool KwParagraph::join(bool keep_attributes) {
    KwParagraph* next = nextParagraph();
    if (next == this || !KwParagraphCanJoin(uint32_t(getLength()), uint32_t(next->getLength())))
        return false;
    if (!ensureMutableText() || !ensureBlock() || !next->ensureBlock())
        return false;
    clearLines();
    next->clearLines();
    int32_t old_length = getLength();
    if (!KwStringAppend(text_, next->getText()))
        return false;
    // An empty paragraph takes the look of the one joined to it, unless the caller wants its own
    // kept. Swapping leaves the unwanted attributes with next, whose destructor frees them.
    if (old_length == 0 && !keep_attributes)
        std::swap(attributes_, next->attributes_);
    while (KwBlock* block = next->getBlocks()) {
        block->remove(next->blocks_);
        while (block->isOpen())
            block->close();
        block->setParagraph(this);
        // Block indices count from the paragraph's start: with 5 units here already, a block 0..4
        // of the next paragraph becomes 5..9.
        block->moveRange(old_length, 0);
        for (uint16_t i = 0; i < open_count_; i++)
            block->open(field_font_);
        attachBlock(block);
    }
    focused_index_ = old_length;
    // This call must come before the delete, because next's destructor makes the same call with
    // null in place of this paragraph.
    KwParagraphForgetReferences(next, this);
    delete next;
    removeEmptyBlocks();
    markChanged();
    return true;
}

// Makes an empty text block beside an image block, with the image block's style but not its image.
// With before set, the new block becomes the head of the ring, so image_block has to be the first
// one.
KwBlock* KwParagraph::imageNeighbour(KwBlock* image_block, bool before) {
    KwBlock* block = image_block->copy();
    if (block == nullptr)
        return nullptr;
    block->setImageSource(nullptr);
    block->setRange(before ? image_block->getIndex() : image_block->getEnd(), 0);
    if (isOpen())
        block->open(field_font_);
    if (before)
        block->insertTo(blocks_);
    else
        image_block->insertAfter(block);
    return block;
}

// A lookup answers the block whose text holds index, and an index past all blocks answers the last
// one. With for_insert the answer is the block that new text should go into, which may be made
// here; null means memory ran out.
KwBlock* KwParagraph::findBlock(int32_t index, bool for_insert, bool use_affinity) {
    if (!ensureBlock())
        return nullptr;
    if (index == kKwNoIndex)
        index = 0;
    KwBlock* first = getBlocks();
    KwBlock* last = first->previousBlock();
    KwBlock* found = nullptr;
    for (KwBlock* block = first; found == nullptr; block = block->nextBlock()) {
        bool is_last = block == last;
        if (for_insert) {
            // Both ends count for an insertion, so at a border the text joins the block before it.
            // An empty block right after wins instead: with 0..3, 3..3 and 3..6, text at 3 goes
            // into the middle one, whose style is waiting for it.
            if (block->getIndex() <= index && index <= block->getEnd()) {
                bool empty_follows =
                    !is_last && index == block->getEnd() && block->nextBlock()->getLength() == 0;
                found = empty_follows ? block->nextBlock() : block;
            }
        } else if (block->getIndex() <= index &&
                   (index < block->getEnd() ||
                    (index == block->getEnd() && use_affinity && caret_after_))) {
            found = block;
        }
        if (is_last && found == nullptr)
            found = last;
    }
    if (!for_insert)
        return found;
    // Image blocks take no text: it goes to their neighbour, made when there is none.
    while (found->isImage()) {
        if (index == found->getIndex() && found == first)
            return imageNeighbour(found, true);
        if (found == last)
            return imageNeighbour(found, false);
        found = found->nextBlock();
    }
    return found;
}

void KwParagraph::removeEmptyBlocks(KwBlock* from) {
    KwBlock* first = getBlocks();
    if (first == nullptr)
        return;
    KwBlock* block = from != nullptr ? from : first;
    for (;;) {
        KwBlock* following = block->nextBlock();
        // Both facts are read before the delete, since removing the head changes what getBlocks
        // answers. A block that is its own neighbour is the last one left and is kept even when
        // empty, so the ring never runs out.
        bool is_last = following == getBlocks();
        if (block->getLength() == 0 && following != block) {
            delete block;
            state_ |= kKwParagraphBlocksChanged;
        }
        if (is_last)
            return;
        block = following;
    }
}

void KwParagraph::mergeBlocks() {
    KwBlock* block = getBlocks();
    if (block == nullptr)
        return;
    // After a merge the walk stays on the same block, so a run of like blocks folds into one:
    // 0..2, 2..5 and 5..6 become 0..6. Only an unlike neighbour moves it on.
    while (block->nextBlock() != getBlocks()) {
        KwBlock* following = block->nextBlock();
        if (!block->sameAs(*following, false)) {
            block = following;
            continue;
        }
        block->setRange(block->getIndex(), block->getLength() + following->getLength());
        delete following;
        markChanged();
    }
}

// Inserts text at the caret and splits the paragraph at each break. Putting "ab\ncd" at 1 in "XY"
// gives "Xab" and "cdY", with the caret at 2 in the second. The result tells whether a split
// happened; r_ok turns false only when a split fails, and what was inserted before that stays.
bool KwParagraph::insertParagraphText(KwStringRef text, bool& r_ok) {
    r_ok = true;
    KwParagraph* paragraph = this;
    bool split_done = false;
    uindex_t length = KwStringGetLength(text);
    for (uindex_t from = 0;;) {
        uindex_t at = FindParagraphBreak(text, from);
        if (at > from)
            paragraph->insertText(text, from, at - from);
        if (at == length)
            break;
        KwParagraph* next = paragraph->split(paragraph->focused_index_);
        if (next == nullptr) {
            r_ok = false;
            break;
        }
        paragraph = next;
        split_done = true;
        from = at + 1;
    }
    paragraph->start_index_ = paragraph->end_index_ = paragraph->focused_index_;
    paragraph->setAnchor(paragraph->focused_index_, false);
    // Caret and anchor now belong to the last paragraph made, so this one gives up its own.
    if (split_done) {
        resetSelectionIndices();
        focused_index_ = 0;
    }
    state_ &= kKwParagraphSelectedFromStart | kKwParagraphSelectedToEnd;
    return split_done;
}

// Works on a scratch copy, cut at end first so that start still counts from the same place. Taking
// 2..4 of "abcdef" splits off "ef" and then "cd". The caller owns the result, and null means a
// copy or split failed.
KwParagraph* KwParagraph::copyRange(int32_t start, int32_t end) const {
    KwParagraph* whole = copy();
    if (whole == nullptr)
        return nullptr;
    end = std::clamp(end, 0, whole->getLength());
    start = std::clamp(start, 0, end);
    // The ring is whole, middle, tail: deleting the outer two leaves middle lone.
    KwParagraph* tail = whole->split(end);
    KwParagraph* middle = tail != nullptr ? whole->split(start) : nullptr;
    delete tail;
    delete whole;
    return middle;
}

// With nothing selected both ends are the caret, so the copy is an empty paragraph.
KwParagraph* KwParagraph::copySelection() const {
    int32_t start, end;
    getSelection(start, end);
    return copyRange(start, end);
}

// --- characters ---

int32_t KwParagraph::nextCharIndex(int32_t index) const {
    int32_t length = getLength();
    if (index >= length)
        return length;
    KwStringRef text = getText();
    // A surrogate pair is stepped over as one character: in "a" followed by an emoji of two units,
    // the index goes from 0 to 1 to 3. A lone surrogate counts as one unit.
    bool pair = index + 1 < length &&
                KwUnicodeIsLeadSurrogate(KwStringGetCharAtIndex(text, uindex_t(index))) &&
                KwUnicodeIsTrailSurrogate(KwStringGetCharAtIndex(text, uindex_t(index + 1)));
    return index + (pair ? 2 : 1);
}

int32_t KwParagraph::prevCharIndex(int32_t index) const {
    if (index <= 0)
        return 0;
    index = std::min(index, getLength());
    KwStringRef text = getText();
    bool pair = index >= 2 &&
                KwUnicodeIsTrailSurrogate(KwStringGetCharAtIndex(text, uindex_t(index - 1))) &&
                KwUnicodeIsLeadSurrogate(KwStringGetCharAtIndex(text, uindex_t(index - 2)));
    return index - (pair ? 2 : 1);
}

int32_t KwParagraph::nextGraphemeBoundary(int32_t index) const {
    // A negative index is raised to 0 first, because the cast to unsigned would turn it into a
    // huge one.
    uindex_t boundary = KwStringNextGraphemeBoundary(getText(), uindex_t(std::max(index, 0)));
    return boundary == kKwStringNoGraphemeBoundary ? getLength() : int32_t(boundary);
}

int32_t KwParagraph::prevGraphemeBoundary(int32_t index) const {
    uindex_t boundary = KwStringPreviousGraphemeBoundary(getText(), uindex_t(std::max(index, 0)));
    return boundary == kKwStringNoGraphemeBoundary ? 0 : int32_t(boundary);
}

// Answers -1 both when no iterator can be had and when it finds no boundary. The word functions
// turn that into the text's end or start, so a caret still moves.
int32_t KwParagraph::findBoundary(KwBreakIteratorType type, int32_t index, KwLocaleRef locale,
                                  bool following) const {
    KwBreakIteratorRef iterator = nullptr;
    if (!KwLocaleGetBreakIterator(locale, type, iterator))
        return -1;
    index_t boundary = -1;
    if (KwBreakIteratorSetText(iterator, getText()))
        boundary = following ? KwBreakIteratorFollowing(iterator, uindex_t(index))
                             : KwBreakIteratorPreceding(iterator, uindex_t(index));
    KwBreakIteratorRelease(iterator);
    return int32_t(boundary);
}

int32_t KwParagraph::nextWordBoundary(int32_t index, KwLocaleRef locale) const {
    int32_t length = getLength();
    if (index >= length)
        return length;
    int32_t boundary = findBoundary(kKwBreakIteratorTypeWord, std::max(index, 0), locale, true);
    return boundary < 0 ? length : boundary;
}

int32_t KwParagraph::prevWordBoundary(int32_t index, KwLocaleRef locale) const {
    if (index <= 0)
        return 0;
    int32_t boundary = findBoundary(kKwBreakIteratorTypeWord, std::min(index, getLength()), locale, false);
    return boundary < 0 ? 0 : boundary;
}

codepoint_t KwParagraph::codepointAt(int32_t index) const {
    int32_t length = getLength();
    if (index < 0 || index >= length)
        return 0;
    KwStringRef text = getText();
    unichar_t unit = KwStringGetCharAtIndex(text, uindex_t(index));
    // A surrogate without its partner is returned as it stands, and so is the trail unit when
    // index points into the middle of a pair.
    if (KwUnicodeIsLeadSurrogate(unit) && index + 1 < length) {
        unichar_t trail = KwStringGetCharAtIndex(text, uindex_t(index + 1));
        if (KwUnicodeIsTrailSurrogate(trail))
            return KwUnicodeSurrogatesToCodepoint(unit, trail);
    }
    return unit;
}

// --- selection ---

void KwParagraph::setSelection(int32_t start, int32_t end, bool from_start, bool to_end) {
    SelectionMark mark = markSelection();
    start_index_ = start;
    end_index_ = end;
    setAnchor(start, false);
    if (end != kKwNoIndex)
        focused_index_ = end;
    state_ &= ~(kKwParagraphSelectedFromStart | kKwParagraphSelectedToEnd);
    if (from_start)
        state_ |= kKwParagraphSelectedFromStart;
    if (to_end)
        state_ |= kKwParagraphSelectedToEnd;
    markSelectionChange(mark);
}

KwParagraph::SelectionMark KwParagraph::markSelection() const {
    SelectionMark mark = {};
    getSelection(mark.start, mark.end);
    mark.state = state_ & (kKwParagraphSelectedFromStart | kKwParagraphSelectedToEnd);
    return mark;
}

void KwParagraph::markSelectionChange(const SelectionMark& old) {
    const SelectionMark now = markSelection();
    if (now.start == old.start && now.end == old.end && now.state == old.state)
        return;
    // A caret alone is no highlight.
    for (const SelectionMark* mark : {&old, &now})
        if (mark->start != mark->end || mark->state != 0)
            markLinesDirty(mark->start, mark->end);
}

// With both flags set the indices are ignored, which matters after selectAll, as it leaves them at
// kKwNoIndex. With one flag they are taken as they are, and with neither flag and equal indices
// the caret is the answer.
void KwParagraph::getSelection(int32_t& r_start, int32_t& r_end) const {
    bool from_start = (state_ & kKwParagraphSelectedFromStart) != 0;
    bool to_end = (state_ & kKwParagraphSelectedToEnd) != 0;
    if (from_start && to_end) {
        r_start = 0;
        r_end = getLength();
    } else if (from_start || to_end || start_index_ != end_index_) {
        r_start = start_index_;
        r_end = end_index_;
    } else {
        r_start = r_end = focused_index_;
    }
}

bool KwParagraph::isSelected() const {
    return start_index_ != end_index_ || selectionCrosses();
}

bool KwParagraph::selectionCrosses() const {
    return (state_ & (kKwParagraphSelectedFromStart | kKwParagraphSelectedToEnd)) != 0;
}

void KwParagraph::selectAll(bool on) {
    SelectionMark mark = markSelection();
    uint8_t both = kKwParagraphSelectedFromStart | kKwParagraphSelectedToEnd;
    state_ = on ? state_ | both : state_ & ~both;
    start_index_ = end_index_ = kKwNoIndex;
    // Every line's highlight changes with the paragraph's whole selection.
    if (mark.state != (state_ & both))
        markLinesDirty(0, getLength());
    else
        markSelectionChange(mark);
}

void KwParagraph::swapAnchor() {
    int32_t anchor = anchor_index_ == start_index_ ? end_index_ : start_index_;
    // Swapped onto an end the selection runs on past, the anchor stands for that edge.
    setAnchor(anchor, (anchor == 0 && (state_ & kKwParagraphSelectedFromStart) != 0) ||
                          (anchor == getLength() && (state_ & kKwParagraphSelectedToEnd) != 0));
}

// --- flagged text ---

bool KwParagraph::getFlaggedRanges(int32_t start, int32_t end, int32_t offset,
                                   std::vector<std::pair<int32_t, int32_t>>& x_ranges) const {
    // Appends the flagged stretches of start..end as pairs of first and last grapheme, counted
    // from 1 and shifted by offset. False means a conversion failed, and pairs found before that
    // remain in x_ranges.
    KwBlock* first = getBlocks();
    if (first == nullptr)
        return true;
    start = std::max(start, 0);
    end = std::min(end, getLength());
    int32_t run_start = -1, run_end = -1;
    auto close_run = [&]() {
        // The walk starts at the first block, so a run may lie wholly before start; cut to the
        // range it is then empty and adds nothing.
        int32_t from = std::max(run_start, start), to = std::min(run_end, end);
        run_start = -1;
        if (from >= to)
            return true;
        // Graphemes before the run and in it.
        KwRange characters = {};
        if (!KwStringUnmapIndices(getText(), kKwCharUnitGrapheme, uindex_t(from), uindex_t(to - from),
                                  characters))
            return false;
        // A run over units 3..6 of plain letters with offset 10 has three graphemes before it and
        // three in it, so before is 13 and the pair is 14 and 16.
        int32_t before = int32_t(characters.offset) + offset;
        x_ranges.emplace_back(before + 1, before + int32_t(characters.length));
        return true;
    };
    KwBlock* block = first;
    do {
        // Empty blocks hold no text: they neither start nor break a run.
        if (block->getLength() != 0) {
            if (block->getFlag(kKwBlockFlagFlagged)) {
                if (run_start < 0)
                    run_start = block->getIndex();
                run_end = block->getEnd();
            } else if (run_start >= 0 && !close_run()) {
                return false;
            }
        }
        block = block->nextBlock();
    } while (block != first && block->getIndex() < end);
    // A run that reaches the last block walked has no unflagged block after it to close it, so it
    // is closed here.
    return run_start < 0 || close_run();
}

// --- images ---

bool KwParagraph::usesImage(const KwBlockImage* image, bool forget) {
    bool uses = false;
    // Every block is asked even after one has said yes, so that forget reaches all of them.
    ForEachBlock(getBlocks(), [&](KwBlock* block) { uses |= block->usesImage(image, forget); });
    return uses;
}

// --- bidirectional levels ---

bool KwParagraph::computeLevels() {
    if (!ensureBlock())
        return false;
    int32_t base = kKwBidiParagraphLevelAutomatic;
    // The paragraph's own direction comes first and the field's is used when it is unset. Any
    // value other than 0 or 1 leaves the base level to be found from the text.
    uint32_t direction = direction_ != 0xffffffff ? (direction_ == 1 ? 1 : 0)
                         : owner_ != nullptr      ? uint32_t(owner_->getTextDirection())
                                                  : 0xffffffff;
    if (direction == 0 || direction == 1)
        base = int32_t(direction);
    uint8_t* levels = nullptr;
    uindex_t count = 0;
    if (!KwBidiResolveLevels(getText(), base, levels, count))
        return false;
    bool ok = true, split_any = false;
    ForEachBlock(getBlocks(), [&](KwBlock* block) {
        if (count == 0) {
            block->setLevel(base == 1 ? 1 : 0);
            return;
        }
        // An empty block at the text's end has an index equal to count, so it takes the level of
        // the last unit.
        int32_t at = std::min(block->getIndex(), int32_t(count) - 1);
        uint8_t level = levels[at];
        block->setLevel(level);
        // Each block must hold a single level, so it is cut at the first change. Levels 0 0 1 1 0
        // over one block 0..5 give 0..2, then 2..4 and 4..5 as the walk reaches each new piece.
        for (int32_t i = block->getIndex() + 1; ok && i < block->getEnd(); i++) {
            if (levels[i] == level)
                continue;
            // The rest of the block is a block of its own, visited next.
            ok = block->split(i) != nullptr;
            split_any = true;
            break;
        }
    });
    KwMemoryDeallocate(levels);
    if (split_any)
        state_ |= kKwParagraphBlocksChanged;
    return ok;
}
