// The engine's windows under a test's own X server: finding them by title, and typing into them
// through XTest, and reading back what a selection's owner holds.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace xtest {

// The window's _NET_WM_NAME.
std::string WindowTitle(Display* display, Window window);
bool IsShown(Display* display, Window window);
// The top-level window whose _NET_WM_NAME is the title and which is shown, else 0.
Window FindShownWindow(Display* display, const std::string& title);

// Presses and releases the keys of the text, with Shift where the layout needs it; the
// characters are ASCII.
void TypeText(Display* display, const std::string& text);
// Presses the keysym with the modifier keysyms held (none for a lone key).
void TypeKey(Display* display, KeySym key, const std::vector<KeySym>& modifiers = {});

// The selection's text ("PRIMARY", "CLIPBOARD") as its owner gives it under UTF8_STRING; empty
// when there is no owner or no answer within the time. An owner answers after it has handled
// the events that reached it before the request, so the answer also tells those were handled.
std::string SelectionText(Display* display, const std::string& selection, int milliseconds);

} // namespace xtest
