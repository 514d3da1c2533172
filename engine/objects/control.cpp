// The control base: counting and finding in layer order, hit tests, selection handles, the
// keyboard focus, margins, and the layer-change counter.
#include "objects/control.h"

#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "exec/bitmap-effects.h"
#include "objects/control-properties.h"
#include "objects/undo-list.h"
#include "system/io-primitives.h"

uint64_t Kwcontrolsgeneration = 0;
uint16_t Kwhandlesize = 8;
KwColor Kwselectionhandlecolor = {0, 0, 0};
uint8_t Kwselectiondashes[2] = {4, 4};
uint16_t Kwfocusborderwidth = 2;
bool Kwsuppresshandles = false;
bool Kwcentredresize = false;
int16_t Kwdragoffsetx = 0, Kwdragoffsety = 0;
double Kwresizeaspect = 1.0;
KwRectangle Kwresizestartrect{};

namespace {
enum : uint32_t {
    kKeySpace = 32,
    kKeyReturn = 0xff0d,
    kKeyKeypadEnter = 0xff8d,
};
} // namespace

// Mouse position, layer id and effective layer mode are not in the list, so they take their
// in-class defaults; layer_attributes_changed_ thus starts true and the copy's layer mode is
// worked out afresh.
KwControl::KwControl(const KwControl& source)
    : KwObject(source), left_margin_(source.left_margin_), right_margin_(source.right_margin_),
      top_margin_(source.top_margin_), bottom_margin_(source.bottom_margin_),
      layer_mode_hint_(source.layer_mode_hint_) {
    // The bit is cleared directly rather than through keyboardUnfocus, so copying a focused
    // control sends no "focusOut" and redraws nothing.
    setState(false, kKwObjectStateFocused);
    // The effects go through the copy function because each control's destructor frees its own
    // pointer; assigning the source's pointer would have it freed twice.
    KwBitmapEffectsCopy(bitmap_effects_, source.bitmap_effects_);
}

KwControl::~KwControl() {
    // Removal, scheduled deletion and destruction each bump the counter. An extra bump costs a
    // cache rebuild at most, while a missed one could leave a cached layer order naming a control
    // that is gone.
    KwControlsChanged();
    KwBitmapEffectsFree(bitmap_effects_);
}

void KwControl::removeReferences() {
    KwControlsChanged();
    KwObject::removeReferences();
}

void KwControl::scheduleDeletion(bool as_child) {
    KwControlsChanged();
    KwObject::scheduleDeletion(as_child);
}

void KwControl::notePlace(KwControlUndoRecord& record) {
    record.layer = int16_t(getNumberOnCard(kKwObjectTypeAnyControl));
}

// x_counter holds how many fitting controls are still to be passed over, and the caller hands the
// same variable from control to control. Starting at 2, the first two fitting controls take it to
// 1 and 0, and the third returns itself.
KwObject* KwControl::findNum(KwObjectTypeCode type, uint32_t& x_counter) {
    if (!typeFits(type, getType()))
        return nullptr;
    if (x_counter == 0)
        return this;
    x_counter--;
    return nullptr;
}

bool KwControl::count(KwObjectTypeCode type, const KwObject* stop, uint32_t& x_counter) {
    // Counting comes before the stop test, so a fitting stop is included and the total is its
    // number from 1. A null stop is never met, which makes a full pass count every fitting
    // control.
    if (typeFits(type, getType()))
        x_counter++;
    return stop == this;
}

bool KwControl::hasDefaultMargins() const {
    return left_margin_ == kDefaultMargin && right_margin_ == kDefaultMargin &&
           top_margin_ == kDefaultMargin && bottom_margin_ == kDefaultMargin;
}

KwIOStatus KwControl::saveMargins(KwFileHandle* handle) const {
    KwIOStatus status = kKwIOStatusNormal;
    // The order must match loadMargins. After a failed write the remaining margins are skipped and
    // that first error is returned.
    for (int16_t margin : {left_margin_, right_margin_, top_margin_, bottom_margin_})
        if (status == kKwIOStatusNormal)
            status = KwIOWriteInt16(margin, handle);
    return status;
}

KwIOStatus KwControl::loadMargins(KwFileHandle* handle) {
    // Values are read into a local array first, so a failed read leaves the control's margins as
    // they were.
    int16_t margins[4];
    for (int16_t& margin : margins)
        if (KwIOStatus status = KwIOReadInt16(margin, handle); status != kKwIOStatusNormal)
            return status;
    left_margin_ = margins[0];
    right_margin_ = margins[1];
    top_margin_ = margins[2];
    bottom_margin_ = margins[3];
    return kKwIOStatusNormal;
}

// Writes the fields without calling the four virtual setters; a subclass that reacts to a margin
// change there has to override this one as well.
void KwControl::setMargins(int16_t margin) {
    left_margin_ = right_margin_ = top_margin_ = bottom_margin_ = margin;
}

void KwControl::setMarginsFrom(const KwControlMargins& margins) {
    if (!margins.is_four) {
        setMargins(margins.left);
    } else {
        setLeftMargin(margins.left);
        setTopMargin(margins.top);
        setRightMargin(margins.right);
        setBottomMargin(margins.bottom);
    }
    redrawIfOpen();
}

const KwObjectPropertyTable* KwControl::getPropertyTable() const {
    return &kKwControlPropertyTable;
}

