// The engine-wide locks that scripts switch with lock and unlock.
#include "objects/exec-interface-locks.h"

#include "base/display-services.h"
#include "objects/interface-state.h"

#include <cstdint>

void KwInterfaceExecLockScreen(KwExecContext&) {
    if (Kwlockscreen != UINT16_MAX)
        Kwlockscreen++;
}

void KwInterfaceExecUnlockScreen(KwExecContext&) {
    KwInterfaceUnlockScreen();
}

void KwInterfaceExecLockCursor(KwExecContext&) {
    Kwlockcursor = true;
}

void KwInterfaceExecUnlockCursor(KwExecContext&) {
    Kwlockcursor = false;
}

void KwInterfaceExecLockMenus(KwExecContext&) {
    Kwlockmenus = true;
}

void KwInterfaceExecUnlockMenus(KwExecContext&) {
    Kwlockmenus = false;
}

void KwInterfaceExecLockMoves(KwExecContext&) {
    if (Kwdisplayservices.setLockMoves != nullptr)
        Kwdisplayservices.setLockMoves(true);
}

void KwInterfaceExecUnlockMoves(KwExecContext&) {
    if (Kwdisplayservices.setLockMoves != nullptr)
        Kwdisplayservices.setLockMoves(false);
}

void KwInterfaceExecLockRecent(KwExecContext&) {
    Kwlockrecent = true;
}

void KwInterfaceExecUnlockRecent(KwExecContext&) {
    Kwlockrecent = false;
}
