// The button's mouse, focus and key handling while its menu is closed.
#include "controls/button.h"

bool KwButton::mouseDown(uint16_t which) {
    return KwCardControl::mouseDown(which);
}

bool KwButton::mouseUp(uint16_t which, bool release) {
    return KwCardControl::mouseUp(which, release);
}

bool KwButton::mouseMove(int32_t x, int32_t y) {
    return KwCardControl::mouseMove(x, y);
}

void KwButton::mouseUnfocus() {}

bool KwButton::doubleDown(uint16_t which) {
    return KwCardControl::doubleDown(which);
}

bool KwButton::doubleUp(uint16_t which) {
    return KwCardControl::doubleUp(which);
}

bool KwButton::keyDown(KwStringRef text, uint32_t key) {
    return KwCardControl::keyDown(text, key);
}

bool KwButton::keyUp(KwStringRef text, uint32_t key) {
    return KwCardControl::keyUp(text, key);
}

void KwButton::keyboardFocus() {}

void KwButton::keyboardUnfocus() {}

void KwButton::activateByKey(uint32_t) {}

bool KwButton::takesTabFocus() {
    return KwCardControl::focusNext();
}

void KwButton::installMnemonic() {}

void KwButton::removeMnemonic() {}

void KwButton::installAccelerators(KwStackBase*) {}

void KwButton::removeAccelerators(KwStackBase*) {}

bool KwButton::getSelectedText(bool, KwStringRef& r_text) {
    r_text = nullptr;
    return false;
}

int32_t KwButton::tabRowHeight() const {
    return 0;
}
