// Popping up a button's menu from script.
#include "controls/exec-interface-popup.h"

#include "base/display-services.h"
#include "base/exec-errors.h"
#include "base/interface-services.h"
#include "compiled-conversion.h"
#include "controls/button.h"
#include "exec/exec-context.h"
#include "objects/interface-state.h"
#include "objects/message-path.h"
#include "script/exec-extensions.h"

// Opens a button's menu or a widget as a popup on a script's behalf, going through service hooks
// that may be unset and are tested before each call. The button path moves the mouse, finds the
// menu, releases held mouse buttons and only then opens the menu. The widget path turns the
// outcome into `it` and the result.
void KwInterfaceExecPopupButton(KwExecContext& ctxt, KwButton* button, const KwPoint* at) {
    if (!Kwmousestack.isValid()) {
        ctxt.throwError(kKwExecErrorSubwindowButton);
        return;
    }
    if (at != nullptr && Kwdisplayservices.setMousePosition != nullptr)
        Kwdisplayservices.setMousePosition(at->x, at->y);
    button->menu_mode_ = kKwButtonMenuModePopup;
    if (!button->findMenu(true))
        return;
    // The control that received the press lets go of every button still down.
    uint16_t held =
        Kwdisplayservices.mouseButtonState != nullptr ? Kwdisplayservices.mouseButtonState() : 0;
    // Bit which - 1 stands for button which, so held = 5 releases buttons 1 and 3. The target is
    // looked up anew each time, as a mouseUp may change it.
    for (uint16_t which = 1; which <= 16; which++)
        if ((held & (1u << (which - 1))) != 0)
            if (KwObject* target = Kwtarget.getObject())
                target->mouseUp(which, true);
    button->openMenu(true);
}

void KwInterfaceExecPopupWidget(KwExecContext& ctxt, KwNameRef kind, const KwPoint* at, KwArrayRef properties) {
    KwValueRef result = nullptr;
    bool opened = Kwinterfaceservices.popupWidget != nullptr &&
                  Kwinterfaceservices.popupWidget(kind, at, properties, result);
    // Anything short of a converted, non-null value falls through to the cancel path, which still
    // has to release what came back.
    if (opened && result != nullptr && result != kKwNull && KwExtensionConvertValueFromModule(result)) {
        ctxt.setTheResultToEmpty();
        ctxt.setItToValue(result);
        KwValueRelease(result);
        return;
    }
    if (result != nullptr)
        KwValueRelease(result);
    if (KwErrorIsPending())
        KwExtensionCatchError(ctxt);
    ctxt.setTheResultToCString("Cancel");
    ctxt.setItToValue(kKwEmptyString);
}
