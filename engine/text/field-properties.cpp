// The field's property table: its flags, style, margins, scrolling, text, label, tab stops and
// alignments, hilited lines, page breaks and alignment, chained to the object table.
#include "text/field.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/exec-errors.h"
#include "base/main-loop-services.h"
#include "exec/exec-context.h"
#include "exec/exec-type-records.h"
#include "objects/object-properties.h"
#include "stacks/stack-members.h"
#include "text/card-data.h"
#include "text/field-selection.h"
#include "text/line.h"
#include "text/paragraph.h"
#include "text/field-range-rows.h"
#include "text/ring-walk.h"
#include "text/tab-lists.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
// Script properties of a field are mapped here to its flags, numbers and text through small getter
// and setter functions listed in one table. Each function finds its field from the target, and
// most setters that affect the picture store first and then ask the field for a relayout of the
// kind that suits the change. Some properties have no storage of their own: style is worked out
// from several flags, wide margins from the left margin, and page breaks from a walk over the laid
// out lines. Several flags depend on each other, such as list behaviour with locking and wrapping,
// and their setters keep these in step. The field returns this table as its own, and the table
// chains on to the export rows.
enum : uint32_t {
    kPropertyTextAlign = 0x128,
    kPropertyStyle = 0x1c8,
    kPropertyAutoArm = 0x1cb,
    kPropertyAutoHilite = 0x1cc,
    kPropertyLabel = 0x1ed,
    kPropertyAutoTab = 0x222,
    kPropertyDontSearch = 0x223,
    kPropertyDontWrap = 0x224,
    kPropertyFixedLineHeight = 0x225,
    kPropertyWideMargins = 0x226,
    kPropertyFirstIndent = 0x227,
    kPropertyLockText = 0x228,
    kPropertyTraversalOn = 457,
    kPropertySharedText = 0x229,
    kPropertyShowLines = 0x22a,
    kPropertyFormattedWidth = 0x22d,
    kPropertyFormattedHeight = 0x22e,
    kPropertyHScroll = 0x230,
    kPropertyVScroll = 0x231,
    kPropertyHScrollbar = 0x232,
    kPropertyVScrollbar = 0x233,
    kPropertyScrollbarWidth = 0x236,
    kPropertyListBehavior = 0x237,
    kPropertyText = 0x238,
    kPropertyUnicodeText = 0x239,
    kPropertyStyledText = 0x23c,
    kPropertyFormattedStyledText = 0x23d,
    kPropertyMultipleHilites = 0x242,
    kPropertyNoncontiguousHilites = 0x243,
    kPropertyHilitedLines = 0x244,
    kPropertyTabStops = 0x245,
    kPropertyToggleHilites = 0x246,
    kPropertyThreeDHilite = 0x247,
    kPropertyHGrid = 0x249,
    kPropertyVGrid = 0x24a,
    kPropertyPageHeights = 0x24b,
    kPropertyPageRanges = 0x24c,
    kPropertyTabAlign = 0x25d,
    kPropertyTabWidths = 0x25e,
    kPropertyEncoding = 0x25f,
    kPropertyCursorMovement = 0x281,
    kPropertyTextDirection = 0x282,
};

constexpr uint16_t kErrorBadTabList = 204;

// The cast is not tested at run time. It holds because a field hands out this table as its own, so
// the functions must not be put in the table of another kind of object.
KwField& FieldOf(const void* target) {
    return static_cast<KwField&>(KwObjectOfTarget(target));
}

// This only marks the context as failed; it neither throws nor leaves the caller. Statements after
// a call to it still run, as the relayouts after setting tabs do.
void Check(KwExecContext& ctxt, bool done) {
    if (!done)
        ctxt.setStatus(kKwExecStatusError);
}

// --- flags ---

