// This host's display connection over X11 is the program's X11 library, loaded the first time a
// run asks for a display: a run without one (-u) never loads Xlib, its extensions and the X C
// binding. The program reaches the library through this table alone; once the connection is open,
// the engine reaches it as Kwscreen.
#pragma once

class KwDisplayBase;

struct KwX11HostLibrary {
    // The connection to the server $DISPLAY names, with this host's native layers installed; null
    // when no server answers.
    KwDisplayBase* (*connect)();
    // The name of the server that Kwscreen is connected to; null while Kwscreen is not this host's.
    const char* (*displayName)();
};

// Loads the library on the first call; null when it cannot be loaded.
const KwX11HostLibrary* KwX11HostLibraryLoad();
// The table once loaded, else null: what asks for it without a display loads nothing.
const KwX11HostLibrary* KwX11HostLibraryLoaded();

// The library's entry: its table.
#define KW_X11_LIBRARY "orvane-x11"
#define KW_X11_LIBRARY_ENTRY "KwX11HostLibraryTable"
