// The control's property table: the four margins and "margins", the tooltip in two encodings,
// and the five bitmap effects.
#include "objects/control-properties.h"

#include "base/exec-errors.h"
#include "base/number-parse.h"
#include "exec/bitmap-effects.h"
#include "exec/exec-context.h"
#include "exec/exec-enum-type.h"
#include "objects/control.h"

#include <iterator>

namespace {
enum : uint32_t {
    kPropertyTooltip = 365,
    kPropertyUnicodeTooltip = 366,
    kPropertyMargins = 487,
    kPropertyLeftMargin = 488,
    kPropertyRightMargin = 489,
    kPropertyTopMargin = 490,
    kPropertyBottomMargin = 491,
    kPropertyNumber = 225,
    kPropertyLayerMode = 621,
};

// The cast is unchecked: these accessors must be reached only through a table whose targets are
// controls.
KwControl& ControlOf(const void* target) {
    return static_cast<KwControl&>(KwObjectOfTarget(target));
}

// A control's number among the controls of its kind on its card.
void getNumber(KwExecContext&, const void* target, uint32_t& r_number) {
    KwControl& control = ControlOf(target);
    r_number = control.getNumberOnCard(control.getType());
}

// --- margins ---

using MarginGetter = int16_t (KwControl::*)() const;
using MarginSetter = void (KwControl::*)(int16_t);

// The control's getter is a template argument, so each margin gets a plain function of its own
// whose address can stand in the table.
template <MarginGetter kGet> void getMargin(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = (ControlOf(target).*kGet)();
}
template <MarginSetter kSet> void setMargin(KwExecContext&, const void* target, int32_t value) {
    KwControl& control = ControlOf(target);
    (control.*kSet)(int16_t(value));
    control.redrawIfOpen();
}

// Takes one number or four. "8" sets only left and leaves is_four false; "1,2,3,4" gives left 1,
// top 2, right 3 and bottom 4.
void parseMargins(KwExecContext& ctxt, KwStringRef text, void* r_record) {
    auto& margins = *static_cast<KwControlMargins*>(r_record);
    // Cleared first, so the record holds defaults when the text turns out to be neither form.
    margins = KwControlMargins{};
    int32_t one;
    if (KwStringToInteger(text, one)) {
        margins.left = int16_t(one);
        return;
    }
    int32_t four[4];
    if (!KwStringToIntegers4(text, four)) {
        ctxt.throwError(kKwExecErrorBadMargins, text);
        return;
    }
    margins = KwControlMargins{true, int16_t(four[0]), int16_t(four[1]), int16_t(four[2]),
                               int16_t(four[3])};
}

// Writes the sides in the order parseMargins reads them, so the text can be set again unchanged.
// In the single form only left is read.
void formatMargins(KwExecContext& ctxt, const void* record, KwStringRef& r_text) {
    const auto& m = *static_cast<const KwControlMargins*>(record);
    bool made = m.is_four ? KwStringFormat(r_text, "%d,%d,%d,%d", m.left, m.top, m.right, m.bottom)
                          : KwStringFormat(r_text, "%d", m.left);
    // The context's status is how a failed format reaches the caller.
    if (!made)
        ctxt.setStatus(kKwExecStatusError);
}

// Four equal margins collapse into the single form: all 8 reads as "8", while a bottom of 6 gives
// "8,8,8,6". This matches what parseMargins accepts.
void getMargins(KwExecContext&, const void* target, void* r_record) {
    KwControl& c = ControlOf(target);
    auto& margins = *static_cast<KwControlMargins*>(r_record);
    int16_t left = c.getLeftMargin();
    bool equal = c.getRightMargin() == left && c.getTopMargin() == left && c.getBottomMargin() == left;
    margins = KwControlMargins{!equal, left, c.getTopMargin(), c.getRightMargin(), c.getBottomMargin()};
}

void setMargins(KwExecContext&, const void* target, const void* record) {
    KwControl& control = ControlOf(target);
    control.setMarginsFrom(*static_cast<const KwControlMargins*>(record));
}

// --- the tooltip ---

void getTooltip(KwExecContext&, const void* target, KwStringRef& r_value) {
    KwStringRef tooltip = ControlOf(target).getTooltip();
    // The control's tooltip is retained here, so the caller gets a reference of its own to
    // release. A control without a tooltip gives null.
    r_value = tooltip != nullptr ? static_cast<KwStringRef>(KwValueRetain(tooltip)) : nullptr;
}

// Null is taken as the empty string. The comparison is exact, so a change of letter case alone
// still counts as a new tooltip.
void setTooltip(KwExecContext&, const void* target, KwStringRef value) {
    KwControl& control = ControlOf(target);
    KwStringRef current = control.getTooltip();
    KwStringRef text = value != nullptr ? value : kKwEmptyString;
    if (current != nullptr && KwStringIsEqualTo(current, text, kKwStringOptionExact))
        return;
    control.assignTooltip(text);
}

// The same tooltip as UTF-16 data. A control without one gives the encoding of the empty string
// and not null, and the new data's reference passes to the caller through r_value.
void getUnicodeTooltip(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    KwStringRef tooltip = ControlOf(target).getTooltip();
    KwDataRef data = nullptr;
    if (!KwStringEncode(tooltip != nullptr ? tooltip : kKwEmptyString, kKwStringEncodingUTF16,
                        false, data)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    r_value = data;
}

void setUnicodeTooltip(KwExecContext& ctxt, const void* target, KwValueRef value) {
    KwDataRef data = nullptr;
    KwStringRef text = nullptr;
    if (!ctxt.convertToData(value, data))
        return;
    bool decoded = KwStringDecode(data, kKwStringEncodingUTF16, false, text);
    // Released as soon as it is decoded, before the result is looked at, so the failing path below
    // does not leak it.
    KwValueRelease(data);
    if (!decoded) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    ControlOf(target).assignTooltip(text);
    // The decoded string is this function's own and is let go once the control has been given it.
    KwValueRelease(text);
}

// --- the layer mode ---

void getLayerMode(KwExecContext&, const void* target, int32_t& r_value) {
    // Returns the mode that was asked for, which can differ from the one in effect: a hint of
    // scrolling on a bordered group reads back as scrolling here and as dynamic from
    // getEffectiveLayerMode.
    r_value = ControlOf(target).getLayerModeHint();
}
void getEffectiveLayerMode(KwExecContext&, const void* target, int32_t& r_value) {
    // False, so that reading the property does not commit the computed attributes.
    r_value = ControlOf(target).computeLayerAttributes(false);
}
// Only a group holds other layers.
void setLayerMode(KwExecContext& ctxt, const void* target, int32_t value) {
    KwControl& control = ControlOf(target);
    // Container has a name in the enum below, so it can be read back, but setting it throws and
    // leaves the hint as it was.
    if (value == kKwLayerModeContainer) {
        ctxt.throwError(kKwExecErrorLayerModeContainer);
        return;
    }
    // Setting the hint it already has causes no redraw.
    if (value == control.getLayerModeHint())
        return;
    control.setLayerModeHint(KwLayerMode(value));
    control.redrawIfOpen();
}

// These names are what scripts read and write; each pairs with the code kept as the hint.
constexpr KwEnumTypeRow kLayerModeRows[] = {
    {"static", kKwLayerModeStatic, false},
    {"dynamic", kKwLayerModeDynamic, false},
    {"scrolling", kKwLayerModeScrolling, false},
    {"container", kKwLayerModeContainer, false},
};
const KwEnumTypeInfo kLayerModeType = {"Interface.LayerMode", uint32_t(std::size(kLayerModeRows)),
                                       kLayerModeRows};

// --- bitmap effects: the indexed row names one property of the effect ---

KwNameRef IndexOf(const void* target, bool is_array) {
    // The target has two shapes. Only an indexed row passes a KwObjectPartIndexRef, so is_array
    // must agree with the row, or the cast would read an index that is not there. The empty name
    // stands for the whole effect.
    return is_array ? static_cast<const KwObjectPartIndexRef*>(target)->index : kKwEmptyName;
}

// One body serves both rows of an effect; kArray only decides where the index comes from.
template <uint16_t kId, bool kArray>
void getEffect(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    KwPropertyAccessorCheck(ctxt, KwBitmapEffectsGetArray(ctxt, ControlOf(target).getBitmapEffects(),
                                                          kId, IndexOf(target, kArray), r_value));
}

template <uint16_t kId, bool kArray>
void setEffect(KwExecContext& ctxt, const void* target, KwValueRef value) {
    KwControl& control = ControlOf(target);
    // Taken before the change, because a shadow or glow widens the effective rectangle. If a
    // shadow is removed, this is what still covers the place it was drawn in.
    KwRectangle old_rect = control.getEffectiveRect();
    bool changed = false;
    bool done = KwBitmapEffectsSetArray(ctxt, control.bitmapEffectsSlot(), kId,
                                        IndexOf(target, kArray), value, changed);
    KwPropertyAccessorCheck(ctxt, done);
    // A set that changes nothing causes no redraw.
    if (changed) {
        // The effects decide whether a layer is opaque or unadorned, so its attributes are marked
        // stale before the redraw is reported.
        control.markLayerAttributesChanged();
        control.layerEffectsChanged(old_rect);
    }
}

// Each effect has two rows under the same id, one indexed and one whole. The flag passed here and
// the template argument of the accessors must be the same.
template <uint16_t kId> KwPropertyInfo effectRow(bool is_array) {
    return is_array ? KwObjectPropertyRow(kId, kKwPropertyTypeAny, KwPropertyAccess(getEffect<kId, true>),
                                          KwPropertyAccess(setEffect<kId, true>), nullptr, true)
                    : KwObjectPropertyRow(kId, kKwPropertyTypeAny, KwPropertyAccess(getEffect<kId, false>),
                                          KwPropertyAccess(setEffect<kId, false>));
}

// An effect's property id is the first id plus its kind, so the order of the kinds and the order
// of the ids must stay in step.
constexpr uint16_t kDropShadow = kKwBitmapEffectsFirstPropertyId + kKwBitmapEffectDropShadow;
constexpr uint16_t kInnerShadow = kKwBitmapEffectsFirstPropertyId + kKwBitmapEffectInnerShadow;
constexpr uint16_t kOuterGlow = kKwBitmapEffectsFirstPropertyId + kKwBitmapEffectOuterGlow;
constexpr uint16_t kInnerGlow = kKwBitmapEffectsFirstPropertyId + kKwBitmapEffectInnerGlow;
constexpr uint16_t kColorOverlay = kKwBitmapEffectsFirstPropertyId + kKwBitmapEffectColorOverlay;

// The layer mode has two rows under one id, told apart by the second field. The one for the
// effective mode has a null setter, so it can only be read.
const KwPropertyInfo kControlRows[] = {
    KwObjectPropertyRow(kPropertyNumber, kKwPropertyTypeUInt32, KwPropertyAccess(getNumber)),
    KwObjectPropertyRow(kPropertyLeftMargin, kKwPropertyTypeInt16,
                        KwPropertyAccess(getMargin<&KwControl::getLeftMargin>),
                        KwPropertyAccess(setMargin<&KwControl::setLeftMargin>)),
    KwObjectPropertyRow(kPropertyRightMargin, kKwPropertyTypeInt16,
                        KwPropertyAccess(getMargin<&KwControl::getRightMargin>),
                        KwPropertyAccess(setMargin<&KwControl::setRightMargin>)),
    KwObjectPropertyRow(kPropertyTopMargin, kKwPropertyTypeInt16,
                        KwPropertyAccess(getMargin<&KwControl::getTopMargin>),
                        KwPropertyAccess(setMargin<&KwControl::setTopMargin>)),
    KwObjectPropertyRow(kPropertyBottomMargin, kKwPropertyTypeInt16,
                        KwPropertyAccess(getMargin<&KwControl::getBottomMargin>),
                        KwPropertyAccess(setMargin<&KwControl::setBottomMargin>)),
    KwObjectPropertyRow(kPropertyMargins, kKwPropertyTypeCustom, KwPropertyAccess(getMargins),
                        KwPropertyAccess(setMargins), &kKwCustomMargins),
    KwObjectPropertyRow(kPropertyTooltip, kKwPropertyTypeString, KwPropertyAccess(getTooltip),
                        KwPropertyAccess(setTooltip)),
    KwObjectPropertyRow(kPropertyUnicodeTooltip, kKwPropertyTypeAny,
                        KwPropertyAccess(getUnicodeTooltip), KwPropertyAccess(setUnicodeTooltip)),
    {kPropertyLayerMode, false, kKwPropertyTypeEnum, &kLayerModeType, KwPropertyAccess(getLayerMode),
     KwPropertyAccess(setLayerMode), true, false, 0},
    {kPropertyLayerMode, true, kKwPropertyTypeEnum, &kLayerModeType,
     KwPropertyAccess(getEffectiveLayerMode), nullptr, true, false, 0},
    effectRow<kDropShadow>(true),   effectRow<kDropShadow>(false),
    effectRow<kOuterGlow>(true),    effectRow<kOuterGlow>(false),
    effectRow<kInnerGlow>(true),    effectRow<kInnerGlow>(false),
    effectRow<kColorOverlay>(true), effectRow<kColorOverlay>(false),
    effectRow<kInnerShadow>(true),  effectRow<kInnerShadow>(false),
};
} // namespace

// The size tells the property code how large a record is; parseMargins, formatMargins and the two
// accessors reach it through untyped pointers and all take it as a KwControlMargins.
const KwCustomTypeRecord kKwCustomMargins = {"Interface.Margins", sizeof(KwControlMargins),
                                             parseMargins, formatMargins, nullptr};

// Names the object's table as its parent and takes the row count from the array, so adding a row
// needs no other change here.
const KwObjectPropertyTable kKwControlPropertyTable = {
    &kKwObjectPropertyTable, uint32_t(std::size(kControlRows)), kControlRows};