template <uint32_t bit> void getBit(KwExecContext&, const void* target, bool& r_value) {
    r_value = FieldOf(target).getFlag(bit);
}
// Nothing is laid out or redrawn, so this setter suits only flags that take effect when the user
// or a script next acts, such as autoTab or dontSearch.
template <uint32_t bit> void setBit(KwExecContext&, const void* target, bool value) {
    FieldOf(target).setFlag(value, bit);
}
// A flag that changes the layout: relaid out when it changed.
template <uint32_t bit, KwField::Relayout kind>
void setLayoutBit(KwExecContext&, const void* target, bool value) {
    KwField& field = FieldOf(target);
    // An unchanged value stops here, so scripts that set the same flag again and again do not pay
    // for a relayout each time.
    if (field.getFlag(bit) == value)
        return;
    field.setFlag(value, bit);
    field.relayout(kind);
}
// The flag is stored the other way round: a set bit means no automatic hilite. Getter and setter
// both negate, so a field with the bit clear has autoHilite on.
void getAutoHilite(KwExecContext&, const void* target, bool& r_value) {
    r_value = !FieldOf(target).getFlag(kKwFieldFlagNoAutoHilite);
}
void setAutoHilite(KwExecContext&, const void* target, bool value) {
    FieldOf(target).setFlag(!value, kKwFieldFlagNoAutoHilite);
}
void setDontWrap(KwExecContext&, const void* target, bool value) {
    KwField& field = FieldOf(target);
    // A list or a column grid never wraps.
    value = value || field.getFlag(kKwFieldFlagListBehavior | kKwFieldFlagVGrid);
    // The comparison uses the value after the rule above was applied. Setting dontWrap to false on
    // a list field that already does not wrap turns into true, equals the flag and changes
    // nothing.
    if (field.getFlag(kKwFieldFlagDontWrap) == value)
        return;
    field.setFlag(value, kKwFieldFlagDontWrap);
    field.relayout(KwField::Relayout::kKeepScroll);
}
void setVGrid(KwExecContext&, const void* target, bool value) {
    KwField& field = FieldOf(target);
    // The old state has to be read before the flag is written, or the relayout below would never
    // run.
    bool changed = field.getFlag(kKwFieldFlagVGrid) != value;
    field.setFlag(value, kKwFieldFlagVGrid);
    // Switching the column grid on also stops wrapping. Switching it off leaves dontWrap on, and a
    // script has to clear that separately.
    if (value)
        field.setFlag(true, kKwFieldFlagDontWrap);
    if (changed)
        field.relayout(KwField::Relayout::kKeepScroll);
}
// lockText and traversalOn share their steps. A list field is always locked and goes through
// them even when nothing changed. The text cursor shown over the field goes back to the stack's;
// a field that holds the focus gives up its selection and the card's focus when it can no longer
// take it, or else tells the display whether typing starts or ends; its own scrollbars never take
// the focus.
void setLockOrTraversal(KwField& field, bool lock, bool traversal) {
    bool list = field.getFlag(kKwFieldFlagListBehavior);
    // The lock is forced before the comparison and before anything is stored, so a request to
    // unlock a list field cannot get through.
    lock = lock || list;
    if (!list && field.getFlag(kKwFieldFlagLockText) == lock &&
        field.getFlag(kKwObjectFlagTraversalOn) == traversal)
        return;
    // This is remembered before the flag is overwritten, because the call that starts or ends
    // typing further down depends on a real change.
    bool lock_changed = field.getFlag(kKwFieldFlagLockText) != lock;
    field.setFlag(lock, kKwFieldFlagLockText);
    field.setFlag(traversal, kKwObjectFlagTraversalOn);
    // The state is cleared first, so the field no longer claims the cursor when the main loop is
    // asked to reset it. The service is optional and its pointer is tested before the call.
    if (field.getState(kKwFieldStateTextCursor)) {
        field.setState(false, kKwFieldStateTextCursor);
        KwObject* stack = field.getStack().getObject();
        if (stack != nullptr && Kwmainloopservices.resetCursor != nullptr)
            Kwmainloopservices.resetCursor(stack);
    }
    // The selection goes while the field still holds the focus, and only then does the card drop
    // it.
    if (field.getState(kKwObjectStateFocused) && !traversal) {
        field.clearSelection(true, true);
        KwCardDropFocus(&field);
    }
    // The focus is tested again because the block above may just have taken it away. In that case
    // the display is not told about typing here.
    if (lock_changed && field.getState(kKwObjectStateFocused) &&
        Kwdisplayservices.activateTextInput != nullptr)
        Kwdisplayservices.activateTextInput(!lock);
    // Either scrollbar may be absent, hence the null test. This runs on each pass and so also
    // covers scrollbars made since the last one.
    for (KwScrollbarBase* scrollbar : {field.getHScrollbar(), field.getVScrollbar()})
        if (scrollbar != nullptr)
            scrollbar->setFlag(false, kKwObjectFlagTraversalOn);
    // One relayout closes the sequence, after the flags, the focus and the scrollbars have their
    // final state.
    field.relayout(KwField::Relayout::kClampScroll);
}
void setLockText(KwExecContext&, const void* target, bool value) {
    KwField& field = FieldOf(target);
    // The other flag is passed with its current value, so changing the lock leaves traversal as it
    // was; setTraversalOn does the same the other way round.
    setLockOrTraversal(field, value, field.getFlag(kKwObjectFlagTraversalOn));
}
void getTraversalOn(KwExecContext&, const void* target, bool& r_value) {
    r_value = FieldOf(target).getFlag(kKwObjectFlagTraversalOn);
}
void setTraversalOn(KwExecContext&, const void* target, bool value) {
    KwField& field = FieldOf(target);
    setLockOrTraversal(field, field.getFlag(kKwFieldFlagLockText), value);
}
// An open list field drops its hilites first; a field that holds the focus and stops being a
// list shows its caret blinking again.
void setListBehavior(KwExecContext&, const void* target, bool value) {
    KwField& field = FieldOf(target);
    // This comes before the comparison, so an open field loses its hilites even when the property
    // already had the requested value.
    if (field.getOpenCount() != 0)
        field.unhiliteAll();
    if (field.getFlag(kKwFieldFlagListBehavior) == value)
        return;
    field.setFlag(value, kKwFieldFlagListBehavior);
    // Becoming a list forces no wrapping and a locked text. Both flags stay on when the field
    // stops being a list, since nothing records what they were before.
    if (value)
        field.setFlag(true, kKwFieldFlagDontWrap | kKwFieldFlagLockText);
    else if (field.getState(kKwObjectStateFocused))
        field.startCaretBlink();
    field.relayout(KwField::Relayout::kKeepScroll);
}
void setSharedText(KwExecContext&, const void* target, bool value) {
    // The change goes through the field's own method and not through setBit, although the getter
    // reads the plain flag.
    FieldOf(target).setSharedText(value);
}
// The own scrollbars come with the scrollbar control; until then the flag keeps their room.
template <uint32_t bit, KwField::Relayout kind>
void setScrollbarBit(KwExecContext&, const void* target, bool value) {
    KwField& field = FieldOf(target);
    // The test comes before the flag is stored, so setting the current value neither updates the
    // scrollbars nor lays out the text.
    if (field.getFlag(bit) == value)
        return;
    field.setFlag(value, bit);
    // The order matters: the flag is stored first so that setScrollbars sees it, and the relayout
    // follows so that it works with the updated scrollbars.
    field.setScrollbars();
    field.relayout(kind);
}

