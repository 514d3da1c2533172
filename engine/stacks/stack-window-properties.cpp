// The stack's rows of identity, file, window style, decorations and size limits, and of its
// substacks, cards and fixed answers. An open stack's window follows its window settings: it is
// made again for a new style, frame or size limits.
#include "stacks/stack-properties.h"

#include "base/exec-errors.h"
#include "base/stack-services.h"
#include "base/stack-window-services.h"
#include "base/number-parse.h"
#include "exec/exec-context.h"
#include "objects/interface-state.h"
#include "objects/stack-messages.h"
#include "stacks/card.h"
#include "stacks/control-lists.h"
#include "stacks/stack-list.h"
#include "stacks/stack.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {
// The ids are grouped loosely and not sorted; what matters is that each matches the property meant
// by the row using it.
enum : uint32_t {
    kPropertyStackFiles = 27,
    kPropertyLockScreen = 35,
    kPropertyMinStackFileVersion = 144,
    kPropertyNumber = 225,
    kPropertyStackShadow = 265,
    kPropertyScriptOnly = 308,
    kPropertyFileName = 309,
    kPropertySaveCompressed = 310,
    kPropertyCantAbort = 312,
    kPropertyCantDelete = 314,
    kPropertyCantModify = 316,
    kPropertyCloseBox = 319,
    kPropertyDraggable = 320,
    kPropertyResizable = 321,
    kPropertyZoomBox = 322,
    kPropertyMinWidth = 323,
    kPropertyMinHeight = 324,
    kPropertyMaxWidth = 325,
    kPropertyMaxHeight = 326,
    kPropertyStartUpIconic = 328,
    kPropertyMainStack = 331,
    kPropertySubstacks = 332,
    kPropertyCardIds = 335,
    kPropertyCardNames = 336,
    kPropertyDestroyStack = 341,
    kPropertyDestroyWindow = 342,
    kPropertyAlwaysBuffer = 343,
    kPropertyPasskey = 345,
    kPropertyMode = 346,
    kPropertyWindowManagerPlace = 347,
    kPropertyHcAddressing = 350,
    kPropertyHcStack = 351,
    kPropertyDynamicPaths = 352,
    kPropertyDecorations = 353,
    kPropertySize = 354,
    kPropertyFreeSize = 355,
    kPropertyMetal = 372,
    kPropertySystemWindow = 373,
    kPropertyLiveResizing = 374,
    kPropertyCollapseBox = 377,
    kPropertyLayer = 455,
    kPropertyStyle = 456,
    kPropertyLabel = 493,
    kPropertyIgnoreMouseEvents = 48,
    kPropertyIconic = 327,
    kPropertyPixmapId = 348,
    kPropertyWindowId = 349,
    kPropertyWindowShape = 371,
    kPropertyScreen = 378,
    kPropertyModifiedMark = 383,
    kPropertyUnicodeLabel = 398,
    kPropertyIcon = 470,
};

// Flag bits of the stack that the rows below read and the record keeps.
enum : uint32_t {
    kFlagWindowManagerPlace = 0x100000,
    kFlagStartUpIconic = 0x4000000,
    kFlagDestroyWindow = 0x10000000,
};

// The word a first single decoration starts from: title, menu, minimize, maximize and close.
constexpr uint16_t kDecorationsFirstChange = 0x1F;

// The type of the object is not checked, so the accessors below rely on being reached with a stack
// as target.
KwStack& stackOf(const void* target) {
    return static_cast<KwStack&>(KwObjectOfTarget(target));
}

// --- flags ---

template <uint32_t kFlag> void getFlag(KwExecContext&, const void* target, bool& r_value) {
    r_value = stackOf(target).getFlag(kFlag);
}
// Only the bit is written and the window is not told. A flag that an open window must follow needs
// a setter of its own, as setResizable and setCantModify are.
template <uint32_t kFlag> void setFlag(KwExecContext&, const void* target, bool value) {
    stackOf(target).setFlag(value, kFlag);
}

// For properties with a fixed answer: the target is not looked at.
template <bool kValue> void getConstant(KwExecContext&, const void*, bool& r_value) {
    r_value = kValue;
}
// Accepts a value and drops it. With this as setter, saveCompressed can be set without an error
// and still reads true; a row with no setter, such as passkey, is read-only instead.
void ignoreBoolean(KwExecContext&, const void*, bool) {}

// Used for the pixmap id (0), the size (10000) and the free size (0), which are the same for each
// stack.
template <uint32_t kValue> void getNumberConstant(KwExecContext&, const void*, uint32_t& r_value) {
    r_value = kValue;
}

// --- identity and file ---

void getNumber(KwExecContext&, const void* target, uint32_t& r_value) {
    KwStack& stack = stackOf(target);
    KwObject* owner = stack.getOwner();
    // Zero is set first and stays the answer for a stack that is not in its owner's ring. That
    // covers a main stack too: setMainStack can give it the first main stack as owner without
    // adding it to that stack's substacks.
    r_value = 0;
    if (owner == nullptr || owner->getType() != kKwObjectTypeStack)
        return;
    KwStack* first = static_cast<KwStack*>(owner)->getSubstacks();
    uint32_t number = 0;
    // The substacks form a ring, so the walk ends on coming back to the first and must test after
    // the step, not before. The third substack in the ring gets 3; a null first means an empty
    // ring.
    if (KwStack* substack = first)
        do {
            number++;
            if (substack == &stack) {
                r_value = number;
                return;
            }
            substack = static_cast<KwStack*>(substack->next());
        } while (substack != first);
}

// Stacks have no layer among other objects, so the row answers 0 without looking at the target.
void getLayer(KwExecContext&, const void*, int32_t& r_value) {
    r_value = 0;
}

