// Finding the engine's windows under the tests' X server, typing into them and reading their
// selections.
#include "x_test_windows.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <poll.h>

namespace xtest {

// Finds windows by title among the root window's direct children, sends them keys through XTest,
// and asks selection owners for their text. FindShownWindow combines WindowTitle and IsShown;
// TypeText works out Shift for a character and hands the key to TypeKey, which syncs with the
// server after each press and release. No focus is set here, so keys go to whichever window has
// it. SelectionText stands apart: it makes a window of its own to receive the answer and destroys
// it before returning.
std::string WindowTitle(Display* display, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 256,
                           False, XInternAtom(display, "UTF8_STRING", False), &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data != nullptr)
        XFree(data);
    return title;
}

// Windows of the engine come and go while the test looks at them: a request about one that has
// just gone is no failure of the test.
static int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

bool IsShown(Display* display, Window window) {
    XWindowAttributes attributes{};
    // IsViewable means the window and its ancestors are mapped; a mapped window under an unmapped
    // parent does not count.
    return XGetWindowAttributes(display, window, &attributes) &&
           attributes.map_state == IsViewable;
}

Window FindShownWindow(Display* display, const std::string& title) {
    // This replaces the handler for the whole process, and it stays in place afterwards, so
    // IsShown on a vanished window then returns false instead of ending the test.
    XSetErrorHandler(IgnoreError);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        // Children come in stacking order from the bottom, so of two shown windows with the same
        // title the lower one is found.
        for (unsigned i = 0; i < count && found == 0; ++i) {
            if (WindowTitle(display, children[i]) == title && IsShown(display, children[i]))
                found = children[i];
        }
        XFree(children);
    }
    return found;
}

static void Press(Display* display, KeyCode code, bool down) {
    XTestFakeKeyEvent(display, code, down ? True : False, 10);
    XSync(display, False);
}

void TypeKey(Display* display, KeySym key, const std::vector<KeySym>& modifiers) {
    for (KeySym modifier : modifiers)
        Press(display, XKeysymToKeycode(display, modifier), true);
    KeyCode code = XKeysymToKeycode(display, key);
    Press(display, code, true);
    Press(display, code, false);
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
        Press(display, XKeysymToKeycode(display, *modifier), false);
}

void TypeText(Display* display, const std::string& text) {
    for (char c : text) {
        // Latin-1 keysyms are the characters' codes.
        KeySym key = KeySym(static_cast<unsigned char>(c));
        KeyCode code = XKeysymToKeycode(display, key);
        bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != key;
        TypeKey(display, key, shifted ? std::vector<KeySym>{XK_Shift_L} : std::vector<KeySym>{});
    }
}

std::string SelectionText(Display* display, const std::string& selection, int milliseconds) {
    // The window is never mapped; it exists to own the property the answer is written to and to
    // receive SelectionNotify.
    Window window = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0,
                                  InputOnly, CopyFromParent, 0, nullptr);
    Atom property = XInternAtom(display, "_XTEST_SELECTION", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XConvertSelection(display, XInternAtom(display, selection.c_str(), False), utf8, property,
                      window, CurrentTime);
    XFlush(display);
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    XEvent event{};
    bool answered = false;
    // The queue is checked before waiting, because an event Xlib has already read would not make
    // the socket readable again.
    while (!(answered = XCheckTypedWindowEvent(display, window, SelectionNotify, &event))) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        // Other events wake the poll too, so the time left is worked out afresh on each turn.
        pollfd entry{ConnectionNumber(display), POLLIN, 0};
        ::poll(&entry, 1, int(left.count()));
    }
    std::string text;
    // A property of None is the refusal sent when there is no owner or it cannot convert to
    // UTF8_STRING.
    if (answered && event.xselection.property != None) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Up to 65536 units of 4 bytes, 262144 bytes, are read, and True deletes the property once
        // it is read to the end. Format 8 makes count a number of bytes.
        if (XGetWindowProperty(display, window, property, 0, 1 << 16, True, AnyPropertyType,
                               &type, &format, &count, &after, &data) == Success &&
            data != nullptr && format == 8)
            text.assign(reinterpret_cast<char*>(data), count);
        if (data != nullptr)
            XFree(data);
    }
    XDestroyWindow(display, window);
    XSync(display, False);
    return text;
}

} // namespace xtest