// --- style ---

const KwEnumTypeRow kStyleRows[] = {{"scrolling", 0, false},
                                    {"rectangle", 1, false},
                                    {"transparent", 2, false},
                                    {"shadow", 3, false},
                                    {"opaque", 4, false}};
// The 5 is the number of rows above. The codes in the rows and in the enum below have to agree,
// because getStyle and setStyle use the enum while scripts use the names.
const KwEnumTypeInfo kStyleType = {"Interface.FieldStyle", 5, kStyleRows};
enum : int32_t {
    kStyleScrolling = 0,
    kStyleRectangle = 1,
    kStyleTransparent = 2,
    kStyleShadow = 3,
    kStyleOpaque = 4,
};

// The style is not stored but found from the flags, and the order of the tests matters. A vertical
// scrollbar wins over everything else, and shadow is tested before border because the shadow style
// sets both; the other order would answer rectangle for it.
void getStyle(KwExecContext&, const void* target, int32_t& r_value) {
    const KwField& field = FieldOf(target);
    r_value = field.getFlag(kKwFieldFlagVScrollbar)    ? kStyleScrolling
              : !field.getFlag(kKwObjectFlagOpaque)    ? kStyleTransparent
              : field.getFlag(kKwObjectFlagShadow)     ? kStyleShadow
              : field.getFlag(kKwObjectFlagShowBorder) ? kStyleRectangle
                                                       : kStyleOpaque;
}
void setStyle(KwExecContext&, const void* target, int32_t value) {
    KwField& field = FieldOf(target);
    // All flags are kept as they were, so that the end of the function can tell whether the style
    // changed anything.
    uint32_t before = field.getFlags();
    uint32_t frame = uint32_t(kKwObjectFlagShowBorder) | kKwObjectFlagOpaque | kKwObjectFlagShadow;
    // The three frame flags are cleared together, and each case turns on only what it needs.
    // Otherwise going from shadow to rectangle would leave the shadow on.
    field.setFlag(false, frame);
    switch (value) {
    case kStyleScrolling:
        // The horizontal scrollbar flag is not touched here, so a field that has one keeps it when
        // its style becomes scrolling.
        field.setFlag(true, uint32_t(kKwFieldFlagVScrollbar) | kKwObjectFlagShowBorder |
                                kKwObjectFlagOpaque);
        break;
    case kStyleRectangle:
        field.setFlag(true, uint32_t(kKwObjectFlagShowBorder) | kKwObjectFlagOpaque);
        break;
    case kStyleTransparent:
        // None of the frame flags is set again, and the missing opaque flag is what getStyle
        // recognises as transparent.
        field.setFlag(true, kKwObjectFlagThreeD);
        break;
    case kStyleShadow:
        field.setFlag(true, frame);
        break;
    default:
        // Opaque is handled by the default case, so a code that none of the other cases names
        // would give an opaque field too.
        field.setFlag(true, kKwObjectFlagOpaque);
        break;
    }
    // The other four styles drop both scrollbars. If the vertical one stayed, getStyle would go on
    // answering scrolling.
    if (value != kStyleScrolling)
        field.setFlag(false, uint32_t(kKwFieldFlagVScrollbar) | kKwFieldFlagHScrollbar);
    // The flags are compared as a whole: setting rectangle on a plain rectangle clears and sets
    // the same bits, ends with equal flags and costs no relayout.
    if (field.getFlags() != before) {
        field.setScrollbars();
        field.relayout(KwField::Relayout::kKeepScroll);
    }
}

// --- numbers ---