// The effective form asks the main stack, so a substack reports the file it is kept in, while the
// plain form gives the stack's own name. Null means no value; a name is retained for the caller.
template <bool kEffective>
void getFileName(KwExecContext&, const void* target, KwStringRef& r_value) {
    KwStack& stack = stackOf(target);
    KwStringRef name = kEffective ? stack.getMainStack()->getFileName() : stack.getFileName();
    r_value = name != nullptr ? static_cast<KwStringRef>(KwValueRetain(name)) : nullptr;
}
// Only a main stack has a file of its own.
void setFileName(KwExecContext& ctxt, const void* target, KwStringRef value) {
    KwStack& stack = stackOf(target);
    if (!stack.isMainStack()) {
        ctxt.throwError(kKwExecErrorNotAMainStack);
        return;
    }
    // An empty value arrives as null and is passed on as the empty string. A refusal by the stack
    // becomes an error status.
    if (!stack.setFilename(value != nullptr ? value : kKwEmptyString))
        ctxt.setStatus(kKwExecStatusError);
}

// The stack builds the text straight into r_value; a failure is reported through the status of the
// context.
void getStackFiles(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    if (!stackOf(target).copyStackFilesText(r_value))
        ctxt.setStatus(kKwExecStatusError);
}
void setStackFiles(KwExecContext& ctxt, const void* target, KwStringRef value) {
    if (!stackOf(target).setStackFilesText(value))
        ctxt.setStatus(kKwExecStatusError);
}

// This bit lives in the stack bits, a store apart from the flags of getFlag and those of
// getFlags2, so the three sets of constants must not be mixed.
void getScriptOnly(KwExecContext&, const void* target, bool& r_value) {
    r_value = (stackOf(target).getStackBits() & kKwStackBitScriptOnly) != 0;
}
void setScriptOnly(KwExecContext&, const void* target, bool value) {
    stackOf(target).setStackBit(value, kKwStackBitScriptOnly);
}

// "%d.%d" of the major and minor version, with the patch digit when there is one; never below 7.0.
void getMinStackFileVersion(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    // The version is one number with the major part in thousands, the minor in hundreds and the
    // patch in tens.
    uint32_t version = stackOf(target).getRequiredFileVersion();
    if (version < 7000)
        version = 7000;
    // 8150 leaves 50 after the hundreds, so it becomes "8.1.5"; 8100 leaves 0 and becomes "8.1". A
    // stack that needs only 6000 was raised to 7000 above and gives "7.0".
    bool made = version % 100 != 0
                    ? KwStringFormat(r_value, "%d.%d.%d", int(version / 1000),
                                     int(version % 1000 / 100), int(version % 100 / 10))
                    : KwStringFormat(r_value, "%d.%d", int(version / 1000), int(version % 1000 / 100));
    if (!made)
        ctxt.setStatus(kKwExecStatusError);
}

// --- window style ---

// "Interface.StackStyle"; "drawer" is written but never accepted.
constexpr KwEnumTypeRow kStyleRows[] = {
    {"modeless", 3, false}, {"palette", 4, false}, {"shadow", 4, false},
    {"roundrect", 4, false}, {"modal", 5, false},  {"dialog", 5, false},
    {"movable", 5, false},  {"sheet", 6, false},   {"drawer", 13, true},
    {"toplevel", 1, false},
};
// Several words share a number: palette, shadow and roundrect are all 4, and modal, dialog and
// movable are all 5. These are the numbers of the property, not the style bits in the stack's
// flags; getStyle and setStyle translate between the two.
const KwEnumTypeInfo kStyleType = {"Interface.StackStyle", uint32_t(std::size(kStyleRows)),
                                   kStyleRows};

void getStyle(KwExecContext&, const void* target, int32_t& r_value) {
    // Stored styles 1 and 2 are modeless and palette, 3 and 4 both read as modal, and the rest, 0
    // included, read as toplevel.
    switch (stackOf(target).getStyle()) {
    case 1: r_value = 3; break;
    case 2: r_value = 4; break;
    case 3: case 4: r_value = 5; break;
    default: r_value = 1; break;
    }
}
// A sheet is stored as modal.
void setStyle(KwExecContext&, const void* target, int32_t value) {
    KwStack& stack = stackOf(target);
    // The reverse of getStyle, though not a full round trip: sheet comes in as 6, is stored as 3
    // and reads back as 5, which is modal. A value not listed gives 0, the top-level style.
    uint32_t bits = value == 3 ? 1 : value == 4 ? 2 : value == 5 || value == 6 ? 3 : 0;
    // The old style must be cleared first because setting a flag only adds bits: going from
    // palette (2) to modeless (1) would otherwise leave 3, which is modal. For toplevel the
    // clearing is the whole change, as the bits to add are 0.
    stack.setFlag(false, kKwStackFlagStyleMask);
    stack.setFlag(true, bits);
}

// The row uses this form, which also brings an open window up to date. The window is remade even
// if the style is the same as before.
void setStyleAndReopen(KwExecContext& ctxt, const void* target, int32_t value) {
    setStyle(ctxt, target, value);
    KwStack& stack = stackOf(target);
    if (stack.isOpen()) {
        // The mode goes back to top level before the window is remade, so a stack that was open as
        // a palette or dialog does not carry that mode into the reopening.
        stack.setMode(kKwWindowModeTopLevel);
        stack.reopenWindow();
    }
}

void getMode(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = stackOf(target).getMode();
}

void getTitle(KwExecContext&, const void* target, KwStringRef& r_value) {
    KwStringRef title = stackOf(target).getTitle();
    r_value = title != nullptr ? static_cast<KwStringRef>(KwValueRetain(title)) : nullptr;
}
// The title is stored before the window's title is marked as out of date, so that the redraw finds
// the new text. setUnicodeTitle ends here too.
void setTitle(KwExecContext&, const void* target, KwStringRef value) {
    KwStack& stack = stackOf(target);
    stack.assignTitle(value);
    stack.dirtyWindowTitle();
}

