// The colour or pattern an object draws with for a colour code: its own, the theme's, its
// owners', and the fixed defaults.
#include "objects/object.h"

#include "base/display-colors.h"
#include "base/display-services.h"
#include "base/drawing-services.h"
#include "base/engine-settings.h"

namespace {

constexpr uint32_t kPropertyForeColor = 238;
constexpr uint32_t kThemeStateHilited = 0x100;

// The slot a code draws: the pseudo codes 8-14 stand for the foreground, background or hilite.
uint32_t SlotOfCode(uint32_t code) {
    switch (code) {
    case 9:
    case 11:
    case 14:
        return 1;
    case 12:
        return 2;
    case 8:
    case 10:
    case 13:
        return 0;
    default:
        return code;
    }
}

// The colour property the theme is asked for a code, and whether the code asks for the hilited
// state.
uint32_t ThemePropertyOfCode(uint32_t code, bool& r_hilited) {
    r_hilited = code == 10 || code == 11 || code == 14;
    switch (code) {
    case 1:
    case 9:
        return kPropertyForeColor + 1;
    case 2:
    case 12:
        return kPropertyForeColor + 2;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        return kPropertyForeColor + code;
    default:
        return kPropertyForeColor;
    }
}

bool ThemeColor(const KwObject& caller, uint32_t property, bool hilited, KwColor& r_color) {
    uint32_t type, part, state, theme_property, kind;
    if (Kwdrawingservices.getThemeColor == nullptr ||
        !caller.getThemeProperty(property, type, part, state, theme_property, kind))
        return false;
    if (hilited)
        state |= kThemeStateHilited;
    return Kwdrawingservices.getThemeColor(type, part, state, theme_property, r_color);
}

KwStandardColors StandardColors() {
    KwStandardColors colors = kKwDefaultStandardColors;
    if (Kwdisplayservices.getStandardColors != nullptr)
        Kwdisplayservices.getStandardColors(colors);
    return colors;
}

KwColor AccentColor() {
    return Kwdisplayservices.getAccentColor != nullptr ? Kwdisplayservices.getAccentColor()
                                                       : KwColor{0, 0, 0x8080};
}

} // namespace

bool KwObject::getEffectiveColor(uint32_t code, bool reverse, bool use_theme, KwColor& r_color,
                                 uint32_t& r_pattern, int16_t& r_origin_x, int16_t& r_origin_y,
                                 const KwObject& caller, bool hilited) const {
    uint32_t slot = SlotOfCode(code);
    KwStringRef name;
    if (fetchSlotColor(slot, r_color, name))
        return true;
    if (fetchSlotPattern(slot, r_pattern)) {
        bool stack = getType() == kKwObjectTypeStack;
        r_origin_x = stack ? 0 : getRect().x;
        r_origin_y = stack ? 0 : getRect().y;
        return false;
    }
    if (code == 0 && getFlag(kKwObjectFlagDisabled)) {
        r_color = StandardColors().gray;
        return true;
    }
    if (code == 1 && Kwlookandfeel != kKwLookAndFeelMotif && use_theme && getFlag(kKwObjectFlagOpaque) &&
        !getFlag(kKwObjectFlagDisabled)) {
        if (!ThemeColor(caller, kPropertyForeColor + 1, hilited, r_color))
            r_color = StandardColors().white;
        return true;
    }
    const KwObject* owner = getOwner();
    if (owner != nullptr && owner != this && owner->getType() != kKwObjectTypeNone)
        return owner->getEffectiveColor(code, reverse, use_theme, r_color, r_pattern, r_origin_x,
                                        r_origin_y, caller, hilited);
    bool code_hilited;
    uint32_t property = ThemePropertyOfCode(code, code_hilited);
    if (ThemeColor(caller, property, hilited || code_hilited, r_color))
        return true;
    // The pseudo codes take the defaults of the slots they stand for.
    const KwColor black = {0, 0, 0}, white = {0xFFFF, 0xFFFF, 0xFFFF};
    switch (slot) {
    case 0:
    case 5:
        r_color = reverse ? white : black;
        break;
    case 4:
        r_color = reverse ? black : white;
        break;
    case 1:
        r_color = StandardColors().background;
        break;
    case 2:
        r_color = getType() == kKwObjectTypeButton || Kwdisplayservices.getHiliteColor == nullptr
                      ? AccentColor()
                      : Kwdisplayservices.getHiliteColor();
        break;
    case 7:
        // The system has no focus colour of its own here.
        r_color = AccentColor();
        break;
    default:
        r_color = black;
        break;
    }
    return true;
}
