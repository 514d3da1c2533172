// The text selection of fields as the editing code and the text commands reach it: the one field
// that holds the selection, the caret and the found text, the run-time states of an editing
// field, the undo record of a text edit, and giving a control of a card the keyboard focus.
// The operations on one field (selecting a range, reading it back, replacing a range of the text)
// are members of KwField (text/field.h, "the selection and editing").
#pragma once

#include "base/engine-settings.h"
#include "base/rectangle.h"
#include "objects/object-globals.h"
#include "objects/object-handle.h"
#include "objects/undo-list.h"

#include <cstdint>

class KwField;
class KwObject;
class KwParagraph;

// Run-time state bits of a field (the object's state word).
enum : uint32_t {
    kKwFieldStatePressed = 0x40,            // the mouse button went down in the field
    kKwFieldStateSelecting = 0x2000,        // a mouse gesture is selecting
    kKwFieldStateDragPending = 0x4000,      // a drag of the selection is under way
    kKwFieldStatePressInSelection = 0x8000, // a press on selected text: a drag may follow
    kKwFieldStateTextCursor = 0x10000,      // the text cursor is shown over the field
    kKwFieldStateTextChanged = 0x20000,     // an edit changed the text since the focus came
    kKwFieldStateFocusChange = 0x40000,     // a press is moving the keyboard focus to the field
    kKwFieldStateSendingTextChanged = 0x80000,
    kKwFieldStateDragHover = 0x100000, // a drag hovers over the field
    kKwFieldStateMenuField = 0x200000, // the list field of a button's menu takes keys
};

// The kinds of a field's undo record.
enum : uint32_t {
    kKwFieldUndoDeleted = 4,
    kKwFieldUndoRestored = 5, // deleted text put back by an undo
    kKwFieldUndoTyped = 6,
    kKwFieldUndoMoved = 7,
};

// The undo record of a text edit: where it happened, what it inserted and the text it removed
// (paragraphs, owned).
struct KwFieldUndoRecord : KwUndoRecord {
    explicit KwFieldUndoRecord(uint32_t record_kind) : KwUndoRecord(record_kind) {}
    ~KwFieldUndoRecord() override;
    int32_t index = 0;
    int32_t old_index = 0;
    bool paragraph_break = false; // kind 4: only a break went (two paragraphs were joined)
    int32_t count = 0;
    KwParagraph* text = nullptr;
};

// The field holding the active text selection, the one showing a found-text box, the one whose
// caret is on screen (with whether it is drawn now and its rectangles in window coordinates).
extern KwObjectHandle Kwselectionfield;
// The field of the last press.
extern KwObjectHandle Kwclickfield;
// The found-text field is the one the find command continues from (objects/object-globals.h).
inline KwObjectHandle& Kwfoundtextfield = Kwfoundfield;
extern KwObjectHandle Kwcaretfield;
extern bool Kwcaretshown;
extern KwRectangle Kwcaretrect, Kwsplitcaretrect;
// The caret's x in content coordinates, kept while it moves up and down.
extern int16_t Kwcaretgoalx;
// How the current mouse gesture selects: on from the anchor, by words, by lines; and whether the
// next hit starts a new selection.
extern bool Kwselectextending, Kwselectbyword, Kwselectbyline, Kwselectnew;

// The state of the one input-method composition: where its provisional text starts (a position
// over the field's whole text), how long it is, the clause being converted and the caret inside.
extern bool Kwcomposing;
extern int32_t Kwcompositionstart, Kwcompositionlength;
extern int32_t Kwcompositionconvertstart, Kwcompositionconvertlength;
extern int32_t Kwcompositioncursor;

// The paragraph of the ring holding the position, the position made relative to it (a position
// past the text gives the last paragraph at its end); its 1-based number when asked.
KwParagraph* KwFieldLocateParagraph(KwParagraph* first, int32_t& x_position,
                                    int32_t* r_number = nullptr);

// Gives the control the keyboard focus on its card: the card's focused control loses it first.
// True when the control has the focus afterwards (a handler may move it on).
bool KwCardFocusControl(KwObject* control);
// Takes the keyboard focus from the card's focused control.
void KwCardUnfocusControl(KwObject* card);
// Moves the card's keyboard focus to the next (or previous) control that can take it, starting
// after the focused one, or at the first (last) control with from_end.
bool KwCardFocusStep(KwObject* card, bool forward, bool from_end);
