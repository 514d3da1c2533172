// The player's mouse and keyboard: presses on the controller bar under the browse tool, moving
// and resizing under the pointer tool, the keys that play, pause and step, and the messages.
#include "controls/player.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/main-loop-services.h"
#include "objects/stack-base.h"
#include "text/field-selection.h"

namespace {
constexpr uint16_t kToolBrowse = 1, kToolHelp = 10, kToolPointer = 16, kToolPlayer = 22;
constexpr uint32_t kKeySpace = 32, kKeyReturn = 0xFF0D, kKeyLeft = 0xFF51, kKeyRight = 0xFF53;
constexpr uint16_t kModifierShift = 0x01;

// Asks for the modifiers as they are now. Without the service installed, shift counts as not held.
bool ShiftHeld() {
    return Kwdisplayservices.queryModifiers != nullptr &&
           (Kwdisplayservices.queryModifiers() & kModifierShift) != 0;
}

// Tests the last recorded mouse position, because the double-click handlers are given no
// coordinates.
bool OnControllerPart(KwPlayer& player) {
    return player.getFlag(kKwPlayerFlagShowController) &&
           player.hitTestController(player.getMouseX(), player.getMouseY()) != kKwPlayerPartNone;
}
} // namespace

bool KwPlayer::mouseDown(uint16_t which) {
    // While one button is held a second press is refused, so a single flag is enough to pair each
    // press with its release.
    if (getState(kKwPlayerStateButtonHeld) || getFlag(kKwObjectFlagDisabled))
        return false;
    if (getState(kKwPlayerStateObjectMouse))
        return KwCardControl::mouseDown(which);
    // Set before the focus change and the messages, so a press that arrives while they run is
    // refused by the first test.
    setState(true, kKwPlayerStateButtonHeld);
    if (getFlag(kKwObjectFlagTraversalOn) && !getState(kKwPlayerStateFocused))
        KwCardFocusControl(this);
    // Other buttons only send their message: they take the focus, but never reach the controller
    // or the tools.
    if (which != 1) {
        messageWithNumber(KwNAME("mouseDown"), which);
        return true;
    }
    switch (Kwtool) {
    case kToolBrowse:
        // The controller acts before mouseDown is sent, so a script handling the message finds the
        // press already carried out.
        if (ShiftHeld())
            controllerShiftPress(which);
        else
            controllerPress(which);
        messageWithNumber(KwNAME("mouseDown"), 1);
        // Queued on this player under the name "internal"; mouseUp cancels it by the same name
        // under the browse tool.
        if (Kwdisplayservices.delayMessage != nullptr)
            Kwdisplayservices.delayMessage(this, KwNAME("internal"), Kwblinkrate);
        return true;
    // The press is only claimed here; the help message goes out on the release.
    case kToolHelp:
        return true;
    case kToolPointer:
    case kToolPlayer:
        KwCardControl::mouseDown(which);
        // True pauses: the space key passes !isStopped(), which is true for a playing movie. The
        // movie is thus halted while the player is moved or resized.
        playPause(true);
        return true;
    default:
        return false;
    }
}

bool KwPlayer::mouseUp(uint16_t which, bool release) {
    // A release whose press was not recorded as held by mouseDown is not the player's to handle.
    if (!getState(kKwPlayerStateButtonHeld))
        return false;
    setState(false, kKwPlayerStateButtonHeld);
    if (getState(kKwPlayerStateObjectMouse | kKwPlayerStateControlMouse))
        return KwCardControl::mouseUp(which, release);
    // A forced release, or a pointer that has left the rectangle, turns mouseUp into mouseRelease.
    // The choice is made once and serves all buttons.
    bool inside = !release && KwRectangleContainsPoint(getRect(), getMouseX(), getMouseY());
    KwNameRef message = inside ? KwNAME("mouseUp") : KwNAME("mouseRelease");
    if (which != 1) {
        messageWithNumber(message, which);
        return true;
    }
    switch (Kwtool) {
    case kToolBrowse:
        messageWithNumber(message, 1);
        // The queued message is dropped before the controller lets go, so it can't fire for a
        // press that has ended.
        if (Kwdisplayservices.cancelMessage != nullptr)
            Kwdisplayservices.cancelMessage(this, KwNAME("internal"), nullptr);
        controllerRelease();
        return true;
    case kToolHelp:
        messageHelp();
        return true;
    case kToolPointer:
    case kToolPlayer:
        return KwCardControl::mouseUp(which, release);
    default:
        return false;
    }
}

