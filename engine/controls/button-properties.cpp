// The button's property table: its own rows, chained to the object table, and the types it
// defines (styles, menu modes, accelerator modifiers, icon gravity and icon references).
#include "controls/button.h"
#include "objects/control-properties.h"

#include "controls/menu-text.h"
#include "exec/exec-context.h"
#include "exec/exec-enum-type.h"
#include "exec/exec-type-records.h"
#include "images/image.h"
#include "objects/exec-interface-visibility.h"
#include "objects/object-properties.h"
#include "stacks/image-lookup.h"
#include "text/field-range.h"
#include "text/field.h"

#include <cstdlib>

namespace {
// Property ids, each tied in kButtonProperties to a value type, a getter and, where it can be set,
// a setter. An accessor turns its target into a button, reads or changes the button, and then does
// what the change calls for: a redraw, a new icon, or freeing or rebuilding the menu or combo
// field. Setters that replace something installed or built from the old value take that down
// first, then store, then put the new one in place. The label and hilite ids stand in more than
// one row, told apart by the effective form or by the character chunk.
enum : uint32_t {
    kPropertyDisabled = 260,
    kPropertyEnabled = 261,
    kPropertyUnicodeLabel = 398,
    kPropertyStyle = 456,
    kPropertyAutoArm = 459,
    kPropertyAutoHilite = 460,
    kPropertyArmBorder = 461,
    kPropertyArmFill = 462,
    kPropertyHiliteBorder = 463,
    kPropertyHiliteFill = 464,
    kPropertyArmed = 465,
    kPropertyHilite = kKwButtonPropertyHilite,
    kPropertyArmedIcon = 467,
    kPropertyDisabledIcon = 468,
    kPropertyHiliteIcon = 469,
    kPropertyIcon = 470,
    kPropertyVisitedIcon = 471,
    kPropertyHoverIcon = 472,
    kPropertySharedHilite = 473,
    kPropertyShowHilite = 474,
    kPropertyShowIcon = 475,
    kPropertyShowName = 476,
    kPropertyMenuMouseButton = 477,
    kPropertyMenuHistory = 478,
    kPropertyMenuLines = 479,
    kPropertyMenuMode = 480,
    kPropertyMenuName = 481,
    kPropertyAcceleratorText = 482,
    kPropertyUnicodeAcceleratorText = 483,
    kPropertyAcceleratorKey = 484,
    kPropertyAcceleratorModifiers = 485,
    kPropertyMnemonic = 486,
    kPropertyDefault = 492,
    kPropertyLabel = 493,
    kPropertyLabelWidth = 494,
    kPropertyFamily = 495,
    kPropertyVisited = 496,
    kPropertyFormattedWidth = 557,
    kPropertyFormattedHeight = 558,
    kPropertyText = 568,
    kPropertyUnicodeText = 569,
    kPropertyIconGravity = 644,
};

// A group whose buttons' text changed (a menu bar refreshes from it).
constexpr uint32_t kGroupStateChanged = 0x2000;
// Stored by setMenuLines when it is given no value or 0.
constexpr uint16_t kDefaultMenuLines = 5;
// Masks of the bits kept in accelerator_modifiers_; they match positions 0, 1 and 2 of
// kModifierRows.
constexpr uint8_t kModifierShift = 1, kModifierControl = 2, kModifierAlt = 4;

// The cast is unchecked, so these accessors may run only on a target whose object is a button. It
// also gives setters a changeable button out of a const target.
KwButton& ButtonOf(const void* target) {
    return static_cast<KwButton&>(KwObjectOfTarget(target));
}

// Success leaves the status alone, so an error set earlier in the same call is not wiped out.
void Check(KwExecContext& ctxt, bool done) {
    if (!done)
        ctxt.setStatus(kKwExecStatusError);
}

// A getter hands out a reference of its own, which stays valid when the button later replaces its
// string. Null stays null and is not retained.
KwStringRef RetainedOrNull(KwStringRef text) {
    return text != nullptr ? KwValueRetain(text) : nullptr;
}

// A button that holds no string counts as holding the empty one, so setting empty text on it is no
// change.
bool SameText(KwStringRef held, KwStringRef value) {
    return KwStringIsEqualTo(held != nullptr ? held : kKwEmptyString, value, kKwStringOptionExact);
}

// --- types ---

constexpr KwEnumTypeRow kStyleRows[] = {
    {"standard", kKwButtonStyleStandard, false},  {"", kKwButtonStyleStandard, false},
    {"menu", kKwButtonStyleMenu, false},          {"popup", kKwButtonStyleValuePopup, false},
    {"checkbox", kKwButtonStyleCheckBox, false},  {"radiobutton", kKwButtonStyleRadioButton, false},
    {"roundrect", kKwButtonStyleRoundRect, false}, {"rectangle", kKwButtonStyleRectangle, false},
    {"oval", kKwButtonStyleOval, false},          {"transparent", kKwButtonStyleValueTransparent, false},
    {"shadow", kKwButtonStyleValueShadow, false}, {"opaque", kKwButtonStyleValueOpaque, false},
};
// These are the values of getStyleValue and setStyleValue; setHilite tests the radio style through
// getStyleCode instead. "standard" and the empty string give the same value.
constexpr KwEnumTypeInfo kStyleType = {"Interface.ButtonStyle", std::size(kStyleRows), kStyleRows};

constexpr KwEnumTypeRow kMenuModeRows[] = {
    {"tabbed", kKwButtonMenuModeTabbed, false},   {"pulldown", kKwButtonMenuModePulldown, false},
    {"popup", kKwButtonMenuModePopup, false},     {"option", kKwButtonMenuModeOption, false},
    {"cascade", kKwButtonMenuModeCascade, false}, {"combobox", kKwButtonMenuModeComboBox, false},
    {"", kKwButtonMenuModeNone, false},
};
// The empty string stands for no menu mode.
constexpr KwEnumTypeInfo kMenuModeType = {"Interface.ButtonMenuMode", std::size(kMenuModeRows),
                                          kMenuModeRows};

// "command" and "option" are read as control and alt.
constexpr KwSetTypeRow kModifierRows[] = {
    {"shift", 0}, {"control", 1}, {"command", 4}, {"alt", 2}, {"option", 5},
};
// The numbers are bit positions, not masks: "control" at 1 gives 2, while "command" at 4 gives
// 0x10 and "option" at 5 gives 0x20. setAcceleratorModifiers folds the last two into control and
// alt, so what it stores never has them.
constexpr KwSetTypeRecord kModifierType = {"Interface.AcceleratorModifiers",
                                           std::size(kModifierRows), kModifierRows};

constexpr KwEnumTypeRow kGravityRows[] = {
    {"", 0, false},           {"left", 1, false},        {"right", 3, false},
    {"bottom", 4, false},     {"top", 2, false},         {"topLeft", 5, false},
    {"topRight", 6, false},   {"bottomLeft", 7, false},  {"bottomRight", 8, false},
    {"center", 9, false},     {"resize", 10, false},     {"resizeAspect", 11, false},
    {"resizeAspectFill", 12, false},
};
// The numbers are what setGravity stores in icon_gravity_, so they must stay in step with the code
// that reads that field.
constexpr KwEnumTypeInfo kGravityType = {"Interface.ButtonGravity", std::size(kGravityRows),
                                         kGravityRows};

// An icon given by id (kind 0) or by the name of an image (kind 1, the string owned).
struct ButtonIcon {
    // Tells which member of the union holds the value; it must be tested before either is read or
    // released.
    uint32_t kind;
    union {
        uint32_t id;
        KwStringRef name;
    };
};

// Text is an id only when all of it reads as a decimal number that fits 32 bits: "12" gives id 12,
// while "12a" stops at the "a" and is taken as an image name.
void ParseIcon(KwExecContext&, KwStringRef text, void* r_record) {
    auto& icon = *static_cast<ButtonIcon*>(r_record);
    char* chars = nullptr;
    if (KwStringConvertToCString(text, chars)) {
        char* end = nullptr;
        unsigned long id = std::strtoul(chars, &end, 10);
        // Worked out before the buffer is freed, because end points into it. The first test turns
        // away empty text, for which strtoul also leaves end on the terminator.
        bool number = *chars != '\0' && *end == '\0' && id <= UINT32_MAX;
        KwMemoryDeallocate(chars);
        if (number) {
            icon.kind = 0;
            icon.id = uint32_t(id);
            return;
        }
    }
    // Also reached when the text could not be converted to a C string. The reference retained here
    // is given back by FreeIcon.
    icon.kind = 1;
    icon.name = KwValueRetain(text);
}

// getIcon fills its records with kind 0 only, so a property that is read comes out as its decimal
// id, with "0" for id 0.
void FormatIcon(KwExecContext& ctxt, const void* record, KwStringRef& r_text) {
    const auto& icon = *static_cast<const ButtonIcon*>(record);
    Check(ctxt, KwStringFormat(r_text, "%u", icon.kind == 0 ? icon.id : 0u));
}

void FreeIcon(KwExecContext&, void* record) {
    auto& icon = *static_cast<ButtonIcon*>(record);
    // With kind 0 the union holds a number, which must not be released as a string.
    if (icon.kind == 1 && icon.name != nullptr)
        KwValueRelease(icon.name);
}

const KwCustomTypeRecord kIconType = {"Interface.ButtonIcon", sizeof(ButtonIcon), ParseIcon,
                                      FormatIcon, FreeIcon};

// --- flags and states ---

template <uint32_t bit> void getBit(KwExecContext&, const void* target, bool& r_value) {
    r_value = ButtonOf(target).getFlag(bit);
}
// The redraw is skipped when changeFlag reports no change, so setting the same value again costs
// nothing.
template <uint32_t bit> void setBit(KwExecContext&, const void* target, bool value) {
    KwButton& b = ButtonOf(target);
    if (b.changeFlag(value, bit))
        b.layerRedrawAll();
}
// A flag that decides whether the button can be a layer of its own (borders, icon, name).
template <uint32_t bit> void setLayerBit(KwExecContext&, const void* target, bool value) {
    KwButton& b = ButtonOf(target);
    if (!b.changeFlag(value, bit))
        return;
    // This mark is what sets these flags apart from those of setBit; without it the earlier
    // decision about the button's layer would stand.
    b.markLayerAttributesChanged();
    b.layerRedrawAll();
}
template <uint32_t bit> void getStateBit(KwExecContext&, const void* target, bool& r_value) {
    r_value = ButtonOf(target).getState(bit);
}
template <uint32_t bit> void setStateBit(KwExecContext&, const void* target, bool value) {
    KwButton& b = ButtonOf(target);
    if (b.changeState(value, bit)) {
        // Armed and visited states have icon slots of their own, so the icon is chosen again
        // before the button is drawn.
        b.selectIcon();
        b.layerRedrawAll();
    }
}

void getStyle(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = ButtonOf(target).getStyleValue();
}
// Takes down what the old style had built, stores the style, then builds what the new one needs.
// The combo field or menu goes first, while the button still has the style it was made under.
void setStyle(KwExecContext&, const void* target, int32_t value) {
    KwButton& b = ButtonOf(target);
    // A button with a combo field gives that up; any other frees its menu. The argument is false
    // here and in the other setters that keep the menu's text, and true where the text or the
    // menu's name is replaced.
    if (b.combo_field_ != nullptr)
        b.freeComboField();
    else
        b.freeMenu(false);
    b.setStyleValue(uint8_t(value));
    // Only an open button gets its combo field or tab lines here; on a closed one just the style
    // is stored.
    if (b.getOpenCount() != 0 && b.isMenuStyle()) {
        if (b.menu_mode_ == kKwButtonMenuModeComboBox)
            b.createComboField();
        else if (b.menu_mode_ == kKwButtonMenuModeTabbed)
            b.splitTabLines();
    }
    b.markLayerAttributesChanged();
    b.layerRedrawAll();
}

// --- text ---

template <bool effective> void getLabel(KwExecContext&, const void* target, KwStringRef& r_value) {
    KwButton& b = ButtonOf(target);
    // The comma runs getLabelText first and drops its result, so the stored label is read after
    // that call has had its effect on the button.
    KwStringRef label = effective ? b.getLabelText() : (b.getLabelText(), b.getLabel());
    r_value = RetainedOrNull(label);
}
void setLabel(KwExecContext&, const void* target, KwStringRef value) {
    KwButton& b = ButtonOf(target);
    // Text typed into the field has to reach the label before the compare. With a label "Red" and
    // "Blue" typed over it, setting "Red" would otherwise look like no change and leave "Blue" in
    // the field.
    if (b.combo_field_ != nullptr)
        b.syncLabelFromComboField();
    if (SameText(b.getLabel(), value))
        return;
    // The mnemonic is taken out under the old label and put back under the new one, so no entry
    // made for the old label stays behind.
    b.removeMnemonic();
    b.assignLabel(value);
    // The field shows its own copy of the text and does not follow assignLabel, so it is set as
    // well.
    if (b.combo_field_ != nullptr)
        b.combo_field_->setPlainText(0, value);
    b.installMnemonic();
    b.layerRedrawAll();
}

// A button without text answers empty data, not null. The data made here passes to the caller
// through r_value.
bool EncodeUtf16(KwStringRef text, KwValueRef& r_value) {
    KwDataRef data = nullptr;
    bool done = KwStringEncode(text != nullptr ? text : kKwEmptyString, kKwStringEncodingUTF16LE,
                               false, data);
    r_value = data;
    return done;
}
// The string a UTF-16 value holds; false for anything else.
bool DecodeUtf16(KwValueRef value, KwStringRef& r_text) {
    // The type code is tested first because the casts after it are valid only for data. An odd
    // length, such as 3 bytes, cannot be whole UTF-16 units and is refused. On success the caller
    // must release r_text.
    return KwValueGetTypeCode(value) == kKwValueTypeCodeData &&
           KwDataGetLength(static_cast<KwDataRef>(value)) % 2 == 0 &&
           KwStringDecode(static_cast<KwDataRef>(value), kKwStringEncodingUTF16LE, false, r_text);
}

template <bool effective> void getUnicodeLabel(KwExecContext& ctxt, const void* target,
                                               KwValueRef& r_value) {
    KwButton& b = ButtonOf(target);
    // Called for both forms, as in getLabel, so that the stored label is read after it.
    KwStringRef label = b.getLabelText();
    Check(ctxt, EncodeUtf16(effective ? label : b.getLabel(), r_value));
}
void setUnicodeLabel(KwExecContext& ctxt, const void* target, KwValueRef value) {
    KwStringRef label = nullptr;
    if (!DecodeUtf16(value, label))
        return Check(ctxt, false);
    // Goes through setLabel so that the combo field, the mnemonic and the redraw are handled in
    // one place. The decoded string belongs to this function and is released afterwards.
    setLabel(ctxt, target, label);
    KwValueRelease(label);
}

void getText(KwExecContext&, const void* target, KwStringRef& r_value) {
    r_value = RetainedOrNull(ButtonOf(target).getMenuText());
}
void setText(KwExecContext&, const void* target, KwStringRef value) {
    KwButton& b = ButtonOf(target);
    // Held with a reference of its own, because updating the label below may release the button's
    // string before it is compared.
    KwStringRef old_label = RetainedOrNull(b.getLabel());
    if (SameText(b.getMenuText(), value)) {
        if (b.updateLabelFromHistory())
            b.layerRedrawAll();
    } else {
        // The menu was built from the old text, so it goes before that text is replaced.
        b.freeMenu(true);
        b.assignMenuText(value);
        if (b.getMenuText() != nullptr)
            b.findMenu(true);
        // An earlier choice, say 3, may not exist in the new text. This has to come before
        // updateLabelFromHistory, which works from the number.
        b.menu_history_ = 1;
        b.updateLabelFromHistory();
        // Only the direct owner is told, and only when it is a group.
        if (KwObject* owner = b.getOwner(); owner != nullptr && owner->getType() == kKwObjectTypeGroup)
            owner->setState(true, kGroupStateChanged);
        // The menu's text is not itself on view in a closed menu, so a redraw is due only when the
        // label differs. Tabs are drawn from the text, so a tabbed button is redrawn either way.
        if (!SameText(old_label, b.getLabel() != nullptr ? b.getLabel() : kKwEmptyString) ||
            b.isTabbed())
            b.layerRedrawAll();
    }
    if (old_label != nullptr)
        KwValueRelease(old_label);
}
void getUnicodeText(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    Check(ctxt, EncodeUtf16(ButtonOf(target).getMenuText(), r_value));
}
// Data that is not UTF-16 sets the error status and leaves the text and menu as they were.
void setUnicodeText(KwExecContext& ctxt, const void* target, KwValueRef value) {
    KwStringRef text = nullptr;
    if (!DecodeUtf16(value, text))
        return Check(ctxt, false);
    setText(ctxt, target, text);
    KwValueRelease(text);
}

void getAcceleratorText(KwExecContext&, const void* target, KwStringRef& r_value) {
    r_value = RetainedOrNull(ButtonOf(target).getAcceleratorText());
}
// Changes only the text that is shown; the key that triggers the button is set by
// setAcceleratorKey, and nothing is installed here.
void setAcceleratorText(KwExecContext&, const void* target, KwStringRef value) {
    KwButton& b = ButtonOf(target);
    if (SameText(b.getAcceleratorText(), value))
        return;
    b.assignAcceleratorText(value);
    b.layerRedrawAll();
}
void getUnicodeAcceleratorText(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    Check(ctxt, EncodeUtf16(ButtonOf(target).getAcceleratorText(), r_value));
}

void getMenuName(KwExecContext&, const void* target, KwStringRef& r_value) {
    r_value = KwValueRetain(KwNameGetString(ButtonOf(target).getMenuName()));
}
void setMenuName(KwExecContext& ctxt, const void* target, KwStringRef value) {
    KwButton& b = ButtonOf(target);
    KwNameRef name = nullptr;
    // The name is made before anything is freed, so a failure leaves the button with its old menu
    // and name.
    if (!KwNameCreate(value, name))
        return Check(ctxt, false);
    b.freeMenu(true);
    b.assignMenuName(name);
    KwValueRelease(name);
    // A closed button only records the name and looks for no menu here.
    if (b.getOpenCount() != 0)
        b.findMenu(false);
}

// --- numbers ---

template <auto field> void getNumber(KwExecContext&, const void* target, uint32_t& r_value) {
    r_value = ButtonOf(target).*field;
}
// Only stores the number. The hilites of the family's other buttons are touched when setHilite
// next hilites this one.
void setFamily(KwExecContext&, const void* target, uint32_t value) {
    ButtonOf(target).family_ = uint16_t(value);
}
void setMenuMouseButton(KwExecContext&, const void* target, uint32_t value) {
    ButtonOf(target).menu_mouse_button_ = uint8_t(value);
}
void setLabelWidth(KwExecContext&, const void* target, uint32_t value) {
    KwButton& b = ButtonOf(target);
    b.label_width_ = uint16_t(value);
    // A width of 0 clears the flag, which means the button has no label width of its own.
    b.setFlag(value != 0, kKwButtonFlagLabelWidth);
    b.layerRedrawAll();
}
void setMenuHistory(KwExecContext&, const void* target, uint32_t value) {
    // Goes through the picking call, unlike setText, which writes menu_history_ directly and so
    // picks nothing.
    ButtonOf(target).setMenuHistoryAndPick(uint16_t(value));
}
void setMnemonic(KwExecContext&, const void* target, uint32_t value) {
    KwButton& b = ButtonOf(target);
    // Removed while mnemonic_ still holds the old value, then installed under the new one.
    b.removeMnemonic();
    b.mnemonic_ = uint8_t(value);
    b.installMnemonic();
    b.layerRedrawAll();
}

void getMenuLines(KwExecContext&, const void* target, uint32_t*& r_value) {
    // The optional type is answered by pointer, so the value must outlive this call. There is one
    // per thread, and the next read on the same thread overwrites it.
    static thread_local uint32_t value;
    value = ButtonOf(target).menu_lines_;
    r_value = &value;
}
// No value (and empty, which the store passes as 0: no list shows no rows) sets the default.
void setMenuLines(KwExecContext&, const void* target, const uint32_t* value) {
    KwButton& b = ButtonOf(target);
    bool set = value != nullptr && *value != 0;
    // The flag tells a count that was set from the default: 8 stores 8 with the flag on, while 0
    // or no value stores 5 with it off. The getter answers 5 in the latter case.
    b.setFlag(set, kKwButtonFlagMenuLines);
    b.menu_lines_ = set ? uint16_t(*value) : kDefaultMenuLines;
    // A list menu is built to a height taken from this count, so one already built no longer fits.
    b.freeMenu(false);
}

void getMenuMode(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = ButtonOf(target).menu_mode_;
}
void setMenuMode(KwExecContext&, const void* target, int32_t value) {
    KwButton& b = ButtonOf(target);
    // Done before menu_mode_ changes, so the field or menu is taken down under the mode that made
    // it.
    if (b.combo_field_ != nullptr)
        b.freeComboField();
    else
        b.freeMenu(false);
    b.menu_mode_ = uint8_t(value);
    // On an open button the new mode's combo field or tab lines are built at once, after the mode
    // is stored.
    if (b.getOpenCount() != 0 && value == kKwButtonMenuModeComboBox)
        b.createComboField();
    if (b.getOpenCount() != 0 && b.isTabbed())
        b.splitTabLines();
    b.layerRedrawAll();
}

void getGravity(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = ButtonOf(target).icon_gravity_;
}
void setGravity(KwExecContext&, const void* target, int32_t value) {
    KwButton& b = ButtonOf(target);
    b.icon_gravity_ = uint8_t(value);
    b.layerRedrawAll();
}

// --- accelerators ---

void getAcceleratorKey(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    uint16_t key = ButtonOf(target).accelerator_key_;
    r_value = nullptr;
    if (key == 0)
        return;
    if (key < 256) {
        unichar_t c = key;
        return Check(ctxt, KwStringCreateWithChars(&c, 1, r_value));
    }
    if (const char* name = KwKeyNameFromCode(key))
        Check(ctxt, KwStringCreateWithCString(name, r_value));
}
void setAcceleratorKey(KwExecContext&, const void* target, KwStringRef value) {
    KwButton& b = ButtonOf(target);
    uint32_t key = 0;
    if (value != nullptr && !KwStringIsEmpty(value)) {
        key = KwStringGetCharAtIndex(value, 0);
        // Only longer text is looked up as a key name. When the name is unknown the first
        // character stands, so "Foo" would give "F" if no key has that name. Null or empty text
        // leaves key 0, which takes the accelerator away.
        if (KwStringGetLength(value) > 1)
            if (uint32_t named = KwKeyCodeFromName(value))
                key = named;
    }
    // Must come before the new key is stored, since the installed entries were made with the old
    // one.
    b.removeAccelerators(nullptr);
    b.accelerator_key_ = uint16_t(key);
    if (key != 0)
        b.installAccelerators(nullptr);
}
void getAcceleratorModifiers(KwExecContext&, const void* target, uint32_t& r_value) {
    r_value = ButtonOf(target).accelerator_modifiers_;
}
void setAcceleratorModifiers(KwExecContext&, const void* target, uint32_t value) {
    KwButton& b = ButtonOf(target);
    // Keeps the three real bits; the aliases are added below. "shift" with "command" arrives as
    // 0x11, gives 1 here, and becomes 3 once 0x10 is read as control.
    uint8_t modifiers = uint8_t(value & (kModifierShift | kModifierControl | kModifierAlt));
    if ((value & 0x10) != 0)
        modifiers |= kModifierControl;
    if ((value & 0x20) != 0)
        modifiers |= kModifierAlt;
    b.removeAccelerators(nullptr);
    b.accelerator_modifiers_ = modifiers;
    // Without a key there is nothing to install; the modifiers wait until setAcceleratorKey stores
    // one.
    if (b.accelerator_key_ != 0)
        b.installAccelerators(nullptr);
}

// --- default, hilite, icons ---

void setDefault(KwExecContext&, const void* target, bool value) {
    KwButton& b = ButtonOf(target);
    b.setFlag(value, kKwButtonFlagDefault);
    // The flag is stored in any case, but only an open button shows the change at once.
    if (b.getOpenCount() != 0)
        b.showDefault(value);
}

void getHilite(KwExecContext&, const void* target, void* r_record) {
    auto& state = *static_cast<KwTriState*>(r_record);
    // The target's part goes along because the hilite may differ from card to card when it is not
    // shared.
    uint8_t hilite = ButtonOf(target).getHiliteValueForCard(KwPartOfTarget(target));
    state.kind = hilite == kKwButtonHiliteMixed ? kKwTriStateMixed : kKwTriStateBoolean;
    // Mixed leaves 0 here, so kind must be read first.
    state.value = hilite == kKwButtonHiliteTrue ? 1 : 0;
}
void setHilite(KwExecContext&, const void* target, const void* record) {
    const auto& state = *static_cast<const KwTriState*>(record);
    KwButton& b = ButtonOf(target);
    uint8_t hilite = state.kind == kKwTriStateMixed ? kKwButtonHiliteMixed
                     : state.value != 0            ? kKwButtonHiliteTrue
                                                   : kKwButtonHiliteFalse;
    // Others are touched only when this button has just become hilited; turning it off, or setting
    // what it already had, leaves them alone.
    if (b.setHiliteValueForCard(KwPartOfTarget(target), hilite) && b.isHilited()) {
        KwObject* owner = b.getOwner();
        // Radio behavior needs both the radio style and a group as direct owner, while the family
        // is cleared for any style.
        if (b.getStyleCode() == kKwButtonStyleRadioButton && owner != nullptr &&
            owner->getType() == kKwObjectTypeGroup)
            b.runGroupRadioBehavior();
        b.unhiliteFamily();
    }
    b.selectIcon();
    b.layerRedrawAll();
}

// Answers by id whatever way the icon was set, so the record owns no string.
template <KwButtonIconSlot slot> void getIcon(KwExecContext&, const void* target, void* r_record) {
    auto& icon = *static_cast<ButtonIcon*>(r_record);
    icon.kind = 0;
    icon.id = ButtonOf(target).getIconId(slot);
}
template <KwButtonIconSlot slot> void setIcon(KwExecContext&, const void* target,
                                              const void* record) {
    const auto& icon = *static_cast<const ButtonIcon*>(record);
    KwButton& b = ButtonOf(target);
    uint32_t id = icon.kind == 0 ? icon.id : 0;
    if (icon.kind == 1) {
        KwNameRef name = nullptr;
        if (KwNameCreate(icon.name, name)) {
            // The name is resolved now, starting from the button, and only the id is kept; a later
            // change of the image's name has no effect on the button. A name that finds no image
            // gives 0.
            KwObject* image = KwObjectResolveImage(&b, name);
            id = image != nullptr ? image->getId() : 0;
            KwValueRelease(name);
        }
    }
    b.setIconId(slot, id);
    b.layerRedrawAll();
}

// --- a line of the menu: marked through the text, as the enable and hilite commands do ---

// hilite: the check mark of the line; else the leading "(" that disables it, which enabled
// true removes.
template <bool hilite, bool enabled> void setMenuLine(KwExecContext& ctxt, const void* target,
                                                      bool value) {
    // The target here is a range of the button's text, not the plain target ButtonOf expects, so
    // this setter belongs only in rows for character chunks.
    const KwFieldRangeTarget& range = KwFieldRangeOfTarget(target);
    // The mark means "disabled" when hilite is false, so the enabled form turns the value round:
    // enabled true passes false and removes the "(", disabled true passes true and adds it.
    KwInterfaceExecSetMenuItemMark(ctxt, range.object, range.part, uindex_t(range.start), hilite,
                                   enabled ? !value : value);
}

// --- formatted sizes ---

void getFormattedWidth(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = ButtonOf(target).getFormattedWidth();
}
void getFormattedHeight(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = ButtonOf(target).getFormattedHeight();
}

// A row without a setter can only be read, as the formatted sizes are.
constexpr KwPropertyInfo Row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter = nullptr, const void* info = nullptr) {
    return KwObjectPropertyRow(id, type, getter, setter, info);
}
constexpr KwPropertyInfo FormRow(uint32_t id, bool effective, KwPropertyType type,
                                 KwPropertyAccessor getter, KwPropertyAccessor setter = nullptr) {
    // Written out field by field because Row has no argument for the effective form, which lets
    // the label have two rows under one id.
    return {id, effective, type, nullptr, getter, setter, true, false, 0};
}
template <uint32_t bit> constexpr KwPropertyInfo BitRow(uint32_t id) {
    return Row(id, kKwPropertyTypeBool, KwPropertyAccess(getBit<bit>), KwPropertyAccess(setBit<bit>));
}
template <uint32_t bit> constexpr KwPropertyInfo StateRow(uint32_t id) {
    return Row(id, kKwPropertyTypeBool, KwPropertyAccess(getStateBit<bit>),
               KwPropertyAccess(setStateBit<bit>));
}
// Reads like BitRow; only the setter differs.
template <uint32_t bit> constexpr KwPropertyInfo LayerBitRow(uint32_t id) {
    return Row(id, kKwPropertyTypeBool, KwPropertyAccess(getBit<bit>),
               KwPropertyAccess(setLayerBit<bit>));
}
// A setter of a line of the button's text, which no getter answers.
template <bool hilite, bool enabled> constexpr KwPropertyInfo MenuLineRow(uint32_t id) {
    // The character chunk mark lets kPropertyHilite stand here beside the row for the whole
    // button.
    return {id, false, kKwPropertyTypeBool, nullptr, nullptr,
            KwPropertyAccess(setMenuLine<hilite, enabled>), false, false, kKwChunkRowCharacters};
}
template <KwButtonIconSlot slot> constexpr KwPropertyInfo IconRow(uint32_t id) {
    return Row(id, kKwPropertyTypeCustom, KwPropertyAccess(getIcon<slot>),
               KwPropertyAccess(setIcon<slot>), &kIconType);
}

