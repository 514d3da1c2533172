// The widget control: binding to its module, open and close, input through the widget event
// manager, timers, hit testing and drawing.
#include "controls/widget.h"

#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "controls/widget-event-manager.h"
#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "objects/object-visitor.h"
#include "render/context.h"
#include "script/exec-extensions.h"
#include "script/parameter.h"
#include "stacks/exec-interface-objects.h"
#include "stacks/stack.h"

#include <vector>

namespace {
// The result may be null, and callers test it before use.
KwWidgetEventManager* Manager() {
    return KwWidgetEventManagerGet();
}
} // namespace

KwWidget::KwWidget() {
    KwCardControl::applyRect(KwRectangleMake(-1, -1, 160, 120));
}

// The kind, state and root pointers keep their null initialisers. Copying them without retaining
// would make two destructors release one reference.
KwWidget::KwWidget(const KwWidget& source) : KwCardControl(source) {}

KwWidget::~KwWidget() {
    releaseRoot();
    if (kind_ != nullptr)
        KwValueRelease(kind_);
    if (saved_state_ != nullptr)
        KwValueRelease(saved_state_);
}

KwWidget* KwWidgetFromObject(KwObject* object) {
    return object != nullptr && object->getType() == kKwObjectTypeWidget ? static_cast<KwWidget*>(object)
                                                                        : nullptr;
}

// The manager is told while root_ is still set. The member is then cleared before the release, so
// code that reaches this control while the tree is torn down finds no root.
void KwWidget::releaseRoot() {
    if (root_ == nullptr)
        return;
    if (KwWidgetEventManager* manager = Manager())
        manager->mouseUnfocus(this);
    KwWidgetRef root = root_;
    root_ = nullptr;
    KwValueRelease(root);
}

KwCardControl* KwWidget::cloneControl() const {
    auto* copy = new (std::nothrow) KwWidget(*this);
    if (copy == nullptr)
        return nullptr;
    // The state comes from the live tree when there is one, so the clone starts from the widget as
    // it is now, not as it was loaded. If the module does not bind for the clone, bindKind keeps
    // both kind and state there.
    KwValueRef state = const_cast<KwWidget*>(this)->currentStateForRecord();
    copy->bindKind(kind_, state == kKwNull ? nullptr : state);
    KwValueRelease(state);
    return copy;
}

bool KwWidget::visitSelf(KwObjectVisitor& visitor) {
    return visitor.OnWidget(this);
}

uint16_t KwWidget::getTool() const {
    auto* stack = static_cast<KwStack*>(getStackObject());
    return stack != nullptr ? stack->getTool(this) : Kwtool;
}

bool KwWidget::isRunning() const {
    uint16_t tool = getTool();
    return tool == kKwToolBrowse || tool == kKwToolHelp;
}

// The new root is built and loaded completely before the old one is touched. Failure to load
// counts as failure to bind: the half-made root is released and the control ends up with a kind
// and saved state instead.
void KwWidget::bindKind(KwNameRef kind, KwValueRef state) {
    KwWidgetRef root = nullptr;
    bool bound = kind != nullptr && KwWidgetCreateRoot(this, kind, root);
    if (bound && state != nullptr && !KwWidgetLoad(root, state)) {
        KwValueRelease(root);
        root = nullptr;
        bound = false;
    }
    // Retaining before releasing matters when kind is the very name held in kind_; the other order
    // could destroy it in between.
    if (kind != nullptr)
        KwValueRetain(kind);
    if (kind_ != nullptr)
        KwValueRelease(kind_);
    kind_ = kind;
    releaseRoot();
    // The caller needs its own reference to state. If state were the value held here and nothing
    // else held it, it would be gone before the failure branch below retains it.
    if (saved_state_ != nullptr)
        KwValueRelease(saved_state_);
    saved_state_ = nullptr;
    // Either root_ or saved_state_ is set after a call, not both: a failed bind keeps the state,
    // while a successful one leaves it to the module.
    if (!bound) {
        KwErrorRef error;
        if (KwErrorCatch(error))
            KwValueRelease(error);
        if (state != nullptr)
            saved_state_ = KwValueRetain(state);
        return;
    }
    root_ = root;
    // A control that is not open yet gets its tree opened later by open, which finds root_ already
    // set.
    if (getOpenCount() != 0)
        if (KwWidgetEventManager* manager = Manager())
            manager->open(this);
}

