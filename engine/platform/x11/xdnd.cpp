// The drag protocol of X: drops on stack windows, and the engine's drags to any window.
#include "platform/x11/xdnd.h"

#include "app/dispatcher.h"
#include "app/event-queue.h"
#include "base/clipboard.h"
#include "base/value-helpers.h"
#include "objects/interface-state.h"
#include "objects/object.h"
#include "platform/drag-actions.h"
#include "platform/x11/drag-image-window.h"
#include "platform/x11/x11-clipboard.h"
#include "stacks/stack.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <chrono>
#include <climits>
#include <functional>
#include <poll.h>

namespace {
// How long a target may take to answer the last position and the drop before the drag ends
// without them (seconds).
constexpr double kDropTimeout = 5.0;

// The drag board's raw clipboard seen as the X11 one; null when there is no drag board or its raw
// clipboard is of another class, so callers test the result before use.
KwX11Clipboard* DragClipboard() {
    return Kwdragboard != nullptr ? dynamic_cast<KwX11Clipboard*>(Kwdragboard->getRawClipboard())
                                  : nullptr;
}

// Reads a whole property of type ATOM. A property that is absent, of another type or not in 32-bit
// format gives an empty list. Xlib hands 32-bit items over as an array of C longs, even where a
// long has 64 bits, hence the cast and the element type.
std::vector<long> AtomList(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> atoms;
    if (XGetWindowProperty(display, window, property, 0, LONG_MAX / 4, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32)
        atoms.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    // Xlib allocates the buffer, and may do so even for a property with no items, so it is freed
    // whether or not its contents were taken.
    if (data != nullptr)
        XFree(data);
    return atoms;
}

// Expects a single action: a value that is not exactly one of the three, such as none or a
// combination, gives None, which the messages carry as "no action".
Atom ActionAtom(KwX11Display& display, uint32_t action) {
    switch (action) {
    case kKwDragActionMove:
        return display.getAtom("XdndActionMove");
    case kKwDragActionCopy:
        return display.getAtom("XdndActionCopy");
    case kKwDragActionLink:
        return display.getAtom("XdndActionLink");
    default:
        return None;
    }
}

// The inverse of ActionAtom, found by trying the three actions. None and the atoms of actions the
// engine does not know both give kKwDragActionNone.
uint32_t ActionOf(KwX11Display& display, Atom atom) {
    for (uint32_t action : {kKwDragActionMove, kKwDragActionCopy, kKwDragActionLink})
        if (atom != None && atom == ActionAtom(display, action))
            return action;
    return kKwDragActionNone;
}

// The five longs are the whole payload of a protocol message. With an empty event mask the server
// delivers the event to the client that created the window, whatever events that client selected.
// The flush sends it at once instead of leaving it in Xlib's output buffer until some later call.
void SendMessage(KwX11Display& display, Window to, const char* type, const long (&data)[5]) {
    XClientMessageEvent message{};
    message.type = ClientMessage;
    message.display = display.getXDisplay();
    message.window = to;
    message.message_type = display.getAtom(type);
    message.format = 32;
    for (int i = 0; i < 5; i++)
        message.data.l[i] = data[i];
    XSendEvent(display.getXDisplay(), to, False, NoEventMask, reinterpret_cast<XEvent*>(&message));
    XFlush(display.getXDisplay());
}

// The engine's modifier state is the keyboard's while a drag event runs, and comes back after.
class ModifiersOfTheKeyboard {
  public:
    explicit ModifiersOfTheKeyboard(KwX11Display& display) : saved_(Kwmodifierstate) {
        Kwmodifierstate = display.queryModifiers();
    }
    ~ModifiersOfTheKeyboard() { Kwmodifierstate = saved_; }
    // Copying is barred because a second copy would write the saved state back a second time, at
    // the end of its own life.
    ModifiersOfTheKeyboard(const ModifiersOfTheKeyboard&) = delete;
    ModifiersOfTheKeyboard& operator=(const ModifiersOfTheKeyboard&) = delete;

  private:
    uint16_t saved_;
};

// The drag over a stack window now; one at a time, as there is one pointer.
struct IncomingDrag {
    // The source window and the stack window it entered; both None when no drag is under way,
    // which makes later messages fail the match in KwXdndHandleClientMessage.
    Window source = None;
    Window target = None;
    // A handle and not a pointer, so that each message can be checked against the stack it is now
    // handled for.
    KwObjectHandle stack;
    // The actions as combined bits, rebuilt by each position. The drop message brings neither
    // actions nor a point, so Drop relies on this and on point as the last position left them.
    uint32_t source_allowed = 0;
    KwPoint point = {0, 0};
};
IncomingDrag s_incoming;

void Enter(KwX11Display& display, Window window, KwStack* stack, const XClientMessageEvent& event) {
    Display* x = display.getXDisplay();
    // Starting from a blank state keeps the point and actions of an earlier drag from leaking into
    // this one before its first position arrives.
    s_incoming = {};
    s_incoming.source = Window(event.data.l[0]);
    s_incoming.target = window;
    s_incoming.stack = KwObjectHandle(stack);
    // A drag of the engine's own carries the drag board's data already.
    if (display.getWindowHandler(s_incoming.source) == nullptr) {
        std::vector<long> types;
        // Bit 0 of the second long says that the source has more than three types; the full list
        // is then in a property on its window. Otherwise the types are in longs 2 to 4, with None
        // in the unused places.
        if ((event.data.l[1] & 1) != 0)
            types = AtomList(x, s_incoming.source, display.getAtom("XdndTypeList"));
        else
            for (int i = 2; i < 5; i++)
                if (event.data.l[i] != None)
                    types.push_back(event.data.l[i]);
        std::vector<std::string> names;
        for (long type : types)
            if (char* name = XGetAtomName(x, Atom(type))) {
                // The name is copied into the vector before Xlib's own string is freed.
                names.push_back(name);
                XFree(name);
            }
        if (KwX11Clipboard* board = DragClipboard())
            board->adoptExternal(names, CurrentTime);
    }
    ModifiersOfTheKeyboard modifiers(display);
    if (Kwdispatcher != nullptr)
        Kwdispatcher->wmdragenter(stack);
}

// The point in the window's logical coordinates, and the actions the source offers: the one it
// asks for and those of its list.
void TakePosition(KwX11Display& display, const XClientMessageEvent& event) {
    Display* x = display.getXDisplay();
    int window_x = 0, window_y = 0;
    Window child = None;
    // The source packs the root coordinates into one long, x in the high 16 bits and y in the low
    // ones: 19661000 is 300 * 65536 + 200, so x is 300 and y is 200. The server then converts them
    // from the root window to the target window.
    XTranslateCoordinates(x, display.getXRootWindow(), s_incoming.target,
                          int(event.data.l[2] >> 16) & 0xFFFF, int(event.data.l[2] & 0xFFFF),
                          &window_x, &window_y, &child);
    s_incoming.point = display.screenToLogicalPoint(KwPoint{int16_t(window_x), int16_t(window_y)});
    s_incoming.source_allowed = ActionOf(display, Atom(event.data.l[4]));
    for (long action : AtomList(x, s_incoming.source, display.getAtom("XdndActionList")))
        s_incoming.source_allowed |= ActionOf(display, Atom(action));
}

void Position(KwX11Display& display, KwStack* stack, const XClientMessageEvent& event) {
    TakePosition(display, event);
    uint32_t chosen = kKwDragActionNone;
    {
        // The inner scope puts the engine's modifier state back as soon as the dispatcher returns,
        // before the answer is worked out and sent.
        ModifiersOfTheKeyboard modifiers(display);
        if (Kwdispatcher != nullptr)
            chosen = Kwdispatcher->wmdragmove(stack, s_incoming.point);
    }
    // The dispatcher's choice is weighed against what the source offers. In the status below, bit
    // 0 says the drop would be taken and bit 1 asks for further positions, so the flags are 3 with
    // an action and 2 without one; the empty rectangle goes with the latter request.
    uint32_t answered = KwDragActionAnswered(chosen, s_incoming.source_allowed);
    // Every move is to be told again: the answer changes with the control under the pointer.
    SendMessage(display, s_incoming.source, "XdndStatus",
                {long(s_incoming.target), (answered != kKwDragActionNone ? 1 : 0) | 2, 0, 0,
                 long(ActionAtom(display, answered))});
}

void Drop(KwX11Display& display, KwStack* stack, const XClientMessageEvent& event) {
    // Enter adopted the data with CurrentTime; the drop message carries the source's own
    // timestamp. It is set before the dispatcher runs, so that data read during the drop events is
    // asked for with that time.
    if (KwX11Clipboard* board = DragClipboard())
        board->setExternalTime(Time(event.data.l[2]));
    uint32_t chosen = kKwDragActionNone;
    {
        ModifiersOfTheKeyboard modifiers(display);
        if (Kwdispatcher != nullptr) {
            // The drop is preceded by one more move at the last known point, under the modifiers
            // held now. Its result is ignored: the action comes from wmdragdrop.
            Kwdispatcher->wmdragmove(stack, s_incoming.point);
            chosen = Kwdispatcher->wmdragdrop(stack);
        }
    }
    uint32_t answered = KwDragActionAnswered(chosen, s_incoming.source_allowed);
    SendMessage(display, s_incoming.source, "XdndFinished",
                {long(s_incoming.target), answered != kKwDragActionNone ? 1 : 0,
                 long(ActionAtom(display, answered)), 0, 0});
    // Cleared last, because the answer above still needs the source and target. From here a stray
    // position or leave from the same source no longer matches.
    s_incoming = {};
}

void Leave(KwStack* stack) {
    if (Kwdispatcher != nullptr)
        Kwdispatcher->wmdragleave(stack);
    s_incoming = {};
}
} // namespace

void KwXdndMarkAware(KwX11Display& display, Window window) {
    // A long, since Xlib reads 32-bit property data as an array of longs. The property's type is
    // ATOM although the value is a plain version number; AtomList reads it back the same way on
    // other windows.
    long version = kKwXdndVersion;
    XChangeProperty(display.getXDisplay(), window, display.getAtom("XdndAware"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&version), 1);
}

bool KwXdndHandleClientMessage(KwX11Display& display, Window window, KwStack* stack,
                               const XClientMessageEvent& event) {
    Atom type = event.message_type;
    if (type == display.getAtom("XdndEnter")) {
        // An enter without a stack starts no drag, yet still counts as handled.
        if (stack != nullptr)
            Enter(display, window, stack, event);
        return true;
    }
    // Position, drop and leave belong to the current drag only when window, source and stack all
    // match what Enter recorded. Other positions and leaves are swallowed unanswered, while an
    // unmatched drop is refused so that its source need not wait for an answer.
    bool ours = s_incoming.target == window && Window(event.data.l[0]) == s_incoming.source &&
                stack != nullptr && s_incoming.stack.refersTo(stack);
    if (type == display.getAtom("XdndPosition")) {
        if (ours)
            Position(display, stack, event);
    } else if (type == display.getAtom("XdndDrop")) {
        if (ours)
            Drop(display, stack, event);
        else // a drop nothing was entered for: the source is told it was refused
            SendMessage(display, Window(event.data.l[0]), "XdndFinished", {long(window), 0, 0, 0, 0});
    } else if (type == display.getAtom("XdndLeave")) {
        if (ours)
            Leave(stack);
    } else {
        return false;
    }
    return true;
}

// --- the engine's drags ---

namespace {
// The window under the root point that takes drops, and the version it speaks; None outside
// every such window.
Window AwareWindowAt(KwX11Display& display, int root_x, int root_y, long& r_version) {
    // Walks from the root towards the innermost window, each step asking which child of the
    // current window holds the point. The first window with XdndAware wins, so a window manager's
    // frame without the property is passed through to the client window inside it.
    Display* x = display.getXDisplay();
    Window root = display.getXRootWindow(), window = root, child = None;
    int local_x = 0, local_y = 0;
    while (XTranslateCoordinates(x, root, window, root_x, root_y, &local_x, &local_y, &child) &&
           child != None) {
        window = child;
        std::vector<long> aware = AtomList(x, window, display.getAtom("XdndAware"));
        if (!aware.empty()) {
            // Both sides speak the lower version: a target of version 4 gives 4, one of version 6
            // gives 5. The result is left untouched when no window is found.
            r_version = std::min(aware[0], kKwXdndVersion);
            return window;
        }
    }
    return None;
}

// Seconds on the steady clock, which changes to the system time do not move, so the drop deadline
// holds.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One drag of the engine's: the pointer's moves told to the window under it that takes drops,
// the drop made once that window has answered the last of them.
class OutgoingDrag {
  public:
    // The image, when there is one, follows the pointer.
    OutgoingDrag(KwX11Display& display, Window source, std::vector<long> types,
                 uint32_t allowed_actions, KwX11DragImageWindow* image)
        : display_(display), source_(source), types_(std::move(types)),
          allowed_actions_(allowed_actions), image_(image) {}