void getFirstIndent(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = FieldOf(target).getFirstIndent();
}
void setFirstIndent(KwExecContext&, const void* target, int32_t value) {
    KwField& field = FieldOf(target);
    // The row's type is a 16-bit integer, which is what lets the number be narrowed here without a
    // check. The relayout follows even when the indent is the same as before.
    field.setFirstIndent(int16_t(value));
    field.relayout(KwField::Relayout::kClampScroll);
}
void getWideMargins(KwExecContext&, const void* target, bool& r_value) {
    // Only the left margin is looked at, and any margin at or above the wide one counts, so a
    // field with a larger margin set by other means also answers true.
    r_value = FieldOf(target).getLeftMargin() >= kKwFieldWideMargin;
}
void setWideMargins(KwExecContext&, const void* target, bool value) {
    KwField& field = FieldOf(target);
    int16_t margin = value ? kKwFieldWideMargin : kKwFieldMargin;
    // The test, too, looks at the left margin alone. If it already has the wanted size, the other
    // margins are left as they are, even when they differ.
    if (field.getLeftMargin() != margin)
        field.setMargins(margin);
}
template <bool vertical> void getScroll(KwExecContext&, const void* target, int32_t& r_value) {
    const KwField& field = FieldOf(target);
    r_value = vertical ? field.getTextY() : field.getTextX();
}
// A closed field ignores the offset; a failed scrollbarDrag handler fails the set.
template <bool vertical> void setScroll(KwExecContext& ctxt, const void* target, int32_t value) {
    KwField& field = FieldOf(target);
    if (field.getOpenCount() == 0)
        return;
    // The scroll methods take a distance, not a position, so the present offset is subtracted:
    // from 40 to a requested 100 is a move of 60. The subtraction is done in 64 bits so that
    // extreme values do not overflow.
    bool sent = vertical ? field.vScroll(int32_t(int64_t(value) - field.getTextY()), true)
                         : field.hScroll(int32_t(int64_t(value) - field.getTextX()), true);
    // The value is false when the scrolling reported failure, and that is passed on to the script
    // as an error.
    Check(ctxt, sent);
}
void getScrollbarWidth(KwExecContext&, const void* target, uint32_t& r_value) {
    r_value = FieldOf(target).getScrollbarWidth();
}
void setScrollbarWidth(KwExecContext&, const void* target, uint32_t value) {
    KwField& field = FieldOf(target);
    if (field.getScrollbarWidth() == value)
        return;
    // The new width is stored before the scrollbars are updated, and the text is laid out last,
    // because the room left for it depends on both.
    field.setScrollbarWidth(uint16_t(value));
    field.setScrollbars();
    field.relayout(KwField::Relayout::kKeepScroll);
}
void getFormattedWidth(KwExecContext&, const void* target, int32_t& r_value) {
    const KwField& field = FieldOf(target);
    // A closed field answers 0, and the laid out sizes used below are read only when the field is
    // open.
    if (field.getOpenCount() == 0) {
        r_value = 0;
        return;
    }
    // The sum is the text, its margins and what the field's frame takes, found as outer width less
    // content width. With text 200, margins 8 and 8, an outer width of 300 and a content width of
    // 280, it is 200 + 16 + 20 = 236.
    int32_t width = field.getTextWidth() + field.getLeftMargin() + field.getRightMargin() +
                    field.getRect().width - field.getContentRect().width;
    // A wrapping field with a vertical scrollbar does not count the bar. With a bar of 16, the 236
    // of the example becomes 220.
    if (field.getFlag(kKwFieldFlagVScrollbar) && !field.getFlag(kKwFieldFlagDontWrap))
        width -= field.getScrollbarWidth();
    r_value = int16_t(width);
}
void getFormattedHeight(KwExecContext&, const void* target, int32_t& r_value) {
    const KwField& field = FieldOf(target);
    // This is built like the width, from text, margins and frame, but there is no correction for a
    // horizontal scrollbar.
    r_value = field.getOpenCount() == 0
                  ? 0
                  : int16_t(field.getTextHeight() + field.getTopMargin() + field.getBottomMargin() +
                            field.getRect().height - field.getContentRect().height - 12);
}

const KwEnumTypeRow kCursorMovementRows[] = {
    {"default", 0, false}, {"visual", 1, false}, {"logical", 2, false}};
// The codes are passed to the field unchanged, so they have to match its own. The same holds for
// the text directions below, where auto is the negative code.
const KwEnumTypeInfo kCursorMovementType = {"Interface.CursorMovement", 3, kCursorMovementRows};
const KwEnumTypeRow kTextDirectionRows[] = {
    {"auto", -1, false}, {"rtl", 1, false}, {"ltr", 0, false}};
const KwEnumTypeInfo kTextDirectionType = {"Interface.TextDirection", 3, kTextDirectionRows};

void getCursorMovement(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = int32_t(FieldOf(target).getCursorMovement());
}
void setCursorMovement(KwExecContext&, const void* target, int32_t value) {
    // Moving the caret differently does not change where the text stands, so no relayout follows,
    // unlike for the text direction.
    FieldOf(target).setCursorMovement(uint32_t(value));
}
void getTextDirection(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = FieldOf(target).getTextDirection();
}
void setTextDirection(KwExecContext&, const void* target, int32_t value) {
    KwField& field = FieldOf(target);
    field.setTextDirection(value);
    // The direction can change every line, so the layout is redone from the top and the old scroll
    // offset is not kept.
    field.relayout(KwField::Relayout::kFromTop);
}

// --- text ---

