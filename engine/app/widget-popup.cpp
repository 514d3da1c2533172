// The popup widget stack, the nested loop that popups run, and the widget module's popup exports.
#include "app/widget-popup.h"

#include "app/dispatcher.h"
#include "app/display-base.h"
#include "app/engine-module.h"
#include "app/event-queue.h"
#include "app/main-loop.h"
#include "app/widget-module.h"
#include "base/interface-services.h"
#include "base/script-error-list.h"
#include "compiled-conversion.h"
#include "controls/button.h"
#include "controls/canvas-internal.h"
#include "controls/exec-interface-popup.h"
#include "controls/widget.h"
#include "exec/exec-context.h"
#include "objects/interface-state.h"
#include "render/context.h"
#include "stacks/card.h"
#include "stacks/object-templates.h"

#include <algorithm>
#include <cmath>

// Popups run in nested event loops inside the handler that asked for them. An export turns its
// point into screen coordinates and calls RunPopupWidgetAt, which makes a popup stack, names it in
// Kwcurrentpopup, opens it and handles events while it stays open. The widget inside ends this by
// storing a result on the stack and closing it; the runner then takes the result, deletes the
// stack and puts the earlier popup back. Menus use a temporary button and a collector that keeps
// the pick.
KwObjectHandle Kwcurrentpopup;

namespace {

// The stack the handle holds while it lives; it only ever holds popup widget stacks.
KwPopupWidgetStack* PopupOf(const KwObjectHandle& handle) {
    return static_cast<KwPopupWidgetStack*>(handle.getObject());
}

constexpr double kLoopWaitSeconds = 10;

// Runs the engine, an event at a time, while the stack is there and open.
void RunWhileOpen(const KwObjectHandle& stack) {
    // The handle is looked up anew on each turn, since an event may have deleted the stack.
    // Quitting or a missing screen ends the loop as well, so a caller can't take the stack to be
    // closed when this returns.
    for (;;) {
        auto* open = KwStackFromObject(stack.getObject());
        if (open == nullptr || !open->isOpen() || Kwquitting || Kwscreen == nullptr)
            return;
        KwInterfaceResetState(false);
        KwRedrawUpdateIfPending();
        Kwscreen->handleSignals();
        Kwscreen->wait(kLoopWaitSeconds, true, true);
    }
}

// Deletes an object the engine made for a popup, telling no one of a refusal.
void DeleteQuietly(KwObject* object) {
    // A count, not a flag, so each raise needs its matching drop on every way out.
    Kwerrorlock++;
    if (object->deleteObject(false))
        object->scheduleDeletion(false);
    Kwerrorlock--;
}

// The innermost popup widget that is still open takes the input again once a popup inside it
// (a menu or another popup widget) has closed and let it go.
void ReturnInputToCurrentPopup() {
    KwPopupWidgetStack* current = PopupOf(Kwcurrentpopup);
    if (current != nullptr && current->isOpen() && Kwdispatcher != nullptr)
        Kwdispatcher->setMenuStack(current);
}

// A point of the current widget in card coordinates.
KwPoint CardPointOf(KwValueRef at) {
    const KwGPoint& point = KwCanvasPayload<KwGPoint>(at);
    float x = point.x, y = point.y;
    KwWidgetMapPointToHost(Kwcurrentwidget, x, y);
    return KwWidgetClampPointToShorts(x, y);
}

// Decides whether a widget has stated no preferred size. A number is not empty, even 0, so it goes
// on to the size parser and is refused there as no list.
bool IsEmptyValue(KwValueRef value) {
    switch (KwValueGetTypeCode(value)) {
    case kKwValueTypeCodeNull:
        return true;
    case kKwValueTypeCodeString:
        return KwStringIsEmpty(static_cast<KwStringRef>(value));
    case kKwValueTypeCodeName:
        return KwStringIsEmpty(KwNameGetString(static_cast<KwNameRef>(value)));
    case kKwValueTypeCodeArray:
        return KwArrayIsEmpty(static_cast<KwArrayRef>(value));
    default:
        return false;
    }
}

uint16_t SizeFrom(KwValueRef number) {
    // NaN is caught first because clamp lets it through and its conversion to an integer is
    // undefined. Otherwise 12.9 gives 12, -5 gives 0 and 70000 gives 65535.
    double value = KwNumberFetchAsReal(static_cast<KwNumberRef>(number));
    return std::isnan(value) ? 0 : uint16_t(std::clamp(value, 0.0, 65535.0));
}

// The receiver of the picks of a popup menu's button, in place of "menuPick".
class KwWidgetMenuPickCollector final : public KwButtonMenuPickHandler {
  public:
    ~KwWidgetMenuPickCollector() override {
        if (pick_ != nullptr)
            KwValueRelease(pick_);
    }
    bool onMenuPick(KwButton&, KwStringRef pick, KwStringRef) override {
        // Retained before the old pick is released, as both may be the same string.
        KwValueRef kept = KwValueRetain(pick);
        if (pick_ != nullptr)
            KwValueRelease(pick_);
        pick_ = static_cast<KwStringRef>(kept);
        return true;
    }
    KwStringRef takePick() { return std::exchange(pick_, nullptr); }