    // The engine action the drop took, none when it ended without one; the events that are
    // no part of the drag go to route (the engine's own windows as targets among them).
    uint32_t run(const std::function<void(XEvent&)>& route) {
        Display* x = display_.getXDisplay();
        // The display is looked at again on each pass, since a routed event may have closed it.
        while (!finished_ && display_.getXDisplay() != nullptr) {
            // One deadline, set at the release, covers both the last status and the finish. A
            // target that already has the drop gets no leave, and the drag then reports no action.
            if (released_ && Now() > deadline_) {
                if (!dropped_)
                    leave();
                break; // the target never answered the last position or the drop
            }
            // The wait is cut into 20 ms slices so that the deadline is tested even when no event
            // arrives.
            if (XPending(x) == 0) {
                pollfd entry{ConnectionNumber(x), POLLIN, 0};
                ::poll(&entry, 1, 20);
                continue;
            }
            XEvent event;
            XNextEvent(x, &event);
            if (!take(event))
                route(event);
        }
        // A finish alone is not enough: the drop must have been sent and accepted. A cancelled
        // drag ends with finished_ set but dropped_ clear, and so gives none.
        return finished_ && dropped_ && accepted_ ? ActionOf(display_, answered_)
                                                  : kKwDragActionNone;
    }

  private:
    // Replies come to the source window and name the target in their first long. Checking it
    // discards late answers from a window the pointer has already left.
    bool isMessage(const XEvent& event, const char* type) {
        return event.type == ClientMessage && event.xclient.window == source_ &&
               event.xclient.message_type == display_.getAtom(type) &&
               Window(event.xclient.data.l[0]) == target_;
    }