bool KwPlayer::mouseMove(int32_t x, int32_t y) {
    KwStackBase* stack = getStackObject();
    bool shown = getFlag(kKwObjectFlagVisible) || (stack != nullptr && stack->showsInvisibles());
    // Being disabled blocks only the browse tool, so a disabled player can still be edited with
    // the pointer tool.
    if (!shown || (getFlag(kKwObjectFlagDisabled) && Kwtool == kToolBrowse))
        return false;
    // The control's answer decides whether the player keeps the mouse: a move away from it,
    // with no button held on it, leaves the card's presses and releases to the card.
    if (!KwCardControl::mouseMove(x, y))
        return false;
    // Moves reach the controller only between a recorded press and its release; plain hovering
    // stops at the control.
    if (getState(kKwPlayerStateButtonHeld) && Kwtool == kToolBrowse)
        controllerDrag(x, y);
    return true;
}

void KwPlayer::mouseUnfocus() {
    if (Kwmainloopservices.resetCursor != nullptr)
        if (KwStackBase* stack = getStackObject())
            Kwmainloopservices.resetCursor(stack);
    KwCardControl::mouseUnfocus();
}

bool KwPlayer::doubleDown(uint16_t which) {
    // Off the bar, only button 1 under the pointer tool is passed to the control; other double
    // clicks are declined.
    if (!OnControllerPart(*this))
        return which == 1 && Kwtool == kToolPointer ? KwCardControl::doubleDown(which) : false;
    // The second click of a quick pair arrives here and not in mouseDown, so it is handled as
    // another press; otherwise rapid clicks on the bar would lose every second one.
    if (which == 1 && Kwtool == kToolBrowse) {
        if (ShiftHeld())
            controllerShiftPress(which);
        else
            controllerPress(which);
    }
    return true;
}

bool KwPlayer::doubleUp(uint16_t which) {
    if (!OnControllerPart(*this))
        return which == 1 && Kwtool == kToolPointer ? KwCardControl::doubleUp(which) : false;
    if (which == 1 && Kwtool == kToolBrowse)
        controllerRelease();
    return true;
}

bool KwPlayer::keyDown(KwStringRef text, uint32_t key) {
    // With shift held each key ends here, used or not, and the control never sees it. Only space
    // does something, playing the selection if a movie is prepared.
    if (ShiftHeld()) {
        if (isPrepared() && key == kKeySpace) {
            playSelection();
            redrawController();
        }
        return true;
    }
    if (isPrepared()) {
        switch (key) {
        case kKeySpace:
        case kKeyReturn:
            playPause(!isStopped());
            break;
        case kKeyLeft:
        case kKeyRight: {
            // Read before the step, so the test after it reflects the movie as the key found it. A
            // playing movie is left paused on the new frame.
            bool playing = !isStopped();
            if (key == kKeyLeft)
                playStepBackward();
            else
                playStepForward();
            if (playing)
                playPause(true);
            break;
        }
        default:
            break;
        }
        redrawController();
    }
    // Keys handled above are passed on as well unless the state forbids it, and the key counts as
    // taken either way.
    if (!getState(kKwPlayerStateKeysNotPassed))
        KwCardControl::keyDown(text, key);
    return true;
}

bool KwPlayer::keyUp(KwStringRef, uint32_t) {
    return false;
}
