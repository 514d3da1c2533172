// The button's menus: the least the control needs until menus are built (a menu is never found,
// so presses act as plain presses), the selected line of the menu text and the tab lines.
#include "controls/button.h"

#include "text/field.h"

bool KwButton::findMenu(bool) {
    if (isTabbed()) {
        splitTabLines();
        return false;
    }
    return menu_stack_.isValid();
}

void KwButton::openMenu(bool) {}

void KwButton::closeMenu(bool, bool disarm) {
    if (!getState(kKwButtonStateMenuOpen))
        return;
    if (disarm)
        setState(false, kKwButtonStateArmed);
    setState(false, kKwButtonStateMenuOpen | kKwButtonStateShownByClick);
}

void KwButton::freeMenu(bool) {
    menu_stack_.reset();
}

bool KwButton::isMenuStackOpen() const {
    return false;
}

void KwButton::rebuildMenu() {
    selectIcon();
    freeMenu(false);
    findMenu(false);
}

KwExecStatus KwButton::sendMenuPick(KwStringRef pick, KwStringRef previous) {
    if (menu_pick_handler_ != nullptr && menu_pick_handler_->onMenuPick(*this, pick, previous))
        return kKwExecStatusNormal;
    if (previous != nullptr)
        return messageWithTwoValues(KwNAME("menuPick"), pick, previous);
    return messageWithValue(KwNAME("menuPick"), pick);
}

void KwButton::pickItem(KwStringRef pick) {
    sendMenuPick(pick, nullptr);
}

void KwButton::setMenuHistoryAndPick(uint16_t n) {
    menu_history_ = n;
}

bool KwButton::updateLabelFromHistory() {
    return false;
}

void KwButton::getSelectedLineRange(uint32_t& r_start, uint32_t& r_length) const {
    r_start = r_length = 0;
    if (menu_text_ == nullptr)
        return;
    uindex_t length = KwStringGetLength(menu_text_), start = 0;
    uint32_t line = 1;
    for (uindex_t i = 0; i <= length; i++) {
        if (i != length && KwStringGetCharAtIndex(menu_text_, i) != '\n')
            continue;
        if (line == menu_history_) {
            r_start = start;
            r_length = i - start;
            return;
        }
        line++;
        start = i + 1;
    }
}

uint16_t KwButton::getTabAtPoint(int32_t) {
    return 65535;
}

int32_t KwButton::getTabsWidth() {
    return 0;
}

void KwButton::splitTabLines() {
    clearTabLines();
    if (menu_text_ == nullptr)
        return;
    uindex_t length = KwStringGetLength(menu_text_), start = 0;
    for (uindex_t i = 0; i <= length; i++) {
        if (i != length && KwStringGetCharAtIndex(menu_text_, i) != '\n')
            continue;
        KwStringRef line = nullptr;
        if (KwStringCopySubstring(menu_text_, start, i - start, line))
            tab_lines_.push_back(line);
        start = i + 1;
    }
}

void KwButton::clearTabLines() {
    for (KwStringRef line : tab_lines_)
        KwValueRelease(line);
    tab_lines_.clear();
}

void KwButton::createComboField() {}

void KwButton::placeComboField() {}

void KwButton::syncLabelFromComboField() {}

void KwButton::freeComboField() {
    delete combo_field_;
    combo_field_ = nullptr;
}

bool KwButton::pressMenu(uint16_t) {
    return false;
}

bool KwButton::mouseDownWithMenuOpen(uint16_t) {
    return false;
}

bool KwButton::mouseUpWithMenuOpen(uint16_t, bool) {
    return false;
}

bool KwButton::mouseMoveWithMenuOpen(int32_t, int32_t) {
    return false;
}

bool KwButton::keyDownWithMenuOpen(KwStringRef, uint32_t) {
    return false;
}

void KwButton::releaseTab() {}

bool KwButton::tabsSwitchOnRelease() const {
    return false;
}
