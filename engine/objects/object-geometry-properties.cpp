// The object's geometry rows (the rectangle, its edges, corners and location, the location lock)
// and its appearance and state rows (border, fill, shadow, 3-D, visibility, enabling, ink, blend
// level, cannot-select, theme and theme class).
#include "objects/object-properties.h"

#include "base/display-services.h"
#include "base/exec-errors.h"
#include "base/number-parse.h"
#include "exec/exec-context.h"
#include "exec/exec-type-records.h"
#include "exec/exec-interface-enums.h"
#include "objects/control.h"
#include "objects/interface-state.h"
#include "objects/object.h"
#include "objects/selection-list.h"
#include "objects/stack-base.h"

// --- the object's operations ---

void KwObject::setRectangle(bool effective, KwRectangle r) {
    if (effective) {
        KwRectangle plain = getRectangle(false), outer = getRectangle(true);
        r.x = int16_t(r.x + plain.x - outer.x);
        r.y = int16_t(r.y + plain.y - outer.y);
        r.width = uint16_t(r.width + plain.width - outer.width);
        r.height = uint16_t(r.height + plain.height - outer.height);
    }
    KwRectangle current = getRectangle(false);
    if (r.x == current.x && r.y == current.y && r.width == current.width && r.height == current.height)
        return;
    if (getType() >= kKwObjectTypeGroup) {
        // The control's own setter keeps what hangs on its rectangle (a graphic's points, a
        // combo box's field); its layer then redraws the old and the new area.
        auto* control = static_cast<KwControl*>(this);
        control->setRect(r);
        control->layerChangeEffectiveRect(current, false);
        control->resizeParentGroup();
    } else {
        setRect(r);
    }
}

namespace {
// The new origin and size of one dimension: the centre stays unless locked, the size is at least 1.
void resize(int16_t& x_origin, uint16_t& x_size, uint32_t size, bool locked) {
    uint16_t new_size = uint16_t(size < 1 ? 1 : size);
    if (!locked)
        x_origin = int16_t(x_origin + ((int32_t(x_size) - int32_t(size)) >> 1));
    x_size = new_size;
}
} // namespace

void KwObject::setWidth(bool effective, uint32_t width) {
    KwRectangle r = getRectangle(effective);
    resize(r.x, r.width, width, getFlag(kKwObjectFlagLockLocation));
    setRectangle(effective, r);
}

void KwObject::setHeight(bool effective, uint32_t height) {
    KwRectangle r = getRectangle(effective);
    resize(r.y, r.height, height, getFlag(kKwObjectFlagLockLocation));
    setRectangle(effective, r);
}

void KwObject::setBlendLevel(uint32_t level) {
    uint8_t value = uint8_t(level <= 100 ? 100 - level : 0);
    if (value == blend_value_)
        return;
    blend_value_ = value;
    redrawAppearance();
}

void KwObject::setVisible(bool visible) {
    if (!changeFlag(visible, kKwObjectFlagVisible))
        return;
    markPropertiesChanged(272);
    nativeLayerVisibilityChanged(isVisibleThroughGroups());
    // Through the layer's visibility change: a hidden control is no longer shown, so a plain
    // redraw of it would leave it on the screen.
    if (open_count_ != 0 && getType() >= kKwObjectTypeGroup) {
        auto* control = static_cast<KwControl*>(this);
        control->layerVisibilityChanged(control->getEffectiveRect());
    }
    visibilityUpdated();
}

