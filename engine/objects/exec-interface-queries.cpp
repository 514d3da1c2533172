// The Interface module's reads of the user interface, through the display connection's slots.
#include "objects/exec-interface-queries.h"

#include "base/display-colors.h"
#include "base/display-services.h"
#include "base/exec-errors.h"
#include "base/interface-services.h"
#include "base/name-constants.h"
#include "exec/exec-context.h"
#include "objects/interface-state.h"
#include "objects/object.h"
#include "objects/selection-list.h"

#include <cmath>
#include <iterator>

namespace {

enum : uint16_t {
    kModifierShift = 0x01,
    kModifierCommand = 0x02, // command and control are one key here
    kModifierOption = 0x04,
    kModifierCapsLock = 0x80,
};

uint16_t HeldModifiers() {
    return Kwdisplayservices.queryModifiers != nullptr ? Kwdisplayservices.queryModifiers() : 0;
}

uint16_t EventModifiers() {
    return Kwdisplayservices.eventModifiers != nullptr ? Kwdisplayservices.eventModifiers() : 0;
}

void KeyState(uint16_t modifiers, uint16_t bit, KwNameRef& r_state) {
    r_state = KwValueRetain((modifiers & bit) != 0 ? KwN_down : KwN_up);
}

void FormatPoint(KwExecContext& ctxt, int32_t x, int32_t y, KwStringRef& r_point) {
    if (!KwStringFormat(r_point, "%d,%d", x, y))
        ctxt.setStatus(kKwExecStatusError);
}

void ClickLocation(int32_t& r_x, int32_t& r_y) {
    r_x = r_y = 0;
    if (Kwdisplayservices.getClickLocation != nullptr)
        Kwdisplayservices.getClickLocation(r_x, r_y);
}

uint16_t ScreenDepth() {
    return Kwdisplayservices.getScreenDepth != nullptr ? Kwdisplayservices.getScreenDepth() : 0;
}

// The event types that flushEvents names, by the index the connection takes.
constexpr const char* kEventTypes[] = {"all",   "mouseDown", "mouseUp",  "keyDown",   "keyUp",
                                       "autokey", "disk",    "activate", "highlevel", "system"};

} // namespace

void KwInterfaceEvalCapsLockKey(KwExecContext&, KwNameRef& r_state) {
    KeyState(HeldModifiers(), kModifierCapsLock, r_state);
}

void KwInterfaceEvalCommandKey(KwExecContext&, KwNameRef& r_state) {
    KeyState(HeldModifiers(), kModifierCommand, r_state);
}

void KwInterfaceEvalControlKey(KwExecContext&, KwNameRef& r_state) {
    KeyState(HeldModifiers(), kModifierCommand, r_state);
}

void KwInterfaceEvalOptionKey(KwExecContext&, KwNameRef& r_state) {
    KeyState(HeldModifiers(), kModifierOption, r_state);
}

void KwInterfaceEvalShiftKey(KwExecContext&, KwNameRef& r_state) {
    KeyState(HeldModifiers(), kModifierShift, r_state);
}

void KwInterfaceEvalEventCapsLockKey(KwExecContext&, KwNameRef& r_state) {
    KeyState(EventModifiers(), kModifierCapsLock, r_state);
}

void KwInterfaceEvalEventCommandKey(KwExecContext&, KwNameRef& r_state) {
    KeyState(EventModifiers(), kModifierCommand, r_state);
}

void KwInterfaceEvalEventControlKey(KwExecContext&, KwNameRef& r_state) {
    KeyState(EventModifiers(), kModifierCommand, r_state);
}

void KwInterfaceEvalEventOptionKey(KwExecContext&, KwNameRef& r_state) {
    KeyState(EventModifiers(), kModifierOption, r_state);
}

void KwInterfaceEvalEventShiftKey(KwExecContext&, KwNameRef& r_state) {
    KeyState(EventModifiers(), kModifierShift, r_state);
}

void KwInterfaceEvalKeysDown(KwExecContext& ctxt, KwStringRef& r_list) {
    if (Kwdisplayservices.getKeysDown == nullptr) {
        r_list = KwValueRetain(kKwEmptyString);
        return;
    }
    if (!Kwdisplayservices.getKeysDown(r_list))
        ctxt.setStatus(kKwExecStatusError);
}

void KwInterfaceEvalClickH(KwExecContext&, int32_t& r_h) {
    int32_t v;
    ClickLocation(r_h, v);
}

void KwInterfaceEvalClickV(KwExecContext&, int32_t& r_v) {
    int32_t h;
    ClickLocation(h, r_v);
}

