// GTK beside the engine's own X connection: it starts when the display opens (never in a run
// without one), and runs the desktop's dialogs modally from the engine's wait.
#pragma once

#include "foundation.h"

#include <gtk/gtk.h>

#include <functional>
#include <string>

// Starts GTK on the named X display, once; true when it runs.
bool KwGtkStart(const char* display_name);
bool KwGtkIsRunning();

// Shows the dialog modally and iterates GTK's main context until it answers, painting the
// engine's windows meanwhile. When the answer accepts (an accept or OK response), take reads the
// dialog's choice before it closes, and its answer is the result; any other answer is false.
// Then the dialog is destroyed, the mouse input that came during it dropped and the modifier keys
// read again.
bool KwGtkRunDialog(GtkWidget* dialog, const std::function<bool()>& take);

// The UTF-8 of an engine text (empty for none), and an engine text of UTF-8.
std::string KwGtkTextOf(KwStringRef text);
bool KwGtkCreateText(const std::string& utf8, KwStringRef& r_text);
