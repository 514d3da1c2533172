// The display connection's answers to the layers below the shell: forwarders to Kwscreen.
#include "app/display-services.h"

#include "app/display-base.h"
#include "app/event-queue.h"
#include "app/interface-global-properties.h"
#include "app/simulated-input.h"
#include "base/display-services.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/object.h"
#include "stacks/stack.h"

// The interface functions' reads: the connection's answers, and the event state it keeps.
// The stack's window while it shows; null for any other object.
static KwWindowRef WindowOf(KwStackBase* stack) {
    // The type is tested before the downcast because only a kKwObjectTypeStack object is treated
    // as a KwStack. A null stack stops at the first test, so callers may pass null and need to
    // check only the window they get back.
    return stack != nullptr && stack->getType() == kKwObjectTypeStack
               ? static_cast<KwStack*>(stack)->getWindow()
               : nullptr;
}

// None of the lambdas captures anything, so Kwscreen is read at each call and not when the slot is
// filled. The slots can therefore be installed before a connection exists, and they follow
// Kwscreen if it is set or cleared later.
static void installQueries() {
    Kwdisplayservices.queryModifiers = []() -> uint16_t {
        return Kwscreen != nullptr ? Kwscreen->queryModifiers() : 0;
    };
    // Answers from the stored Kwmodifierstate, so it needs no connection and can differ from
    // queryModifiers, which asks Kwscreen at the moment of the call.
    Kwdisplayservices.eventModifiers = []() -> uint16_t { return Kwmodifierstate; };
    Kwdisplayservices.mouseButtonState = []() -> uint16_t { return Kwbuttonstate; };
    Kwdisplayservices.snapshot = [](KwRectangle rect, uintptr_t window, KwNameRef display,
                                    const KwPoint* size) -> KwImageBitmap* {
        return Kwscreen != nullptr ? Kwscreen->snapshot(rect, window, display, size) : nullptr;
    };
    Kwdisplayservices.getKeysDown = [](KwStringRef& r_list) {
        if (Kwscreen != nullptr)
            return Kwscreen->getKeysDown(r_list);
        // No connection counts as no keys down, which is a success. The shared empty string is
        // retained first so that the caller holds a reference it can release, whichever string it
        // was given.
        r_list = KwValueRetain(kKwEmptyString);
        return true;
    };
    Kwdisplayservices.queryMouse = [](int16_t& r_x, int16_t& r_y) {
        // Both outputs are zeroed before the test, so a caller reads 0,0 and not leftover values
        // when there is no connection to ask.
        r_x = r_y = 0;
        if (Kwscreen != nullptr)
            Kwscreen->callQueryMouse(r_x, r_y);
    };
    Kwdisplayservices.setMousePosition = [](int32_t x, int32_t y) {
        // Changes only the recorded position. Kwscreen is not called, so this slot does not itself
        // move the pointer on the screen.
        Kwmousex = x;
        Kwmousey = y;
    };
    Kwdisplayservices.getClickLocation = [](int32_t& r_x, int32_t& r_y) {
        r_x = Kwclickx;
        r_y = Kwclicky;
    };
    Kwdisplayservices.isTripleClick = []() { return Kwtripleclick; };
    Kwdisplayservices.getMouseClick = [](uint32_t button, bool& r_aborted) {
        // Cleared before Kwscreen is tested, so that a false answer for want of a connection is
        // not mistaken for an aborted wait.
        r_aborted = false;
        return Kwscreen != nullptr && Kwscreen->waitForClick(button, r_aborted);
    };
    Kwdisplayservices.getScreenDepth = []() -> uint16_t {
        return Kwscreen != nullptr ? Kwscreen->getDepth() : 0;
    };
    Kwdisplayservices.getVisualClass = []() -> uint16_t {
        return Kwscreen != nullptr ? Kwscreen->getVisualClass() : 0;
    };
    Kwdisplayservices.getDisplayName = []() -> KwNameRef {
        // No reference is added to kKwEmptyName, unlike the empty strings handed out through r_
        // parameters. A caller that released this result would drop a reference it was never
        // given.
        return Kwscreen != nullptr ? Kwscreen->getDisplayName() : kKwEmptyName;
    };
    Kwdisplayservices.getVendorName = []() -> KwNameRef {
        return Kwscreen != nullptr ? Kwscreen->getVendorName() : kKwEmptyName;
    };
    Kwdisplayservices.getFirstScreenRect = [](bool working, bool effective, KwRectangle& r_rect) {
        const KwDisplayInfo* displays = nullptr;
        // A count of 0 has to be caught here because entry 0 is read next. On a false return
        // r_rect is left as the caller had it.
        if (Kwscreen == nullptr || Kwscreen->getDisplays(effective, displays) == 0)
            return false;
        r_rect = working ? displays[0].work_area : displays[0].screen;
        return true;
    };
    Kwdisplayservices.flushEvents = [](uint32_t type) {
        if (Kwscreen != nullptr)
            Kwscreen->flushEvents(type);
    };
    // KwDisplayBase::wait raises the count on entry and lowers it on exit, so a wait started by a
    // handler inside another wait reads one higher than the outer one.
    Kwdisplayservices.getWaitDepth = []() -> uint32_t { return Kwwaitdepth; };
}