void getText(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    // The target also names a part, the card whose text is meant, so a field with separate text on
    // different cards answers for the right one.
    Check(ctxt, FieldOf(target).copyPlainText(KwPartOfTarget(target), r_value));
}
void setText(KwExecContext& ctxt, const void* target, KwStringRef value) {
    // A null string is stored as the empty text, so the field method is not handed a null.
    Check(ctxt, FieldOf(target).setPlainText(KwPartOfTarget(target),
                                             value != nullptr ? value : kKwEmptyString));
}
void getUnicodeText(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    KwStringRef text = nullptr;
    KwDataRef data = nullptr;
    // The encoding runs only if the copy succeeded. Both variables start as null, so after a
    // failure in either step the code below knows what it holds.
    bool done = FieldOf(target).copyPlainText(KwPartOfTarget(target), text) &&
                KwStringEncode(text, kKwStringEncodingUTF16, false, data);
    // The text was only a step on the way to the data and is released whether or not the encoding
    // worked.
    if (text != nullptr)
        KwValueRelease(text);
    Check(ctxt, done);
    r_value = data;
}
void setUnicodeText(KwExecContext& ctxt, const void* target, KwValueRef value) {
    KwStringRef text = nullptr;
    // The order of these tests counts: the type is checked before the value is cast to data, and
    // an odd length is refused before decoding, since UTF-16 takes two bytes per unit. Data of 3
    // bytes therefore fails.
    if (KwValueGetTypeCode(value) != kKwValueTypeCodeData ||
        KwDataGetLength(static_cast<KwDataRef>(value)) % 2 != 0 ||
        !KwStringDecode(static_cast<KwDataRef>(value), kKwStringEncodingUTF16, false, text))
        return Check(ctxt, false);
    setText(ctxt, target, text);
    // The decoded text belongs to this function, so it is released after the set, including when
    // the set failed and marked the context.
    KwValueRelease(text);
}
// The whole text of the card as a styled array.
template <bool formatted, bool effective>
void getStyledText(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    KwArrayRef array = nullptr;
    // The range 0 to INT32_MAX stands for the whole text. The two template arguments select among
    // the four rows and are passed to the field as they are; on failure the array pointer is still
    // handed on.
    Check(ctxt, FieldOf(target).exportStyledArrayOfCard(KwPartOfTarget(target), 0, INT32_MAX,
                                                        formatted, effective, array));
    r_value = array;
}
void setStyledText(KwExecContext& ctxt, const void* target, KwValueRef value) {
    // The same constant is given as start and as finish, which asks for the whole text of the card
    // to be replaced and not for an insertion.
    Check(ctxt, FieldOf(target).setStyledText(ctxt, KwPartOfTarget(target), kKwWholeText,
                                              kKwWholeText, value));
}
void getLabel(KwExecContext&, const void* target, KwStringRef& r_value) {
    KwStringRef label = FieldOf(target).getLabel();
    // The field keeps its own reference to the label and the caller gets another one. Null is
    // answered when the field has none.
    r_value = label != nullptr ? KwValueRetain(label) : nullptr;
}
void setLabel(KwExecContext&, const void* target, KwStringRef value) {
    // An empty label is stored as null, so that having no label has a single form and the getter
    // answers null for it.
    FieldOf(target).setLabel(KwStringIsEmpty(value) ? nullptr : value);
}
// "native" when every paragraph's text is, "unicode" when every one is not, else "mixed".
void getEncoding(KwExecContext& ctxt, const void* target, int32_t& r_value) {
    // The paragraphs are those of the target's part. Without them there is nothing to judge, and
    // the read fails instead of answering an encoding.
    KwParagraph* first = FieldOf(target).resolveParagraphs(KwPartOfTarget(target));
    if (first == nullptr)
        return Check(ctxt, false);
    // The -1 means that no paragraph has been seen yet, so the first one sets the answer without
    // being compared.
    int32_t answer = -1;
    KwForEachInRing(first, [&](KwParagraph* paragraph) {
        KwStringRef text = paragraph->getText();
        // Text that is stored in a wider form but would fit the native encoding still counts as
        // native, so the answer depends on the characters and not on how they are held.
        int32_t own = KwStringIsNative(text) || KwStringCanBeNative(text) ? 0 : 1;
        // Once the answer is 2 it stays there, because a paragraph's own code is 0 or 1 and never
        // equals it. Codes 0, 0, 1, 0 give 0, 0, 2, 2.
        answer = answer == -1 || answer == own ? own : 2;
    });
    r_value = answer;
}

// --- lists of numbers ---

template <bool widths> void getTabs(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    uint16_t count;
    // Stops and widths are read from the same stored stops, and only the formatting differs, so
    // the two properties cannot disagree.
    const uint16_t* stops = FieldOf(target).getTabStops(count);
    Check(ctxt, KwTabListFormat(stops, count, widths, r_value));
}
template <bool widths> void setTabs(KwExecContext& ctxt, const void* target, KwStringRef value) {
    std::vector<uint16_t> stops;
    // A malformed list is reported by the parser and leaves the field's stops as they were.
    if (!KwTabListParse(&ctxt, value, widths, kErrorBadTabList, stops))
        return;
    KwField& field = FieldOf(target);
    // An empty list reaches the field as a count of 0. A failure marks the context, and the
    // relayout still follows.
    Check(ctxt, field.setTabStops(stops.data(), uint16_t(stops.size())));
    field.relayout(KwField::Relayout::kKeepScroll);
}

void getTabAlign(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    uint16_t count;
    const uint32_t* alignments = FieldOf(target).getTabAlignments(count);
    Check(ctxt, KwTabAlignListFormat(alignments, count, r_value));
}
void setTabAlign(KwExecContext& ctxt, const void* target, KwStringRef value) {
    std::vector<uint32_t> alignments;
    // Alignments are parsed completely before the field is touched, so one bad entry does not
    // leave a half applied list.
    if (!KwTabAlignListParse(ctxt, value, kErrorBadTabList, alignments))
        return;
    KwField& field = FieldOf(target);
    Check(ctxt, field.setTabAlignments(alignments.data(), uint16_t(alignments.size())));
    // Unlike a change of stops, which keeps the scroll offset, a change of alignments lays the
    // text out from the top.
    field.relayout(KwField::Relayout::kFromTop);
}

