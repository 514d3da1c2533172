// The widget event manager: the one object that turns the events a widget control receives into
// handler calls of its widgets. It tracks the widget under the mouse, the widget that holds the
// pressed button, the mouse and click positions, the click button and count, and the target that
// the widget module answers while a handler runs.
#pragma once

#include "controls/widget-node.h"

#include <cstdint>

class KwControl;
class KwWidget;

// Counts clicks: a press within the interval of the last one and within the distance of its
// position on both axes adds one, any other press starts again at 1.
struct KwWidgetClickCounter {
    uint32_t interval = 250; // milliseconds
    float distance = 4;      // pixels
    uint32_t last_time = 0;
    float last_x = 0, last_y = 0;
    uint32_t count = 0;

    uint32_t press(uint32_t time, float x, float y);
};

class KwWidgetEventManager {
  public:
    // Takes the double-click interval and distance of the global settings now: later changes of
    // them do not reach it.
    KwWidgetEventManager();
    ~KwWidgetEventManager();

    // The control operations (true: handled).
    bool mouseMove(KwWidget* control, int32_t x, int32_t y);
    void mouseUnfocus(KwWidget* control);
    bool mouseDown(KwWidget* control, uint16_t button);
    bool mouseUp(KwWidget* control, uint16_t button, bool cancelled);
    bool doubleUp(KwWidget* control, uint16_t button);
    // The wheel keys as the scroll handler's deltas; false in every case, so that the key goes on.
    bool scrollKey(KwWidget* control, uint32_t key);
    // The timer message "internal" carrying its widget.
    void timer(KwWidget* control, KwWidgetRef widget);
    void open(KwWidget* control);
    void close(KwWidget* control);
    void toolChanged(KwWidget* control, uint16_t tool);
    // The host of the widget under the point: the control itself, or null without a root or
    // outside it.
    KwControl* hitTest(KwWidget* control, int32_t x, int32_t y);
    void draw(KwWidget* control, KwGContextRef context);

    // The tree changed under the mouse.
    void widgetPlaced(KwWidgetRef widget);
    void widgetRemoved(KwWidgetRef widget);

    // The state the widget module reads.
    float getMouseX() const { return mouse_x_; }
    float getMouseY() const { return mouse_y_; }
    float getClickX() const { return click_.last_x; }
    float getClickY() const { return click_.last_y; }
    uint32_t getClickButton() const { return click_button_; }
    uint32_t getClickCount() const { return click_.count; }
    KwWidgetRef getTarget() const { return target_; }
    KwWidgetRef setTarget(KwWidgetRef widget); // gives the previous target

  private:
    // Offers the handler to the widget and then its owners while they pass it on (or to every
    // owner when to_all): the target is null while the widget's own handler runs and the widget
    // while an owner's does. False when any call failed.
    bool dispatch(KwWidgetRef widget, KwNameRef handler, bool to_all);
    // The same walk for any call: offer (widget, r_pass) calls the widget's handler and answers
    // false when it failed, which counts as passing the event on.
    template <typename Offer> bool dispatchUp(KwWidgetRef widget, bool to_all, Offer offer);
    void enter(KwWidgetRef widget);
    void leave(KwWidgetRef widget);
    bool press(KwWidgetRef widget, uint16_t button);
    bool release(KwWidgetRef widget, uint16_t button);
    bool cancel(KwWidgetRef widget);
    void setMouseWidget(KwWidgetRef widget);
    void setPressWidget(KwWidgetRef widget);
    bool ownedBy(KwWidgetRef widget, const KwWidget* control) const;

    // No real position equals these.
    float mouse_x_ = 1.17549435e-38f, mouse_y_ = 3.40282347e+38f;
    KwWidgetClickCounter click_;
    uint32_t click_button_ = 0;
    uint32_t buttons_ = 0; // bit n for button n
    KwWidgetRef mouse_widget_ = nullptr;
    KwWidgetRef press_widget_ = nullptr;
    KwWidgetRef target_ = nullptr; // not owned
};

// The manager made at start-up, or null.
KwWidgetEventManager* KwWidgetEventManagerGet();
void KwWidgetEventManagerCreate();
void KwWidgetEventManagerDelete();