void KwInterfaceEvalClickLoc(KwExecContext& ctxt, KwStringRef& r_point) {
    int32_t h, v;
    ClickLocation(h, v);
    FormatPoint(ctxt, h, v, r_point);
}

void KwInterfaceEvalMouseClick(KwExecContext& ctxt, bool& r_clicked) {
    bool aborted = false;
    r_clicked = Kwdisplayservices.getMouseClick != nullptr &&
                Kwdisplayservices.getMouseClick(0, aborted);
    if (aborted)
        ctxt.throwError(kKwExecErrorBeepWaitAborted);
}

void KwInterfaceEvalMouseStack(KwExecContext& ctxt, KwStringRef& r_name) {
    KwObject* stack = Kwmousestack.getObject();
    if (stack == nullptr) {
        r_name = KwValueRetain(kKwEmptyString);
        return;
    }
    if (!stack->getNameForm(kKwNameFormShortName, r_name))
        ctxt.setStatus(kKwExecStatusError);
}

void KwInterfaceEvalScreenColors(KwExecContext&, double& r_colors) {
    r_colors = std::pow(2.0, ScreenDepth());
}

void KwInterfaceEvalScreenDepth(KwExecContext&, int32_t& r_depth) {
    r_depth = ScreenDepth();
}

void KwInterfaceGetFirstScreenRect(KwExecContext&, bool working, bool effective,
                                   KwRectangle& r_rect) {
    if (Kwdisplayservices.getFirstScreenRect == nullptr ||
        !Kwdisplayservices.getFirstScreenRect(working, effective, r_rect))
        r_rect = KwRectangle{0, 0, 0, 0};
}

void KwInterfaceEvalScreenRect(KwExecContext& ctxt, bool working, bool plural, bool effective,
                               KwStringRef& r_rect) {
    if (plural) {
        r_rect = nullptr;
        if (Kwinterfaceservices.getScreenRects != nullptr)
            Kwinterfaceservices.getScreenRects(ctxt, working, effective, r_rect);
        if (r_rect == nullptr && !ctxt.hasError())
            r_rect = KwValueRetain(kKwEmptyString);
        return;
    }
    KwRectangle screen;
    KwInterfaceGetFirstScreenRect(ctxt, working, effective, screen);
    if (!KwStringFormat(r_rect, "%d,%d,%d,%d", screen.x, screen.y,
                        screen.x + int32_t(screen.width), screen.y + int32_t(screen.height)))
        ctxt.setStatus(kKwExecStatusError);
}

void KwInterfaceEvalScreenLoc(KwExecContext& ctxt, KwStringRef& r_point) {
    KwRectangle screen;
    KwInterfaceGetFirstScreenRect(ctxt, false, false, screen);
    FormatPoint(ctxt, screen.x + screen.width / 2, screen.y + screen.height / 2, r_point);
}

void KwInterfaceEvalScreenName(KwExecContext&, KwNameRef& r_name) {
    KwNameRef name =
        Kwdisplayservices.getDisplayName != nullptr ? Kwdisplayservices.getDisplayName() : nullptr;
    r_name = KwValueRetain(name != nullptr ? name : kKwEmptyName);
}

void KwInterfaceEvalWaitDepth(KwExecContext&, int32_t& r_depth) {
    r_depth = Kwdisplayservices.getWaitDepth != nullptr ? int32_t(Kwdisplayservices.getWaitDepth())
                                                        : 0;
}

void KwInterfaceEvalColorNames(KwExecContext& ctxt, KwStringRef& r_names) {
    if (!KwDisplayColors::listColorNames(r_names))
        ctxt.setStatus(kKwExecStatusError);
}

void KwInterfaceEvalSelectedObject(KwExecContext& ctxt, KwStringRef& r_ids) {
    if (Kwselected == nullptr) {
        r_ids = KwValueRetain(kKwEmptyString);
        return;
    }
    if (!Kwselected->getSelectedObjects(r_ids))
        ctxt.setStatus(kKwExecStatusError);
}

void KwInterfaceEvalFlushEvents(KwExecContext&, KwNameRef type, KwStringRef& r_result) {
    for (uint32_t index = 0; index < std::size(kEventTypes); ++index) {
        if (!KwStringIsEqualToCString(KwNameGetString(type), kEventTypes[index],
                                      kKwStringOptionCaseless))
            continue;
        if (Kwdisplayservices.flushEvents != nullptr)
            Kwdisplayservices.flushEvents(index);
        break;
    }
    r_result = KwValueRetain(kKwEmptyString);
}