    // Returns true when the event belonged to the drag. Motion, button releases and Escape count
    // only until the first release; after that they are routed like other events.
    bool take(XEvent& event) {
        if (event.type == MotionNotify && !released_) {
            move(event.xmotion);
        } else if (event.type == ButtonRelease && !released_) {
            released_ = true;
            release_time_ = event.xbutton.time;
            deadline_ = Now() + kDropTimeout;
            // With a position still unanswered the drop waits, and the XdndStatus branch below
            // makes it. If a newer position is pending too, that one is sent first and its answer
            // is awaited.
            if (!awaiting_status_)
                dropOrLeave();
        } else if (event.type == KeyPress && !released_ &&
                   XLookupKeysym(&event.xkey, 0) == XK_Escape) {
            leave();
            finished_ = true;
        } else if (isMessage(event, "XdndStatus")) {
            accepted_ = (event.xclient.data.l[1] & 1) != 0;
            answered_ = accepted_ ? Atom(event.xclient.data.l[4]) : None;
            awaiting_status_ = false;
            // The target's answer to the last position decides the drop.
            if (position_pending_ && !dropped_)
                sendPosition();
            else if (released_ && !dropped_)
                dropOrLeave();
        } else if (isMessage(event, "XdndFinished")) {
            finished_ = true;
            // Before version 5 the finish message has no result flag or action, so the drop counts
            // as accepted and the action of the last status stands.
            accepted_ = (event.xclient.data.l[1] & 1) != 0 || version_ < 5;
            if (version_ >= 5)
                answered_ = accepted_ ? Atom(event.xclient.data.l[2]) : None;
        } else {
            return false;
        }
        return true;
    }

