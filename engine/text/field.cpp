// The field: construction and copies, the shown paragraphs, opening and closing on cards, layout
// and scrolling.
#include "text/field.h"

#include "base/engine-settings.h"
#include "base/number-parse.h"
#include "base/text-style.h"
#include "objects/font-table.h"
#include "objects/object-visitor.h"
#include "objects/stack-messages.h"
#include "objects/undo-list.h"
#include "stacks/stack.h"
#include "text/card-data.h"
#include "text/font.h"
#include "text/paragraph.h"
#include "text/ring-walk.h"

#include <algorithm>
#include <new>

// Keeps a field's text as rings of paragraphs, held in the field's own list or in one data node
// per card, and shows one ring at a time. While the field is open and has card data, the head of
// card_data_ is the shown node, so open() moves the wanted node to the head before it opens
// paragraphs. Text changes build a new ring, swap it in and lay the field out again. Layout
// measures the paragraphs, the scroll limits come from those measures, and the scrollbars follow
// both. The four paragraph pointers (top_, focused_ and the selection ends) refer into the shown
// ring and are cleared before that ring is deleted.
KwLinkParagraphs Kwlinkparagraphs;

namespace {
constexpr uint16_t kPropertyHScroll = 0x230, kPropertyVScroll = 0x231;
constexpr unichar_t kLineFeed = 10, kParagraphSeparator = 0x2029;
// What the scroll limits leave of the margins: the text may scroll this much short of them.
constexpr int32_t kHorizontalSlack = 4, kVerticalSlack = 12;
} // namespace

// Redirects pointers held outside the ring. The replacement may be null, which simply clears them;
// a paragraph without an owner still has the global link pair corrected.
void KwParagraphForgetReferences(KwParagraph* paragraph, KwParagraph* replacement) {
    if (KwField* owner = paragraph->getOwner())
        owner->forgetParagraph(paragraph, replacement);
    for (KwParagraph** link : {&Kwlinkparagraphs.first, &Kwlinkparagraphs.last})
        if (*link == paragraph)
            *link = replacement;
}

KwField::KwField() {
    // These setters can run during construction because relayout() returns at once while the open
    // count is 0.
    setFlag(true, uint32_t(kKwObjectFlagTraversalOn) | kKwFieldFlagFixedLineHeight);
    setMargins(kKwFieldMargin);
}

// Scrollbars, scroll memos, font and scroll offsets are not taken over here: open() makes the bars
// from the flags and fetches a font for the copy itself.
KwField::KwField(const KwField& source)
    : KwFieldBase(source), indent_(source.indent_), scrollbar_width_(source.scrollbar_width_),
      text_direction_(source.text_direction_), cursor_movement_(source.cursor_movement_) {
    setTabStops(source.tab_stops_, source.tab_stop_count_);
    setTabAlignments(source.tab_alignments_, source.tab_alignment_count_);
    setLabel(source.label_);
    // A node that fails to copy is skipped and the rest are still copied, so the constructor has
    // no way to report a partial copy.
    KwForEachInRing(source.getCardDataRing(), [&](KwCardData* node) {
        if (KwCardData* copy = node->copy(this))
            copy->appendTo(card_data_);
    });
    // A closed field's own list is empty; a field outside any card may still hold one.
    KwForEachInRing(static_cast<KwParagraph*>(source.paragraphs_), [&](KwParagraph* paragraph) {
        if (KwParagraph* copy = paragraph->copy()) {
            copy->setOwner(this);
            copy->appendTo(paragraphs_);
        }
    });
}

KwField::~KwField() {
    // Its undo records hold paragraphs that reach back to the field: they go while it still is
    // one (the object base would drop them only after the field's part is gone).
    if (Kwundos != nullptr)
        Kwundos->freeObject(this);
    // Each close() undoes one open. This has to come before the data is freed, because the last
    // close reads the card data ring and may add a scroll memo, which the loop further down then
    // deletes.
    while (getOpenCount() != 0)
        close();
    freeParagraphs();
    deleteCardData();
    // Deleting the head must unlink it and move scroll_memos_ on, or the loop would not end; the
    // paragraph and card data loops rely on the same thing.
    while (scroll_memos_ != nullptr)
        delete static_cast<KwCardData*>(scroll_memos_);
    // The own scrollbars have no records of their own to go back to.
    delete hscrollbar_;
    delete vscrollbar_;
    KwFontRelease(font_);
    delete[] tab_stops_;
    delete[] tab_alignments_;
    if (label_ != nullptr)
        KwValueRelease(label_);
}