  private:
    KwStringRef pick_ = nullptr;
};

} // namespace

// --- the popup widget stack ---

KwPopupWidgetStack::KwPopupWidgetStack() : result_(KwValueRetain(kKwNull)) {
    assignNameFromCString("Popup Widget");
    // Neither it nor its card answers messages, so that opening it runs no script of its own.
    setStackBit(true, kKwStackBitNotRecorded);
    setMessagesEnabled(false);
    // createWidget puts the widget on the current card, so the card has to be there before openAt
    // is called.
    if (KwCard* card = makeCardFromTemplate()) {
        linkCard(card, nullptr);
        setCurrentCard(card);
        card->setMessagesEnabled(false);
    }
}

KwPopupWidgetStack::~KwPopupWidgetStack() {
    KwValueRelease(result_);
}

KwWidget* KwPopupWidgetStack::getWidget() const {
    return KwWidgetFromObject(widget_.getObject());
}

void KwPopupWidgetStack::setResult(KwValueRef result) {
    // The new value is retained first, since it may be the one already held.
    KwValueRef kept = KwValueRetain(result);
    KwValueRelease(result_);
    result_ = kept;
}

bool KwPopupWidgetStack::createWidget(KwNameRef kind, KwArrayRef properties) {
    if (widget_.isValid())
        return true;
    auto* widget = new (std::nothrow) KwWidget;
    if (widget == nullptr)
        return KwErrorThrowOutOfMemory();
    widget->setOwner(getCurrentCard());
    widget->bindKind(kind, nullptr);
    widget->attach(0, false);
    widget_.setObject(widget);
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef value;
    while (properties != nullptr && KwArrayIterate(properties, iterator, key, value))
        if (!KwEngineSetPropertyOfObject(value, KwNameGetString(key), widget, 0))
            return false;
    // KwArrayIterate also stops when it fails, so the iterator has to tell that from a plain end.
    return !KwArrayIterationFailed(iterator);
}

// Asks the widget for its size as a named property. An empty answer means its present rectangle, a
// list of 200 and 80 means 200 by 80, and anything else fails.
bool KwPopupWidgetStack::getPreferredSize(uint16_t& r_width, uint16_t& r_height) {
    KwWidget* widget = getWidget();
    if (widget == nullptr)
        return false;
    KwValueRef size;
    if (!KwEngineGetPropertyOfObject(KwSTR("preferredSize"), widget, 0, size))
        return false;
    bool sized;
    if (IsEmptyValue(size)) {
        r_width = widget->getRect().width;
        r_height = widget->getRect().height;
        sized = true;
    } else {
        sized = KwWidgetParseSizeList(size, r_width, r_height);
    }
    KwValueRelease(size);
    return sized;
}

bool KwPopupWidgetStack::openAt(KwNameRef kind, KwPoint screen, KwArrayRef properties) {
    uint16_t width, height;
    if (!createWidget(kind, properties) || !getPreferredSize(width, height))
        return false;
    if (Kwdispatcher != nullptr)
        Kwdispatcher->setMenuStack(this);
    // The widget fills the window from its corner: at screen point 300,200 with size 120 by 40,
    // the widget lies at 0,0 and the window at 300,200, both 120 by 40.
    getWidget()->setRect(KwRectangleMake(0, 0, width, height));
    getWidget()->layerRedrawAll();
    constexpr int32_t kTakeReference = 1; // the window is exactly the rectangle given
    return openInWindow(KwRectangleMake(screen.x, screen.y, width, height), kKwWindowModePopup, nullptr, 0,
                        kTakeReference);
}

void KwPopupWidgetStack::close() {
    KwStack::close();
    // Input is given up only if it is still this stack's, since a menu or popup opened later may
    // have taken it.
    if (Kwdispatcher != nullptr && Kwdispatcher->getMenuStack() == this)
        Kwdispatcher->clearMenuStack();
}