    void move(const XMotionEvent& motion) {
        root_x_ = motion.x_root;
        root_y_ = motion.y_root;
        last_time_ = motion.time;
        if (image_ != nullptr)
            image_->follow(root_x_, root_y_);
        long version = kKwXdndVersion;
        Window under = AwareWindowAt(display_, root_x_, root_y_, version);
        // Crossing into another window sends leave to the old one before enter to the new one, and
        // the new one's first position follows.
        if (under != target_) {
            leave();
            target_ = under;
            version_ = version;
            if (target_ != None)
                SendMessage(display_, target_, "XdndEnter",
                            {long(source_), (version_ << 24) | (types_.size() > 3 ? 1 : 0),
                             typeAt(0), typeAt(1), typeAt(2)});
            // An answer owed by the old window will no longer match, so waiting for it would hold
            // back the new window's first position.
            awaiting_status_ = false;
        }
        if (target_ == None)
            return;
        // One position at a time: the next waits for the target's answer.
        if (awaiting_status_)
            position_pending_ = true;
        else
            sendPosition();
    }

    long typeAt(size_t index) const { return index < types_.size() ? types_[index] : 0; }

    void sendPosition() {
        // The proposal is made anew for each position from the keys held at that moment, so
        // pressing a modifier shows its effect with the next position sent.
        uint32_t proposed = KwDragActionProposed(allowed_actions_, display_.queryModifiers());
        SendMessage(display_, target_, "XdndPosition",
                    {long(source_), 0, long((root_x_ << 16) | (root_y_ & 0xFFFF)),
                     long(last_time_), long(ActionAtom(display_, proposed))});
        awaiting_status_ = true;
        position_pending_ = false;
    }

