// delete, copy and cut of the user's selection, and the image whose paint selection is active.
#include "images/exec-selection-edits.h"

#include "base/exec-status.h"
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "images/exec-image-transforms.h"
#include "images/editable-rep.h"
#include "images/image.h"
#include "stacks/card.h"
#include "stacks/exec-pasteboard.h"
#include "text/field-selection.h"
#include "text/field.h"

#include <string>

namespace {
using SelectionEdit = KwSelectionEdit;

// The field holding the text selection while it has the focus.
KwField* ActiveField() {
    KwField* field = KwFieldFromObject(Kwselectionfield.getObject());
    // A field that holds the selection but has lost the focus yields null, so the edit passes on
    // to the image or the selected objects.
    return field != nullptr && field->getState(kKwObjectStateFocused) ? field : nullptr;
}

void EditFieldSelection(KwField& field, SelectionEdit edit) {
    int32_t start = 0, end = 0;
    // An empty range ends the edit here: with only a caret, say start = end = 5, nothing is
    // deleted or copied.
    if (!field.getSelectionRange(false, start, end) || start >= end)
        return;
    // Copy and cut share this branch; the last argument is true only for a cut.
    if (edit != SelectionEdit::kDelete) {
        field.copyRangeToClipboard(start, end, edit == SelectionEdit::kCut);
    } else if (!field.getFlag(kKwFieldFlagLockText)) {
        field.deleteRangeWithUndo(start, end);
        // Comes after the deletion, so whatever this sets off finds the text already changed.
        field.sendTextChanged();
    }
}

void EditImageSelection(KwImage& image, SelectionEdit edit) {
    switch (edit) {
    case SelectionEdit::kDelete:
        image.deleteSelection();
        break;
    case SelectionEdit::kCopy:
        image.copySelection();
        break;
    case SelectionEdit::kCut:
        image.cutSelection();
        break;
    }
}

// The first target found takes the edit, even when it then changes nothing: a focused field with
// just a caret keeps a delete from reaching the selected objects. Only the objects' branch sets an
// error status, and only if it returns false while errors are listed.
void EditSelection(KwExecContext& ctxt, SelectionEdit edit) {
    if (KwField* field = ActiveField())
        EditFieldSelection(*field, edit);
    else if (KwImage* image = KwImageFromObject(Kweditedimage.getObject()))
        EditImageSelection(*image, edit);
    else if (!KwPasteboardEditSelectedObjects(ctxt, edit) && Kwexecutionerrors.getCount() != 0)
        ctxt.setStatus(kKwExecStatusError);
}
} // namespace

void KwInterfaceExecDelete(KwExecContext& ctxt) {
    EditSelection(ctxt, SelectionEdit::kDelete);
}

void KwPasteboardExecCopy(KwExecContext& ctxt) {
    EditSelection(ctxt, SelectionEdit::kCopy);
}

void KwPasteboardExecCut(KwExecContext& ctxt) {
    EditSelection(ctxt, SelectionEdit::kCut);
}

void KwInterfaceEvalSelectedImage(KwExecContext& ctxt, KwStringRef& r_value) {
    KwImage* image = KwImageFromObject(Kwselectedimage.getObject());
    KwObject* card = image != nullptr ? image->getCard(0) : nullptr;
    uint32_t number = 0;
    // The tests run in order: the cast relies on the type check before it, and number is used only
    // once the lookup has succeeded. Any failure gives the empty string, not an error.
    if (card == nullptr || card->getType() != kKwObjectTypeCard ||
        !static_cast<KwCard*>(card)->getObjectNumber(kKwObjectTypeImage, kKwQualifierNone, image,
                                                      number, false)) {
        // Retained because the caller receives a reference of its own to release, as with the
        // string created below.
        r_value = static_cast<KwStringRef>(KwValueRetain(kKwEmptyString));
        return;
    }
    std::string text = "image " + std::to_string(number);
    if (!KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(text.data()),
                                       uindex_t(text.size()), r_value))
        ctxt.setStatus(kKwExecStatusError);
}