void KwField::deleteCardData() {
    while (card_data_ != nullptr)
        delete static_cast<KwCardData*>(card_data_);
    // This points at a node of the ring just deleted, so it must not outlive it.
    previous_card_data_ = nullptr;
}

KwCardControl* KwField::cloneControl() const {
    // Gives null when memory runs out; otherwise the caller owns the new field.
    return new (std::nothrow) KwField(*this);
}

bool KwField::visitSelf(KwObjectVisitor& visitor) {
    return visitor.OnField(this);
}

// The field's own list is visited whatever the part. Of the card nodes, shared text allows only id
// 0; otherwise part 0 means every card and part 5 only the node with id 5. Once a visit returns
// false, going_on keeps further paragraphs from being visited, and false is returned.
bool KwField::visitChildren(uint32_t flags, uint32_t part, KwObjectVisitor& visitor) {
    bool going_on = true;
    auto visitParagraphs = [&](KwParagraph* first) {
        KwForEachInRing(first, [&](KwParagraph* paragraph) {
            going_on = going_on && paragraph->visit(visitor, flags);
        });
    };
    visitParagraphs(static_cast<KwParagraph*>(paragraphs_));
    bool shared = getFlag(kKwFieldFlagSharedText);
    KwForEachInRing(getCardDataRing(), [&](KwCardData* node) {
        uint32_t id = node->getId();
        bool wanted = shared ? id == 0 : part == 0 || id == part;
        // Nodes without text are passed over rather than asked for paragraphs.
        if (going_on && wanted && node->hasText())
            visitParagraphs(node->getParagraphs());
    });
    return going_on;
}

void KwField::addTextFontsToTable() {
    KwNameRef field_name;
    uint16_t field_size, field_style;
    getEffectiveFont(field_name, field_size, field_style);
    auto addBlocks = [&](KwParagraph* first) {
        KwForEachInRing(first, [&](KwParagraph* paragraph) {
            KwForEachInRing(paragraph->getBlocks(), [&](KwBlock* block) {
                // Starts from the field's effective font for every block, so one block's own
                // settings do not carry over to the next.
                KwNameRef name = field_name;
                uint16_t size = field_size, style = field_style;
                block->getTextFont(name);
                block->getTextSize(size);
                block->getTextStyle(style);
                KwLogicalFontTableFindOrAdd(name, style, size, true, true);
            });
        });
    };
    addBlocks(static_cast<KwParagraph*>(paragraphs_));
    KwForEachInRing(getCardDataRing(), [&](KwCardData* node) {
        if (node->hasText())
            addBlocks(node->getParagraphs());
    });
}

// --- the shown paragraphs ---

KwParagraph* KwField::getParagraphs() const {
    // The cast is needed because shownList() returns a reference through which the list itself can
    // be replaced.
    return static_cast<KwParagraph*>(const_cast<KwField*>(this)->shownList());
}

// Empties only the field's own list, not the cards' rings. The pointers are cleared first so that
// none is left on a deleted paragraph.
void KwField::freeParagraphs() {
    focused_ = top_ = selection_start_ = selection_end_ = nullptr;
    while (paragraphs_ != nullptr)
        delete static_cast<KwParagraph*>(paragraphs_);
}

// Replaces the shown list; null just empties it. Paragraphs are opened and the pointers set to the
// first one only when the field is open with card data; layout is left to the caller.
void KwField::setParagraphs(KwParagraph* paragraphs) {
    KwListNode*& list = shownList();
    focused_ = top_ = selection_start_ = selection_end_ = nullptr;
    while (list != nullptr)
        delete static_cast<KwParagraph*>(list);
    if (paragraphs == nullptr)
        return;
    paragraphs->insertTo(list);
    if (getOpenCount() != 0 && card_data_ != nullptr) {
        KwForEachInRing(paragraphs, [&](KwParagraph* paragraph) {
            paragraph->setOwner(this);
            paragraph->open(font_);
        });
        resetParagraphs();
    }
}