    // Also called with no target, when it sends nothing. Clearing accepted_ keeps one window's
    // consent from counting for the next.
    void leave() {
        if (target_ != None)
            SendMessage(display_, target_, "XdndLeave", {long(source_), 0, 0, 0, 0});
        target_ = None;
        accepted_ = false;
        answered_ = None;
    }

    // Sends the drop only to a target whose latest status accepted. The drag then stays open until
    // XdndFinished or the deadline; without consent it ends here.
    void dropOrLeave() {
        if (target_ != None && accepted_) {
            SendMessage(display_, target_, "XdndDrop",
                        {long(source_), 0, long(release_time_), 0, 0});
            dropped_ = true;
        } else {
            leave();
            finished_ = true;
        }
    }

    KwX11Display& display_;
    Window source_;
    std::vector<long> types_;
    uint32_t allowed_actions_;
    // Not owned and may be null; dragAndDrop keeps the window alive for as long as run lasts.
    KwX11DragImageWindow* image_;
    Window target_ = None;
    long version_ = kKwXdndVersion;
    // awaiting_status_ means a position is out unanswered; position_pending_ means the pointer has
    // moved since. Only the newest coordinates are kept, so a slow target skips the points in
    // between.
    bool awaiting_status_ = false, position_pending_ = false, accepted_ = false;
    bool released_ = false, dropped_ = false, finished_ = false;
    Atom answered_ = None;
    int root_x_ = 0, root_y_ = 0;
    Time last_time_ = CurrentTime, release_time_ = CurrentTime;
    // Meaningful only once released_ is set.
    double deadline_ = 0;
};
} // namespace

// Blocks until the drag is over, running its own event loop and passing unrelated events to
// routeEvent. Once offerItem succeeds, the path to the end must reach withdrawItem.
uint32_t KwX11Display::dragAndDrop(KwStack*, uint32_t allowed_actions, KwObject* image,
                                   const KwPoint* image_offset) {
    KwX11Clipboard* board = DragClipboard();
    if (display_ == nullptr || board == nullptr || !board->offerItem())
        return kKwDragActionNone;
    // The selection's window acts as the drag's source: it holds the two lists, takes the grabs
    // and receives the targets' replies.
    Window source = board->getSelection().getWindow();
    // The targets the data offers, and the actions allowed, for targets to read.
    std::vector<long> types;
    KwRawClipboardItem* item = board->getItemAtIndex(0);
    for (uint32_t i = 0; i < item->getCount(); i++) {
        std::string name;
        if (KwStringToUTF8Text(item->fetchNameAt(i), name))
            for (const std::string& target : KwSelectionTargetsOfName(name))
                types.push_back(long(getAtom(target.c_str())));
    }
    // Written before the drag starts, so a target can read the list as soon as it is entered, and
    // before the vector is moved into the drag.
    XChangeProperty(display_, source, getAtom("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(types.data()), int(types.size()));
    std::vector<long> actions;
    for (uint32_t action : {kKwDragActionMove, kKwDragActionCopy, kKwDragActionLink})
        if ((allowed_actions & action) != 0)
            actions.push_back(long(ActionAtom(*this, action)));
    XChangeProperty(display_, source, getAtom("XdndActionList"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(actions.data()), int(actions.size()));
    // The grab brings motion and the release to the source window even while the pointer is over
    // other programs. The keyboard grab does the same for Escape.
    XGrabPointer(display_, source, False, ButtonReleaseMask | PointerMotionMask | ButtonMotionMask,
                 GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    XGrabKeyboard(display_, source, False, GrabModeAsync, GrabModeAsync, CurrentTime);

    // Shown until the drop or the cancel, whichever ends the drag.
    std::unique_ptr<KwX11DragImageWindow> shown_image =
        KwX11DragImageWindow::create(*this, image, image_offset != nullptr ? *image_offset
                                                                          : KwPoint{0, 0});
    OutgoingDrag drag(*this, source, std::move(types), allowed_actions, shown_image.get());
    uint32_t action = drag.run([this](XEvent& event) { routeEvent(event); });
    shown_image.reset();
    // The event loop may have ended because the display was closed; there is then nothing to
    // ungrab or delete, but the board's item is still withdrawn.
    if (display_ != nullptr) {
        XUngrabKeyboard(display_, CurrentTime);
        XUngrabPointer(display_, CurrentTime);
        XDeleteProperty(display_, source, getAtom("XdndTypeList"));
        XDeleteProperty(display_, source, getAtom("XdndActionList"));
        XFlush(display_);
    }
    board->withdrawItem();
    return action;
}