// With a root, a failing KwWidgetSave yields the null value; there is no saved state to fall back
// on, because bindKind clears it when it sets a root.
KwValueRef KwWidget::currentStateForRecord() {
    KwValueRef state;
    if (root_ != nullptr)
        return KwWidgetSave(root_, state) ? state : KwValueRetain(kKwNull);
    return KwValueRetain(saved_state_ != nullptr ? saved_state_ : kKwNull);
}

// Unlike currentStateForRecord, this serves scripts: the null value and a missing state both
// become an empty array, and a real state is converted from the module's form. The record keeps
// the unconverted value.
bool KwWidget::getState(KwValueRef& r_state) {
    KwValueRef state = nullptr;
    if (root_ != nullptr) {
        if (!KwWidgetSave(root_, state))
            state = nullptr;
    } else if (saved_state_ != nullptr) {
        state = KwValueRetain(saved_state_);
    }
    if (state == nullptr || state == kKwNull) {
        if (state != nullptr)
            KwValueRelease(state);
        r_state = KwValueRetain(kKwEmptyArray);
        return true;
    }
    if (!KwExtensionConvertValueFromModule(state))
        return false;
    r_state = state;
    return true;
}

bool KwWidget::copyAsArray(KwArrayRef& r_array) {
    KwValueRef state;
    if (!getState(state))
        return false;
    KwArrayRef array = nullptr;
    bool made = KwArrayCreateMutable(array);
    made = made && KwArrayStoreValue(array, false, KwNAME("$kind"),
                                     kind_ != nullptr ? KwNameGetString(kind_) : kKwEmptyString) &&
           KwArrayStoreValue(array, false, KwNAME("$state"), state);
    // The local reference is dropped whether or not the array took the value.
    KwValueRelease(state);
    if (!made) {
        if (array != nullptr)
            KwValueRelease(array);
        return KwErrorIsPending() || KwErrorThrowOutOfMemory();
    }
    r_array = array;
    return true;
}

void KwWidget::reportError() {
    KwExecContext ctxt(this, nullptr, nullptr);
    KwExtensionCatchError(ctxt);
    // An error object that is already set stays, so the object first blamed is the one reported.
    if (!Kwerrorobject.isValid())
        Kwerrorobject.setObject(this);
    sendErrorDialog();
}

// --- open and close, and what the tree hears of the control's changes ---

void KwWidget::open() {
    // Read before the base call, because the question is whether the control was closed until now.
    // Later nested opens do not reach the tree.
    bool first = getOpenCount() == 0;
    KwCardControl::open();
    if (!first)
        return;
    if (root_ == nullptr && kind_ != nullptr) {
        // Bound again from its state: after an undone delete, or once its module is there.
        KwNameRef kind = static_cast<KwNameRef>(KwValueRetain(kind_));
        // Both values are retained for the duration of the call, since bindKind releases what
        // kind_ and saved_state_ hold before it has finished with its arguments.
        KwValueRef state = saved_state_ != nullptr ? KwValueRetain(saved_state_) : nullptr;
        bindKind(kind, state); // opens the tree when it binds
        KwValueRelease(kind);
        if (state != nullptr)
            KwValueRelease(state);
        // bindKind has already opened the tree if it bound, so going on to the code below would
        // open it a second time.
        return;
    }
    if (root_ != nullptr)
        if (KwWidgetEventManager* manager = Manager())
            manager->open(this);
}

// This mirrors open: with a count of 2 the tree stays open, and the close that finds a count of 1
// is the one that reaches it.
void KwWidget::close() {
    // The tree closes while the control is still open, so that its handlers can cancel timers.
    if (getOpenCount() == 1 && root_ != nullptr)
        if (KwWidgetEventManager* manager = Manager())
            manager->close(this);
    KwCardControl::close();
}