// Gives the card's text as a ring of at least one paragraph owned by this field, or null if the
// empty paragraph cannot be made. Callers use it to bring a card's text into paragraph form before
// reading or replacing it.
KwParagraph* KwField::resolveParagraphs(uint32_t card_id) {
    KwListNode*& list = paragraphListOf(card_id);
    // Comparing addresses tells whether both references name the same list head, which comparing
    // contents could not do for two empty lists.
    if (&list == &shownList() && list != nullptr)
        return static_cast<KwParagraph*>(list);
    // paragraphListOf() returns only a list head, so the node that holds it is found again by
    // address. The result stays null when the head is the field's own list.
    KwCardData* node = nullptr;
    KwForEachInRing(getCardDataRing(), [&](KwCardData* each) {
        if (&each->paragraphList() == &list)
            node = each;
    });
    // A card's string form becomes paragraphs, and a card without text gets an empty one.
    KwParagraph* paragraphs = nullptr;
    if (node != nullptr) {
        paragraphs = node->getParagraphs();
    } else if (list == nullptr) {
        auto* paragraph = new (std::nothrow) KwParagraph;
        // A new paragraph has to get a block before it is put in the list; if that fails it is
        // deleted while still unlinked.
        if (paragraph == nullptr || !paragraph->ensureBlock()) {
            delete paragraph;
            return nullptr;
        }
        paragraph->appendTo(list);
        paragraphs = paragraph;
    } else {
        paragraphs = static_cast<KwParagraph*>(list);
    }
    KwForEachInRing(paragraphs, [&](KwParagraph* paragraph) { paragraph->setOwner(this); });
    return paragraphs;
}

// Joins the paragraphs with line feeds and puts none after the last: paragraphs "a", "" and "b"
// give "a", two line feeds, "b".
bool KwField::copyPlainText(uint32_t card_id, KwStringRef& r_text) {
    KwParagraph* first = resolveParagraphs(card_id);
    KwStringRef text = nullptr;
    if (first == nullptr || !KwStringCreateMutable(0, text))
        return false;
    bool ok = true;
    KwForEachInRing(first, [&](KwParagraph* paragraph) {
        if (paragraph != first)
            ok = ok && KwStringAppendChar(text, kLineFeed);
        ok = ok && KwStringAppend(text, paragraph->getText());
    });
    ok = ok && KwStringCopyAndRelease(text, r_text);
    // On success KwStringCopyAndRelease has already used up the mutable string, so it is released
    // here only after a failure.
    if (!ok && text != nullptr)
        KwValueRelease(text);
    return ok;
}

// Splits at line feeds and paragraph separators, so text read back by copyPlainText has line feeds
// for both. The new ring is complete before the old one is touched, and a failure part way leaves
// the old text in place.
bool KwField::setPlainText(uint32_t card_id, KwStringRef text) {
    if (resolveParagraphs(card_id) == nullptr)
        return false;
    KwListNode* built = nullptr;
    bool ok = true;
    uindex_t length = KwStringGetLength(text);
    // The loop tests the end after adding a paragraph, so empty text still gives one empty
    // paragraph. For "a" plus a line feed the length is 2: the first pass ends at 1 and adds "a",
    // the second starts at 2, adds an empty paragraph and stops.
    for (uindex_t start = 0; ok;) {
        uindex_t end = start;
        while (end < length && KwStringGetCharAtIndex(text, end) != kLineFeed &&
               KwStringGetCharAtIndex(text, end) != kParagraphSeparator)
            end++;
        KwStringRef line = nullptr;
        auto* paragraph = new (std::nothrow) KwParagraph;
        ok = paragraph != nullptr && KwStringCopySubstring(text, start, end - start, line) &&
             paragraph->setText(line);
        if (line != nullptr)
            KwValueRelease(line);
        // Even a paragraph whose text failed is linked in, so the clean-up loop below frees it
        // with the others.
        if (paragraph != nullptr) {
            paragraph->setOwner(this);
            paragraph->appendTo(built);
        }
        if (end >= length)
            break;
        start = end + 1;
    }
    if (!ok) {
        while (built != nullptr)
            delete static_cast<KwParagraph*>(built);
        return false;
    }
    return setAllParagraphs(card_id, static_cast<KwParagraph*>(built));
}

// Takes over the given ring in either outcome: it is moved into the card's list or deleted on
// failure, so the caller must not use or free it afterwards.
bool KwField::setAllParagraphs(uint32_t card_id, KwParagraph* paragraphs) {
    if (paragraphs == nullptr || resolveParagraphs(card_id) == nullptr) {
        KwDeleteRing(paragraphs);
        return false;
    }
    KwListNode* built = paragraphs;
    KwForEachInRing(paragraphs, [&](KwParagraph* paragraph) { paragraph->setOwner(this); });
    KwListNode*& list = paragraphListOf(card_id);
    // Noted before the swap, since it decides both whether the pointers must be cleared and
    // whether the new paragraphs need opening.
    bool shown = &list == &shownList();
    if (shown)
        focused_ = top_ = selection_start_ = selection_end_ = nullptr;
    while (list != nullptr)
        delete static_cast<KwParagraph*>(list);
    KwMoveRing(built, list);
    if (shown && getOpenCount() != 0) {
        KwForEachInRing(getParagraphs(), [&](KwParagraph* paragraph) { paragraph->open(font_); });
        relayout(Relayout::kFromTop);
    }
    return true;
}

