// The stack's rows of what its view keeps: full screen and its mode, the scale factor, the
// compositor and its tile cache, deferred updates; and the drawing settings beside them
// (showInvisibles, formatForPrinting). A stack without a view reads the view's defaults.
#include "stacks/stack-properties.h"

#include "base/engine-settings.h"
#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "stacks/stack.h"

#include <iterator>

namespace {
// These ids tie the rows at the end to their accessors. Two of them, showInvisibles and
// deferScreenUpdates, appear in two rows each: the plain property and its effective form.
enum : uint32_t {
    kPropertyShowInvisibles = 159,
    kPropertyFullscreen = 305,
    kPropertyFullscreenMode = 306,
    kPropertyScaleFactor = 307,
    kPropertyFormatForPrinting = 370,
    kPropertyCompositorType = 384,
    kPropertyCompositorCacheLimit = 385,
    kPropertyCompositorTileSize = 386,
    kPropertyAcceleratedRendering = 388,
    kPropertyDeferScreenUpdates = 627,
};

// The cast is unchecked, so the target must hold a stack; an object of another type would be read
// as one.
KwStack& stackOf(const void* target) {
    return static_cast<KwStack&>(KwObjectOfTarget(target));
}

// A view setting; a stack without a view (no render layer) reads the value given for none.
template <typename T>
T readView(const void* target, T (KwStackViewBase::*read)() const, T none) {
    // The fallback also fixes T, so it must have the getter's exact return type: hence 1.0f for
    // the scale and 0u for the compositor in the calls below.
    const KwStackViewBase* view = stackOf(target).getView();
    return view != nullptr ? (view->*read)() : none;
}
// Null for a stack without a view. The setters that write to the view then skip the write without
// an error, and the value is not kept for a later view.
KwStackViewBase* viewOf(const void* target) {
    return stackOf(target).getView();
}

// --- full screen and scale ---

void getFullscreen(KwExecContext&, const void* target, bool& r_value) {
    // Full screen is a flag of the stack itself, not of the view, so it reads the same with or
    // without one.
    r_value = (stackOf(target).getFlags2() & kKwStackFlag2Fullscreen) != 0;
}
void setFullscreen(KwExecContext&, const void* target, bool value) {
    stackOf(target).setFullscreen(value);
}

// "Interface.StackFullscreenMode": modes 0 and 1 both read as empty; empty sets 1.
constexpr KwEnumTypeRow kFullscreenModeRows[] = {
    {"", 1, false},       {"exactfit", 2, false}, {"letterbox", 3, false}, {"noborder", 4, false},
    {"noscale", 5, false}, {"showAll", 6, false}, {"", 0, true},
};
// The true in the last row marks a value that is written but not accepted, so parsing an empty
// text can only give 1, never 0.
const KwEnumTypeInfo kFullscreenModeType = {"Interface.StackFullscreenMode",
                                            uint32_t(std::size(kFullscreenModeRows)),
                                            kFullscreenModeRows};

// The fallback of 1 is the mode named by the empty text, so a stack without a view reads as having
// no mode.
void getFullscreenMode(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = readView(target, &KwStackViewBase::getFullscreenMode, 1);
}
// The view refreshes the stack when the new mode starts or ends scaling.
void setFullscreenMode(KwExecContext&, const void* target, int32_t value) {
    // Setting the mode already in force stops here, which spares the view a needless change.
    KwStackViewBase* view = viewOf(target);
    if (view != nullptr && view->getFullscreenMode() != value)
        view->setFullscreenMode(value);
}

// The view holds a float, widened here to double: a factor set as 0.1 is narrowed on the way in
// and can read back as about 0.100000001.
void getScaleFactor(KwExecContext&, const void* target, double& r_value) {
    r_value = readView(target, &KwStackViewBase::getScaleFactor, 1.0f);
}
void setScaleFactor(KwExecContext& ctxt, const void* target, double value) {
    // Written as a negated test so that NaN is refused along with zero and negative numbers; value
    // <= 0 would let NaN through. It runs before the view is looked up, so a bad factor is an
    // error even without a view.
    if (!(value > 0)) {
        ctxt.throwError(kKwExecErrorScaleFactor);
        return;
    }
    if (KwStackViewBase* view = viewOf(target))
        view->setScaleFactor(float(value));
}

// --- compositing ---

// "Interface.CompositorType": only no compositor and the software one are built.
constexpr KwEnumTypeRow kCompositorRows[] = {
    {"", 0, false},        {"none", 0, true},    {"Software", 1, false},
    {"CoreGraphics", 2, false}, {"opengl", 3, false}, {"Static OpenGL", 4, false},
    {"Dynamic OpenGL", 5, false},
};
// The names for 2 to 5 still parse, so a script that uses "opengl" gets the error of setCompositor
// rather than that of an unknown word.
const KwEnumTypeInfo kCompositorType = {"Interface.CompositorType",
                                        uint32_t(std::size(kCompositorRows)), kCompositorRows};

void getAccelerated(KwExecContext&, const void* target, bool& r_value) {
    r_value = readView(target, &KwStackViewBase::getAcceleratedRendering, false);
}
// Turning this on or off also decides whether the cache limit and tile size read as values or as
// empty, and whether deferred updates are effective.
void setAccelerated(KwExecContext&, const void* target, bool value) {
    if (KwStackViewBase* view = viewOf(target))
        view->setAcceleratedRendering(value);
}

void getCompositor(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = int32_t(readView(target, &KwStackViewBase::getCompositorType, 0u));
}
// OpenGL would ask for its dynamic form, but none of the OpenGL forms, nor CoreGraphics, is built.
void setCompositor(KwExecContext& ctxt, const void* target, int32_t value) {
    // Only 0 and 1 pass. For example "CoreGraphics" arrives as 2 and is refused before the view or
    // the stack is touched.
    if (value < 0 || value > 1) {
        ctxt.throwError(kKwExecErrorCompositorType);
        return;
    }
    if (KwStackViewBase* view = viewOf(target))
        view->setCompositorType(uint32_t(value));
    // The redraw is asked for on each accepted value, even when it equals the old one or there is
    // no view.
    stackOf(target).dirtyAll();
}

// Empty without accelerated rendering; an empty value is refused.
template <bool kTileSize>
void getCacheSetting(KwExecContext&, const void* target, uint32_t*& x_value) {
    // On entry x_value points to storage of the caller. A value is written through it, while empty
    // is reported by setting the pointer itself to null, so it must not be null on entry.
    const KwStackViewBase* view = viewOf(target);
    if (view == nullptr || !view->getAcceleratedRendering())
        x_value = nullptr;
    else
        *x_value = kTileSize ? uint32_t(view->getCompositorTileSize())
                             : view->getCompositorCacheLimit();
}
template <bool kTileSize>
void setCacheSetting(KwExecContext& ctxt, const void* target, const uint32_t* value) {
    // A null pointer is how an empty value arrives; it must be caught before the dereferences
    // below.
    if (value == nullptr) {
        ctxt.throwError(kKwExecErrorCompositorEmpty);
        return;
    }
    KwStackViewBase* view = viewOf(target);
    // The cache limit has no range check here; without a view it is dropped. The return keeps it
    // away from the tile size test.
    if (!kTileSize) {
        if (view != nullptr)
            view->setCompositorCacheLimit(*value);
        return;
    }
    // The bound is tested on the unsigned value before the cast, so 4294967295 fails here instead
    // of reaching the view as -1. Without a view the size is only checked, which gives a bad size
    // the same error either way, and a good one is not stored.
    bool valid = *value <= 256 && (view != nullptr ? view->setCompositorTileSize(int32_t(*value))
                                                   : KwIsValidTileSize(int32_t(*value)));
    if (!valid)
        ctxt.throwError(kKwExecErrorCompositorTileSize);
}

// The plain form gives the stack's stored wish; the effective form also needs accelerated
// rendering. With the wish on and no view, plain reads true and effective reads false.
template <bool kEffective> void getDeferUpdates(KwExecContext&, const void* target, bool& r_value) {
    r_value = stackOf(target).getDeferScreenUpdates() &&
              (!kEffective || readView(target, &KwStackViewBase::getAcceleratedRendering, false));
}
void setDeferUpdates(KwExecContext&, const void* target, bool value) {
    stackOf(target).setDeferScreenUpdates(value);
}

// --- drawing settings ---

// Empty while the stack follows the global setting.
void getShowInvisibles(KwExecContext&, const void* target, KwValueRef& r_value) {
    // The setting has three states, so the value is an empty, true or false string and not a bool.
    // It is retained because the caller gets a reference of its own.
    int32_t setting = stackOf(target).getShowInvisibles();
    r_value = KwValueRetain(setting == kKwShowInvisiblesInherit ? kKwEmptyString
                            : setting == kKwShowInvisiblesOn    ? kKwTrueString
                                                                : kKwFalseString);
}
void setShowInvisibles(KwExecContext& ctxt, const void* target, KwValueRef value) {
    KwStack& stack = stackOf(target);
    int32_t setting = kKwShowInvisiblesInherit;
    // Three forms count as empty: a null pointer, the null value and an empty string. The type
    // code is tested before the cast, since a value of another type is no string.
    bool empty = value == nullptr || value == kKwNull ||
                 (KwValueGetTypeCode(value) == kKwValueTypeCodeString &&
                  KwStringIsEmpty(static_cast<KwStringRef>(value)));
    if (!empty) {
        bool on;
        // Conversion comes before the stack is changed, so a value that is no boolean leaves the
        // old setting in place.
        if (!ctxt.convertToBool(value, on)) {
            ctxt.setStatus(kKwExecStatusError);
            return;
        }
        setting = on ? kKwShowInvisiblesOn : kKwShowInvisiblesOff;
    }
    // What is compared is the effective answer, not the setting: going from inherit to on while
    // the inherited answer is already on changes nothing on screen and needs no redraw.
    bool was_shown = stack.getEffectiveShowInvisibles();
    stack.setShowInvisibles(setting);
    // Hidden controls appear or go.
    if (stack.getEffectiveShowInvisibles() != was_shown)
        stack.dirtyAll();
}
void getEffectiveShowInvisibles(KwExecContext&, const void* target, bool& r_value) {
    r_value = stackOf(target).getEffectiveShowInvisibles();
}

void getFormatForPrinting(KwExecContext&, const void* target, bool& r_value) {
    r_value = stackOf(target).getFlag(kKwStackFlagFormatForPrinting);
}
// Printer fonts measure alike at every scale: the text maps them afresh when that changes.
void setFormatForPrinting(KwExecContext&, const void* target, bool value) {
    KwStack& stack = stackOf(target);
    // Taken before the flag changes, because the flag can change the answer of hasScaledView. The
    // refresh follows only if that answer flips on an open stack.
    bool was_scaled = stack.hasScaledView();
    stack.setFlag(value, kKwStackFlagFormatForPrinting);
    if (stack.hasScaledView() != was_scaled && stack.isOpen())
        stack.refresh();
}

constexpr KwPropertyInfo row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter = nullptr, const void* type_info = nullptr,
                             bool effective = false) {
    return {id, effective, type, type_info, getter, setter, true, false, 0};
}

