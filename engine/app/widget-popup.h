// Popups of widgets: a menu built from text whose pick comes back, and a popup widget, a stack of
// the engine's own that shows a widget of some kind until that widget closes it with a result or
// a press outside it closes it. Both run a nested event loop on the engine thread until they
// close; popups opened from inside a popup nest.
#pragma once

#include "foundation.h"
#include "stacks/stack.h"

class KwWidget;

// The stack behind a popup widget: one card, one widget control, the result it is closed with
// (the null value until set). It takes the input of every stack while it is open, and everything
// outside its widget stays transparent.
class KwPopupWidgetStack final : public KwStack {
  public:
    KwPopupWidgetStack();
    ~KwPopupWidgetStack() override;

    // Makes the widget of the kind with the properties, sizes it to its "preferredSize" (else its
    // own size) and opens at the screen point. False with the error pending when a property, the
    // size or the opening fails.
    bool openAt(KwNameRef kind, KwPoint screen, KwArrayRef properties);
    KwWidget* getWidget() const;
    KwValueRef getResult() const { return result_; } // lent
    void setResult(KwValueRef result);

    void close() override;
    void drawContent(KwContext& context, KwRectangle dirty) override;
    // The pointer is read as the mouse stack reports it, moved into this window.
    bool mouseMove(int32_t x, int32_t y) override;
    // A press outside the widget closes the popup.
    bool mouseDown(uint16_t which) override;

  private:
    bool createWidget(KwNameRef kind, KwArrayRef properties);
    bool getPreferredSize(uint16_t& r_width, uint16_t& r_height);

    KwObjectHandle widget_;
    KwValueRef result_;
};

// The innermost open popup widget (a KwPopupWidgetStack), or empty; empty too once it is deleted.
extern KwObjectHandle Kwcurrentpopup;

// Opens a popup widget of the kind at the point of the mouse stack's card (null: the mouse
// position) and runs the engine until it closes. r_result is its result (a new reference), null
// when the popup could not be made. False with the error pending when opening it failed.
bool KwWidgetRunPopupWidget(KwNameRef kind, const KwPoint* at, KwArrayRef properties, KwValueRef& r_result);

// A point each of whose coordinates is limited to 16 bits and truncated.
KwPoint KwWidgetClampPointToShorts(float x, float y);
// A list of two numbers as a width and a height, each limited to 0..65535; false with "Size must
// be a list of two numbers" pending for any other value.
bool KwWidgetParseSizeList(KwValueRef value, uint16_t& r_width, uint16_t& r_height);

// The interface's popping up of a widget from script goes here.
void KwWidgetPopupInstallServices();

extern "C" {
KwStringRef KwWidgetExecPopupMenuAtLocation(KwStringRef menu, KwValueRef at);
KwValueRef KwWidgetExecPopupAtLocation(KwStringRef kind, KwValueRef at);
KwValueRef KwWidgetExecPopupAtLocationWithProperties(KwStringRef kind, KwValueRef at, KwArrayRef properties);
void KwWidgetEvalIsPopup(bool& r_is_popup);
void KwWidgetExecClosePopup();
void KwWidgetExecClosePopupWithResult(KwValueRef result);
}