KwListNode*& KwField::shownList() {
    // Returned by reference so callers can replace the head. The answer changes with the open
    // count and with the order of the card data ring, so a reference should not be kept across
    // open() or close().
    return getOpenCount() != 0 && card_data_ != nullptr ? getCardDataRing()->paragraphList()
                                                        : paragraphs_;
}

// Maps a card id to the list head holding its text. With separate texts and the field open on card
// 7, ids 0 and 7 both give the shown list, while 9 gives card 9's node, made if needed. Shared
// text turns every id into 0.
KwListNode*& KwField::paragraphListOf(uint32_t card_id) {
    if (getFlag(kKwFieldFlagSharedText))
        card_id = 0;
    else if (card_id == 0 && getOpenCount() == 0) {
        KwObject* card = getCard(0);
        card_id = card != nullptr ? card->getId() : 0;
    }
    if (getOpenCount() != 0 && (card_id == 0 || card_id == shownCardId()))
        return shownList();
    // With no card to name and no card data yet, text stays in the field's own list; open() later
    // moves it to a card.
    if (card_id == 0 && card_data_ == nullptr)
        return paragraphs_;
    KwCardData* node = findCardData(card_id, true);
    // If the node could not be made, the field's own list stands in, so callers get a valid
    // reference in every case.
    return node != nullptr ? node->paragraphList() : paragraphs_;
}

void KwField::setFont(KwFont* font) {
    // Retaining before releasing matters when the same font is passed again: the other order could
    // free it first. setLabel() below keeps the same order.
    if (font != nullptr)
        KwFontRetain(font);
    KwFontRelease(font_);
    font_ = font;
}

void KwField::setLabel(KwStringRef label) {
    KwStringRef kept = label != nullptr ? KwValueRetain(label) : nullptr;
    if (label_ != nullptr)
        KwValueRelease(label_);
    label_ = kept;
}

const uint16_t* KwField::getTabStops(uint16_t& r_count) const {
    // The array still belongs to the field and is valid only until the stops are next replaced;
    // with a count of 0 the pointer may be null.
    r_count = tab_stop_count_;
    return tab_stops_;
}

const uint32_t* KwField::getTabAlignments(uint16_t& r_count) const {
    r_count = tab_alignment_count_;
    return tab_alignments_;
}

// Replaces an owned array by a copy of count values.
template <typename T>
static bool ReplaceArray(T*& x_array, uint16_t& x_count, const T* values, uint16_t count) {
    T* copy = nullptr;
    // The copy is made before the old array is deleted, so a failed allocation changes nothing and
    // the values may even come from the old array. A count of 0 leaves a null array.
    if (count != 0) {
        copy = new (std::nothrow) T[count];
        if (copy == nullptr)
            return false;
        std::copy(values, values + count, copy);
    }
    delete[] x_array;
    x_array = copy;
    x_count = count;
    return true;
}

bool KwField::setTabStops(const uint16_t* stops, uint16_t count) {
    if (!ReplaceArray(tab_stops_, tab_stop_count_, stops, count))
        return false;
    // The flag mirrors whether there are any stops, and changes only once the array has been
    // replaced.
    setFlag(count != 0, kKwFieldFlagTabStops);
    return true;
}

bool KwField::setTabAlignments(const uint32_t* alignments, uint16_t count) {
    return ReplaceArray(tab_alignments_, tab_alignment_count_, alignments, count);
}

KwObject* KwField::resolveImageSource(KwStringRef source) {
    KwStackBase* stack_base = getStackObject();
    if (stack_base == nullptr || KwStringIsEmpty(source))
        return nullptr;
    KwStack* stack = static_cast<KwStack*>(stack_base);
    int32_t id;
    // A source that reads as a number is an id and is never tried as a name: "12" looks for image
    // id 12, while "0" and "-3" give null.
    if (KwStringToInteger(source, id))
        return id > 0 ? stack->findObjectById(kKwObjectTypeImage, uint32_t(id)) : nullptr;
    KwNameRef name = nullptr;
    if (!KwNameCreate(source, name))
        return nullptr;
    KwObject* image = stack->findObjectByTypeAndName(kKwObjectTypeImage, name);
    KwValueRelease(name);
    return image;
}

