// The stack's rows of identity, file, window style, decorations and size limits, and of its
// substacks, cards and fixed answers. The window settings are kept and read back; the window
// that shows them comes with the display.
#include "stacks/stack-properties.h"

#include "base/exec-errors.h"
#include "base/stack-services.h"
#include "base/number-parse.h"
#include "exec/exec-context.h"
#include "objects/interface-state.h"
#include "objects/stack-messages.h"
#include "stacks/card.h"
#include "stacks/control-lists.h"
#include "stacks/stack.h"

#include <algorithm>
#include <iterator>

namespace {
enum : uint32_t {
    kPropertyCompositorType = 384,
    kPropertyCompositorCacheLimit = 385,
    kPropertyCompositorTileSize = 386,
    kPropertyAcceleratedRendering = 388,
    kPropertyDeferScreenUpdates = 627,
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
    kPropertyFormatForPrinting = 370,
    kPropertyMetal = 372,
    kPropertySystemWindow = 373,
    kPropertyLiveResizing = 374,
    kPropertyCollapseBox = 377,
    kPropertyLayer = 455,
    kPropertyStyle = 456,
    kPropertyLabel = 493,
};

// Flag bits of the stack that the rows below read and the record keeps.
enum : uint32_t {
    kFlagWindowManagerPlace = 0x100000,
    kFlagStartUpIconic = 0x4000000,
    kFlagFormatForPrinting = 0x8000000,
    kFlagDestroyWindow = 0x10000000,
};

// The word a first single decoration starts from: title, menu, minimize, maximize and close.
constexpr uint16_t kDecorationsFirstChange = 0x1F;

KwStack& stackOf(const void* target) {
    return static_cast<KwStack&>(KwObjectOfTarget(target));
}

// --- flags ---

template <uint32_t kFlag> void getFlag(KwExecContext&, const void* target, bool& r_value) {
    r_value = stackOf(target).getFlag(kFlag);
}
template <uint32_t kFlag> void setFlag(KwExecContext&, const void* target, bool value) {
    stackOf(target).setFlag(value, kFlag);
}

template <bool kValue> void getConstant(KwExecContext&, const void*, bool& r_value) {
    r_value = kValue;
}
void ignoreBoolean(KwExecContext&, const void*, bool) {}

template <uint32_t kValue> void getNumberConstant(KwExecContext&, const void*, uint32_t& r_value) {
    r_value = kValue;
}

// --- identity and file ---

void getNumber(KwExecContext&, const void* target, uint32_t& r_value) {
    KwStack& stack = stackOf(target);
    KwObject* owner = stack.getOwner();
    r_value = 0;
    if (owner == nullptr || owner->getType() != kKwObjectTypeStack)
        return;
    KwStack* first = static_cast<KwStack*>(owner)->getSubstacks();
    uint32_t number = 0;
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

void getLayer(KwExecContext&, const void*, int32_t& r_value) {
    r_value = 0;
}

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
    if (!stack.setFilename(value != nullptr ? value : kKwEmptyString))
        ctxt.setStatus(kKwExecStatusError);
}

void getStackFiles(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    if (!stackOf(target).copyStackFilesText(r_value))
        ctxt.setStatus(kKwExecStatusError);
}
void setStackFiles(KwExecContext& ctxt, const void* target, KwStringRef value) {
    if (!stackOf(target).setStackFilesText(value))
        ctxt.setStatus(kKwExecStatusError);
}

void getScriptOnly(KwExecContext&, const void* target, bool& r_value) {
    r_value = (stackOf(target).getStackBits() & kKwStackBitScriptOnly) != 0;
}
void setScriptOnly(KwExecContext&, const void* target, bool value) {
    stackOf(target).setStackBit(value, kKwStackBitScriptOnly);
}

// "%d.%d" of the major and minor version, with the patch digit when there is one; never below 7.0.
void getMinStackFileVersion(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    uint32_t version = stackOf(target).getRequiredFileVersion();
    if (version < 7000)
        version = 7000;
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
const KwEnumTypeInfo kStyleType = {"Interface.StackStyle", uint32_t(std::size(kStyleRows)),
                                   kStyleRows};

void getStyle(KwExecContext&, const void* target, int32_t& r_value) {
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
    uint32_t bits = value == 3 ? 1 : value == 4 ? 2 : value == 5 || value == 6 ? 3 : 0;
    stack.setFlag(false, kKwStackFlagStyleMask);
    stack.setFlag(true, bits);
}

void getMode(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = stackOf(target).getMode();
}

void getTitle(KwExecContext&, const void* target, KwStringRef& r_value) {
    KwStringRef title = stackOf(target).getTitle();
    r_value = title != nullptr ? static_cast<KwStringRef>(KwValueRetain(title)) : nullptr;
}
void setTitle(KwExecContext&, const void* target, KwStringRef value) {
    KwStack& stack = stackOf(target);
    stack.assignTitle(value);
    stack.dirtyWindowTitle();
}

// --- decorations ---

// "Interface.Decoration": no value is "default", a number keeps bit 0x8000, words name bits.
struct Decoration {
    bool has_value;
    uint16_t word;
};

struct DecorationWord {
    const char* name;
    uint16_t parse_bits; // menu, minimize, maximize and close bring the title with them
    uint16_t format_bit;
};
constexpr DecorationWord kDecorationWords[] = {
    {"title", 0x1, 0x1},      {"menu", 0x3, 0x2},       {"minimize", 0x5, 0x4},
    {"maximize", 0x9, 0x8},   {"close", 0x11, 0x10},    {"metal", 0x40, 0x40},
    {"system", 0x100, 0x100}, {"noshadow", 0x80, 0x80}, {"forcetaskbar", 0x400, 0x400},
};

void parseDecoration(KwExecContext& ctxt, KwStringRef text, void* r_record) {
    auto& decoration = *static_cast<Decoration*>(r_record);
    if (KwStringIsEqualToCString(text, "default", kKwStringOptionCaseless)) {
        decoration = {false, 0};
        return;
    }
    int32_t number;
    if (KwStringToInteger(text, number)) {
        decoration = {true, uint16_t(number | kKwDecorationNumber)};
        return;
    }
    decoration = {true, 0};
    uindex_t length = KwStringGetLength(text), start = 0;
    while (start < length) {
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
            ctxt.throwError(kKwExecErrorBadDecoration, word);
            KwValueRelease(word);
            return;
        }
        KwValueRelease(word);
        decoration.word |= found->parse_bits;
        start = end + 1;
    }
}

void formatDecoration(KwExecContext& ctxt, const void* record, KwStringRef& r_text) {
    const auto& decoration = *static_cast<const Decoration*>(record);
    bool made;
    if (!decoration.has_value) {
        made = KwStringCreateWithCString("default", r_text);
    } else if ((decoration.word & kKwDecorationNumber) != 0) {
        made = KwStringFormat(r_text, "%d", int(decoration.word & ~kKwDecorationNumber));
    } else {
        KwListRef list;
        made = KwListCreateMutable(',', list);
        for (const DecorationWord& row : kDecorationWords)
            if (made && (decoration.word & row.format_bit) != 0)
                made = KwListAppendFormat(list, "%s", row.name);
        made = made && KwListCopyAsStringAndRelease(list, r_text);
    }
    if (!made)
        ctxt.setStatus(kKwExecStatusError);
}
const KwCustomTypeRecord kDecorationType = {"Interface.Decoration", sizeof(Decoration),
                                            parseDecoration, formatDecoration, nullptr};

void getDecorations(KwExecContext&, const void* target, void* r_record) {
    const KwStack& stack = stackOf(target);
    *static_cast<Decoration*>(r_record) = {stack.getFlag(kKwStackFlagDecorationsSet),
                                           stack.getDecorations()};
}
void setDecorations(KwExecContext&, const void* target, const void* record) {
    const auto& decoration = *static_cast<const Decoration*>(record);
    KwStack& stack = stackOf(target);
    stack.setFlag(decoration.has_value, kKwStackFlagDecorationsSet);
    stack.assignDecorations(decoration.word);
}

// One decoration: read as set only when decorations are; inverted reads and sets the opposite.
template <uint16_t kBit, bool kInverted>
void getDecoration(KwExecContext&, const void* target, bool& r_value) {
    const KwStack& stack = stackOf(target);
    bool set = stack.getFlag(kKwStackFlagDecorationsSet) && (stack.getDecorations() & kBit) != 0;
    r_value = set != kInverted;
}
// The first single decoration starts from title, menu, minimize, maximize and close; a bit of 0
// only marks the decorations as set.
template <uint16_t kBit, bool kInverted>
void setDecoration(KwExecContext&, const void* target, bool value) {
    KwStack& stack = stackOf(target);
    if (!stack.getFlag(kKwStackFlagDecorationsSet)) {
        stack.assignDecorations(kDecorationsFirstChange);
        stack.setFlag(true, kKwStackFlagDecorationsSet);
    }
    uint16_t word = stack.getDecorations();
    if (kBit != 0)
        word = value != kInverted ? uint16_t(word | kBit) : uint16_t(word & ~kBit);
    stack.assignDecorations(word);
}

// --- size limits ---

// A minimum above the maximum raises the maximum, a maximum below the minimum lowers the minimum.
template <bool kWidth, bool kMaximum>
void getSizeLimit(KwExecContext&, const void* target, uint32_t& r_value) {
    const KwStack& stack = stackOf(target);
    r_value = kWidth ? (kMaximum ? stack.getMaxWidth() : stack.getMinWidth())
                     : (kMaximum ? stack.getMaxHeight() : stack.getMinHeight());
}
template <bool kWidth, bool kMaximum>
void setSizeLimit(KwExecContext&, const void* target, uint32_t value) {
    KwStack& stack = stackOf(target);
    uint16_t limit = uint16_t(value);
    uint16_t minimum = kWidth ? stack.getMinWidth() : stack.getMinHeight();
    uint16_t maximum = kWidth ? stack.getMaxWidth() : stack.getMaxHeight();
    if (kMaximum) {
        maximum = limit;
        minimum = std::min(minimum, limit);
    } else {
        minimum = limit;
        maximum = std::max(maximum, limit);
    }
    stack.setSizeLimits(kWidth, minimum, maximum);
}

// --- substacks, main stack and cards ---

void getMainStackName(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    if (!stackOf(target).getMainStack()->getNameForm(kKwNameFormShortName, r_value))
        ctxt.setStatus(kKwExecStatusError);
}

// The stack becomes a substack of the main stack named, or a main stack of its own when it names
// itself; the first main stack, and a stack with substacks of its own, keep their place (560).
void setMainStack(KwExecContext& ctxt, const void* target, KwStringRef value) {
    KwStack& stack = stackOf(target);
    KwNameRef name = nullptr;
    if (!KwNameCreate(value, name)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    KwStack* found = Kwstackservices.findStackFile != nullptr ? Kwstackservices.findStackFile(name)
                                                             : nullptr;
    KwValueRelease(name);
    if (found == nullptr) {
        ctxt.throwError(kKwExecErrorNoMainStack, value);
        return;
    }
    if (found != &stack && !found->isMainStack()) {
        ctxt.throwError(kKwExecErrorNotAMainStack, value);
        return;
    }
    KwStack* first = KwFirstMainStack();
    if (!stack.getOwnerHandle().isValid() || first == &stack ||
        (found != &stack && stack.getSubstacks() != nullptr)) {
        ctxt.throwError(kKwExecErrorCantChangeMainStack);
        return;
    }
    KwStringRef old_name = nullptr, new_name = nullptr;
    if (!stack.getMainStack()->getNameForm(kKwNameFormShortName, old_name) ||
        !found->getNameForm(kKwNameFormShortName, new_name)) {
        for (KwStringRef owned : {old_name, new_name})
            if (owned != nullptr)
                KwValueRelease(owned);
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    if (stack.isMainStack()) {
        if (Kwstackservices.removeStack != nullptr)
            Kwstackservices.removeStack(&stack);
    } else {
        static_cast<KwStack*>(stack.getOwner())->removeSubstack(&stack);
    }
    if (found == &stack) {
        if (Kwstackservices.appendStack != nullptr)
            Kwstackservices.appendStack(&stack);
        stack.setOwner(first);
    } else {
        found->appendSubstack(&stack);
    }
    KwStackSendMessageWithValues(&stack, "mainStackChanged", old_name, new_name);
    KwValueRelease(old_name);
    KwValueRelease(new_name);
}

// One line per substack, or per card, in order: the short name or the id.
template <typename Node> bool listRing(Node* first, bool ids, KwStringRef& r_value) {
    KwListRef list;
    if (!KwListCreateMutable('\n', list))
        return false;
    bool made = true;
    if (Node* node = first)
        do {
            made = KwControlListAppend(list, node, ids, false);
            node = static_cast<Node*>(node->next());
        } while (made && node != first);
    if (made && KwListCopyAsStringAndRelease(list, r_value))
        return true;
    if (made)
        return false;
    KwValueRelease(list);
    return false;
}

void getSubstacks(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    if (!listRing(stackOf(target).getSubstacks(), false, r_value))
        ctxt.setStatus(kKwExecStatusError);
}

template <bool kIds> void getCards(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    if (!listRing(stackOf(target).getCards(), kIds, r_value))
        ctxt.setStatus(kKwExecStatusError);
}

// --- compositing ---

// "Interface.CompositorType": only no compositor and the software one are built.
constexpr KwEnumTypeRow kCompositorRows[] = {
    {"", 0, false},        {"none", 0, true},           {"Software", 1, false},
    {"CoreGraphics", 2, false}, {"opengl", 3, false}, {"Static OpenGL", 4, false},
    {"Dynamic OpenGL", 5, false},
};
const KwEnumTypeInfo kCompositorType = {"Interface.CompositorType",
                                        uint32_t(std::size(kCompositorRows)), kCompositorRows};
constexpr uint32_t kDefaultTileSize = 32;
constexpr uint32_t kAcceleratedCacheLimit = 32 * 1024 * 1024;
constexpr uint32_t kCompositorCacheLimit = 4 * 1024 * 1024;

void startCache(KwStack::KwCompositing& view, uint32_t cache_limit) {
    if (view.has_cache)
        return;
    view = {true, 1, kDefaultTileSize, cache_limit, view.defer_updates};
}

void getAccelerated(KwExecContext&, const void* target, bool& r_value) {
    r_value = stackOf(target).compositing().has_cache;
}
void setAccelerated(KwExecContext&, const void* target, bool value) {
    KwStack::KwCompositing& view = stackOf(target).compositing();
    if (value)
        startCache(view, kAcceleratedCacheLimit);
    else
        view = {false, 0, 0, 0, view.defer_updates};
}

void getCompositor(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = int32_t(stackOf(target).compositing().type);
}
// OpenGL asks for the dynamic form; none of the OpenGL forms, nor CoreGraphics, is built.
void setCompositor(KwExecContext& ctxt, const void* target, int32_t value) {
    KwStack::KwCompositing& view = stackOf(target).compositing();
    if (value > 1) {
        ctxt.throwError(kKwExecErrorCompositorType);
        return;
    }
    if (value == 0) {
        view = {false, 0, 0, 0, view.defer_updates};
        return;
    }
    startCache(view, kCompositorCacheLimit);
    view.type = uint32_t(value);
}

// Empty without a cache; an empty value is refused.
template <bool kTileSize>
void getCacheSetting(KwExecContext&, const void* target, uint32_t*& x_value) {
    const KwStack::KwCompositing& view = stackOf(target).compositing();
    if (!view.has_cache)
        x_value = nullptr;
    else
        *x_value = kTileSize ? view.tile_size : view.cache_limit;
}
template <bool kTileSize>
void setCacheSetting(KwExecContext& ctxt, const void* target, const uint32_t* value) {
    KwStack::KwCompositing& view = stackOf(target).compositing();
    if (value == nullptr) {
        ctxt.throwError(kKwExecErrorCompositorEmpty);
        return;
    }
    uint32_t size = *value;
    if (kTileSize && (size < 16 || size > 256 || (size & (size - 1)) != 0)) {
        ctxt.throwError(kKwExecErrorCompositorTileSize);
        return;
    }
    if (view.has_cache)
        (kTileSize ? view.tile_size : view.cache_limit) = size;
}

template <bool kEffective> void getDeferUpdates(KwExecContext&, const void* target, bool& r_value) {
    const KwStack::KwCompositing& view = stackOf(target).compositing();
    r_value = view.defer_updates && (!kEffective || view.has_cache);
}
void setDeferUpdates(KwExecContext&, const void* target, bool value) {
    stackOf(target).compositing().defer_updates = value;
}

// --- the screen lock ---

void getLockScreen(KwExecContext&, const void*, bool& r_value) {
    r_value = Kwlockscreen != 0;
}
void setLockScreen(KwExecContext&, const void*, bool value) {
    if (!value)
        KwInterfaceUnlockScreen();
    else if (Kwlockscreen != UINT16_MAX)
        Kwlockscreen++;
}

constexpr KwPropertyInfo row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter = nullptr, const void* type_info = nullptr) {
    return {id, false, type, type_info, getter, setter, false, false, 0};
}
template <uint32_t kFlag> constexpr KwPropertyInfo flagRow(uint32_t id) {
    return row(id, kKwPropertyTypeBool, KwPropertyAccess(getFlag<kFlag>),
               KwPropertyAccess(setFlag<kFlag>));
}
template <uint16_t kBit, bool kInverted> constexpr KwPropertyInfo decorationRow(uint32_t id) {
    return row(id, kKwPropertyTypeBool, KwPropertyAccess(getDecoration<kBit, kInverted>),
               KwPropertyAccess(setDecoration<kBit, kInverted>));
}
template <bool kWidth, bool kMaximum> constexpr KwPropertyInfo limitRow(uint32_t id) {
    return row(id, kKwPropertyTypeUInt16, KwPropertyAccess(getSizeLimit<kWidth, kMaximum>),
               KwPropertyAccess(setSizeLimit<kWidth, kMaximum>));
}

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
    flagRow<kKwStackFlagCantModify>(kPropertyCantModify),
    flagRow<kKwStackFlagDestroyStack>(kPropertyDestroyStack),
    flagRow<kFlagDestroyWindow>(kPropertyDestroyWindow),
    flagRow<kKwStackFlagDynamicPaths>(kPropertyDynamicPaths),
    flagRow<kKwStackFlagAlwaysBuffer>(kPropertyAlwaysBuffer),
    row(kPropertyScriptOnly, kKwPropertyTypeBool, KwPropertyAccess(getScriptOnly),
        KwPropertyAccess(setScriptOnly)),
    row(kPropertyPasskey, kKwPropertyTypeBool, KwPropertyAccess(getConstant<true>)),
    row(kPropertyMinStackFileVersion, kKwPropertyTypeString,
        KwPropertyAccess(getMinStackFileVersion)),
    row(kPropertyStyle, kKwPropertyTypeEnum, KwPropertyAccess(getStyle), KwPropertyAccess(setStyle),
        &kStyleType),
    row(kPropertyMode, kKwPropertyTypeInt32, KwPropertyAccess(getMode)),
    row(kPropertyLabel, kKwPropertyTypeString, KwPropertyAccess(getTitle), KwPropertyAccess(setTitle)),
    flagRow<kFlagStartUpIconic>(kPropertyStartUpIconic),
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
        KwPropertyAccess(setFlag<kKwStackFlagResizable>)),
    limitRow<true, false>(kPropertyMinWidth),
    limitRow<true, true>(kPropertyMaxWidth),
    limitRow<false, false>(kPropertyMinHeight),
    limitRow<false, true>(kPropertyMaxHeight),
    row(kPropertyMainStack, kKwPropertyTypeString, KwPropertyAccess(getMainStackName),
        KwPropertyAccess(setMainStack)),
    row(kPropertySubstacks, kKwPropertyTypeOptionalString, KwPropertyAccess(getSubstacks)),
    row(kPropertyCardIds, kKwPropertyTypeString, KwPropertyAccess(getCards<true>)),
    row(kPropertyCardNames, kKwPropertyTypeString, KwPropertyAccess(getCards<false>)),
    flagRow<kKwStackFlagHcAddressing>(kPropertyHcAddressing),
    row(kPropertyHcStack, kKwPropertyTypeBool, KwPropertyAccess(getFlag<kKwStackFlagHcStack>)),
    row(kPropertySize, kKwPropertyTypeUInt32, KwPropertyAccess(getNumberConstant<10000>)),
    row(kPropertyFreeSize, kKwPropertyTypeUInt32, KwPropertyAccess(getNumberConstant<0>)),
    row(kPropertyLockScreen, kKwPropertyTypeBool, KwPropertyAccess(getLockScreen),
        KwPropertyAccess(setLockScreen)),
    flagRow<kFlagFormatForPrinting>(kPropertyFormatForPrinting),
    row(kPropertyAcceleratedRendering, kKwPropertyTypeBool, KwPropertyAccess(getAccelerated),
        KwPropertyAccess(setAccelerated)),
    row(kPropertyCompositorType, kKwPropertyTypeEnum, KwPropertyAccess(getCompositor),
        KwPropertyAccess(setCompositor), &kCompositorType),
    row(kPropertyCompositorCacheLimit, kKwPropertyTypeOptionalUInt32,
        KwPropertyAccess(getCacheSetting<false>), KwPropertyAccess(setCacheSetting<false>)),
    row(kPropertyCompositorTileSize, kKwPropertyTypeOptionalUInt32,
        KwPropertyAccess(getCacheSetting<true>), KwPropertyAccess(setCacheSetting<true>)),
    {kPropertyDeferScreenUpdates, false, kKwPropertyTypeBool, nullptr,
     KwPropertyAccess(getDeferUpdates<false>), KwPropertyAccess(setDeferUpdates), true, false, 0},
    {kPropertyDeferScreenUpdates, true, kKwPropertyTypeBool, nullptr,
     KwPropertyAccess(getDeferUpdates<true>), nullptr, true, false, 0},
};
} // namespace

const KwObjectPropertyTable kKwStackWindowPropertyTable = {
    &kKwObjectPropertyTable, uint32_t(std::size(kStackWindowRows)), kStackWindowRows};