bool KwControl::maskRect(KwRectangle rectangle) {
    if (!getFlag(kKwObjectFlagVisible) && !showsInvisibles())
        return false;
    return !KwRectangleIsEmpty(KwRectangleIntersect(rectangle, getRect()));
}

KwControl* KwControl::hitTest(int32_t x, int32_t y) {
    if (!getFlag(kKwObjectFlagVisible) && !showsInvisibles())
        return nullptr;
    // Under any tool but browse, a disabled control can still be hit.
    if (getFlag(kKwObjectFlagDisabled) && Kwtool == kKwToolBrowse)
        return nullptr;
    return maskRect(KwRectangleMake(int16_t(x), int16_t(y), 1, 1)) ? this : nullptr;
}

KwRectangle KwControl::getEffectiveRect() const {
    int16_t margin = int16_t(getFocusMargin());
    // A negative inset grows the rectangle: a focus margin of 2 moves each side out by 2.
    KwRectangle rect = KwRectangleInset(getRect(), int16_t(-margin));
    return KwBitmapEffectsComputeClip(bitmap_effects_, rect);
}

uint16_t KwControl::getFocusMargin() const {
    bool shown = getState(kKwObjectStateFocused) && Kwlookandfeel == kKwLookAndFeelMotif &&
                 (getExtraFlags() & kKwObjectExtraHideFocusBorder) == 0;
    return shown ? Kwfocusborderwidth : 0;
}

void KwControl::computeHandlesOf(KwRectangle rect, KwRectangle r_handles[8]) {
    int32_t s = Kwhandlesize;
    // Handles are centred on the edges and midpoints. With a size of 8, x 100 and width 50, the
    // columns start at 96, 121 and 146, around 100, 125 and 150.
    int32_t columns[3] = {rect.x - s / 2, rect.x + (rect.width - s) / 2, rect.x + rect.width - s / 2};
    int32_t rows[3] = {rect.y - s / 2, rect.y + (rect.height - s) / 2, rect.y + rect.height - s / 2};
    int n = 0;
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++)
            if (row != 1 || column != 1)
                r_handles[n++] = KwRectangleMake(int16_t(columns[column]), int16_t(rows[row]),
                                                 uint16_t(s), uint16_t(s));
}

uint32_t KwControl::hitTestHandles(int32_t x, int32_t y) {
    if (!canMove())
        return 0;
    KwRectangle handles[8];
    computeHandles(handles);
    KwRectangle rect = getRect();
    // Going from last to first lets the bottom-right handle win where handles overlap on a small
    // control. Each target is one pixel larger on every side than the drawn handle.
    for (int n = 7; n >= 0; n--) {
        if (!KwRectangleContainsPoint(KwRectangleInset(handles[n], -1), x, y))
            continue;
        uint32_t bits = 0;
        // Handles 0 to 2 form the top row and 5 to 7 the bottom one; 3 and 4 leave the vertical
        // offset untouched. A corner sets two bits, so handle 7 gives bottom and right, 0xa00.
        if (n <= 2) {
            bits |= kKwControlStateResizeTop;
            Kwdragoffsety = int16_t(y - rect.y);
        } else if (n >= 5) {
            bits |= kKwControlStateResizeBottom;
            // Offsets are measured inward from the edge being dragged: with y 20 and height 30, a
            // press at 48 records 2.
            Kwdragoffsety = int16_t(rect.y + rect.height - y);
        }
        if (n == 0 || n == 3 || n == 5) {
            bits |= kKwControlStateResizeLeft;
            Kwdragoffsetx = int16_t(x - rect.x);
        } else if (n == 2 || n == 4 || n == 7) {
            bits |= kKwControlStateResizeRight;
            Kwdragoffsetx = int16_t(rect.x + rect.width - x);
        }
        return bits;
    }
    return 0;
}

void KwControl::keyboardFocus() {
    if (!getFlag(kKwObjectFlagTraversalOn))
        return;
    uint16_t margin = getFocusMargin(); // still unfocused: the border is not there yet
    // The state changes before the message goes out, so a "focusIn" handler already finds the
    // control focused.
    setState(true, kKwObjectStateFocused);
    layerRedrawGrown(margin);
    message(KwN_focusIn);
}

void KwControl::keyboardUnfocus() {
    // This guard lets select call here unconditionally: a control without the focus sends no
    // "focusOut".
    if (!getState(kKwObjectStateFocused))
        return;
    uint16_t margin = getFocusMargin(); // taken while the border still shows
    setState(false, kKwObjectStateFocused);
    layerRedrawGrown(margin);
    message(KwN_focusOut);
}

bool KwControl::keyDown(KwStringRef text, uint32_t key) {
    if (KwObject::keyDown(text, key))
        return true;
    if (key != kKeySpace && key != kKeyReturn && key != kKeyKeypadEnter)
        return false;
    messageWithNumber(KwN_mouseUp, 1);
    return true;
}

void KwControl::select() {
    KwObject::select();
    keyboardUnfocus();
    layerRedrawAll();
}

void KwControl::deselect() {
    if (!getState(kKwObjectStateSelected))
        return;
    layerRedrawAll();
    // Any creation, move or resize in progress ends together with the selection. Because of the
    // early return above, those bits stay as they are on a control that was not selected.
    setState(false, uint32_t(kKwControlStateCreating) | kKwObjectStateSelected |
                        kKwControlStateMoving | kKwControlStateResizeMask);
}