void KwField::forgetParagraph(KwParagraph* paragraph, KwParagraph* replacement) {
    for (KwParagraph** reference : {&top_, &focused_, &selection_start_, &selection_end_})
        if (*reference == paragraph)
            *reference = replacement;
}

// --- opening and closing on cards ---

uint32_t KwField::shownCardId() const {
    if (getFlag(kKwFieldFlagSharedText))
        return 0;
    KwObject* card = getCard(0);
    return card != nullptr ? card->getId() : 0;
}

// Needs the wanted node already at the head of the ring, since it works on getParagraphs().
// setFont() retains the font for itself, so the reference obtained here is released; if no font is
// obtained, the previous one is used.
void KwField::reopenParagraphs() {
    KwFont* font = nullptr;
    if (getFontRetained(font)) {
        setFont(font);
        KwFontRelease(font);
    }
    KwForEachInRing(getParagraphs(), [&](KwParagraph* paragraph) {
        paragraph->setOwner(this);
        paragraph->open(font_);
    });
    resetParagraphs();
}

// Returns whether anything changed or the caller forced it; a closed field does no work and just
// passes force back. Without font attributes of its own, the field uses the parent's font.
bool KwField::recomputeFonts(KwFont* parent_font, bool force) {
    if (getOpenCount() == 0)
        return force;
    KwFont* font = nullptr;
    if (!hasFontAttributes() && parent_font != nullptr)
        font = KwFontRetain(parent_font);
    else
        getFontRetained(font);
    bool changed = font != font_;
    if (changed)
        setFont(font);
    KwFontRelease(font);
    // The compound assignment calls recomputeFonts on each paragraph; a short-circuiting "or"
    // would skip the rest after the first change.
    KwForEachInRing(getParagraphs(),
                    [&](KwParagraph* paragraph) { changed |= paragraph->recomputeFonts(font_); });
    if (changed)
        relayout(Relayout::kClampScroll);
    return changed || force;
}

void KwField::setTextHeight(uint32_t height) {
    KwFieldBase::setTextHeight(height);
    relayout(Relayout::kKeepScroll);
}

void KwField::setMargins(int16_t margin) {
    KwFieldBase::setMargins(margin);
    relayout(Relayout::kKeepScroll);
}

void KwField::resetParagraphs() {
    KwParagraph* first = getParagraphs();
    // This puts focus and selection back at the first paragraph, or at null when the list is
    // empty.
    focused_ = top_ = selection_start_ = selection_end_ = first;
}

// The paragraphs are closed but stay in their list, so the text is kept.
void KwField::storeParagraphs() {
    KwForEachInRing(getParagraphs(), [](KwParagraph* paragraph) { paragraph->close(); });
    focused_ = top_ = selection_start_ = selection_end_ = nullptr;
}

// Memos are KwCardData nodes in a ring of their own, used only for an id and a scroll offset and
// kept apart from the text. Null means none was found, or that one could not be allocated.
KwCardData* KwField::findScrollMemo(uint32_t card_id, bool create) {
    KwCardData* found = nullptr;
    KwForEachInRing(static_cast<KwCardData*>(scroll_memos_), [&](KwCardData* memo) {
        if (found == nullptr && memo->getId() == card_id)
            found = memo;
    });
    if (found == nullptr && create && (found = new (std::nothrow) KwCardData(card_id)) != nullptr)
        found->appendTo(scroll_memos_);
    return found;
}

void KwField::rememberScroll(KwCardData* shown) {
    if (shown == nullptr || !getFlag(kKwFieldFlagVScrollbar))
        return;
    // A memo is made only for a nonzero offset, but an existing one is updated to 0 as well. A
    // card left at 40 gets a memo of 40; if it is later left at the top, the memo becomes 0 rather
    // than keeping 40.
    if (KwCardData* memo = findScrollMemo(shown->getId(), text_y_ != 0))
        memo->setScroll(text_y_);
}

