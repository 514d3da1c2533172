// The dispatcher's drag and drop and paste: a drag leaving an engine stack (the source side),
// one arriving over an engine stack (the target side), the drop that ends either, and the paste
// of the clipboard.
#include "app/dispatcher.h"

#include "app/display-base.h"
#include "app/event-queue.h"
#include "base/clipboard.h"
#include "base/engine-settings.h"
#include "base/mode-hooks.h"
#include "base/name-constants.h"
#include "images/exec-image-transforms.h"
#include "images/image.h"
#include "objects/control.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/selection-list.h"
#include "stacks/card.h"
#include "stacks/exec-pasteboard.h"
#include "stacks/image-lookup.h"
#include "stacks/stack.h"
#include "text/clipboard-styled-text.h"
#include "text/field-selection.h"
#include "text/field.h"
#include "text/ring-walk.h"

namespace {
// Kwdragaction holds one of these or 0, and 0 means that no drop is accepted.
constexpr uint32_t kDragActionMove = 1;
constexpr uint32_t kDragActionCopy = 2;

// A status other than normal counts as unhandled, and the engine's own drop or delete then goes
// ahead.
bool Handled(KwExecStatus status) {
    return status == kKwExecStatusNormal;
}

// The field state is looked up afresh at each call, so dragFinish asks again after a message, when
// a script may have ended the drag or removed the field.
KwField* TextDragSource(KwObject* object) {
    KwField* field = KwFieldFromObject(object);
    return field != nullptr && field->getState(kKwFieldStateDragPending) ? field : nullptr;
}

KwField* DropCaretField(KwObject* object) {
    KwField* field = KwFieldFromObject(object);
    return field != nullptr && field->getState(kKwFieldStateDragHover) ? field : nullptr;
}

// The field shows no drop caret and drags no more; its stack's cursor follows the tool again.
void EndFieldDrag(KwField* field) {
    // Callers pass lookup results straight in, so null is an ordinary case here.
    if (field == nullptr)
        return;
    field->endDragHover();
    if (KwStack* stack = KwStackFromObject(field->getStack().getObject()))
        stack->resetCursor(false);
}

// The drag board's text made into paragraphs of the field and inserted at the drop position.
void DropBoardText(KwField* field, bool select) {
    if (Kwdragboard == nullptr)
        return;
    // The paragraphs remain this function's own after the insertion, which is why the ring is
    // deleted here. The message goes last because its handler is a script that may change the
    // field.
    KwParagraph* dropped = KwClipboardCopyAsParagraphs(*Kwdragboard, field);
    field->insertWithUndo(dropped, Kwdropchar, select);
    KwDeleteRing(dropped);
    field->sendTextChanged();
}

// A picture dropped on the image being painted floats over it as its selection, as a pasted one.
void DropBoardPicture() {
    KwDataRef picture = nullptr;
    // A successful copyAsImage hands over a reference, given back below whatever the paste
    // answers.
    if (Kwdragboard == nullptr || !Kwdragboard->copyAsImage(picture))
        return;
    KwImagePasteOntoEdited(picture);
    KwValueRelease(picture);
}

// A picture goes onto the image being painted; otherwise the objects, else the picture as a new
// image, go into the default stack (only under the pointer tool unless the paste is explicit).
bool PasteForms(bool explicit_paste, KwDataRef pickle, KwDataRef picture, KwObject*& r_object) {
    // This case comes before the tool check and ignores the pickle, so a picture reaches the
    // edited image under whatever tool is chosen. r_object stays null, since no object is made.
    if (picture != nullptr && Kweditedimage.isValid())
        return KwImagePasteOntoEdited(picture);
    KwStack* stack = KwDefaultStack();
    if (stack == nullptr || (pickle == nullptr && picture == nullptr) ||
        (!explicit_paste && stack->getTool(stack) != kKwToolPointer))
        return false;
    // The selection is cleared before the paste is tried, so it is gone even if nothing gets made.
    if (Kwselected != nullptr)
        Kwselected->clear(true);
    KwObject* last = nullptr;
    // Objects win when the clipboard offers both forms; the picture becomes a new image on the
    // current card when there is no pickle.
    if (pickle != nullptr) {
        KwPasteboardPasteObjects(pickle, stack, last);
    } else if (!stack->isCantModify()) {
        if (KwImage* image = KwImagePasteNew(picture, stack->getCurrentCard())) {
            image->resolveParentScript();
            last = image;
        }
    }
    // The object is reported just when it has an owner, so a caller can get true together with a
    // null r_object.
    if (last != nullptr && last->getOwner() != nullptr)
        r_object = last;
    // A paste that made nothing (a stack that can't be modified, data that is no picture) did
    // not paste.
    return last != nullptr;
}

} // namespace