// Installing only assigns slots and asks nothing of Kwscreen, so repeating the call writes the
// same forwarders again. Without a connection the forwarded commands do nothing and most queries
// give false, zero or empty; the wait slot is the exception to watch.
void KwDisplayInstallServices() {
    Kwdisplayservices.click = KwSimulateClick;
    Kwdisplayservices.drag = KwSimulateDrag;
    Kwdisplayservices.type = KwSimulateTyping;
    Kwdisplayservices.abortKeyPressed = [] {
        return Kwscreen != nullptr && Kwscreen->abortKeyPressed();
    };
    Kwdisplayservices.beep = [] {
        // The result says whether there was a connection to beep on, not whether a sound was
        // heard.
        if (Kwscreen == nullptr)
            return false;
        Kwscreen->beep();
        return true;
    };
    Kwdisplayservices.waitFor = KwWaitFor;
    Kwdisplayservices.wait = [](double duration, bool dispatch, bool any_event) {
        // True means stop: KwDisplayBase::wait returns it when the engine is quitting or the wait
        // was aborted. Answering true without a connection makes a caller that loops on waits
        // leave its loop, where false would let it spin without ever sleeping.
        return Kwscreen == nullptr || Kwscreen->wait(duration, dispatch, any_event);
    };
    Kwdisplayservices.willSendMessage = [](KwStackBase* stack) {
        if (Kwscreen != nullptr)
            Kwscreen->willSendMessage(stack);
    };
    Kwdisplayservices.flushStackWindow = [](KwStackBase* stack) {
        if (Kwscreen != nullptr)
            Kwscreen->flushStackWindow(stack);
    };
    Kwdisplayservices.addMessage = [](KwObject* object, KwNameRef name, KwStringRef first,
                                      KwStringRef second) {
        // Without a connection the message is dropped silently, since the slot has no result to
        // report it with. The other add and delay slots behave the same way.
        if (Kwscreen != nullptr)
            Kwscreen->addMessage(object, name, first, second);
    };
    Kwdisplayservices.addMessageWithValues = [](KwObject* object, KwNameRef name,
                                                const KwValueRef* values, uint32_t count) {
        if (Kwscreen != nullptr)
            Kwscreen->addMessageWithValues(object, name, values, count);
    };
    Kwdisplayservices.delayMessage = [](KwObject* object, KwNameRef name, double milliseconds) {
        // The delay is passed on in milliseconds, unlike the duration of the wait slot, which
        // KwDisplayBase::wait adds directly to the clock's time.
        if (Kwscreen != nullptr)
            Kwscreen->delayMessage(object, name, milliseconds);
    };
    Kwdisplayservices.delayMessageWithValue = [](KwObject* object, KwValueRef value,
                                                 KwNameRef name, double milliseconds) {
        if (Kwscreen != nullptr)
            Kwscreen->delayMessageWithValue(object, value, name, milliseconds);
    };
    Kwdisplayservices.cancelMessage = [](KwObject* object, KwNameRef name, KwValueRef value) {
        if (Kwscreen != nullptr)
            Kwscreen->cancelMessage(object, name, value);
    };
    Kwdisplayservices.cancelMessageById = [](uint32_t id) {
        if (Kwscreen != nullptr)
            Kwscreen->cancelMessageById(id);
    };
    Kwdisplayservices.queuePostedMessage = [](KwObject* object, KwNameRef name, double due,
                                              KwParameter* parameters) {
        // When there is no connection the parameters are neither queued nor deleted here, so after
        // that false the list still belongs to the caller.
        return Kwscreen != nullptr && Kwscreen->queuePostedMessage(object, name, due, parameters);
    };
    Kwdisplayservices.listPendingMessages = [](KwExecContext& ctxt, KwStringRef& r_text) {
        if (Kwscreen != nullptr)
            return Kwscreen->listPendingMessages(ctxt, r_text);
        r_text = KwValueRetain(kKwEmptyString);
        return true;
    };
    Kwdisplayservices.addMove = [](KwObject* object, const KwPoint* points, uint16_t count,
                                   double& x_duration, bool quiet) {
        // x_duration goes in and out by reference; with no connection it keeps the value the
        // caller passed.
        if (Kwscreen != nullptr)
            Kwscreen->addMove(object, points, count, x_duration, quiet);
    };
    Kwdisplayservices.stopMove = [](KwObject* object, bool finish) {
        if (Kwscreen != nullptr)
            Kwscreen->stopMove(object, finish);
    };
    Kwdisplayservices.isMoving = [](const KwObject* object) {
        return Kwscreen != nullptr && Kwscreen->isMoving(object);
    };
    Kwdisplayservices.listMovingControls = [](KwStringRef& r_text) {
        if (Kwscreen != nullptr)
            return Kwscreen->listMovingControls(r_text);
        r_text = KwValueRetain(kKwEmptyString);
        return true;
    };
    Kwdisplayservices.resetCursors = [] {
        if (Kwscreen != nullptr)
            Kwscreen->resetCursors();
    };
    Kwdisplayservices.createCursor = [](KwImageBitmap* bitmap, KwPoint hot_spot) {
        return Kwscreen != nullptr ? Kwscreen->createCursor(bitmap, hot_spot, 0) : nullptr;
    };
    Kwdisplayservices.setGlobalCursor = [](uint32_t which, KwCursorRef cursor) {
        if (Kwscreen != nullptr)
            Kwscreen->setGlobalCursor(which, cursor);
    };
    Kwdisplayservices.setStandardCursor = [](uint32_t number, KwCursorRef cursor) {
        if (Kwscreen != nullptr)
            Kwscreen->setStandardCursor(number, cursor);
    };
    Kwdisplayservices.showCursor = [](KwStackBase* stack, uint32_t cursor) {
        KwWindowRef window = WindowOf(stack);
        // A stack whose window is not showing has nowhere to show a cursor, so the call ends
        // before the cursor number is looked up.
        if (Kwscreen == nullptr || window == nullptr)
            return;
        Kwscreen->showCursor(window, Kwscreen->cursorForNumber(cursor));
    };
    Kwdisplayservices.grabPointer = [](KwStackBase* stack) {
        KwWindowRef window = WindowOf(stack);
        if (Kwscreen != nullptr && window != nullptr)
            Kwscreen->grabPointer(window);
    };
    Kwdisplayservices.holdPointer = [](KwStackBase* stack) {
        KwWindowRef window = WindowOf(stack);
        if (Kwscreen != nullptr && window != nullptr)
            Kwscreen->holdPointer(window);
    };
    // Takes no stack, in contrast to grabPointer and holdPointer, so the pointer can still be
    // released after the stack's window has gone.
    Kwdisplayservices.releasePointer = [] {
        if (Kwscreen != nullptr)
            Kwscreen->ungrabPointer();
    };
    Kwdisplayservices.getLockMoves = [] { return Kwscreen != nullptr && Kwscreen->getLockMoves(); };
    Kwdisplayservices.setLockMoves = [](bool locked) {
        if (Kwscreen != nullptr)
            Kwscreen->setLockMoves(locked);
    };
    Kwdisplayservices.updateMenubar = [] {
        if (Kwscreen != nullptr)
            Kwscreen->updateMenubar();
    };
    Kwdisplayservices.loadFontFile = [](KwStringRef path, bool globally, void*& r_handle) {
        // r_handle is written only by Kwscreen, so it holds nothing new when the slot fails for
        // want of a connection. The handle is what unloadFontFile later expects back.
        return Kwscreen != nullptr && Kwscreen->loadFontFile(path, globally, r_handle);
    };
    Kwdisplayservices.unloadFontFile = [](KwStringRef path, bool globally, void* handle) {
        return Kwscreen != nullptr && Kwscreen->unloadFontFile(path, globally, handle);
    };
    Kwdisplayservices.getStandardColors = [](KwStandardColors& r_colors) {
        // The colours are filled in on both paths, so callers need no test of their own before
        // using them.
        if (Kwscreen == nullptr) {
            r_colors = kKwDefaultStandardColors;
            return;
        }
        // The values are matched to the members of KwStandardColors by position, so a change to
        // the order of that struct must be repeated here.
        r_colors = {Kwscreen->getBlack(), Kwscreen->getWhite(), Kwscreen->getGray(),
                    Kwscreen->getBackground()};
    };
    Kwdisplayservices.getHiliteColor = []() { return Kwhilitecolor; };
    Kwdisplayservices.getAccentColor = []() { return Kwaccentcolor; };
    Kwdisplayservices.activateTextInput = [](bool active) {
        if (Kwscreen != nullptr)
            Kwscreen->activateTextInput(active);
    };
    installQueries();
}