void KwPopupWidgetStack::drawContent(KwContext& context, KwRectangle dirty) {
    KwGContextRef gcontext;
    if (context.lockGContext(gcontext)) {
        // Clear mode wipes the area to transparent, so that nothing of the last frame shows
        // through the widget's see-through parts. Save and restore keep the mode from reaching the
        // widget's own drawing.
        KwGContextSave(gcontext);
        KwGContextSetBlendMode(gcontext, kKwGBlendModeClear);
        KwGContextAddRectangle(gcontext, dirty.x, dirty.y, dirty.width, dirty.height);
        KwGContextFill(gcontext);
        KwGContextRestore(gcontext);
        context.unlockGContext(gcontext);
    }
    if (KwWidget* widget = getWidget())
        widget->draw(context, dirty, false, false);
}

bool KwPopupWidgetStack::mouseMove(int32_t x, int32_t y) {
    mapPointFromMouseStack(x, y);
    return KwStack::mouseMove(x, y);
}

bool KwPopupWidgetStack::mouseDown(uint16_t which) {
    // The global mouse position is in the mouse stack's coordinates, so copies of it are mapped
    // before the test. A missing widget counts as a press outside. Closing here leaves the result
    // as it is, the null value unless one was set.
    int32_t x = Kwmousex, y = Kwmousey;
    mapPointFromMouseStack(x, y);
    KwWidget* widget = getWidget();
    if (widget == nullptr || !KwRectangleContainsPoint(widget->getRect(), x, y)) {
        close();
        return true;
    }
    return KwStack::mouseDown(which);
}

// --- running popups ---

KwPoint KwWidgetClampPointToShorts(float x, float y) {
    // Conversion drops the fraction toward zero: 12.7 gives 12, -3.7 gives -3, and 40000 stops at
    // 32767. NaN becomes 0, as converting it is undefined.
    auto clamp = [](float value) {
        return std::isnan(value) ? int16_t(0) : int16_t(std::clamp(value, -32768.0f, 32767.0f));
    };
    return KwPoint{clamp(x), clamp(y)};
}

bool KwWidgetParseSizeList(KwValueRef value, uint16_t& r_width, uint16_t& r_height) {
    auto* array = static_cast<KwArrayRef>(value);
    KwValueRef width, height;
    // The list needs exactly two entries, under the indexes 1 and 2: three numbers are refused,
    // and so are two numbers under other keys. A missing entry falls through to the format error
    // below.
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeArray && KwArrayGetCount(array) == 2) {
        KwArrayFetchResult found = KwArrayFetchValueAtIndex(array, 1, width);
        if (found)
            found = KwArrayFetchValueAtIndex(array, 2, height);
        if (found.failed())
            return false; // memory ran out, its error pending
        if (found && KwValueGetTypeCode(width) == kKwValueTypeCodeNumber &&
            KwValueGetTypeCode(height) == kKwValueTypeCodeNumber) {
            r_width = SizeFrom(width);
            r_height = SizeFrom(height);
            return true;
        }
    }
    return KwErrorCreateAndThrow(kKwWidgetSizeFormatErrorTypeInfo, nullptr);
}

namespace {

// A point of the stack's card on the screen; as it is without a stack.
KwPoint ScreenPointThrough(KwObject* stack_object, KwPoint point) {
    auto* stack = KwStackFromObject(stack_object);
    return stack != nullptr ? stack->transformPointToScreen(point) : point;
}

// Opens a popup widget at the screen point and runs it until it closes.
bool RunPopupWidgetAt(KwNameRef kind, KwPoint screen, KwArrayRef properties, KwValueRef& r_result) {
    r_result = nullptr;
    auto* stack = new (std::nothrow) KwPopupWidgetStack;
    // Too little memory for the stack is not reported as an error: r_result stays null, which
    // tells the caller that no popup came up.
    if (stack == nullptr)
        return true;
    // Events handled in the loop may delete the stack, so after it the bare pointer is used only
    // while this handle is valid.
    KwObjectHandle held(stack);
    // A handle: the popup this one nests in may be deleted while this one runs.
    KwObjectHandle previous = std::exchange(Kwcurrentpopup, held);
    stack->setOwner(Kwdispatcher);
    if (Kwdispatcher != nullptr)
        Kwdispatcher->addInternalStack(stack);
    // Kwcurrentpopup names the new stack by now, so widget code that runs during opening is
    // already told that it is in a popup.
    bool opened = stack->openAt(kind, screen, properties);
    if (opened)
        RunWhileOpen(held);
    if (held.isValid()) {
        // Retained before the deletion below, as the stack's destructor releases its own
        // reference. A stack deleted during the loop leaves r_result null.
        if (opened)
            r_result = KwValueRetain(stack->getResult());
        else if (stack->isOpen())
            stack->close();
        DeleteQuietly(stack);
    }
    // Put back before the input is returned, because ReturnInputToCurrentPopup reads it.
    Kwcurrentpopup = std::move(previous);
    ReturnInputToCurrentPopup();
    return opened;
}

} // namespace

