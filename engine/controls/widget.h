// The widget control: a control whose appearance and behaviour come from a compiled widget module.
// It holds the module's name (its kind), the root of its tree of widget nodes (widget-node.h),
// whose root carries the module instance, and, when the module could not be bound, the state that
// was meant for it, written back unchanged. Events go through the widget event manager; drawing
// lets the tree paint; the module's own state is stored in the stack file, and properties the
// control does not have go to the module.
#pragma once

#include "controls/widget-node.h"
#include "stacks/stack-members.h"

constexpr uint8_t kKwWidgetRecordTag = 28;
// Stack files before this version have no widgets: a widget writes nothing into them.
constexpr uint32_t kKwWidgetFirstFileVersion = 8000;
// The bit of the run-time state word set while a widget of the control holds a pressed button.
constexpr uint32_t kKwWidgetStateButtonHeld = 0x20;

class KwWidget : public KwCardControl {
  public:
    KwWidget();
    // A copy without kind, state or root; clone binds it to the source's kind and current state.
    KwWidget(const KwWidget& source);
    ~KwWidget() override;

    KwObjectTypeCode getType() const override { return kKwObjectTypeWidget; }
    const char* getTypeName() const override { return "widget"; }
    KwCardControl* cloneControl() const override;
    const KwObjectPropertyTable* getPropertyTable() const override;
    bool visitSelf(KwObjectVisitor& visitor) override;
    uint32_t getMinimumFileVersion() const override { return kKwWidgetFirstFileVersion; }

    KwIOStatus save(KwFileHandle* handle, uint32_t part, bool force_extension,
                    uint32_t version) override;
    KwIOStatus load(KwFileHandle* handle, uint32_t version) override;

    void open() override;
    void close() override;
    bool deleteObject(bool undoable) override;
    void recompute() override;
    void setDisabled(uint32_t part, bool disabled) override;
    void setVisible(bool visible) override;
    void applyRect(KwRectangle rectangle) override;
    // The tool in force changed: the native layer hears of it, then the widgets.
    void nativeLayerToolChanged() override;

    void keyboardFocus() override;
    void keyboardUnfocus() override;
    bool keyDown(KwStringRef text, uint32_t key) override;
    bool keyUp(KwStringRef text, uint32_t key) override;
    bool mouseMove(int32_t x, int32_t y) override;
    void mouseUnfocus() override;
    bool mouseDown(uint16_t button) override;
    bool mouseUp(uint16_t button, bool release) override;
    bool doubleDown(uint16_t button) override;
    bool doubleUp(uint16_t button) override;
    uint32_t timer(KwNameRef name, KwParameter* parameters) override;
    KwControl* hitTest(int32_t x, int32_t y) override;
    bool maskRect(KwRectangle rectangle) override;
    void draw(KwContext& context, KwRectangle dirty, bool isolated, bool sprite) override;

    // Properties: the control's own by keyword; any other is a property of the module when it
    // exports one of that name, else an ordinary custom property.
    bool getProperty(KwExecContext& ctxt, uint32_t part, uint32_t property, KwNameRef index, bool effective,
                     KwExecValue& r_value) override;
    bool setProperty(KwExecContext& ctxt, uint32_t part, uint32_t property, KwNameRef index, bool effective,
                     KwExecValue value) override;
    bool getCustomProperty(KwExecContext& ctxt, KwNameRef set_name, KwNameRef property, const KwNameRef* path,
                           KwExecValue& r_value) override;
    bool setCustomProperty(KwExecContext& ctxt, KwNameRef set_name, KwNameRef property, const KwNameRef* path,
                           KwExecValue& x_value) override;

    // Binds the control to the module named kind: a root node bound to it ("OnCreate"), then
    // "OnLoad" with the state when one is given, then the tree opened when the control is open. A
    // failure is silent: the error is dropped, the control keeps no root, and a given state is
    // kept to be written back unchanged. The kind is stored in any case.
    void bindKind(KwNameRef kind, KwValueRef state);
    KwWidgetRef getRootWidget() const { return root_; }
    KwNameRef getKind() const { return kind_; } // lent; null when none
    // The module's state as the root's "OnSave" gives it; the saved state without a root; the
    // empty array when neither gives one (a new reference).
    bool getState(KwValueRef& r_state);
    // The widget as scripts export it: "$kind" (empty without one) and "$state" (getState).
    bool copyAsArray(KwArrayRef& r_array);
    // Run mode: the browse or the help tool of the control's stack.
    bool isRunning() const;
    uint16_t getTool() const;
    // Reports the compiled language's pending error as a script error of this control and sends
    // "errorDialog".
    void reportError();

  private:
    // The module's handler reading (one parameter: the index) or writing (two: the index and the
    // value) an indexed property, named by the property's set; its name is a new reference.
    bool findElementHandler(bool set, KwNameRef set_name, const KwNameRef* path, KwNameRef& r_handler,
                            KwTypeInfoRef& r_signature) const;
    // The state the record and copies carry: the root's "OnSave", else the saved state, else the
    // null value (a new reference).
    KwValueRef currentStateForRecord();
    void releaseRoot();
    void drawForPrinter(KwContext& context, KwRectangle dirty);

    KwNameRef kind_ = nullptr;
    KwValueRef saved_state_ = nullptr;
    KwWidgetRef root_ = nullptr;
    bool pressed_ = false; // under the pointer tool
};

KwWidget* KwWidgetFromObject(KwObject* object);
// A new widget of the kind on the default stack's current card (or in the group), bound without
// state; its long id goes to `it`.
void KwInterfaceExecCreateWidget(KwExecContext& ctxt, KwStringRef name, KwNameRef kind, bool invisible,
                                 KwObject* group);