void KwDispatcher::resetDragState() {
    Kwdragimageoffset = {0, 0};
    Kwallowabledragactions = kDragActionCopy;
    Kwdragaction = 0;
    Kwdragimage = 0;
    if (Kwdragboard != nullptr)
        Kwdragboard->clear();
}

// Runs a whole drag from an engine stack. dragStart lets the source and the board's data be set;
// if either is missing, the board is emptied and no drag begins. dragging_ refuses a second start
// meanwhile and tells wmdragleave and wmdragdrop that the board's data belongs to this drag.
void KwDispatcher::wmdragstart(KwStack* stack) {
    if (stack == nullptr || dragging_ || !Kwmodehooks.hasLocalDisplay())
        return;
    stack->dragStart();
    KwObject* source = Kwdragsource.getObject();
    if (Kwdragboard != nullptr && !Kwdragboard->isEmpty() && source != nullptr) {
        dragging_ = true;
        // Cleared per drag, so that dragFinish, which can run from wmdragdrop and again below,
        // sends one dragEnd for a cancelled drag.
        drag_ended_ = false;
        KwObject* image =
            Kwdragimage != 0 ? KwObjectResolveImageById(source, Kwdragimage) : nullptr;
        KwObjectHandle image_held(image);
        KwObjectHandle source_held(source);
        KwStack* source_stack = KwStackFromObject(source->getStack().getObject());
        // The comparison relies on the order of the type constants: groups and the types after
        // them drop their mouse focus, widgets excepted.
        if (source->getType() >= kKwObjectTypeGroup && source->getType() != kKwObjectTypeWidget)
            source->mouseUnfocus();
        // The platform's drag takes the pointer: no control of the card holds it any longer.
        if (source_stack != nullptr)
            if (auto* card = static_cast<KwCard*>(source_stack->getCurrentCard())) {
                card->setState(false, kKwObjectStateMenuShowing);
                card->setMouseGrabbed(false);
            }
        if (source_stack != nullptr) {
            source_stack->resetCursor(false);
            source_stack->mouseUnfocus();
        }
        Kwdragboard->lock();
        // The result replaces the action chosen so far. Without a display it is 0, which
        // dragFinish treats as a cancelled drag.
        Kwdragaction =
            Kwscreen != nullptr
                ? Kwscreen->dragAndDrop(stack, Kwallowabledragactions, image_held.getObject(),
                                        image != nullptr ? &Kwdragimageoffset : nullptr)
                : 0;
        // Needs the new Kwdragaction and the source handle, so it runs after the drag and before
        // the resets below. If wmdragdrop already finished the drag and set drag_ended_, this call
        // does nothing.
        dragFinish(true);
        Kwdragboard->clear();
        Kwdragboard->unlock();
    } else if (Kwdragboard != nullptr) {
        Kwdragboard->clear();
    }
    Kwdragdestination.reset();
    Kwdropfield.reset();
    Kwdragsource.reset();
    dragging_ = false;
}