// May run again while already open, when the field goes to another card. A first open sets up the
// scrollbars; a later one first saves the scroll of the node still at the head.
void KwField::open() {
    KwFieldBase::open();
    for (KwScrollbarBase* bar : {hscrollbar_, vscrollbar_})
        if (bar != nullptr)
            bar->open();
    KwCardData* previous = nullptr;
    if (getOpenCount() == 1) {
        setScrollbars();
    } else {
        previous = getCardDataRing();
        rememberScroll(previous);
    }
    previous_card_data_ = previous;
    KwCardData* node = findCardData(shownCardId(), true);
    // The same card with its text already in place needs nothing more.
    if (node == nullptr || (node == previous && node->hasText()))
        return;
    // This must come before toTop(), because storeParagraphs() finds the old card's paragraphs
    // through the head of the ring.
    if (previous != nullptr) {
        forgetFound(); // the box was in the text of the card the field showed
        storeParagraphs();
    }
    node->toTop(card_data_);
    // Text given to the field before it had any card's becomes the shown card's.
    if (!node->hasText() && paragraphs_ != nullptr)
        KwMoveRing(paragraphs_, node->paragraphList());
    if (node->getParagraphs() == nullptr)
        return;
    // Paragraphs need their owner and font before they can be measured, so layout comes second.
    reopenParagraphs();
    recomputeLayout(false);
    KwCardData* memo = findScrollMemo(node->getId(), false);
    if (getFlag(kKwFieldFlagVScrollbar) && memo != nullptr)
        text_y_ = memo->getScroll();
}

void KwField::close() {
    if (getOpenCount() == 0)
        return;
    KwFieldBase::close();
    if (getOpenCount() == 0) {
        rememberScroll(getCardDataRing());
        storeParagraphs();
        previous_card_data_ = nullptr;
        forgetFound();
    }
    // A bar is closed only while it is open more often than the field, which keeps the two counts
    // in step.
    for (KwScrollbarBase* bar : {hscrollbar_, vscrollbar_})
        if (bar != nullptr && bar->getOpenCount() > getOpenCount())
            bar->close();
}

// --- layout and scrolling ---

KwRectangle KwField::getContentRect() const {
    // The area inside border, shadow and scrollbars. A bar takes one pixel less than its width
    // because it overlaps the edge: 196 wide with a 16 pixel bar leaves 181. A shadow or bar too
    // big for the field is ignored rather than giving a negative size.
    KwRectangle r = KwRectangleInset(getRect(), getBorderWidth());
    int32_t width = r.width, height = r.height;
    int32_t offset = std::abs(int32_t(getShadowOffset()));
    if (getFlag(kKwObjectFlagShadow) && offset < width && offset < height) {
        width -= offset;
        height -= offset;
    }
    if (getFlag(kKwFieldFlagHScrollbar) && scrollbar_width_ < height)
        height -= scrollbar_width_ - 1;
    if (getFlag(kKwFieldFlagVScrollbar) && scrollbar_width_ < width)
        width -= scrollbar_width_ - 1;
    r.width = uint16_t(std::max(width, 0));
    r.height = uint16_t(std::max(height, 0));
    return r;
}

// Two passes are needed: the first finds the widest line and the ascent and descent, which settle
// the line height, and the second adds up heights using it.
void KwField::recomputeLayout(bool force) {
    if (getOpenCount() == 0)
        return;
    KwRectangle content = getContentRect();
    content_width_ = std::max(0, int32_t(content.width) - getLeftMargin() - getRightMargin());
    uint32_t text_height = getEffectiveTextHeight();
    int32_t widest = 0, ascent = 0, descent = 0;
    KwForEachInRing(getParagraphs(), [&](KwParagraph* paragraph) {
        paragraph->layout(force);
        int32_t w, a, d;
        paragraph->getMetrics(w, a, d);
        widest = std::max(widest, w);
        ascent = std::max(ascent, a);
        descent = std::max(descent, d);
    });
    text_width_ = uint16_t(std::min<int32_t>(widest, UINT16_MAX));
    line_descent_ = uint16_t(std::min<int32_t>(descent, UINT16_MAX));
    if (getFlag(kKwFieldFlagFixedLineHeight)) {
        fixed_height_ = uint16_t(std::min<uint32_t>(text_height, UINT16_MAX));
        // With a fixed height, the ascent is what the descent leaves: 20 less 5 gives 15. A
        // descent of 24 would give -4, which is clamped to 0 below.
        ascent = int32_t(fixed_height_) - line_descent_;
    } else {
        fixed_height_ = 0;
    }
    line_ascent_ = uint16_t(std::clamp<int32_t>(ascent, 0, UINT16_MAX));
    // Summed in 64 bits so that very long text reaches the clamp instead of overflowing.
    int64_t height = 0;
    KwForEachInRing(getParagraphs(),
                    [&](KwParagraph* paragraph) { height += paragraph->getHeight(fixed_height_); });
    text_height_ = int32_t(std::min<int64_t>(height, INT32_MAX));
    resetScrollbars(false);
}

