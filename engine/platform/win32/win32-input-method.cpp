// Inline input-method composition: while "allowinlineinput" is true the provisional text shows in
// the focused field itself, in place of the system's composition window, and the candidate list
// opens below it.
#include "platform/win32/win32-display.h"
#include "platform/win32/win32-stack-window.h"

#include "base/engine-settings.h"
#include "objects/object-pointer.h"
#include "stacks/card.h"
#include "stacks/stack.h"
#include "system/win32-strings.h"
#include "text/field.h"

#include <imm.h>

#include <vector>

namespace {

// The field of the stack's card that has the keyboard focus, when a field has it.
KwField* CompositionField(KwStack* stack) {
    auto* card = stack != nullptr ? static_cast<KwCard*>(stack->getCurrentCard()) : nullptr;
    KwObjectPointer* focus = card != nullptr ? card->getKeyboardFocus() : nullptr;
    KwObject* control = focus != nullptr ? focus->getObject() : nullptr;
    return control != nullptr && control->getType() == kKwObjectTypeField
               ? static_cast<KwField*>(control)
               : nullptr;
}

// One of the input context's strings as text; null when it has none or it cannot be read.
KwStringRef CompositionText(HIMC context, DWORD which) {
    LONG bytes = ImmGetCompositionStringW(context, which, nullptr, 0);
    if (bytes < 0)
        return nullptr;
    std::vector<wchar_t> units(size_t(bytes) / 2 + 1);
    if (bytes > 0 && ImmGetCompositionStringW(context, which, units.data(), DWORD(bytes)) != bytes)
        return nullptr;
    KwStringRef text = nullptr;
    return KwStringCreateWithSystemWideChars(units.data(), size_t(bytes) / 2, text) ? text : nullptr;
}

bool s_setting_composition_window = false;

} // namespace

bool KwWin32StackWindow::handleInputMethod(UINT message, WPARAM wparam, LPARAM lparam) {
    if (!Kwallowinlineinput)
        return false;
    KwField* field = CompositionField(stack());
    switch (message) {
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
        // A field shows the composition itself; without one the system's window shows it.
        return field != nullptr;
    case WM_IME_COMPOSITION: {
        HIMC context = field != nullptr ? ImmGetContext(window_) : nullptr;
        if (context == nullptr)
            return false;
        KwField::CompositionUpdate update{};
        if ((lparam & GCS_RESULTSTR) != 0)
            update.result = CompositionText(context, GCS_RESULTSTR);
        if ((lparam & GCS_COMPSTR) != 0)
            update.provisional = CompositionText(context, GCS_COMPSTR);
        LONG cursor = ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0);
        update.has_cursor = cursor >= 0;
        update.cursor = cursor;
        ImmReleaseContext(window_, context);
        field->updateComposition(update);
        if (update.result != nullptr)
            KwValueRelease(update.result);
        if (update.provisional != nullptr)
            KwValueRelease(update.provisional);
        return true;
    }
    case WM_IME_NOTIFY:
        // The system goes on to its own handling of every notice: only where its windows open.
        if (wparam == IMN_OPENCANDIDATE && field != nullptr &&
            (ImmGetProperty(GetKeyboardLayout(0), IGP_PROPERTY) & IME_PROP_AT_CARET) != 0) {
            KwRectangle caret;
            HIMC context = ImmGetContext(window_);
            if (context != nullptr && field->getCompositionPoint(caret, -1)) {
                double scale = display_.getScale();
                POINT below{LONG(caret.x * scale), LONG((caret.y + caret.height + 32) * scale)};
                for (DWORD index = 0; index < 4; index++) {
                    CANDIDATEFORM form{index, CFS_CANDIDATEPOS, below,
                                       RECT{below.x, below.y, below.x + 1, below.y + 1}};
                    ImmSetCandidateWindow(context, &form);
                }
            }
            if (context != nullptr)
                ImmReleaseContext(window_, context);
        } else if (wparam == IMN_SETCOMPOSITIONWINDOW && !s_setting_composition_window) {
            // Setting the window notifies this window again: the notice it sends is not answered.
            if (HIMC context = ImmGetContext(window_)) {
                s_setting_composition_window = true;
                COMPOSITIONFORM form{CFS_DEFAULT, POINT{0, 0}, RECT{0, 0, 0, 0}};
                ImmSetCompositionWindow(context, &form);
                s_setting_composition_window = false;
                ImmReleaseContext(window_, context);
            }
        }
        return false;
    default:
        return false;
    }
}