void KwObject::visibilityUpdated() {
    // The group's rectangle is stored with the stack: it follows its children open or not.
    if (getType() >= kKwObjectTypeGroup)
        static_cast<KwControl*>(this)->resizeParentGroup();
    if (open_count_ == 0)
        return;
    KwObject* mouse_stack = Kwmousestack.getObject();
    KwObject* mouse_card = nullptr;
    int16_t mouse_x = 0, mouse_y = 0;
    bool was_under_mouse = false;
    if (mouse_stack != nullptr && mouse_stack == getStack().getObject() &&
        Kwdisplayservices.queryMouse != nullptr) {
        mouse_card = static_cast<KwStackBase*>(mouse_stack)->getCurrentCard();
        // The pointer is on the screen; the controls' rectangles are in their stack's window.
        Kwdisplayservices.queryMouse(mouse_x, mouse_y);
        KwRectangle window = mouse_stack->getRect();
        mouse_x = int16_t(mouse_x - window.x);
        mouse_y = int16_t(mouse_y - window.y);
        if (getFlag(kKwObjectFlagVisible)) {
            was_under_mouse = KwRectangleContainsPoint(getRect(), mouse_x, mouse_y);
        } else if (mouse_card != nullptr) {
            KwObject* focused = mouse_card->getMouseFocusedObject();
            was_under_mouse = focused != nullptr && isAncestorOrSelf(focused);
        }
    }
    if (getState(kKwObjectStateFocused))
        if (KwObject* card = getCard(0))
            card->keyboardUnfocus();
    if (getType() >= kKwObjectTypeGroup)
        setState(false, kKwControlStateGrabbed);
    if (was_under_mouse && mouse_card != nullptr)
        mouse_card->mouseMove(mouse_x, mouse_y);
}

void KwObject::setDisabled(uint32_t part, bool disabled) {
    if (!changeFlag(disabled, kKwObjectFlagDisabled))
        return;
    if (disabled && getState(kKwObjectStateFocused)) {
        if (KwObject* card = getCard(part))
            card->keyboardUnfocus();
    }
    redrawAppearance();
}

void KwObject::setShadow(bool is_flag, int32_t value) {
    if (!is_flag) {
        setFlag(true, kKwObjectFlagShadow);
        shadow_offset_ = int8_t(value);
        return;
    }
    if (changeFlag(value != 0, kKwObjectFlagShadow))
        redrawAppearance();
}

void KwObject::setBorderWidth(uint32_t width) {
    border_width_ = uint8_t(width);
    redrawAppearance();
}

void KwObject::setShadowOffset(int32_t offset) {
    shadow_offset_ = int8_t(offset);
    redrawAppearance();
}

void KwObject::setShowFocusBorder(bool show) {
    uint16_t old_margin = getFocusMargin();
    if (!changeExtraFlag(!show, kKwObjectExtraHideFocusBorder))
        return;
    if (open_count_ != 0 && getType() >= kKwObjectTypeGroup)
        static_cast<KwControl*>(this)->layerRedrawGrown(old_margin);
}

void KwObject::setInk(uint32_t ink) {
    if (ink_ == uint8_t(ink))
        return;
    ink_ = uint8_t(ink);
    redrawAppearance();
}

void KwObject::setCantSelect(bool cant_select) {
    if (changeExtraFlag(cant_select, kKwObjectExtraCantSelect))
        redrawAppearance();
}

void KwObject::setSelected(bool selected) {
    if (selected == getState(kKwObjectStateSelected) || Kwselected == nullptr)
        return;
    if (selected)
        Kwselected->add(this, true);
    else
        Kwselected->remove(this, true);
}

void KwObject::setTheme(uint32_t theme) {
    theme_ = theme;
    recompute();
    redrawAppearance();
}

void KwObject::setThemeClass(uint32_t theme_class) {
    theme_class_ = theme_class;
    recompute();
    redrawAppearance();
}

// --- the rows ---

