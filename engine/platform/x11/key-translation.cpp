// X key events as the engine sees keys.
#include "platform/x11/key-translation.h"

#include "platform/virtual-keys.h"

#include <X11/keysym.h>

namespace {

// The engine's keysym for an X function keysym that differs from it. The keypad's navigation
// keys are the plain navigation keys (the keypad's 5 is Clear), the right-hand modifiers are the
// left-hand ones, the system keys are the keys of the Windows layout, AltGr is Alt.
// The left and right system (logo) keys.
constexpr uint32_t kKeysymSystemLeft = 0xFF6C, kKeysymSystemRight = 0xFF6D;

struct KeysymRemap {
    uint32_t x_keysym;
    uint32_t keysym;
    uint32_t shifted; // with Shift or caps lock
};
constexpr KeysymRemap kRemaps[] = {
    {XK_KP_Home, XK_Home, XK_Home},
    {XK_KP_Left, XK_Left, XK_Left},
    {XK_KP_Up, XK_Up, XK_Up},
    {XK_KP_Right, XK_Right, XK_Right},
    {XK_KP_Down, XK_Down, XK_Down},
    {XK_KP_Page_Up, XK_Page_Up, XK_Page_Up},
    {XK_KP_Page_Down, XK_Page_Down, XK_Page_Down},
    {XK_KP_End, XK_End, XK_End},
    {XK_KP_Begin, XK_KP_Equal, XK_KP_5},
    {XK_KP_Insert, XK_Insert, XK_Insert},
    {XK_KP_Delete, XK_Delete, XK_Delete},
    {XK_Clear, XK_KP_Equal, XK_KP_5},
    {XK_Shift_R, XK_Shift_L, XK_Shift_L},
    {XK_Control_R, XK_Control_L, XK_Control_L},
    {XK_Alt_R, XK_Alt_L, XK_Alt_L},
    {XK_Meta_L, XK_Alt_L, XK_Alt_L},
    {XK_Meta_R, XK_Alt_L, XK_Alt_L},
    {XK_ISO_Level3_Shift, XK_Alt_L, XK_Alt_L},
    {XK_Mode_switch, XK_Alt_L, XK_Alt_L},
    {XK_Super_L, kKeysymSystemLeft, kKeysymSystemLeft},
    {XK_Super_R, kKeysymSystemRight, kKeysymSystemRight},
    {XK_Sys_Req, XK_Print, XK_Print},
    {XK_Pause, XK_Pause, XK_Break},
    {XK_Scroll_Lock, XK_Scroll_Lock, XK_Multi_key},
    {XK_ISO_Left_Tab, XK_Tab, XK_Tab},
};

bool IsDeadKeysym(uint32_t x_keysym) {
    return x_keysym >= XK_dead_grave && x_keysym <= 0xFE93;
}

} // namespace

KwX11Key KwX11TranslateKey(uint32_t x_keysym, char32_t typed, uint16_t modifiers) {
    KwX11Key key;
    key.modifiers = modifiers;
    if (KwIsPrintableCharacter(typed)) {
        key.character = typed;
        key.keysym = KwCharacterKeysym(typed);
        key.modifiers = KwTypedCharacterModifiers(modifiers);
        return key;
    }
    if (IsDeadKeysym(x_keysym))
        return key;
    bool shifted = (modifiers & (kKwModifierShift | kKwModifierCapsLock)) != 0;
    key.keysym = x_keysym;
    for (const KeysymRemap& remap : kRemaps) {
        if (remap.x_keysym == x_keysym) {
            key.keysym = shifted ? remap.shifted : remap.keysym;
            break;
        }
    }
    return key;
}

KwX11KeyStep KwX11KeyTracker::upFor(uint32_t keysym, uint16_t modifiers) {
    KwX11KeyStep up;
    up.key.keysym = keysym;
    up.key.modifiers = modifiers;
    if (keysym == last_keysym_ && last_char_ != 0) {
        up.key.character = last_char_;
    } else {
        last_keysym_ = keysym;
        last_char_ = 0;
    }
    return up;
}

KwX11KeySteps KwX11KeyTracker::press(uint8_t keycode, const KwX11Key& key) {
    KwX11KeySteps result;
    if (key.keysym == 0)
        return result;
    if (held_[keycode] != 0)
        result.steps[result.count++] = upFor(held_[keycode], key.modifiers);
    last_keysym_ = key.keysym;
    last_char_ = key.character;
    result.steps[result.count++] = {true, key};
    if (keycode == 0)
        result.steps[result.count++] = upFor(key.keysym, key.modifiers);
    else
        held_[keycode] = key.keysym;
    return result;
}

KwX11KeySteps KwX11KeyTracker::release(uint8_t keycode, uint16_t modifiers) {
    KwX11KeySteps result;
    if (keycode == 0 || held_[keycode] == 0)
        return result;
    result.steps[result.count++] = upFor(held_[keycode], modifiers);
    held_[keycode] = 0;
    return result;
}