// kClampScroll keeps the focus and selection and does not force layout; the other kinds force it
// and go back to the first paragraph, and kFromTop also scrolls to the origin. Offsets are clamped
// after layout because the limits depend on the new text size.
void KwField::relayout(Relayout kind) {
    if (getOpenCount() == 0)
        return;
    recomputeLayout(kind != Relayout::kClampScroll);
    if (kind != Relayout::kClampScroll)
        resetParagraphs();
    if (kind == Relayout::kFromTop)
        text_x_ = text_y_ = 0;
    clampScroll();
    layerRedrawAll();
}

// The largest offset that still shows text: computed signed and never below 0, so that wide
// margins around little text leave nothing to scroll rather than wrapping round.
static int32_t ScrollLimit(int64_t extent, int32_t view) {
    // An extent of 312 in a view of 200 gives 112; an extent of 150 gives 0.
    return int32_t(std::clamp<int64_t>(extent - view, 0, INT32_MAX));
}

KwRectangle KwField::getScrollView() const {
    KwRectangle view = getContentRect();
    int32_t width = view.width, height = view.height;
    // With no border the view is one pixel smaller each way. A border wider than 1 that is not
    // shown gives 2 pixels back per side, except on a side taken by a scrollbar: a width of 100
    // becomes 104, or 102 with a vertical bar.
    if (getBorderWidth() == 0) {
        width -= 1;
        height -= 1;
    } else if (getBorderWidth() > 1 && !getFlag(kKwObjectFlagShowBorder)) {
        view.x = int16_t(view.x - 2);
        view.y = int16_t(view.y - 2);
        width += getFlag(kKwFieldFlagVScrollbar) ? 2 : 4;
        height += getFlag(kKwFieldFlagHScrollbar) ? 2 : 4;
    }
    view.width = uint16_t(std::clamp(width, 0, int32_t(UINT16_MAX)));
    view.height = uint16_t(std::clamp(height, 0, int32_t(UINT16_MAX)));
    return view;
}

int32_t KwField::getHScrollLimit() const {
    // For a text width of 300 and margins of 8 each, the extent is 300 + 8 + 8 - 4 = 312.
    int64_t extent = int64_t(text_width_) + getLeftMargin() + getRightMargin() - kHorizontalSlack;
    return ScrollLimit(extent, getScrollView().width);
}

int32_t KwField::getVScrollLimit() const {
    int64_t extent = int64_t(text_height_) + getTopMargin() + getBottomMargin() - kVerticalSlack;
    return ScrollLimit(extent, getScrollView().height);
}

void KwField::clampScroll() {
    text_x_ = std::clamp(text_x_, 0, getHScrollLimit());
    text_y_ = std::clamp(text_y_, 0, getVScrollLimit());
    resetScrollbars(true);
}

// Moves by a relative amount and stops at the limits: at 90 with a limit of 112, a delta of 50
// ends at 112. Returns false only if the message ends in an error; a closed field moves without
// sending it.
bool KwField::hScroll(int32_t delta, bool redraw) {
    int32_t old = text_x_;
    text_x_ = int32_t(std::clamp<int64_t>(int64_t(text_x_) + delta, 0, getHScrollLimit()));
    // No movement means no redraw and no message, which also ends the round trip if setting the
    // thumb leads back here through readScrollbars().
    if (text_x_ == old)
        return true;
    if (hscrollbar_ != nullptr)
        hscrollbar_->setThumbPosition(text_x_);
    if (getOpenCount() != 0 && redraw)
        layerRedrawAll();
    markPropertiesChanged(kPropertyHScroll);
    return getOpenCount() == 0 ||
           KwStackSendMessageWithNumber(this, "scrollbarDrag", text_x_) != kKwExecStatusError;
}

bool KwField::vScroll(int32_t delta, bool redraw) {
    int32_t old = text_y_;
    // The sum is made in 64 bits, so a huge delta meant to reach the top or bottom is clamped
    // instead of overflowing.
    text_y_ = int32_t(std::clamp<int64_t>(int64_t(text_y_) + delta, 0, getVScrollLimit()));
    if (text_y_ == old)
        return true;
    if (vscrollbar_ != nullptr)
        vscrollbar_->setThumbPosition(text_y_);
    if (getOpenCount() != 0 && redraw)
        layerRedrawAll();
    markPropertiesChanged(kPropertyVScroll);
    return getOpenCount() == 0 ||
           KwStackSendMessageWithNumber(this, "scrollbarDrag", text_y_) != kKwExecStatusError;
}