namespace {
enum : uint32_t {
    kPropertyBottom = 227,
    kPropertyBottomLeft = 228,
    kPropertyBottomRight = 229,
    kPropertyHeight = 256,
    kPropertyLeft = 257,
    kPropertyLocation = 258,
    kPropertyLockLocation = 259,
    kPropertyRect = 263,
    kPropertyRight = 264,
    kPropertyTop = 268,
    kPropertyTopLeft = 269,
    kPropertyTopRight = 270,
    kPropertyWidth = 273,
    kPropertyShowBorder = 226,
    kPropertyDisabled = 260,
    kPropertyEnabled = 261,
    kPropertyOpaque = 262,
    kPropertyShadow = 265,
    kPropertyShadowOffset = 266,
    kPropertyThreeD = 267,
    kPropertyInvisible = 271,
    kPropertyVisible = 272,
    kPropertyBorderWidth = 274,
    kPropertyTraversalOn = 457,
    kPropertyBlendLevel = 516,
    kPropertySelected = 275,
    kPropertyInk = 291,
    kPropertyCantSelect = 315,
    kPropertyShowFocusBorder = 458,
    kPropertyTheme = 736,
    kPropertyThemeClass = 737,
};

KwObject& objectOf(const void* target) { return KwObjectOfTarget(target); }

template <bool effective> void getRect(KwExecContext&, const void* target, KwRectangle& r_rect) {
    r_rect = objectOf(target).getRectangle(effective);
}
template <bool effective> void setRect(KwExecContext&, const void* target, KwRectangle rect) {
    objectOf(target).setRectangle(effective, rect);
}
template <bool effective> void getWidth(KwExecContext&, const void* target, uint32_t& r_value) {
    r_value = objectOf(target).getRectangle(effective).width;
}
template <bool effective> void setWidth(KwExecContext&, const void* target, uint32_t value) {
    objectOf(target).setWidth(effective, value);
}
template <bool effective> void getHeight(KwExecContext&, const void* target, uint32_t& r_value) {
    r_value = objectOf(target).getRectangle(effective).height;
}
template <bool effective> void setHeight(KwExecContext&, const void* target, uint32_t value) {
    objectOf(target).setHeight(effective, value);
}

// An edge: which coordinate it reads, and whether it is the far edge (origin plus size).
template <bool vertical, bool far, bool effective>
void getEdge(KwExecContext&, const void* target, int32_t& r_value) {
    KwRectangle r = objectOf(target).getRectangle(effective);
    r_value = vertical ? r.y + (far ? r.height : 0) : r.x + (far ? r.width : 0);
}
template <bool vertical, bool far, bool effective>
void setEdge(KwExecContext&, const void* target, int32_t value) {
    KwObject& object = objectOf(target);
    KwRectangle r = object.getRectangle(effective);
    if (vertical)
        r.y = int16_t(value - (far ? r.height : 0));
    else
        r.x = int16_t(value - (far ? r.width : 0));
    object.setRectangle(effective, r);
}

// A point of the rectangle: 0 the origin, 1 the far edge, 2 the middle, for x and y.
int32_t offsetOf(int where, uint16_t size) { return where == 0 ? 0 : where == 1 ? size : size / 2; }

template <int x_where, int y_where, bool effective>
void getCorner(KwExecContext&, const void* target, KwPoint& r_point) {
    KwRectangle r = objectOf(target).getRectangle(effective);
    r_point = KwPoint{int16_t(r.x + offsetOf(x_where, r.width)), int16_t(r.y + offsetOf(y_where, r.height))};
}
template <int x_where, int y_where, bool effective>
void setCorner(KwExecContext&, const void* target, KwPoint point) {
    KwObject& object = objectOf(target);
    KwRectangle r = object.getRectangle(effective);
    r.x = int16_t(point.x - offsetOf(x_where, r.width));
    r.y = int16_t(point.y - offsetOf(y_where, r.height));
    object.setRectangle(effective, r);
}

// A flag of the flag word, read as set (or as clear with inverted); a change redraws.
template <uint32_t bit, bool inverted> void getFlag(KwExecContext&, const void* target, bool& r_value) {
    r_value = objectOf(target).getFlag(bit) != inverted;
}
template <uint32_t bit, bool inverted> void setFlag(KwExecContext&, const void* target, bool value) {
    KwObject& object = objectOf(target);
    if (object.changeFlag(value != inverted, bit)) {
        if (bit == kKwObjectFlagTraversalOn && !value)
            object.setState(false, kKwObjectStateFocused);
        object.redrawAppearance();
    }
}

template <bool invisible, bool effective> void getVisible(KwExecContext&, const void* target, bool& r_value) {
    r_value = objectOf(target).isVisible(effective) != invisible;
}
template <bool invisible> void setVisible(KwExecContext&, const void* target, bool value) {
    objectOf(target).setVisible(value != invisible);
}
template <bool enabled> void setDisabled(KwExecContext&, const void* target, bool value) {
    objectOf(target).setDisabled(KwPartOfTarget(target), value != enabled);
}

void getBorderWidth(KwExecContext&, const void* target, uint32_t& r_value) {
    r_value = objectOf(target).getBorderWidth();
}
void getShadowOffset(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = objectOf(target).getShadowOffset();
}
void setShadowOffset(KwExecContext&, const void* target, int32_t value) {
    objectOf(target).setShadowOffset(value);
}
void setBorderWidth(KwExecContext&, const void* target, uint32_t value) {
    objectOf(target).setBorderWidth(value);
}
void getBlendLevel(KwExecContext&, const void* target, uint32_t& r_value) {
    r_value = 100u - objectOf(target).getBlendValue();
}
void setBlendLevel(KwExecContext&, const void* target, uint32_t value) {
    objectOf(target).setBlendLevel(value);
}

// Interface.Shadow: a boolean is the flag form, a 16-bit integer the offset form.
struct Shadow {
    bool is_flag;
    int32_t value;
};
void parseShadow(KwExecContext& ctxt, KwStringRef text, void* r_record) {
    auto& shadow = *static_cast<Shadow*>(r_record);
    int32_t number;
    if (KwStringIsEqualToCString(text, "true", kKwStringOptionFolded) ||
        KwStringIsEqualToCString(text, "false", kKwStringOptionFolded)) {
        shadow = {true, KwStringIsEqualToCString(text, "true", kKwStringOptionFolded) ? 1 : 0};
    } else if (KwStringToInteger(text, number) && number >= INT16_MIN && number <= INT16_MAX) {
        shadow = {false, number};
    } else {
        ctxt.throwError(kKwExecErrorBadTriState, text);
    }
}
void formatShadow(KwExecContext& ctxt, const void* record, KwStringRef& r_text) {
    const auto& shadow = *static_cast<const Shadow*>(record);
    bool made = shadow.is_flag ? KwStringCreateWithCString(shadow.value != 0 ? "true" : "false", r_text)
                               : KwStringFormat(r_text, "%d", shadow.value);
    if (!made)
        ctxt.setStatus(kKwExecStatusError);
}
const KwCustomTypeRecord kShadowType = {"Interface.Shadow", sizeof(Shadow), parseShadow, formatShadow,
                                        nullptr};
void getShadow(KwExecContext&, const void* target, void* r_record) {
    *static_cast<Shadow*>(r_record) = {true, objectOf(target).getFlag(kKwObjectFlagShadow) ? 1 : 0};
}
void setShadow(KwExecContext&, const void* target, const void* record) {
    const auto& shadow = *static_cast<const Shadow*>(record);
    objectOf(target).setShadow(shadow.is_flag, shadow.value);
}

void getShowFocusBorder(KwExecContext&, const void* target, bool& r_value) {
    r_value = (objectOf(target).getExtraFlags() & kKwObjectExtraHideFocusBorder) == 0;
}
void setShowFocusBorder(KwExecContext&, const void* target, bool value) {
    objectOf(target).setShowFocusBorder(value);
}
void getSelected(KwExecContext&, const void* target, bool& r_value) {
    r_value = objectOf(target).getState(kKwObjectStateSelected);
}
void setSelected(KwExecContext&, const void* target, bool value) {
    objectOf(target).setSelected(value);
}
void getInk(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = objectOf(target).getInk();
}
void setInk(KwExecContext&, const void* target, int32_t value) {
    objectOf(target).setInk(uint32_t(value));
}
template <bool effective> void getCantSelect(KwExecContext&, const void* target, bool& r_value) {
    r_value = !objectOf(target).isSelectable(effective);
}
template <bool effective> void setCantSelect(KwExecContext&, const void* target, bool value) {
    objectOf(target).setCantSelect(value);
}
template <bool effective> void getTheme(KwExecContext&, const void* target, int32_t& r_value) {
    const KwObject& object = objectOf(target);
    r_value = int32_t(effective ? object.getEffectiveTheme() : object.getTheme());
}
template <bool effective> void setTheme(KwExecContext&, const void* target, int32_t value) {
    objectOf(target).setTheme(uint32_t(value));
}
template <bool effective> void getThemeClass(KwExecContext&, const void* target, int32_t& r_value) {
    const KwObject& object = objectOf(target);
    r_value = int32_t(effective ? object.getThemeControlType() : object.getThemeClass());
}
template <bool effective> void setThemeClass(KwExecContext&, const void* target, int32_t value) {
    objectOf(target).setThemeClass(uint32_t(value));
}

#define KW_BOTH_ROWS(id, type, get, set)                                                          \
    {id, false, type, nullptr, KwPropertyAccess(get<false>), KwPropertyAccess(set<false>), true,  \
     false, 0},                                                                                   \
        {id, true, type, nullptr, KwPropertyAccess(get<true>), KwPropertyAccess(set<true>), true, \
         false, 0}
#define KW_EDGE_ROWS(id, vertical, far)                                                           \
    {id, false, kKwPropertyTypeInt16, nullptr, KwPropertyAccess(getEdge<vertical, far, false>),   \
     KwPropertyAccess(setEdge<vertical, far, false>), true, false, 0},                            \
        {id, true, kKwPropertyTypeInt16, nullptr, KwPropertyAccess(getEdge<vertical, far, true>), \
         KwPropertyAccess(setEdge<vertical, far, true>), true, false, 0}
#define KW_CORNER_ROWS(id, xw, yw)                                                                \
    {id, false, kKwPropertyTypePoint, nullptr, KwPropertyAccess(getCorner<xw, yw, false>),        \
     KwPropertyAccess(setCorner<xw, yw, false>), true, false, 0},                                 \
        {id, true, kKwPropertyTypePoint, nullptr, KwPropertyAccess(getCorner<xw, yw, true>),      \
         KwPropertyAccess(setCorner<xw, yw, true>), true, false, 0}
#define KW_FLAG_ROW(id, bit, inverted)                                                            \
    KwObjectPropertyRow(id, kKwPropertyTypeBool, KwPropertyAccess(getFlag<bit, inverted>),        \
                        KwPropertyAccess(setFlag<bit, inverted>))

const KwPropertyInfo kGeometryRows[] = {
    KW_BOTH_ROWS(kPropertyRect, kKwPropertyTypeRectangle, getRect, setRect),
    KW_BOTH_ROWS(kPropertyWidth, kKwPropertyTypeUInt16, getWidth, setWidth),
    KW_BOTH_ROWS(kPropertyHeight, kKwPropertyTypeUInt16, getHeight, setHeight),
    KW_EDGE_ROWS(kPropertyLeft, false, false),
    KW_EDGE_ROWS(kPropertyRight, false, true),
    KW_EDGE_ROWS(kPropertyTop, true, false),
    KW_EDGE_ROWS(kPropertyBottom, true, true),
    KW_CORNER_ROWS(kPropertyTopLeft, 0, 0),
    KW_CORNER_ROWS(kPropertyTopRight, 1, 0),
    KW_CORNER_ROWS(kPropertyBottomLeft, 0, 1),
    KW_CORNER_ROWS(kPropertyBottomRight, 1, 1),
    KW_CORNER_ROWS(kPropertyLocation, 2, 2),
    KW_FLAG_ROW(kPropertyLockLocation, kKwObjectFlagLockLocation, false),
    KW_FLAG_ROW(kPropertyShowBorder, kKwObjectFlagShowBorder, false),
    KW_FLAG_ROW(kPropertyOpaque, kKwObjectFlagOpaque, false),
    KW_FLAG_ROW(kPropertyThreeD, kKwObjectFlagThreeD, false),
    KW_FLAG_ROW(kPropertyTraversalOn, kKwObjectFlagTraversalOn, false),
    {kPropertyVisible, false, kKwPropertyTypeBool, nullptr, KwPropertyAccess(getVisible<false, false>),
     KwPropertyAccess(setVisible<false>), true, false, 0},
    {kPropertyVisible, true, kKwPropertyTypeBool, nullptr, KwPropertyAccess(getVisible<false, true>),
     KwPropertyAccess(setVisible<false>), true, false, 0},
    {kPropertyInvisible, false, kKwPropertyTypeBool, nullptr, KwPropertyAccess(getVisible<true, false>),
     KwPropertyAccess(setVisible<true>), true, false, 0},
    {kPropertyInvisible, true, kKwPropertyTypeBool, nullptr, KwPropertyAccess(getVisible<true, true>),
     KwPropertyAccess(setVisible<true>), true, false, 0},
    KwObjectPropertyRow(kPropertyEnabled, kKwPropertyTypeBool,
                        KwPropertyAccess(getFlag<kKwObjectFlagDisabled, true>),
                        KwPropertyAccess(setDisabled<true>)),
    KwObjectPropertyRow(kPropertyDisabled, kKwPropertyTypeBool,
                        KwPropertyAccess(getFlag<kKwObjectFlagDisabled, false>),
                        KwPropertyAccess(setDisabled<false>)),
    KwObjectPropertyRow(kPropertyShadow, kKwPropertyTypeCustom, KwPropertyAccess(getShadow),
                        KwPropertyAccess(setShadow), &kShadowType),
    KwObjectPropertyRow(kPropertyShadowOffset, kKwPropertyTypeInt16, KwPropertyAccess(getShadowOffset),
                        KwPropertyAccess(setShadowOffset)),
    KwObjectPropertyRow(kPropertyBorderWidth, kKwPropertyTypeUInt16, KwPropertyAccess(getBorderWidth),
                        KwPropertyAccess(setBorderWidth)),
    KwObjectPropertyRow(kPropertyBlendLevel, kKwPropertyTypeUInt16, KwPropertyAccess(getBlendLevel),
                        KwPropertyAccess(setBlendLevel)),
    KwObjectPropertyRow(kPropertyShowFocusBorder, kKwPropertyTypeBool,
                        KwPropertyAccess(getShowFocusBorder), KwPropertyAccess(setShowFocusBorder)),
    KwObjectPropertyRow(kPropertySelected, kKwPropertyTypeBool, KwPropertyAccess(getSelected),
                        KwPropertyAccess(setSelected)),
    KwObjectPropertyRow(kPropertyInk, kKwPropertyTypeEnum, KwPropertyAccess(getInk),
                        KwPropertyAccess(setInk), &kKwEnumInkNames),
    KW_BOTH_ROWS(kPropertyCantSelect, kKwPropertyTypeBool, getCantSelect, setCantSelect),
    {kPropertyTheme, false, kKwPropertyTypeEnum, &kKwInterfaceThemeEnum,
     KwPropertyAccess(getTheme<false>), KwPropertyAccess(setTheme<false>), true, false, 0},
    {kPropertyTheme, true, kKwPropertyTypeEnum, &kKwInterfaceThemeEnum,
     KwPropertyAccess(getTheme<true>), KwPropertyAccess(setTheme<true>), true, false, 0},
    {kPropertyThemeClass, false, kKwPropertyTypeEnum, &kKwInterfaceControlTypeEnum,
     KwPropertyAccess(getThemeClass<false>), KwPropertyAccess(setThemeClass<false>), true, false, 0},
    {kPropertyThemeClass, true, kKwPropertyTypeEnum, &kKwInterfaceControlTypeEnum,
     KwPropertyAccess(getThemeClass<true>), KwPropertyAccess(setThemeClass<true>), true, false, 0},
};
#undef KW_BOTH_ROWS
#undef KW_EDGE_ROWS
#undef KW_CORNER_ROWS
#undef KW_FLAG_ROW
} // namespace

const KwObjectPropertyTable kKwObjectGeometryPropertyTable = {
    &kKwObjectTextPropertyTable, uint32_t(sizeof kGeometryRows / sizeof kGeometryRows[0]), kGeometryRows};
