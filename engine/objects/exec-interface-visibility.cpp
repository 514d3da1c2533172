// The Interface module's visibility and state of objects.
#include "objects/exec-interface-visibility.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "foundation-string-edit.h"
#include "objects/control.h"
#include "objects/interface-state.h"
#include "objects/object.h"
#include "objects/redraw.h"
#include "objects/stack-base.h"
#include "script/statement.h"

namespace {
// The object property ids the commands store.
enum : uint32_t {
    kPropertyDisabled = 260,
    kPropertyVisible = 272,
    kPropertyHilite = 466,
    kPropertyText = 568,
};

unichar_t CharAt(KwStringRef text, uindex_t index) {
    return index < KwStringGetLength(text) ? KwStringGetCharAtIndex(text, index) : 0;
}
} // namespace

void KwInterfaceExecHideObject(KwExecContext& ctxt, KwObject* object, uint32_t part) {
    object->setBooleanProperty(ctxt, part, kPropertyVisible, false, false);
}

void KwInterfaceExecShowObject(KwExecContext& ctxt, KwObject* object, uint32_t part) {
    // The show goes on whatever the store reported, and so leaves no error for a later
    // statement (a do of the text) to find.
    object->setBooleanProperty(ctxt, part, kPropertyVisible, false, true);
    if (ctxt.getStatus() == kKwExecStatusError)
        Kwexecutionerrors.clear();
    ctxt.setStatus(kKwExecStatusNormal);
}

namespace {
// Hide and show with an effect: the effect is queued, the stack keeps the area's look, the
// object changes under a lock of the screen and the effect plays from the kept look.
void ChangeVisibilityWithEffect(KwExecContext& ctxt, KwObject* object, uint32_t part,
                                KwStatement& effect, bool visible, uint16_t effect_error) {
    auto change = [&] {
        if (visible)
            KwInterfaceExecShowObject(ctxt, object, part);
        else
            KwInterfaceExecHideObject(ctxt, object, 0);
    };
    if (KwRedrawIsScreenLocked()) {
        change();
        return;
    }
    effect.exec(ctxt);
    if (ctxt.getStatus() != kKwExecStatusNormal) {
        ctxt.throwError(effect_error);
        return;
    }
    KwRectangle rect = object->getType() < kKwObjectTypeGroup
                           ? object->getRect()
                           : static_cast<KwControl*>(object)->getEffectiveRect();
    KwStackBase* stack = object->getStackObject();
    if (stack != nullptr)
        stack->snapshotForEffect(rect);
    KwRedrawLockScreen();
    change();
    KwInterfaceUnlockScreen();
    bool aborted = false;
    if (stack != nullptr)
        stack->playVisualEffects(rect, aborted);
    if (aborted)
        ctxt.throwError(kKwExecErrorVisualEffectAborted);
}
} // namespace

void KwInterfaceExecHideObjectWithEffect(KwExecContext& ctxt, KwObject* object, uint32_t part,
                                         KwStatement& effect) {
    ChangeVisibilityWithEffect(ctxt, object, part, effect, false, kKwExecErrorHideEffect);
}

void KwInterfaceExecShowObjectWithEffect(KwExecContext& ctxt, KwObject* object, uint32_t part,
                                         KwStatement& effect) {
    ChangeVisibilityWithEffect(ctxt, object, part, effect, true, kKwExecErrorShowEffect);
}

void KwInterfaceExecEnableObject(KwExecContext& ctxt, KwObject* object, uint32_t part) {
    object->setBooleanProperty(ctxt, part, kPropertyDisabled, false, false);
}

void KwInterfaceExecDisableObject(KwExecContext& ctxt, KwObject* object, uint32_t part) {
    object->setBooleanProperty(ctxt, part, kPropertyDisabled, false, true);
}

void KwInterfaceExecHiliteObject(KwExecContext& ctxt, KwObject* object, uint32_t part) {
    object->setBooleanProperty(ctxt, part, kPropertyHilite, false, true);
}

void KwInterfaceExecUnhiliteObject(KwExecContext& ctxt, KwObject* object, uint32_t part) {
    object->setBooleanProperty(ctxt, part, kPropertyHilite, false, false);
}

bool KwInterfaceMarkMenuItem(KwStringRef text, uindex_t offset, bool hilite, bool value,
                             KwStringRef& r_text) {
    r_text = nullptr;
    if (offset > KwStringGetLength(text))
        return false;
    bool disabled = CharAt(text, offset) == '(';
    uindex_t mark = 0;
    unichar_t mark_to = 0;
    if (hilite) {
        mark = offset + (disabled ? 2 : 1);
        if (CharAt(text, mark - 1) != '!')
            return false;
        unichar_t from = CharAt(text, mark);
        mark_to = value ? (from == 'n'   ? 'c'
                           : from == 'u' ? 'r'
                                         : 0)
                        : (from == 'c'   ? 'n'
                           : from == 'r' ? 'u'
                                         : 0);
        if (mark_to == 0)
            return false;
    } else if (disabled == value) {
        return false;
    }
    if (!KwStringMutableCopy(text, r_text))
        return false;
    bool changed;
    if (hilite)
        changed = KwStringRemove(r_text, mark, 1) && KwStringInsertChar(r_text, mark, mark_to);
    else if (value)
        changed = KwStringInsertChar(r_text, offset, '(');
    else
        changed = KwStringRemove(r_text, offset, 1);
    if (!changed) {
        KwValueRelease(r_text);
        r_text = nullptr;
    }
    return changed;
}

void KwInterfaceExecSetMenuItemMark(KwExecContext& ctxt, KwObject* button, uint32_t part,
                                    uindex_t offset, bool hilite, bool value) {
    KwStringRef text = nullptr;
    button->getStringProperty(ctxt, part, kPropertyText, false, text);
    if (text == nullptr)
        return;
    KwStringRef changed = nullptr;
    if (KwInterfaceMarkMenuItem(text, offset, hilite, value, changed)) {
        button->setStringProperty(ctxt, part, kPropertyText, false, changed);
        KwValueRelease(changed);
    }
    KwValueRelease(text);
}