// The 1-based numbers of the hilited lines of an open list field.
void getHilitedLines(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    // The field supplies the numbers and only their formatting happens here; a list that cannot be
    // turned into text fails the read.
    Check(ctxt, KwNumberListFormat(FieldOf(target).getHilitedLineNumbers(), r_value));
}
// Only an open list field takes the lines: each named paragraph is selected whole.
void setHilitedLines(KwExecContext& ctxt, const void* target, KwStringRef value) {
    KwField& field = FieldOf(target);
    // Asking this of a closed or ordinary field is not an error: the call returns without parsing
    // the value, so even a malformed list goes unnoticed there.
    if (field.getOpenCount() == 0 || !field.getFlag(kKwFieldFlagListBehavior))
        return;
    std::vector<uint32_t> lines;
    // The list is read in full before any paragraph changes, so a bad one throws and leaves the
    // present hilites in place.
    if (!KwNumberListParse(value != nullptr ? value : kKwEmptyString, lines))
        return ctxt.throwError(kErrorBadTabList, value);
    uint32_t number = 1;
    KwForEachInRing(field.getParagraphs(), [&](KwParagraph* paragraph) {
        paragraph->selectAll(std::find(lines.begin(), lines.end(), number++) != lines.end());
    });
    // The selection is changed directly on the paragraphs, so the field is redrawn once, after the
    // last of them.
    field.layerRedrawAll();
}

// The page breaks of an open field, a page being the content height: the height of each page,
// or its first and last characters (a paragraph break counts one). Each paragraph gives a page
// the lines that fit, and what does not fit starts the next page; a paragraph that cannot put
// even one line on an empty page is a page of its own, whole.
template <bool ranges>
void getPages(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    KwField& field = FieldOf(target);
    std::vector<uint32_t> pages;
    // A closed field leaves this null, and the test near the end keeps the last page from being
    // worked out for it.
    KwParagraph* first = field.getOpenCount() != 0 ? field.getParagraphs() : nullptr;
    const int32_t page = field.getContentRect().height;
    // Room is what is left of the current page, and room equal to page means that the page is
    // still empty. This equality is how the rest of the function recognises an untouched page.
    int32_t room = page;
    int32_t characters = 0, page_first = 1;
    // Characters are counted only when ranges are asked for; otherwise null tells takeLinesThatFit
    // to leave the count out.
    int32_t* counted = ranges ? &characters : nullptr;
    uint16_t fixed = field.getFixedHeight();
    // Ranges store two numbers per page and heights one, which the loop that builds the text has
    // to match. After a page ending at character 10, the next one starts at 11.
    auto endPage = [&](int32_t height) {
        if (ranges) {
            pages.push_back(uint32_t(page_first));
            pages.push_back(uint32_t(characters));
            page_first = characters + 1;
        } else {
            pages.push_back(uint32_t(std::max(height, 0)));
        }
        // Resetting the room here makes the next page an empty one again, whichever path closed
        // the last page.
        room = page;
    };
    KwForEachInRing(first, [&](KwParagraph* paragraph) {
        // Null means to start at the paragraph's first line. Each further turn starts at the line
        // that did not fit, so a long paragraph can run over several pages.
        for (KwLine* line = nullptr;;) {
            // This must be read before the call below, which reduces the room.
            bool empty_page = room == page;
            KwLine* rest = paragraph->takeLinesThatFit(fixed, room, line, counted);
            // Nothing is left over, so the paragraph ends on this page, and the page stays open
            // for the next paragraph.
            if (rest == nullptr)
                break;
            // The page was empty and the line that did not fit is the very one the turn started
            // with, so no line was placed. Trying again on another empty page would give the same
            // result forever.
            if (empty_page && rest == (line != nullptr ? line : paragraph->getLines())) {
                // Its characters belong to the page it makes, so the next page starts after it.
                int32_t unbounded = INT32_MAX;
                paragraph->takeLinesThatFit(fixed, unbounded, rest, counted);
                // The paragraph break is added by hand because this path returns before the count
                // at the end of the lambda. The return ends only this paragraph; the walk goes on
                // with the next.
                characters += 1;
                endPage(paragraph->getHeight(fixed));
                return;
            }
            // What was used is the page less the room left. With a page of 100 and lines of 30,
            // three lines leave 10, so the page is 90 high and the fourth line starts the next
            // one.
            endPage(page - room);
            line = rest;
        }
        // Paragraphs of 5 and 3 characters on one page count 5 + 1 + 3 + 1, so their range is
        // 1,10.
        characters += 1;
    });
    // A page that was begun but not filled is closed here. When the ring holds a single paragraph,
    // its last page is given the full content height instead of the height used.
    if (first != nullptr && room != page)
        endPage(first->nextParagraph() == first ? page : page - room);
    std::string text;
    // The step follows the way endPage stored the numbers: two entries per page for ranges, one
    // for heights. Pages are separated by line breaks, and a range by a comma.
    for (size_t i = 0; i < pages.size(); i += ranges ? 2 : 1) {
        text += i != 0 ? "\n" : "";
        text += std::to_string(pages[i]);
        if (ranges)
            text += "," + std::to_string(pages[i + 1]);
    }
    Check(ctxt, KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(text.data()),
                                              uindex_t(text.size()), r_value));
}

// --- alignment ---

