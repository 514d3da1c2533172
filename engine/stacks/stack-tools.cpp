// The stack's tools and cursors: which tool is in force for its objects and what cursor it shows.
#include "stacks/stack.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "objects/control.h"
#include "objects/interface-state.h"

namespace {

// Numbers of the engine's cursor table.
enum : uint32_t {
    kCursorPointer = 1,
    kCursorBucket = 5,
    kCursorArrow = 8,
    kCursorText = 9,
    kCursorPencil = 11,
    kCursorDropper = 12,
    kCursorCross = 13,
    kCursorWatch = 14,
    kCursorHelp = 15,
};

enum : uint16_t {
    kToolBrush = 2,
    kToolBucket = 3,
    kToolDropper = 6,
    kToolEraser = 7,
    kToolPencil = 15,
    kToolSpray = 25,
};

uint32_t CursorOfTool(uint16_t tool) {
    switch (tool) {
    case kKwToolBrowse:
        if (Kwtexthovercount > 0)
            return kCursorText;
        return Kwdefaultcursor != 0 ? Kwdefaultcursor : kCursorArrow;
    case kKwToolPointer:
        return kCursorPointer;
    case kToolBrush:
        return kKwCursorBrush;
    case kToolSpray:
        return kKwCursorSpray;
    case kToolEraser:
        return kKwCursorEraser;
    case kToolBucket:
        return kCursorBucket;
    case kToolPencil:
        return kCursorPencil;
    case kToolDropper:
        return kCursorDropper;
    case kKwToolHelp:
        return kCursorHelp;
    default:
        return kCursorCross;
    }
}

} // namespace

uint16_t KwStack::getTool(const KwObject* object) const {
    if (Kwtool == kKwToolHelp)
        return Kwtool;
    if (mode_ != kKwWindowModeTopLevel)
        return kKwToolBrowse;
    // The pointer edits only what may be edited: objects of a stack that can be modified.
    if (Kwtool == kKwToolPointer && (object == nullptr || isCantModify()))
        return kKwToolBrowse;
    return Kwtool;
}

uint32_t KwStack::getCursorForTool() const {
    // A magnifier stack shows the tool's own cursor whatever its mode.
    KwObject* first = getControls();
    bool magnifier = first != nullptr && first->getType() == kKwObjectTypeMagnifier;
    return CursorOfTool(magnifier ? Kwtool : getTool(this));
}

void KwStack::setCursor(uint32_t cursor, bool force) {
    uint32_t applied = Kwbusycursor                  ? kCursorWatch
                       : Kwlockcursor && Kwcursor != 0 ? Kwcursor
                                                       : cursor;
    if (!force && applied == cursor_)
        return;
    cursor_ = applied;
    if (Kwdisplayservices.showCursor != nullptr)
        Kwdisplayservices.showCursor(this, applied); // nothing without a window
}

void KwStack::forgetStandardCursor() {
    if (cursor_ <= kKwStandardCursorCount)
        cursor_ = 0;
}

void KwStack::enterTextCursor() {
    if (!isOpen())
        return;
    Kwtexthovercount++;
    resetCursor(false);
}

void KwStack::updateCursor() {
    if (!isOpen())
        return;
    if (Kwtexthovercount > 0)
        Kwtexthovercount--;
    resetCursor(false);
}