bool KwWidgetRunPopupWidget(KwNameRef kind, const KwPoint* at, KwArrayRef properties, KwValueRef& r_result) {
    KwPoint point = at != nullptr ? *at : KwPoint{int16_t(Kwmousex), int16_t(Kwmousey)};
    return RunPopupWidgetAt(kind, ScreenPointThrough(Kwmousestack.getObject(), point), properties,
                            r_result);
}

void KwWidgetPopupInstallServices() {
    Kwinterfaceservices.popupWidget = KwWidgetRunPopupWidget;
}

// --- the exports ---

extern "C" {

KwStringRef KwWidgetExecPopupMenuAtLocation(KwStringRef menu, KwValueRef at) {
    if (!KwWidgetEnsureCurrentWidget())
        return nullptr;
    KwWidget* host = KwWidgetRefGetHost(Kwcurrentwidget);
    auto* button = host != nullptr ? static_cast<KwButton*>(KwTemplateNewControlIn(kKwTemplateButton, host->getOwner()))
                                   : nullptr;
    if (button == nullptr) {
        KwErrorThrowOutOfMemory();
        return nullptr;
    }
    KwWidgetMenuPickCollector collector;
    button->setMenuPickHandler(&collector);
    // No script hears of the button: it is the engine's, for this menu only.
    button->setMessagesEnabled(false);
    button->setStyleValue(kKwButtonStyleMenu);
    button->menu_mode_ = kKwButtonMenuModePopup;
    button->assignMenuText(menu);
    button->attach(0, true);
    KwObjectHandle held(button);
    KwPoint point;
    if (at != nullptr)
        point = CardPointOf(at);
    {
        KwExecContext ctxt(host, nullptr, nullptr);
        KwInterfaceExecPopupButton(ctxt, button, at != nullptr ? &point : nullptr);
    }
    RunWhileOpen(KwObjectHandle(button->menu_stack_.getObject()));
    if (held.isValid()) {
        // The collector ends with this call, while the button's deletion may only be scheduled, so
        // the button must let go of it first.
        button->setMenuPickHandler(nullptr);
        button->setVisible(false);
        DeleteQuietly(button);
    }
    ReturnInputToCurrentPopup();
    // The caller gets the collector's reference, or null when nothing was picked.
    return collector.takePick();
}

KwValueRef KwWidgetExecPopupAtLocation(KwStringRef kind, KwValueRef at) {
    return KwWidgetExecPopupAtLocationWithProperties(kind, at, kKwEmptyArray);
}

KwValueRef KwWidgetExecPopupAtLocationWithProperties(KwStringRef kind, KwValueRef at, KwArrayRef properties) {
    KwNameRef name;
    if (!KwWidgetEnsureCurrentWidget() || !KwNameCreate(kind, name))
        return nullptr;
    // The point is on the host's card, wherever the mouse is (a key or a timer may open it).
    KwWidget* host = KwWidgetRefGetHost(Kwcurrentwidget);
    KwPoint screen = ScreenPointThrough(host != nullptr ? host->getStackObject() : nullptr,
                                        CardPointOf(at));
    KwValueRef result;
    bool opened = RunPopupWidgetAt(name, screen, properties, result);
    KwValueRelease(name);
    if (!opened)
        return nullptr;
    // A null pointer is kept for failure, so a popup that left no result answers with the null
    // value.
    return result != nullptr ? result : KwValueRetain(kKwNull);
}

void KwWidgetEvalIsPopup(bool& r_is_popup) {
    if (!KwWidgetEnsureCurrentWidget())
        return;
    KwPopupWidgetStack* current = PopupOf(Kwcurrentpopup);
    // Only the innermost popup counts: while one is open inside another, the outer one's widget is
    // told false.
    r_is_popup = current != nullptr && current->getWidget() != nullptr &&
                 current->getWidget() == KwWidgetRefGetHost(Kwcurrentwidget);
}

void KwWidgetExecClosePopup() {
    KwWidgetExecClosePopupWithResult(kKwNull);
}

void KwWidgetExecClosePopupWithResult(KwValueRef result) {
    // Preset because KwWidgetEvalIsPopup stores nothing when no widget is current; then nothing is
    // closed.
    bool is_popup = false;
    KwWidgetEvalIsPopup(is_popup);
    if (!is_popup)
        return;
    KwPopupWidgetStack* current = PopupOf(Kwcurrentpopup);
    // The result goes in before the close, which lets the loop in RunPopupWidgetAt end. That
    // function still reads the result and deletes the stack itself, so the stack must not be
    // deleted here.
    current->setResult(result != nullptr ? result : kKwNull);
    current->close();
}
}