bool KwWidget::deleteObject(bool undoable) {
    if (!KwCardControl::deleteObject(undoable))
        return false;
    // The module's state is kept, for an undo to bind it again and a save to write it.
    KwValueRef state = currentStateForRecord();
    // The state had to be fetched before this, as it is the root that supplies it. From here on
    // the deleted control holds just its kind and saved state, which is the condition under which
    // open binds it again.
    releaseRoot();
    if (saved_state_ != nullptr)
        KwValueRelease(saved_state_);
    saved_state_ = state;
    // The null value is stored as a null pointer, so that a later bind creates the module without
    // handing it a state to load.
    if (state == kKwNull) {
        KwValueRelease(state);
        saved_state_ = nullptr;
    }
    return true;
}

void KwWidget::recompute() {
    if (root_ != nullptr)
        KwWidgetOnParentPropertyChanged(root_);
}

// The flag is compared before and after because the base class decides what becomes of it. The
// module is told when the flag has really changed, not on each call.
void KwWidget::setDisabled(uint32_t part, bool disabled) {
    bool was = getFlag(kKwObjectFlagDisabled);
    KwCardControl::setDisabled(part, disabled);
    if (was != getFlag(kKwObjectFlagDisabled))
        recompute();
}

void KwWidget::setVisible(bool visible) {
    bool was = getFlag(kKwObjectFlagVisible);
    KwCardControl::setVisible(visible);
    if (root_ != nullptr && was != getFlag(kKwObjectFlagVisible))
        KwWidgetOnVisibilityChanged(root_, getFlag(kKwObjectFlagVisible));
}

// The rectangle is read back after the base call, so the comparison uses what was stored and not
// what was asked for. Setting the same bounds again causes no geometry event.
void KwWidget::applyRect(KwRectangle rectangle) {
    KwRectangle old = getRect();
    KwCardControl::applyRect(rectangle);
    KwRectangle now = getRect();
    bool changed = old.x != now.x || old.y != now.y || old.width != now.width || old.height != now.height;
    if (root_ != nullptr && changed)
        KwWidgetOnGeometryChanged(root_);
}

void KwWidget::nativeLayerToolChanged() {
    KwCardControl::nativeLayerToolChanged();
    if (root_ != nullptr)
        if (KwWidgetEventManager* manager = Manager())
            manager->toolChanged(this, getTool());
}

// --- input ---

void KwWidget::keyboardFocus() {
    KwCardControl::keyboardFocus();
}

void KwWidget::keyboardUnfocus() {
    KwCardControl::keyboardUnfocus();
}

// Keys go to the tree just for scrolling, and just under the browse tool. If the manager does not
// use the key, the control handles it in the ordinary way.
bool KwWidget::keyDown(KwStringRef text, uint32_t key) {
    KwWidgetEventManager* manager = Manager();
    if (getTool() == kKwToolBrowse && root_ != nullptr && manager != nullptr && manager->scrollKey(this, key))
        return true;
    return KwCardControl::keyDown(text, key);
}

bool KwWidget::keyUp(KwStringRef text, uint32_t key) {
    return KwObject::keyUp(text, key);
}

// An invisible widget ignores the mouse unless invisible objects are being shown. A disabled one
// ignores it under the browse tool but still follows it under the others, so it can be edited.
bool KwWidget::mouseMove(int32_t x, int32_t y) {
    if ((!getFlag(kKwObjectFlagVisible) && !Kwshowinvisibles) ||
        (getFlag(kKwObjectFlagDisabled) && getTool() == kKwToolBrowse))
        return false;
    if (getTool() != kKwToolBrowse)
        return KwCardControl::mouseMove(x, y);
    // The position is recorded before the manager is asked, and also when there is no root to ask.
    setMousePosition(int16_t(x), int16_t(y));
    KwWidgetEventManager* manager = Manager();
    return root_ != nullptr && manager != nullptr && manager->mouseMove(this, x, y);
}