// The own scrollbar of the slot follows the flag: made from the template, or deleted.
static void SyncScrollbar(KwField& field, KwScrollbarBase*& x_slot, bool wanted) {
    if (wanted == (x_slot != nullptr))
        return;
    if (!wanted) {
        // The slot is emptied before the bar is destroyed, so the field never points at a bar that
        // is being deleted.
        delete std::exchange(x_slot, nullptr);
        return;
    }
    if ((x_slot = KwScrollbarBase::createOwn(&field)) == nullptr)
        return;
    // A bar made while the field is open is opened as many times as the field, to match the counts
    // that close() compares.
    for (uint32_t n = 0; n < field.getOpenCount(); n++)
        x_slot->open();
}

// Drops the pointer without deleting the bar, which stays the caller's business.
void KwField::forgetScrollbar(KwScrollbarBase* scrollbar) {
    if (hscrollbar_ == scrollbar)
        hscrollbar_ = nullptr;
    if (vscrollbar_ == scrollbar)
        vscrollbar_ = nullptr;
}

void KwField::readScrollbars() {
    // Turns the absolute thumb position into a delta for the scroll methods; the fraction is cut
    // off, so 40.7 becomes 40.
    if (hscrollbar_ != nullptr)
        hScroll(int32_t(hscrollbar_->getThumbPosition()) - text_x_, true);
    if (vscrollbar_ != nullptr)
        vScroll(int32_t(vscrollbar_->getThumbPosition()) - text_y_, true);
}

void KwField::resetScrollbars(bool move) {
    if (getOpenCount() == 0)
        return;
    KwRectangle content = getContentRect();
    double line = getEffectiveTextHeight();
    // Text that fits puts the thumb at 0 and lets it fill the bar. With a total of 504, a view of
    // 200 and an offset of 100 the range is set to 100, 200 and 504; with a total of 150 it is 0,
    // 150 and 150.
    auto reset = [&](KwScrollbarBase* bar, int64_t total, int32_t view, int32_t offset) {
        if (bar == nullptr)
            return;
        // The slack can exceed the margins and text of a nearly empty field, which would make the
        // total negative.
        total = std::max<int64_t>(total, 0);
        bool fits = total <= view;
        double position = fits ? 0 : offset;
        if (move)
            bar->setThumbPosition(position);
        else
            bar->setRange(position, fits ? double(total) : view, line, double(total));
    };
    reset(hscrollbar_, int64_t(text_width_) + getLeftMargin() + getRightMargin() - kHorizontalSlack,
          content.width, text_x_);
    reset(vscrollbar_, int64_t(getTopMargin()) + getBottomMargin() + text_height_ - kVerticalSlack,
          content.height, text_y_);
}

void KwField::setScrollbars() {
    // Both bars are made or deleted before either is placed, because each one's length depends on
    // whether the other exists.
    SyncScrollbar(*this, hscrollbar_, getFlag(kKwFieldFlagHScrollbar));
    SyncScrollbar(*this, vscrollbar_, getFlag(kKwFieldFlagVScrollbar));
    // The Windows look draws a field's scrollbars without a border of their own.
    uint16_t border = Kwlookandfeel == kKwLookAndFeelWindowsVista ? 0 : 2;
    for (KwScrollbarBase* bar : {hscrollbar_, vscrollbar_})
        if (bar != nullptr)
            bar->changeBorderWidth(border);
    KwRectangle base = getRect();
    if (getFlag(kKwObjectFlagShowBorder) && getBorderWidth() > 1)
        base = KwRectangleInset(base, getBorderWidth() - 1);
    int32_t width = scrollbar_width_;
    if (hscrollbar_ != nullptr) {
        // Leaves the corner to the other bar with one pixel of overlap: a base 200 wide with 16
        // pixel bars gives 200 - 15 = 185.
        int32_t bar_width = base.width - (vscrollbar_ != nullptr ? width - 1 : 0);
        hscrollbar_->setRect(KwRectangleMake(base.x, int16_t(base.y + base.height - width),
                                             uint16_t(std::max(bar_width, 0)), uint16_t(width)));
    }
    if (vscrollbar_ != nullptr) {
        int32_t bar_height = base.height - (hscrollbar_ != nullptr ? width - 1 : 0);
        vscrollbar_->setRect(KwRectangleMake(int16_t(base.x + base.width - width), base.y,
                                             uint16_t(width), uint16_t(std::max(bar_height, 0))));
    }
    resetScrollbars(false);
}

void KwField::setRect(KwRectangle rectangle) {
    // Read before applyRect() replaces it. Only a new width forces the paragraphs to be laid out
    // again; for a new height, the placement and ranges set by setScrollbars() are enough.
    uint16_t old_width = getRect().width;
    applyRect(rectangle);
    setScrollbars();
    if (rectangle.width != old_width)
        recomputeLayout(true);
}