// The type and the accessors of a row must be changed together: number rows use uint32_t, enum
// rows int32_t with a type record, the optional number a pointer, and custom rows a raw record
// laid out as their type says.
const KwPropertyInfo kButtonProperties[] = {
    Row(kPropertyStyle, kKwPropertyTypeEnum, KwPropertyAccess(getStyle), KwPropertyAccess(setStyle),
        &kStyleType),
    BitRow<kKwButtonFlagAutoArm>(kPropertyAutoArm),
    BitRow<kKwButtonFlagAutoHilite>(kPropertyAutoHilite),
    LayerBitRow<kKwButtonFlagArmBorder>(kPropertyArmBorder),
    BitRow<kKwButtonFlagArmFill>(kPropertyArmFill),
    LayerBitRow<kKwButtonFlagHiliteBorder>(kPropertyHiliteBorder),
    BitRow<kKwButtonFlagHiliteFill>(kPropertyHiliteFill),
    BitRow<kKwButtonFlagShowHilite>(kPropertyShowHilite),
    StateRow<kKwButtonStateArmed>(kPropertyArmed),
    BitRow<kKwButtonFlagSharedHilite>(kPropertySharedHilite),
    LayerBitRow<kKwButtonFlagShowIcon>(kPropertyShowIcon),
    LayerBitRow<kKwButtonFlagShowName>(kPropertyShowName),
    FormRow(kPropertyLabel, false, kKwPropertyTypeString, KwPropertyAccess(getLabel<false>),
            KwPropertyAccess(setLabel)),
    FormRow(kPropertyLabel, true, kKwPropertyTypeString, KwPropertyAccess(getLabel<true>)),
    FormRow(kPropertyUnicodeLabel, false, kKwPropertyTypeAny,
            KwPropertyAccess(getUnicodeLabel<false>), KwPropertyAccess(setUnicodeLabel)),
    FormRow(kPropertyUnicodeLabel, true, kKwPropertyTypeAny, KwPropertyAccess(getUnicodeLabel<true>)),
    Row(kPropertyLabelWidth, kKwPropertyTypeUInt16,
        KwPropertyAccess(getNumber<&KwButton::label_width_>), KwPropertyAccess(setLabelWidth)),
    Row(kPropertyFamily, kKwPropertyTypeUInt16, KwPropertyAccess(getNumber<&KwButton::family_>),
        KwPropertyAccess(setFamily)),
    StateRow<kKwButtonStateVisited>(kPropertyVisited),
    Row(kPropertyMenuHistory, kKwPropertyTypeUInt16,
        KwPropertyAccess(getNumber<&KwButton::menu_history_>), KwPropertyAccess(setMenuHistory)),
    Row(kPropertyMenuLines, kKwPropertyTypeOptionalUInt16, KwPropertyAccess(getMenuLines),
        KwPropertyAccess(setMenuLines)),
    Row(kPropertyMenuMouseButton, kKwPropertyTypeUInt16,
        KwPropertyAccess(getNumber<&KwButton::menu_mouse_button_>),
        KwPropertyAccess(setMenuMouseButton)),
    Row(kPropertyMenuName, kKwPropertyTypeString, KwPropertyAccess(getMenuName),
        KwPropertyAccess(setMenuName)),
    Row(kPropertyAcceleratorText, kKwPropertyTypeString, KwPropertyAccess(getAcceleratorText),
        KwPropertyAccess(setAcceleratorText)),
    Row(kPropertyUnicodeAcceleratorText, kKwPropertyTypeAny,
        KwPropertyAccess(getUnicodeAcceleratorText)),
    Row(kPropertyAcceleratorKey, kKwPropertyTypeOptionalString, KwPropertyAccess(getAcceleratorKey),
        KwPropertyAccess(setAcceleratorKey)),
    Row(kPropertyAcceleratorModifiers, kKwPropertyTypeSet, KwPropertyAccess(getAcceleratorModifiers),
        KwPropertyAccess(setAcceleratorModifiers), &kModifierType),
    Row(kPropertyMnemonic, kKwPropertyTypeUInt16, KwPropertyAccess(getNumber<&KwButton::mnemonic_>),
        KwPropertyAccess(setMnemonic)),
    Row(kPropertyFormattedWidth, kKwPropertyTypeInt16, KwPropertyAccess(getFormattedWidth)),
    Row(kPropertyFormattedHeight, kKwPropertyTypeInt16, KwPropertyAccess(getFormattedHeight)),
    Row(kPropertyDefault, kKwPropertyTypeBool, KwPropertyAccess(getBit<kKwButtonFlagDefault>),
        KwPropertyAccess(setDefault)),
    Row(kPropertyText, kKwPropertyTypeString, KwPropertyAccess(getText), KwPropertyAccess(setText)),
    Row(kPropertyUnicodeText, kKwPropertyTypeAny, KwPropertyAccess(getUnicodeText),
        KwPropertyAccess(setUnicodeText)),
    Row(kPropertyIconGravity, kKwPropertyTypeEnum, KwPropertyAccess(getGravity),
        KwPropertyAccess(setGravity), &kGravityType),
    IconRow<kKwButtonIconPlain>(kPropertyIcon),
    IconRow<kKwButtonIconArmed>(kPropertyArmedIcon),
    IconRow<kKwButtonIconDisabled>(kPropertyDisabledIcon),
    IconRow<kKwButtonIconHilite>(kPropertyHiliteIcon),
    IconRow<kKwButtonIconVisited>(kPropertyVisitedIcon),
    IconRow<kKwButtonIconHover>(kPropertyHoverIcon),
    Row(kPropertyHilite, kKwPropertyTypeCustom, KwPropertyAccess(getHilite),
        KwPropertyAccess(setHilite), &kKwCustomTriState),
    Row(kPropertyMenuMode, kKwPropertyTypeEnum, KwPropertyAccess(getMenuMode),
        KwPropertyAccess(setMenuMode), &kMenuModeType),
    MenuLineRow<true, false>(kPropertyHilite),
    MenuLineRow<false, false>(kPropertyDisabled),
    MenuLineRow<false, true>(kPropertyEnabled),
};
} // namespace

// The count is taken from the array, so a new row needs no other change here. Properties that
// controls have in common come from the table this one is chained to.
const KwObjectPropertyTable kKwButtonPropertyTable = {
    &kKwControlPropertyTable, uint32_t(std::size(kButtonProperties)), kButtonProperties};

const KwObjectPropertyTable* KwButton::getPropertyTable() const {
    return &kKwButtonPropertyTable;
}