void getTextAlign(KwExecContext&, const void* target, int32_t*& x_value) {
    // The alignment is kept as bits inside the field's flag word and answered in that form, so the
    // codes of the enum type have to equal these bits. No bit set means that the field has no
    // alignment of its own.
    uint32_t bits = FieldOf(target).getFlags() & kKwFieldFlagTextAlignMask;
    if (bits == 0)
        x_value = nullptr;
    else
        *x_value = int32_t(bits);
}
void setTextAlign(KwExecContext&, const void* target, const int32_t* value) {
    KwField& field = FieldOf(target);
    // The old bits are cleared first, because setting a flag only adds bits and two alignments
    // would otherwise run together. Null stops after this and leaves none.
    field.setFlag(false, kKwFieldFlagTextAlignMask);
    // The mask keeps a stray value from switching on unrelated flags of the field that live in the
    // same word.
    if (value != nullptr)
        field.setFlag(true, uint32_t(*value) & kKwFieldFlagTextAlignMask);
    field.relayout(KwField::Relayout::kFromTop);
}
void getEffectiveTextAlign(KwExecContext&, const void* target, int32_t& r_value) {
    // Without an alignment of its own the field answers 0 here, where the plain row answers
    // nothing.
    r_value = int32_t(FieldOf(target).getFlags() & kKwFieldFlagTextAlignMask);
}

constexpr KwPropertyInfo Row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter = nullptr, const void* info = nullptr) {
    return KwObjectPropertyRow(id, type, getter, setter, info);
}
// This is for ids that appear twice, once plain and once effective. The flag after the setter is
// true for both, and the effective argument tells them apart.
constexpr KwPropertyInfo FormRow(uint32_t id, bool effective, KwPropertyType type,
                                 KwPropertyAccessor getter, KwPropertyAccessor setter = nullptr,
                                 const void* info = nullptr) {
    return {id, effective, type, info, getter, setter, true, false, 0};
}
// The getter and the setter come from the same bit, so a row cannot read one flag and write
// another.
template <uint32_t bit> constexpr KwPropertyInfo BitRow(uint32_t id) {
    return Row(id, kKwPropertyTypeBool, KwPropertyAccess(getBit<bit>),
               KwPropertyAccess(setBit<bit>));
}
// The bit is read as in BitRow, but a change also leads to a relayout, and its kind is fixed per
// row at compile time.
template <uint32_t bit, KwField::Relayout kind> constexpr KwPropertyInfo LayoutBitRow(uint32_t id) {
    return Row(id, kKwPropertyTypeBool, KwPropertyAccess(getBit<bit>),
               KwPropertyAccess(setLayoutBit<bit, kind>));
}
// The short names keep the table readable. Keep asks the relayout to hold the scroll offset, clamp
// to limit it to what the new layout allows.
constexpr KwField::Relayout kKeep = KwField::Relayout::kKeepScroll;
constexpr KwField::Relayout kClamp = KwField::Relayout::kClampScroll;