// The title as UTF-16 in the machine's byte order.
void getUnicodeTitle(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    KwStringRef title = stackOf(target).getTitle();
    KwDataRef data = nullptr;
    // A stack without a title is encoded as the empty string, so the result is empty data and not
    // an error.
    if (!KwStringEncode(title != nullptr ? title : kKwEmptyString, kKwStringEncodingUTF16, false,
                        data)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    // The encoder made this data for us, so the reference passes to the caller without another
    // retain.
    r_value = data;
}
void setUnicodeTitle(KwExecContext& ctxt, const void* target, KwValueRef value) {
    KwDataRef data = nullptr;
    if (!ctxt.convertToData(value, data))
        return;
    KwStringRef text = nullptr;
    bool decoded = KwStringDecode(data, kKwStringEncodingUTF16, false, text);
    // Released before the result is checked, so that success and failure both free the data.
    KwValueRelease(data);
    if (!decoded) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    setTitle(ctxt, target, text);
    // The decoded text belongs to this function, so its reference is given up once setTitle is
    // done with it.
    KwValueRelease(text);
}

// --- the window's state ---

// An open stack's top-level window turns editable or not with it.
void setCantModify(KwExecContext&, const void* target, bool value) {
    KwStack& stack = stackOf(target);
    // Compared before the flag is written; afterwards the old state could no longer be told. An
    // unchanged value must not disturb the mode, the group being edited or the stack's place in
    // the list.
    bool changed = stack.getFlag(kKwStackFlagCantModify) != value;
    stack.setFlag(value, kKwStackFlagCantModify);
    if (!changed || !stack.isOpen())
        return;
    // Only the two top-level modes change places. A stack open in another mode, such as a palette,
    // keeps it and has only its flag changed.
    if (stack.getMode() == kKwWindowModeTopLevel || stack.getMode() == kKwWindowModeTopLevelLocked)
        stack.setMode(value ? kKwWindowModeTopLevelLocked : kKwWindowModeTopLevel);
    stack.stopEditingGroup();
    stack.dirtyWindowTitle();
    // The tool in force depends on the mode and on this flag: with the pointer tool, a stack that
    // may not be modified falls back to browse. The cursor is therefore worked out again after
    // both have been set.
    stack.resetCursor(true);
    if (Kwstacks != nullptr)
        Kwstacks->top(&stack);
}

void getIconic(KwExecContext&, const void* target, bool& r_value) {
    r_value = stackOf(target).isIconic();
}
void setIconic(KwExecContext&, const void* target, bool value) {
    stackOf(target).setIconicFromScript(value);
}

// The flag is stored for a closed stack as well; the window owner is refreshed only when the flag
// really changed on an open one.
void setStartUpIconic(KwExecContext&, const void* target, bool value) {
    KwStack& stack = stackOf(target);
    bool changed = stack.getFlag(kFlagStartUpIconic) != value;
    stack.setFlag(value, kFlagStartUpIconic);
    if (changed && stack.isOpen())
        stack.refreshWindowOwner();
}

void getIcon(KwExecContext&, const void* target, uint32_t& r_value) {
    r_value = stackOf(target).getIconId();
}
// A closed stack keeps the icon it has; a minimised window shows the new one.
void setIcon(KwExecContext&, const void* target, uint32_t value) {
    KwStack& stack = stackOf(target);
    if (!stack.isOpen() || value == stack.getIconId())
        return;
    // The id is stored first because the service is given only the window and not the icon. It is
    // called just for a minimised window, and only if the platform supplies the entry, which may
    // be null.
    stack.setIconId(value);
    if (stack.isIconic() && stack.getWindowRef() != nullptr &&
        Kwstackwindowservices.updateIcon != nullptr)
        Kwstackwindowservices.updateIcon(stack.getWindowRef());
}

// The stack's window id is cut to 32 bits to fit the type of the row.
void getWindowId(KwExecContext&, const void* target, uint32_t& r_value) {
    r_value = uint32_t(stackOf(target).getWindowId());
}

void getScreen(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = int32_t(stackOf(target).getScreenNumber());
}

template <uint32_t kBit> void getFlag2(KwExecContext&, const void* target, bool& r_value) {
    r_value = (stackOf(target).getFlags2() & kBit) != 0;
}
// An open stack's window is told of a change.
template <uint32_t kBit, void (*KwStackWindowServices::*kTell)(KwWindowRef, bool)>
void setFlag2(KwExecContext&, const void* target, bool value) {
    KwStack& stack = stackOf(target);
    // The order of the tests matters: changeFlags2 comes first so that the flag is stored even for
    // a closed stack, and its answer tells whether anything changed. The rest only guards the
    // call, whose table entry may be null.
    if (stack.changeFlags2(value, kBit) && stack.isOpen() && stack.getWindowRef() != nullptr &&
        Kwstackwindowservices.*kTell != nullptr)
        (Kwstackwindowservices.*kTell)(stack.getWindowRef(), value);
}

// --- decorations ---

// "Interface.Decoration": no value is "default", a number keeps bit 0x8000, words name bits.
struct Decoration {
    // False stands for "default", which is not the same as a word of 0: that is a stack with
    // decorations set and none of them chosen. The accessors and the parser all reach this struct
    // through a void pointer, so its layout is shared by the four of them.
    bool has_value;
    // Either named bits or, with kKwDecorationNumber set, a plain number in the remaining bits.
    uint16_t word;
};

// Parsing and writing use different bits, since a word may imply another while each is written by
// its own bit. "close" parses to 0x11 and is written back as "title,close".
struct DecorationWord {
    const char* name;
    uint16_t parse_bits; // menu, minimize, maximize and close bring the title with them
    uint16_t format_bit;
};
// The order here is the order in which words are written, whatever order they were given in.
constexpr DecorationWord kDecorationWords[] = {
    {"title", 0x1, 0x1},      {"menu", 0x3, 0x2},       {"minimize", 0x5, 0x4},
    {"maximize", 0x9, 0x8},   {"close", 0x11, 0x10},    {"metal", 0x40, 0x40},
    {"system", 0x100, 0x100}, {"noshadow", 0x80, 0x80}, {"forcetaskbar", 0x400, 0x400},
};

// The three forms are tried in turn: "default", then a number, then words separated by commas. The
// number must come before the words, or digits would be refused as an unknown word.
void parseDecoration(KwExecContext& ctxt, KwStringRef text, void* r_record) {
    auto& decoration = *static_cast<Decoration*>(r_record);
    if (KwStringIsEqualToCString(text, "default", kKwStringOptionCaseless)) {
        decoration = {false, 0};
        return;
    }
    int32_t number;
    if (KwStringToInteger(text, number)) {
        // The mark keeps a number apart from words with the same bits: "3" is stored as 0x8003 and
        // written back as "3", while "title,menu" is stored as 0x3 and written as words.
        decoration = {true, uint16_t(number | kKwDecorationNumber)};
        return;
    }
    // The word starts at 0 because the loop only adds bits to it.
    decoration = {true, 0};
    uindex_t length = KwStringGetLength(text), start = 0;
    while (start < length) {
        // Spaces are skipped only in front of a word, so "title, menu" is read as two words. A
        // space before a comma stays part of the word and keeps it from matching.
        while (start < length && KwStringGetCharAtIndex(text, start) == ' ')
            start++;
        uindex_t end = start;
        while (end < length && KwStringGetCharAtIndex(text, end) != ',')
            end++;
        KwStringRef word = nullptr;
        if (!KwStringCopySubstring(text, start, end - start, word)) {
            ctxt.setStatus(kKwExecStatusError);
            return;
        }
        const DecorationWord* found = nullptr;
        for (const DecorationWord& row : kDecorationWords)
            if (KwStringIsEqualToCString(word, row.name, kKwStringOptionCaseless))
                found = &row;
        if (found == nullptr) {
            // One unknown word fails the whole value. The word is released only after the error
            // has been given it.
            ctxt.throwError(kKwExecErrorBadDecoration, word);
            KwValueRelease(word);
            return;
        }
        KwValueRelease(word);
        // Words add up and repeats do no harm: "menu,close" gives 0x3 | 0x11 = 0x13, the same as
        // "close,menu" or "title,menu,close".
        decoration.word |= found->parse_bits;
        // Steps over the comma. After the last word this lands beyond the length and ends the
        // loop, and a comma at the very end adds no empty word.
        start = end + 1;
    }
}

void formatDecoration(KwExecContext& ctxt, const void* record, KwStringRef& r_text) {
    const auto& decoration = *static_cast<const Decoration*>(record);
    bool made;
    if (!decoration.has_value) {
        made = KwStringCreateWithCString("default", r_text);
    } else if ((decoration.word & kKwDecorationNumber) != 0) {
        // The mark is masked off, so 0x8003 is written as "3".
        made = KwStringFormat(r_text, "%d", int(decoration.word & ~kKwDecorationNumber));
    } else {
        KwListRef list;
        made = KwListCreateMutable(',', list);
        // The flag is tested before each append because there is no list to add to if its creation
        // failed. A word of 0x13 becomes "title,menu,close".
        for (const DecorationWord& row : kDecorationWords)
            if (made && (decoration.word & row.format_bit) != 0)
                made = KwListAppendFormat(list, "%s", row.name);
        made = made && KwListCopyAsStringAndRelease(list, r_text);
    }
    if (!made)
        ctxt.setStatus(kKwExecStatusError);
}
// The size must be that of the struct which the parser fills and getDecorations writes.
const KwCustomTypeRecord kDecorationType = {"Interface.Decoration", sizeof(Decoration),
                                            parseDecoration, formatDecoration, nullptr};

// The word is handed over even when decorations are not set; formatDecoration then looks at the
// first field alone and writes "default".
void getDecorations(KwExecContext&, const void* target, void* r_record) {
    const KwStack& stack = stackOf(target);
    *static_cast<Decoration*>(r_record) = {stack.getFlag(kKwStackFlagDecorationsSet),
                                           stack.getDecorations()};
}
void setDecorations(KwExecContext&, const void* target, const void* record) {
    const auto& decoration = *static_cast<const Decoration*>(record);
    KwStack& stack = stackOf(target);
    // Both the mark and the word count as a change: going from "default" to a set word of 0 alters
    // the frame even if the stored word was 0 already. Equal values return below, so the window is
    // not remade for nothing.
    bool changed = stack.getFlag(kKwStackFlagDecorationsSet) != decoration.has_value ||
                   stack.getDecorations() != decoration.word;
    stack.setFlag(decoration.has_value, kKwStackFlagDecorationsSet);
    stack.assignDecorations(decoration.word);
    if (!changed)
        return;
    if (stack.isOpen())
        stack.reopenWindow();
    else
        stack.destroyWindow(); // the next opening makes the window with the new frame
}

// One decoration: read as set only when decorations are; inverted reads and sets the opposite.
template <uint16_t kBit, bool kInverted>
void getDecoration(KwExecContext&, const void* target, bool& r_value) {
    const KwStack& stack = stackOf(target);
    bool set = stack.getFlag(kKwStackFlagDecorationsSet) && (stack.getDecorations() & kBit) != 0;
    // The comparison flips the answer for an inverted row. stackShadow is tied to the bit for no
    // shadow: with that bit clear, set is false, kInverted is true and the property reads true.
    r_value = set != kInverted;
}
// The first single decoration starts from title, menu, minimize, maximize and close; a bit of 0
// only marks the decorations as set.
template <uint16_t kBit, bool kInverted>
void setDecoration(KwExecContext&, const void* target, bool value) {
    KwStack& stack = stackOf(target);
    // Without this start, turning one decoration on would leave a window with that one alone.
    // Turning off the close box first takes 0x1F and clears 0x10, leaving 0x0F: title, menu,
    // minimize and maximize.
    if (!stack.getFlag(kKwStackFlagDecorationsSet)) {
        stack.assignDecorations(kDecorationsFirstChange);
        stack.setFlag(true, kKwStackFlagDecorationsSet);
    }
    uint16_t word = stack.getDecorations();
    // For an inverted row, true clears the bit and false sets it. With a bit of 0 the word is kept
    // as it is.
    if (kBit != 0)
        word = value != kInverted ? uint16_t(word | kBit) : uint16_t(word & ~kBit);
    stack.assignDecorations(word);
    // Unlike setDecorations, this does not compare first: an open window is remade on each call.
    if (stack.isOpen())
        stack.reopenWindow();
}

// Being resizable is a flag and not part of the decoration word, so changing it leaves "default"
// decorations as they are.
void setResizable(KwExecContext&, const void* target, bool value) {
    KwStack& stack = stackOf(target);
    bool changed = stack.getFlag(kKwStackFlagResizable) != value;
    stack.setFlag(value, kKwStackFlagResizable);
    if (changed && stack.isOpen())
        stack.reopenWindow();
}

// A shaped window takes its outline from an image: only the shadow setting of the frame stays.
void getWindowShape(KwExecContext&, const void* target, uint32_t& r_value) {
    r_value = stackOf(target).getWindowShape();
}
void setWindowShape(KwExecContext&, const void* target, uint32_t value) {
    KwStack& stack = stackOf(target);
    // The shape is stored first, and the window is remade last, when the shape and the decorations
    // agree.
    stack.setWindowShape(value);
    // A shape sets the decorations and replaces the word: title, close and the other frame bits
    // are lost, while the bit for no shadow survives.
    if (value != 0) {
        stack.setFlag(true, kKwStackFlagDecorationsSet);
        stack.assignDecorations(
            uint16_t((stack.getDecorations() & kKwDecorationNoShadow) | kKwDecorationShaped));
    } else {
        // Taking the shape away returns the stack to its default decorations. Bits left in the
        // word read as unset from now on, and the next single decoration starts over from
        // kDecorationsFirstChange.
        stack.setFlag(false, kKwStackFlagDecorationsSet);
        stack.assignDecorations(uint16_t(stack.getDecorations() & ~kKwDecorationShaped));
    }
    if (stack.isOpen())
        stack.reopenWindow();
}

// --- size limits ---

// A minimum above the maximum raises the maximum, a maximum below the minimum lowers the minimum.
template <bool kWidth, bool kMaximum>
void getSizeLimit(KwExecContext&, const void* target, uint32_t& r_value) {
    // One template serves the four limits; kWidth picks the axis and kMaximum the end of the
    // range.
    const KwStack& stack = stackOf(target);
    r_value = kWidth ? (kMaximum ? stack.getMaxWidth() : stack.getMinWidth())
                     : (kMaximum ? stack.getMaxHeight() : stack.getMinHeight());
}
template <bool kWidth, bool kMaximum>
void setSizeLimit(KwExecContext&, const void* target, uint32_t value) {
    KwStack& stack = stackOf(target);
    uint16_t limit = uint16_t(value);
    // Both ends are read because setting one may move the other. From 200 to 400, a new minimum of
    // 500 gives 500 to 500, and a new maximum of 100 gives 100 to 100.
    uint16_t minimum = kWidth ? stack.getMinWidth() : stack.getMinHeight();
    uint16_t maximum = kWidth ? stack.getMaxWidth() : stack.getMaxHeight();
    if (kMaximum) {
        maximum = limit;
        minimum = std::min(minimum, limit);
    } else {
        minimum = limit;
        maximum = std::max(maximum, limit);
    }
    // The pair is stored in one call, so the stack does not pass through a state with its minimum
    // above its maximum.
    stack.setSizeLimits(kWidth, minimum, maximum);
    if (stack.isOpen()) {
        stack.reopenWindow(); // the window takes the new limits
        // This must follow the reopening: the new window may have another size under the new
        // limits, and the stack takes its own size from it.
        stack.updateSizeFromWindow();
    }
}

// --- substacks, main stack and cards ---

void getMainStackName(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    // The name is made for the caller directly in r_value; the short form is also the one
    // setMainStack sends in its message.
    if (!stackOf(target).getMainStack()->getNameForm(kKwNameFormShortName, r_value))
        ctxt.setStatus(kKwExecStatusError);
}

// The stack becomes a substack of the main stack named, or a main stack of its own when it names
// itself; the first main stack, and a stack with substacks of its own, keep their place (560).
void setMainStack(KwExecContext& ctxt, const void* target, KwStringRef value) {
    KwStack& stack = stackOf(target);
    KwNameRef name = nullptr;
    // The lookup goes by name object and not by string, so one is made just for it and released
    // right after.
    if (!KwNameCreate(value, name)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    // If the service is not supplied, the stack counts as not found and the script gets the error
    // for a missing main stack.
    KwStack* found = Kwstackservices.findStackFile != nullptr ? Kwstackservices.findStackFile(name)
                                                             : nullptr;
    KwValueRelease(name);
    if (found == nullptr) {
        ctxt.throwError(kKwExecErrorNoMainStack, value);
        return;
    }
    // A substack cannot take substacks of its own, so the target must be a main stack. The stack
    // itself is let through: that is the request to become a main stack.
    if (found != &stack && !found->isMainStack()) {
        ctxt.throwError(kKwExecErrorNotAMainStack, value);
        return;
    }
    KwStack* first = KwFirstMainStack();
    // A stack with substacks may name itself but not join another, since its substacks would then
    // lie two levels deep. The first main stack has to stay because setMainStack and its kin use
    // it as owner of the others.
    if (!stack.getOwnerHandle().isValid() || first == &stack ||
        (found != &stack && stack.getSubstacks() != nullptr)) {
        ctxt.throwError(kKwExecErrorCantChangeMainStack);
        return;
    }
    KwStringRef old_name = nullptr, new_name = nullptr;
    // Both names are fetched before the move: afterwards getMainStack would no longer lead to the
    // old one. It is also the last step that can fail, so an error leaves the stack where it was.
    if (!stack.getMainStack()->getNameForm(kKwNameFormShortName, old_name) ||
        !found->getNameForm(kKwNameFormShortName, new_name)) {
        // One name may have been made before the other failed; starting both at null lets this
        // loop release just those that exist.
        for (KwStringRef owned : {old_name, new_name})
            if (owned != nullptr)
                KwValueRelease(owned);
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    // First the stack leaves its old place, either the list of main stacks or the ring of its
    // owner, and only then joins the new one, so it is not in two places at once.
    if (stack.isMainStack()) {
        if (Kwstackservices.removeStack != nullptr)
            Kwstackservices.removeStack(&stack);
    } else {
        auto* old_main = static_cast<KwStack*>(stack.getOwner());
        old_main->removeSubstack(&stack);
        // A main stack is held open transiently while it has substacks. Losing the last one ends
        // that hold, the counterpart of openTransient below; setSubstacks keeps the same balance.
        if (old_main->getSubstacks() == nullptr)
            old_main->closeTransient(true);
    }
    // On becoming a main stack it goes into the list of main stacks and is owned by the first of
    // them, without joining that stack's substacks.
    if (found == &stack) {
        if (Kwstackservices.appendStack != nullptr)
            Kwstackservices.appendStack(&stack);
        stack.setOwner(first);
    } else {
        // Tested before the append, since afterwards the ring is never empty. A lone substack that
        // names its present main stack passes through the close above and this open, which cancel
        // out.
        if (found->getSubstacks() == nullptr)
            found->openTransient(true);
        found->appendSubstack(&stack);
    }
    stack.dirtyAll();
    // Sent once the move is complete, so a handler sees the stack in its new place. The names are
    // released only after the message has used them.
    KwStackSendMessageWithValues(&stack, "mainStackChanged", old_name, new_name);
    KwValueRelease(old_name);
    KwValueRelease(new_name);
}

// One line per substack, or per card, in order: the short name or the id.
template <typename Node> bool listRing(Node* first, bool ids, KwStringRef& r_value) {
    // Works on a ring whose nodes are linked by next(), such as substacks and cards. An empty ring
    // gives an empty text and counts as success.
    KwListRef list;
    if (!KwListCreateMutable('\n', list))
        return false;
    bool made = true;
    if (Node* node = first)
        do {
            // A failed append ends the walk at once through the loop condition.
            made = KwControlListAppend(list, node, ids, false);
            node = static_cast<Node*>(node->next());
        } while (made && node != first);
    if (made && KwListCopyAsStringAndRelease(list, r_value))
        return true;
    // Copying takes the list over whether or not it succeeds, so it must not be released again
    // here. Only a failed append leaves the list to the release below.
    if (made)
        return false;
    KwValueRelease(list);
    return false;
}

// Gives short names. The same form is accepted by setSubstacks, so the text can be edited and set
// again.
void getSubstacks(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    if (!listRing(stackOf(target).getSubstacks(), false, r_value))
        ctxt.setStatus(kKwExecStatusError);
}

// The stacks in taken are passed over, so a name given on two lines does not yield the same
// substack twice: the second line finds none here and goes on to be copied. Case is ignored.
KwStack* findSubstackNamed(KwStack& stack, KwStringRef name, const std::vector<KwStack*>& taken) {
    KwStack* first = stack.getSubstacks();
    if (KwStack* substack = first)
        do {
            if (KwStringIsEqualTo(KwNameGetString(substack->getName()), name,
                                  kKwStringOptionCaseless) &&
                std::find(taken.begin(), taken.end(), substack) == taken.end())
                return substack;
            substack = static_cast<KwStack*>(substack->next());
        } while (substack != first);
    return nullptr;
}

// A copy of the stack of that name (open, or loaded from its file), with the name of the main
// stack it came from; null when there is none.
KwStack* copyStackNamed(KwStringRef name, KwStringRef& r_previous_main) {
    // The key is needed only for the lookup. The service is tested first, so no key is made that
    // would then have to be released.
    KwNameRef key = nullptr;
    if (Kwstackservices.findStackFile == nullptr || !KwNameCreate(name, key))
        return nullptr;
    KwStack* found = Kwstackservices.findStackFile(key);
    KwValueRelease(key);
    // The name written to r_previous_main belongs to the caller, who must release it even if the
    // copy itself then cannot be made.
    if (found == nullptr || !found->getMainStack()->getNameForm(kKwNameFormShortName, r_previous_main))
        return nullptr;
    // The stack that was found stays where it is and only the copy is handed out. Running out of
    // memory gives null, which the caller treats as a name not found.
    return new (std::nothrow) KwStack(*found);
}

// The substacks become the stacks the lines name, in order: a substack of that name is kept,
// another stack is copied in; substacks no line names are deleted.
void setSubstacks(KwExecContext& ctxt, const void* target, KwStringRef value) {
    KwStack& stack = stackOf(target);
    if (!stack.isMainStack()) {
        ctxt.throwError(kKwExecErrorNotAMainStack);
        return;
    }
    // Remembered before the ring is taken apart, to be compared with the final state when the
    // transient opening is settled.
    bool had_substacks = stack.getSubstacks() != nullptr;
    // Existing substacks already claimed by a line. The list serves two ends: a claimed one is not
    // found again, and it is spared from deletion.
    std::vector<KwStack*> kept;
    std::vector<std::pair<KwStack*, KwStringRef>> joined; // each with its previous main stack
    // A line that names no stack does not stop the others; it is only noted here and reported at
    // the very end.
    bool missing = false;
    KwStringRef text = value != nullptr ? value : kKwEmptyString;
    uindex_t length = KwStringGetLength(text);
    // For "A\n\nB" the lines start at 0, 2 and 3. The one at 2 is empty and is skipped, and the
    // last ends at the length because no newline follows it.
    for (uindex_t start = 0; start < length;) {
        uindex_t end;
        if (!KwStringFirstIndexOfChar(text, '\n', start, kKwStringOptionExact, end))
            end = length;
        KwStringRef line = nullptr;
        if (end > start && KwStringCopySubstring(text, start, end - start, line)) {
            KwStringRef previous = nullptr;
            // Substacks of this stack are looked at before other stacks, so a name that is already
            // here keeps its object instead of being replaced by a copy.
            KwStack* substack = findSubstackNamed(stack, line, kept);
            if (substack != nullptr) {
                // A kept substack is told too, its previous main stack being this one.
                kept.push_back(substack);
                stack.getNameForm(kKwNameFormShortName, previous);
            } else if ((substack = copyStackNamed(line, previous)) == nullptr) {
                missing = true;
            }
            // From here the joined list owns the previous name, until the release after the
            // messages. If no stack was obtained, the name has no owner and is released at once.
            if (substack != nullptr)
                joined.emplace_back(substack, previous);
            else if (previous != nullptr)
                KwValueRelease(previous);
            KwValueRelease(line);
        }
        start = end + 1;
    }
    // The named come first, in order; the rest follow only to be deleted.
    std::vector<KwStack*> unnamed;
    // The ring is emptied and built anew, which is how the order of the lines takes effect. With
    // substacks A, B, C and the lines C and A, joined holds C, A and unnamed holds B; the ring
    // becomes C, A, B, and then B is deleted.
    while (KwStack* substack = stack.getSubstacks()) {
        stack.removeSubstack(substack);
        if (std::find(kept.begin(), kept.end(), substack) == kept.end())
            unnamed.push_back(substack);
    }
    for (auto& [substack, previous] : joined)
        stack.appendSubstack(substack);
    // They are put back so that each is a substack of this stack again when deleteObject is called
    // on it.
    for (KwStack* substack : unnamed)
        stack.appendSubstack(substack);
    // The loop runs over the vector because deleting may alter the ring. Only a stack whose
    // deleteObject answers true is scheduled for deletion.
    for (KwStack* substack : unnamed)
        if (substack->deleteObject(false))
            substack->scheduleDeletion(false);
    KwStringRef own_name = nullptr;
    if (stack.getNameForm(kKwNameFormShortName, own_name)) {
        // Sent when the ring has its new order and the deletions have been asked for, so handlers
        // do not meet a half-built list. Each stack is told its own previous main stack and the
        // name of this one.
        for (auto& [substack, previous] : joined)
            KwStackSendMessageWithValues(substack, "mainStackChanged", previous, own_name);
        KwValueRelease(own_name);
    }
    for (auto& [substack, previous] : joined)
        KwValueRelease(previous);
    // Only a change between none and some matters for the transient opening; going from two
    // substacks to three must not open the stack once more.
    bool has_substacks = stack.getSubstacks() != nullptr;
    if (had_substacks && !has_substacks)
        stack.closeTransient(true);
    else if (!had_substacks && has_substacks)
        stack.openTransient(true);
    if (Kwstacks != nullptr)
        Kwstacks->dirtyAll();
    // Thrown last, so the lines that did name a stack have already taken effect when the script
    // sees the error.
    if (missing)
        ctxt.throwError(kKwExecErrorNoSubstack);
}

// The one template serves the card ids and the card names; their rows have no setter, so both are
// read-only.
template <bool kIds> void getCards(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    if (!listRing(stackOf(target).getCards(), kIds, r_value))
        ctxt.setStatus(kKwExecStatusError);
}

// --- the screen lock ---

void getLockScreen(KwExecContext&, const void*, bool& r_value) {
    // The lock is a global count and not a state of the stack, so the target is ignored and each
    // stack gives the same answer.
    r_value = Kwlockscreen != 0;
}
void setLockScreen(KwExecContext&, const void*, bool value) {
    // Locks nest: each true adds one, and false goes through the interface's unlocking. The count
    // stops at 65535, because one more would wrap to 0 and read as unlocked.
    if (!value)
        KwInterfaceUnlockScreen();
    else if (Kwlockscreen != UINT16_MAX)
        Kwlockscreen++;
}

// Makes rows for the plain form only. The two file name rows are written out in full instead,
// since one is the effective form and both differ in a later field.
constexpr KwPropertyInfo row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter = nullptr, const void* type_info = nullptr) {
    return {id, false, type, type_info, getter, setter, false, false, 0};
}
// For flags that need no action beyond being stored; getter and setter are bound to the same bit.
template <uint32_t kFlag> constexpr KwPropertyInfo flagRow(uint32_t id) {
    return row(id, kKwPropertyTypeBool, KwPropertyAccess(getFlag<kFlag>),
               KwPropertyAccess(setFlag<kFlag>));
}
// Binds both accessors to one bit and one sense, so reading and setting cannot disagree about the
// inversion.
template <uint16_t kBit, bool kInverted> constexpr KwPropertyInfo decorationRow(uint32_t id) {
    return row(id, kKwPropertyTypeBool, KwPropertyAccess(getDecoration<kBit, kInverted>),
               KwPropertyAccess(setDecoration<kBit, kInverted>));
}
// The accessors carry a uint32_t although the type of the row is 16 bits wide, the width in which
// setSizeLimit handles the limits.
template <bool kWidth, bool kMaximum> constexpr KwPropertyInfo limitRow(uint32_t id) {
    return row(id, kKwPropertyTypeUInt16, KwPropertyAccess(getSizeLimit<kWidth, kMaximum>),
               KwPropertyAccess(setSizeLimit<kWidth, kMaximum>));
}

// A row without a setter is read-only. Where an open window must follow a setting, the row has to
// name the setter that acts on the window, such as setStyleAndReopen and not setStyle.
const KwPropertyInfo kStackWindowRows[] = {
    row(kPropertyNumber, kKwPropertyTypeUInt32, KwPropertyAccess(getNumber)),
    row(kPropertyLayer, kKwPropertyTypeInt32, KwPropertyAccess(getLayer)),
    {kPropertyFileName, false, kKwPropertyTypeOptionalString, nullptr,
     KwPropertyAccess(getFileName<false>), KwPropertyAccess(setFileName), true, false, 0},
    {kPropertyFileName, true, kKwPropertyTypeOptionalString, nullptr,
     KwPropertyAccess(getFileName<true>), nullptr, true, false, 0},
    row(kPropertyStackFiles, kKwPropertyTypeString, KwPropertyAccess(getStackFiles),
        KwPropertyAccess(setStackFiles)),
    row(kPropertySaveCompressed, kKwPropertyTypeBool, KwPropertyAccess(getConstant<true>),
        KwPropertyAccess(ignoreBoolean)),
    flagRow<kKwStackFlagCantAbort>(kPropertyCantAbort),
    flagRow<kKwStackFlagCantDelete>(kPropertyCantDelete),
    row(kPropertyCantModify, kKwPropertyTypeBool, KwPropertyAccess(getFlag<kKwStackFlagCantModify>),
        KwPropertyAccess(setCantModify)),
    flagRow<kKwStackFlagDestroyStack>(kPropertyDestroyStack),
    flagRow<kFlagDestroyWindow>(kPropertyDestroyWindow),
    flagRow<kKwStackFlagDynamicPaths>(kPropertyDynamicPaths),
    flagRow<kKwStackFlagAlwaysBuffer>(kPropertyAlwaysBuffer),
    row(kPropertyScriptOnly, kKwPropertyTypeBool, KwPropertyAccess(getScriptOnly),
        KwPropertyAccess(setScriptOnly)),
    row(kPropertyPasskey, kKwPropertyTypeBool, KwPropertyAccess(getConstant<true>)),
    row(kPropertyMinStackFileVersion, kKwPropertyTypeString,
        KwPropertyAccess(getMinStackFileVersion)),
    row(kPropertyStyle, kKwPropertyTypeEnum, KwPropertyAccess(getStyle),
        KwPropertyAccess(setStyleAndReopen), &kStyleType),
    row(kPropertyMode, kKwPropertyTypeInt32, KwPropertyAccess(getMode)),
    row(kPropertyLabel, kKwPropertyTypeString, KwPropertyAccess(getTitle), KwPropertyAccess(setTitle)),
    row(kPropertyUnicodeLabel, kKwPropertyTypeAny, KwPropertyAccess(getUnicodeTitle),
        KwPropertyAccess(setUnicodeTitle)),
    row(kPropertyIconic, kKwPropertyTypeBool, KwPropertyAccess(getIconic),
        KwPropertyAccess(setIconic)),
    row(kPropertyStartUpIconic, kKwPropertyTypeBool, KwPropertyAccess(getFlag<kFlagStartUpIconic>),
        KwPropertyAccess(setStartUpIconic)),
    row(kPropertyIcon, kKwPropertyTypeUInt32, KwPropertyAccess(getIcon), KwPropertyAccess(setIcon)),
    row(kPropertyWindowId, kKwPropertyTypeUInt32, KwPropertyAccess(getWindowId)),
    row(kPropertyPixmapId, kKwPropertyTypeUInt32, KwPropertyAccess(getNumberConstant<0>)),
    row(kPropertyScreen, kKwPropertyTypeInt32, KwPropertyAccess(getScreen)),
    row(kPropertyModifiedMark, kKwPropertyTypeBool,
        KwPropertyAccess(getFlag2<kKwStackFlag2ModifiedMark>),
        KwPropertyAccess(
            setFlag2<kKwStackFlag2ModifiedMark, &KwStackWindowServices::setModifiedMark>)),
    row(kPropertyIgnoreMouseEvents, kKwPropertyTypeBool,
        KwPropertyAccess(getFlag2<kKwStackFlag2IgnoreMouseEvents>),
        KwPropertyAccess(setFlag2<kKwStackFlag2IgnoreMouseEvents,
                                  &KwStackWindowServices::setIgnoreMouseEvents>)),
    flagRow<kFlagWindowManagerPlace>(kPropertyWindowManagerPlace),
    row(kPropertyDecorations, kKwPropertyTypeCustom, KwPropertyAccess(getDecorations),
        KwPropertyAccess(setDecorations), &kDecorationType),
    decorationRow<kKwDecorationClose, false>(kPropertyCloseBox),
    decorationRow<kKwDecorationMaximize, false>(kPropertyZoomBox),
    decorationRow<kKwDecorationMinimize, false>(kPropertyCollapseBox),
    decorationRow<kKwDecorationLiveResizing, false>(kPropertyLiveResizing),
    decorationRow<kKwDecorationSystem, false>(kPropertySystemWindow),
    decorationRow<kKwDecorationMetal, false>(kPropertyMetal),
    decorationRow<kKwDecorationNoShadow, true>(kPropertyStackShadow),
    row(kPropertyDraggable, kKwPropertyTypeBool,
        KwPropertyAccess(getDecoration<kKwDecorationTitle, false>),
        KwPropertyAccess(setDecoration<0, false>)),
    row(kPropertyResizable, kKwPropertyTypeBool, KwPropertyAccess(getFlag<kKwStackFlagResizable>),
        KwPropertyAccess(setResizable)),
    row(kPropertyWindowShape, kKwPropertyTypeUInt32, KwPropertyAccess(getWindowShape),
        KwPropertyAccess(setWindowShape)),
    limitRow<true, false>(kPropertyMinWidth),
    limitRow<true, true>(kPropertyMaxWidth),
    limitRow<false, false>(kPropertyMinHeight),
    limitRow<false, true>(kPropertyMaxHeight),
    row(kPropertyMainStack, kKwPropertyTypeString, KwPropertyAccess(getMainStackName),
        KwPropertyAccess(setMainStack)),
    row(kPropertySubstacks, kKwPropertyTypeOptionalString, KwPropertyAccess(getSubstacks),
        KwPropertyAccess(setSubstacks)),
    row(kPropertyCardIds, kKwPropertyTypeString, KwPropertyAccess(getCards<true>)),
    row(kPropertyCardNames, kKwPropertyTypeString, KwPropertyAccess(getCards<false>)),
    flagRow<kKwStackFlagHcAddressing>(kPropertyHcAddressing),
    row(kPropertyHcStack, kKwPropertyTypeBool, KwPropertyAccess(getFlag<kKwStackFlagHcStack>)),
    row(kPropertySize, kKwPropertyTypeUInt32, KwPropertyAccess(getNumberConstant<10000>)),
    row(kPropertyFreeSize, kKwPropertyTypeUInt32, KwPropertyAccess(getNumberConstant<0>)),
    row(kPropertyLockScreen, kKwPropertyTypeBool, KwPropertyAccess(getLockScreen),
        KwPropertyAccess(setLockScreen)),
};
} // namespace

// Links on to the view table, which links to the common object table, so the three form one chain
// that starts at the stack's window properties.
const KwObjectPropertyTable kKwStackWindowPropertyTable = {
    &kKwStackViewPropertyTable, uint32_t(std::size(kStackWindowRows)), kStackWindowRows};