// A row's type must agree with the value parameter of its accessors, for instance bool for
// kKwPropertyTypeBool or a uint32_t pointer for the optional number. The effective rows have no
// setter and so are read-only.
const KwPropertyInfo kStackViewRows[] = {
    row(kPropertyFullscreen, kKwPropertyTypeBool, KwPropertyAccess(getFullscreen),
        KwPropertyAccess(setFullscreen)),
    row(kPropertyFullscreenMode, kKwPropertyTypeEnum, KwPropertyAccess(getFullscreenMode),
        KwPropertyAccess(setFullscreenMode), &kFullscreenModeType),
    row(kPropertyScaleFactor, kKwPropertyTypeDouble, KwPropertyAccess(getScaleFactor),
        KwPropertyAccess(setScaleFactor)),
    row(kPropertyAcceleratedRendering, kKwPropertyTypeBool, KwPropertyAccess(getAccelerated),
        KwPropertyAccess(setAccelerated)),
    row(kPropertyCompositorType, kKwPropertyTypeEnum, KwPropertyAccess(getCompositor),
        KwPropertyAccess(setCompositor), &kCompositorType),
    row(kPropertyCompositorCacheLimit, kKwPropertyTypeOptionalUInt32,
        KwPropertyAccess(getCacheSetting<false>), KwPropertyAccess(setCacheSetting<false>)),
    row(kPropertyCompositorTileSize, kKwPropertyTypeOptionalUInt32,
        KwPropertyAccess(getCacheSetting<true>), KwPropertyAccess(setCacheSetting<true>)),
    row(kPropertyDeferScreenUpdates, kKwPropertyTypeBool, KwPropertyAccess(getDeferUpdates<false>),
        KwPropertyAccess(setDeferUpdates)),
    row(kPropertyDeferScreenUpdates, kKwPropertyTypeBool, KwPropertyAccess(getDeferUpdates<true>),
        nullptr, nullptr, true),
    row(kPropertyShowInvisibles, kKwPropertyTypeAny, KwPropertyAccess(getShowInvisibles),
        KwPropertyAccess(setShowInvisibles)),
    row(kPropertyShowInvisibles, kKwPropertyTypeBool, KwPropertyAccess(getEffectiveShowInvisibles),
        nullptr, nullptr, true),
    row(kPropertyFormatForPrinting, kKwPropertyTypeBool, KwPropertyAccess(getFormatForPrinting),
        KwPropertyAccess(setFormatForPrinting)),
};
} // namespace

// The first field links to the table of properties common to objects, and the window table in turn
// links to this one.
const KwObjectPropertyTable kKwStackViewPropertyTable = {
    &kKwObjectPropertyTable, uint32_t(std::size(kStackViewRows)), kStackViewRows};