// A row without a setter is read-only, as the formatted sizes, the encoding, the page breaks and
// the effective rows are. An enum row has to pass its type record as well, since that maps names
// to codes.
const KwPropertyInfo kFieldProperties[] = {
    BitRow<kKwFieldFlagAutoTab>(kPropertyAutoTab),
    BitRow<kKwFieldFlagDontSearch>(kPropertyDontSearch),
    Row(kPropertyDontWrap, kKwPropertyTypeBool, KwPropertyAccess(getBit<kKwFieldFlagDontWrap>),
        KwPropertyAccess(setDontWrap)),
    LayoutBitRow<kKwFieldFlagFixedLineHeight, kKeep>(kPropertyFixedLineHeight),
    Row(kPropertyLockText, kKwPropertyTypeBool, KwPropertyAccess(getBit<kKwFieldFlagLockText>),
        KwPropertyAccess(setLockText)),
    Row(kPropertyTraversalOn, kKwPropertyTypeBool, KwPropertyAccess(getTraversalOn),
        KwPropertyAccess(setTraversalOn)),
    Row(kPropertySharedText, kKwPropertyTypeBool, KwPropertyAccess(getBit<kKwFieldFlagSharedText>),
        KwPropertyAccess(setSharedText)),
    LayoutBitRow<kKwFieldFlagShowLines, kClamp>(kPropertyShowLines),
    LayoutBitRow<kKwFieldFlagHGrid, kKeep>(kPropertyHGrid),
    Row(kPropertyVGrid, kKwPropertyTypeBool, KwPropertyAccess(getBit<kKwFieldFlagVGrid>),
        KwPropertyAccess(setVGrid)),
    Row(kPropertyStyle, kKwPropertyTypeEnum, KwPropertyAccess(getStyle), KwPropertyAccess(setStyle),
        &kStyleType),
    Row(kPropertyAutoHilite, kKwPropertyTypeBool, KwPropertyAccess(getAutoHilite),
        KwPropertyAccess(setAutoHilite)),
    BitRow<kKwFieldFlagAutoArm>(kPropertyAutoArm),
    Row(kPropertyFirstIndent, kKwPropertyTypeInt16, KwPropertyAccess(getFirstIndent),
        KwPropertyAccess(setFirstIndent)),
    Row(kPropertyWideMargins, kKwPropertyTypeBool, KwPropertyAccess(getWideMargins),
        KwPropertyAccess(setWideMargins)),
    Row(kPropertyHScroll, kKwPropertyTypeInt32, KwPropertyAccess(getScroll<false>),
        KwPropertyAccess(setScroll<false>)),
    Row(kPropertyVScroll, kKwPropertyTypeInt32, KwPropertyAccess(getScroll<true>),
        KwPropertyAccess(setScroll<true>)),
    Row(kPropertyHScrollbar, kKwPropertyTypeBool, KwPropertyAccess(getBit<kKwFieldFlagHScrollbar>),
        KwPropertyAccess(setScrollbarBit<kKwFieldFlagHScrollbar, kClamp>)),
    Row(kPropertyVScrollbar, kKwPropertyTypeBool, KwPropertyAccess(getBit<kKwFieldFlagVScrollbar>),
        KwPropertyAccess(setScrollbarBit<kKwFieldFlagVScrollbar, kKeep>)),
    Row(kPropertyScrollbarWidth, kKwPropertyTypeUInt16, KwPropertyAccess(getScrollbarWidth),
        KwPropertyAccess(setScrollbarWidth)),
    Row(kPropertyFormattedWidth, kKwPropertyTypeInt16, KwPropertyAccess(getFormattedWidth)),
    Row(kPropertyFormattedHeight, kKwPropertyTypeInt16, KwPropertyAccess(getFormattedHeight)),
    Row(kPropertyListBehavior, kKwPropertyTypeBool,
        KwPropertyAccess(getBit<kKwFieldFlagListBehavior>), KwPropertyAccess(setListBehavior)),
    BitRow<kKwFieldFlagMultipleHilites>(kPropertyMultipleHilites),
    BitRow<kKwFieldFlagNoncontiguousHilites>(kPropertyNoncontiguousHilites),
    Row(kPropertyCursorMovement, kKwPropertyTypeEnum, KwPropertyAccess(getCursorMovement),
        KwPropertyAccess(setCursorMovement), &kCursorMovementType),
    Row(kPropertyTextDirection, kKwPropertyTypeEnum, KwPropertyAccess(getTextDirection),
        KwPropertyAccess(setTextDirection), &kTextDirectionType),
    Row(kPropertyText, kKwPropertyTypeString, KwPropertyAccess(getText), KwPropertyAccess(setText)),
    Row(kPropertyUnicodeText, kKwPropertyTypeAny, KwPropertyAccess(getUnicodeText),
        KwPropertyAccess(setUnicodeText)),
    FormRow(kPropertyStyledText, false, kKwPropertyTypeAny,
            KwPropertyAccess(getStyledText<false, false>), KwPropertyAccess(setStyledText)),
    FormRow(kPropertyStyledText, true, kKwPropertyTypeAny,
            KwPropertyAccess(getStyledText<false, true>)),
    FormRow(kPropertyFormattedStyledText, false, kKwPropertyTypeAny,
            KwPropertyAccess(getStyledText<true, false>)),
    FormRow(kPropertyFormattedStyledText, true, kKwPropertyTypeAny,
            KwPropertyAccess(getStyledText<true, true>)),
    Row(kPropertyLabel, kKwPropertyTypeString, KwPropertyAccess(getLabel),
        KwPropertyAccess(setLabel)),
    BitRow<kKwFieldFlagToggleHilites>(kPropertyToggleHilites),
    LayoutBitRow<kKwFieldFlagThreeDHilite, kClamp>(kPropertyThreeDHilite),
    Row(kPropertyEncoding, kKwPropertyTypeEnum, KwPropertyAccess(getEncoding), nullptr,
        &kKwEnumEncoding),
    Row(kPropertyHilitedLines, kKwPropertyTypeString, KwPropertyAccess(getHilitedLines),
        KwPropertyAccess(setHilitedLines)),
    Row(kPropertyTabStops, kKwPropertyTypeString, KwPropertyAccess(getTabs<false>),
        KwPropertyAccess(setTabs<false>)),
    Row(kPropertyTabAlign, kKwPropertyTypeString, KwPropertyAccess(getTabAlign),
        KwPropertyAccess(setTabAlign)),
    Row(kPropertyTabWidths, kKwPropertyTypeString, KwPropertyAccess(getTabs<true>),
        KwPropertyAccess(setTabs<true>)),
    Row(kPropertyPageHeights, kKwPropertyTypeString, KwPropertyAccess(getPages<false>)),
    Row(kPropertyPageRanges, kKwPropertyTypeString, KwPropertyAccess(getPages<true>)),
    FormRow(kPropertyTextAlign, false, kKwPropertyTypeOptionalEnum, KwPropertyAccess(getTextAlign),
            KwPropertyAccess(setTextAlign), &kKwEnumTextAlign),
    FormRow(kPropertyTextAlign, true, kKwPropertyTypeEnum, KwPropertyAccess(getEffectiveTextAlign),
            nullptr, &kKwEnumTextAlign),
};
} // namespace

// The count comes from the size of the array, so rows can be added without touching it. The first
// member links to the next table in the chain.
const KwObjectPropertyTable kKwFieldPropertyTable = {
    &kKwFieldExportRowTable, uint32_t(sizeof kFieldProperties / sizeof kFieldProperties[0]),
    kFieldProperties};

// This is what ties the table to the class: it is one shared constant, so the pointer stays valid
// for the whole run and no field owns it.
const KwObjectPropertyTable* KwField::getPropertyTable() const {
    return &kKwFieldPropertyTable;
}