void KwWidget::mouseUnfocus() {
    KwWidgetEventManager* manager = Manager();
    if (getTool() != kKwToolBrowse || manager == nullptr) {
        KwCardControl::mouseUnfocus();
        return;
    }
    if (root_ != nullptr)
        manager->mouseUnfocus(this);
}

// The tool chooses the route: browse sends the press to the tree, pointer starts selecting or
// moving the control, and the rest falls through to a script message. Browse without a root or
// manager falls through too.
bool KwWidget::mouseDown(uint16_t button) {
    uint16_t tool = getTool();
    KwWidgetEventManager* manager = Manager();
    if (tool == kKwToolBrowse && root_ != nullptr && manager != nullptr) {
        manager->mouseDown(this, button);
        return true;
    }
    if (tool == kKwToolPointer) {
        // A second button pressed while one is down is refused. The flag is set for any button,
        // though button 1 alone starts a move or resize.
        if (pressed_)
            return false;
        pressed_ = true;
        if (button == 1)
            pointerMouseDown(true);
        return true;
    }
    messageWithNumber(KwN_mouseDown, button);
    return true;
}

bool KwWidget::mouseUp(uint16_t button, bool release) {
    uint16_t tool = getTool();
    KwWidgetEventManager* manager = Manager();
    if (tool == kKwToolBrowse && root_ != nullptr && manager != nullptr) {
        manager->mouseUp(this, button, release);
        return true;
    }
    if (tool == kKwToolPointer) {
        // A release without a matching press under the pointer tool is refused; this happens when
        // the press came while another tool was in force.
        if (!pressed_)
            return false;
        pressed_ = false;
        if (button == 1)
            endMoveOrResize(true, release);
        return true;
    }
    return false;
}

bool KwWidget::doubleDown(uint16_t button) {
    KwWidgetEventManager* manager = Manager();
    if (root_ == nullptr || manager == nullptr)
        return false;
    if (!isRunning())
        return KwCardControl::doubleDown(button);
    // The second press of a double click reaches the tree as an ordinary press, while its release
    // goes through the manager's separate doubleUp.
    return manager->mouseDown(this, button);
}

bool KwWidget::doubleUp(uint16_t button) {
    KwWidgetEventManager* manager = Manager();
    if (root_ == nullptr || manager == nullptr)
        return false;
    if (!isRunning())
        return KwCardControl::doubleUp(button);
    return manager->doubleUp(this, button);
}

// Timers named "internal" belong to the widget tree and carry the target widget as their first
// parameter. Other names are left to the base class.
uint32_t KwWidget::timer(KwNameRef name, KwParameter* parameters) {
    if (!KwNameIsEqualTo(name, KwNAME("internal")))
        return KwCardControl::timer(name, parameters);
    KwWidgetEventManager* manager = Manager();
    if (root_ != nullptr && manager != nullptr && parameters != nullptr) {
        KwValueRef widget = parameters->getValueRef();
        // The parameter can hold any value, so its type is checked before the manager treats it as
        // a widget.
        if (KwWidgetIsWidgetValue(widget))
            manager->timer(this, widget);
    }
    return kKwExecStatusNormal;
}

KwControl* KwWidget::hitTest(int32_t x, int32_t y) {
    KwWidgetEventManager* manager = Manager();
    return root_ != nullptr && manager != nullptr ? manager->hitTest(this, x, y) : nullptr;
}

bool KwWidget::maskRect(KwRectangle rectangle) {
    return (getFlag(kKwObjectFlagVisible) || Kwshowinvisibles) &&
           !KwRectangleIsEmpty(KwRectangleIntersect(rectangle, getRect()));
}

// --- drawing ---