// Starts the target side. The lock taken here is given back by wmdragleave or wmdragdrop,
// whichever ends the visit.
void KwDispatcher::wmdragenter(KwStack* stack) {
    Kwdragdropping = true;
    if (Kwdragboard != nullptr)
        Kwdragboard->lock();
    KwObject* mouse_stack = Kwmousestack.getObject();
    if (mouse_stack != nullptr && mouse_stack != stack)
        mouse_stack->mouseUnfocus();
    Kwmousestack.setObject(stack);
    // A point that differs from an ordinary first position, such as (10, 20), so that the first
    // wmdragmove does its work even where the previous drag stopped.
    last_drag_point_ = {-1, -1};
}

// A repeated call with the same point and modifier keys skips the mouse handling and answers the
// standing action. A changed key counts as a move, so the action can be chosen again while the
// pointer rests.
uint32_t KwDispatcher::wmdragmove(KwStack* stack, KwPoint point) {
    if (point.x != last_drag_point_.x || point.y != last_drag_point_.y ||
        Kwmodifierstate != last_drag_modifiers_) {
        last_drag_point_ = point;
        last_drag_modifiers_ = Kwmodifierstate;
        Kwmousex = point.x;
        Kwmousey = point.y;
        stack->mouseMove(point.x, point.y);
        // The drop goes to the control under the pointer, else to the card.
        KwObject* under = Kwmousecontrol.getObject();
        Kwdragdestination.setObject(under != nullptr ? under : stack->getCurrentCard());
    }
    return Kwdragaction;
}

void KwDispatcher::wmdragleave(KwStack* stack) {
    if (Kwmousestack.refersTo(stack)) {
        stack->mouseUnfocus();
        Kwmousestack.reset();
    }
    // The destination is read before its handle is reset, otherwise the field would keep its drop
    // caret.
    EndFieldDrag(DropCaretField(Kwdragdestination.getObject()));
    Kwdragdestination.reset();
    Kwdragdropping = false;
    if (Kwdragboard != nullptr) {
        if (!dragging_) // an outside drag's data goes with it
            Kwdragboard->clear();
        Kwdragboard->unlock();
    }
}

uint32_t KwDispatcher::wmdragdrop(KwStack* stack) {
    // Saved first because dragFinish sends messages whose scripts may change Kwdragaction; the
    // platform is told the action the drop was made with.
    uint32_t action = Kwdragaction;
    Kwdragdropping = false;
    if (action != 0)
        dragFinish(false);
    if (Kwmousestack.refersTo(stack))
        stack->mouseUnfocus();
    Kwmousestack.reset();
    if (Kwdragboard != nullptr) {
        // The engine's own drag keeps its data here; wmdragstart clears it once dragAndDrop
        // returns.
        if (!dragging_)
            Kwdragboard->clear();
        Kwdragboard->unlock();
    }
    return action;
}

