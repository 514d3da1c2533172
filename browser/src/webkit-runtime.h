// WebKitGTK beneath the browser library: the web context every browser shares (its web content
// sandboxed), GLib's work run from the host's loop while browsers live, and bounded waits for
// WebKit's answers.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

// True when GTK has a display to show web views on; the host starts GTK (this library never
// does), so a run without a display never loads it.
bool KwWebKitRuntimeReady();
// The shared context, made with the sandbox on before the first view asks for a web process.
WebKitWebContext* KwWebKitContext();

// A live browser holds the runtime: while one does, the host's run loop dispatches GLib's work,
// and the host's waits are broken often enough for WebKit's events to arrive on time.
void KwWebKitRuntimeRetain();
void KwWebKitRuntimeRelease();

// Turns the host's loop and GLib's until done answers true (true) or the seconds pass or the
// host ends the wait (false).
bool KwWebKitWaitUntil(const std::function<bool()>& done, double seconds);