void KwWidget::draw(KwContext& context, KwRectangle dirty, bool isolated, bool sprite) {
    // An isolated draw is one whose caller has already set up the layer, so opacity, ink and begin
    // are skipped here, and the matching end at the bottom is skipped too.
    if (!isolated) {
        if (!sprite) {
            // The blend level is a percentage scaled to a byte: 100 gives 255, and 50 gives 127
            // because the division drops the fraction.
            context.setOpacity(uint8_t(getBlendValue() * 255 / 100));
            context.setFunction(getInk());
        }
        // With effects the layer is enlarged by the focus margin, and dirty becomes the layer's
        // clip, which may differ from the area first asked for. The early return skips end because
        // no layer was begun.
        if (const KwBitmapEffects* effects = getBitmapEffects()) {
            // The effects' layer may find nothing to draw; what it covers is all there is.
            if (!context.beginWithEffects(effects, KwRectangleInset(getRect(), -int32_t(getFocusMargin()))))
                return;
            dirty = context.getClip();
        } else {
            context.begin(true);
        }
    }
    KwWidgetEventManager* manager = Manager();
    KwGContextRef gcontext;
    if (root_ == nullptr || manager == nullptr) {
        // The stippled placeholder of a widget whose module is missing.
        KwColor back;
        uint32_t pattern;
        int16_t origin_x, origin_y;
        if (!getEffectiveColor(1, false, false, back, pattern, origin_x, origin_y, *this, false))
            back = context.getWhite();
        context.setForeground(back);
        context.setBackground(context.getWhite());
        context.setFillStyle(kKwFillStyleOpaqueStippled, nullptr, 0, 0);
        context.fillRect(KwRectangleIntersect(dirty, getRect()), false);
        // The stipple and colours are put back to plain values, so that whatever is drawn next in
        // this context does not inherit the placeholder's pattern.
        context.setBackground(context.getBlack());
        context.setFillStyle(kKwFillStyleSolid, nullptr, 0, 0);
    } else if (context.getType() == kKwContextTypePrinter) {
        drawForPrinter(context, dirty);
    } else if (context.lockGContext(gcontext)) {
        manager->draw(this, gcontext);
        context.unlockGContext(gcontext);
    }
    if (!isolated)
        context.end();
}

// A printer records marks, not pixels: the tree paints into an image of the dirty area, which is
// printed in its place.
void KwWidget::drawForPrinter(KwContext& context, KwRectangle dirty) {
    // An empty area would give a raster without pixels, so it ends here.
    if (dirty.width == 0 || dirty.height == 0)
        return;
    // Zero is fully transparent in this format, so places the tree does not paint stay clear in
    // the printed image. The buffer must outlive both the offscreen context and the image made
    // from it.
    std::vector<uint32_t> pixels(size_t(dirty.width) * dirty.height, 0);
    KwGRaster raster{kKwGRasterFormatPremultipliedARGB, dirty.width, dirty.height, uint32_t(dirty.width) * 4,
                     pixels.data()};
    KwGContextRef offscreen;
    if (!KwGContextCreateWithRaster(raster, offscreen))
        return;
    // The tree draws in card coordinates, so the origin is moved to the dirty area's corner: with
    // dirty.x at 30, a mark at x 35 lands in column 5.
    KwGContextTranslateCTM(offscreen, -float(dirty.x), -float(dirty.y));
    KwGContextSave(offscreen);
    if (KwWidgetEventManager* manager = Manager())
        manager->draw(this, offscreen);
    KwGContextRestore(offscreen);
    KwGContextRelease(offscreen);
    KwGImageRef image;
    if (KwGImageCreateWithRaster(raster, image)) {
        KwImageDescriptor descriptor;
        descriptor.image = image;
        context.drawImage(descriptor, 0, 0, dirty.width, dirty.height, dirty.x, dirty.y);
        KwGImageRelease(image);
    }
}

// --- creation by script ---

void KwInterfaceExecCreateWidget(KwExecContext& ctxt, KwStringRef name, KwNameRef kind, bool invisible,
                                 KwObject* group) {
    // The model only supplies the defaults for the new control. The kind is bound to the created
    // object afterwards, because a root is made for one particular control. If creation fails, the
    // cast gives null and nothing is bound.
    KwWidget model;
    KwObject* created = KwInterfaceExecCreateControlFrom(ctxt, name, model, invisible, group);
    if (KwWidget* widget = KwWidgetFromObject(created))
        widget->bindKind(kind, nullptr);
}