// Ends a drag in one of three ways: cancelled or dropped outside (dragEnd alone), dropped within
// the source's own field, or dropped on another object. Scripts run at each message and may delete
// either object, hence the handles and repeated lookups.
void KwDispatcher::dragFinish(bool source_only) {
    KwObject* source = Kwdragsource.getObject();
    KwObject* destination = Kwdragdestination.getObject();
    // A copy dropped on another program arrives here with no destination but a nonzero action, and
    // still owes the source its dragEnd. The flag is set before the message so a nested call can't
    // send it twice.
    if (!drag_ended_ && source != nullptr && (destination == nullptr || Kwdragaction == 0)) {
        drag_ended_ = true;
        KwObjectHandle source_held(source);
        source->message(KwN_dragEnd);
        EndFieldDrag(KwFieldFromObject(source_held.getObject()));
        return;
    }
    if (source_only)
        return;
    // The drop field and position are set before dragDrop is sent, so its handler can read them.
    // The position stays 0 unless the field shows a drop caret.
    Kwdropfield.reset();
    Kwdropchar = 0;
    KwField* drop_field = DropCaretField(destination);
    if (KwField* field = KwFieldFromObject(destination)) {
        Kwdropfield.setObject(field);
        if (drop_field != nullptr) {
            int32_t x = 0, y = 0;
            KwField::getMousePoint(x, y);
            Kwdropchar = field->caretIndexAtPoint(x, y);
        }
    }
    KwField* text_source = TextDragSource(source);
    KwObjectHandle source_held(source), destination_held(destination);

    if (text_source != nullptr && text_source == drop_field) {
        // Within one field: a drop inside the selection changes nothing.
        int32_t start = 0, end = 0;
        text_source->getSelectionRange(false, start, end, true);
        // Both ends count as inside: with a selection from 5 to 9, drops at 5 and 9 change
        // nothing, while 4 and 10 move or copy the text.
        if (Kwdropchar < start || Kwdropchar > end) {
            if (!Handled(text_source->message(KwN_dragDrop)) && destination_held.isValid()) {
                if (Kwdragaction == kDragActionMove) {
                    text_source->moveSelectionTo(Kwdropchar);
                    text_source->sendTextChanged();
                } else {
                    DropBoardText(text_source, true);
                }
            }
        } else {
            text_source->message(KwN_dragDrop);
            if (source_held.isValid()) {
                drag_ended_ = true;
                text_source->message(KwN_dragEnd);
            }
        }
        EndFieldDrag(KwFieldFromObject(source_held.getObject()));
        return;
    }

    // The range is taken before dragDrop and the insertion, either of which may change the
    // selection; the delete at the end needs the range as it was dragged.
    int32_t source_start = 0, source_end = 0;
    if (text_source != nullptr)
        text_source->getSelectionRange(false, source_start, source_end, true);
    bool dropped = destination != nullptr && Handled(destination->message(KwN_dragDrop));
    // Looked up again because the handler may have deleted the destination or ended its caret.
    drop_field =
        destination_held.isValid() ? DropCaretField(destination_held.getObject()) : nullptr;
    if (!dropped && drop_field != nullptr)
        DropBoardText(drop_field, true);
    else if (!dropped && destination_held.isValid() && Kweditedimage.refersTo(destination))
        DropBoardPicture();
    EndFieldDrag(drop_field);

    // Set before dragEnd goes out, so the dragFinish call in wmdragstart finds the drag already
    // ended.
    drag_ended_ = true;
    if (!source_held.isValid())
        return;
    bool ended = Handled(source->message(KwN_dragEnd));
    text_source = source_held.isValid() ? TextDragSource(source_held.getObject()) : nullptr;
    // A move between fields is an insertion there followed by a deletion here. A copy, an empty
    // range or a handled dragEnd leaves the source text alone.
    if (!ended && text_source != nullptr && Kwdragaction == kDragActionMove &&
        source_end > source_start) {
        text_source->deleteRangeWithUndo(source_start, source_end);
        text_source->sendTextChanged();
    }
    EndFieldDrag(KwFieldFromObject(source_held.getObject()));
}

// A focused field takes the paste itself, and r_object stays null. Otherwise both forms are copied
// out and PasteForms chooses between them.
bool KwDispatcher::paste(bool explicit_paste, KwObject*& r_object) {
    r_object = nullptr;
    KwField* field = KwFieldFromObject(Kwselectionfield.getObject());
    if (field != nullptr && field->getState(kKwObjectStateFocused))
        return field->pasteFromClipboard();
    if (Kwclipboard == nullptr)
        return false;
    Kwclipboard->lock(); // what another application put there is read once
    KwDataRef pickle = nullptr, picture = nullptr;
    // A failed copy is set to null, as PasteForms and the release loop judge each form by that
    // alone.
    if (!Kwclipboard->copyForm(kKwClipboardTypeObjects, pickle))
        pickle = nullptr;
    if (!Kwclipboard->copyAsImage(picture))
        picture = nullptr;
    Kwclipboard->unlock();
    bool pasted = PasteForms(explicit_paste, pickle, picture, r_object);
    // PasteForms just borrows the two forms, so they are released here whether or not it pasted.
    for (KwDataRef form : {pickle, picture})
        if (form != nullptr)
            KwValueRelease(form);
    return pasted;
}
