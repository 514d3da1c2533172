// The browser factory over WebKitGTK.
#pragma once

#include "browser-objects.h"

// Makes the factory when GTK has a display (false otherwise: the runtime cannot start). The entry
// of the browser library, which holds WebKitGTK's side and is loaded when the first browser
// factory is asked for.
extern "C" bool KwWebKitFactoryCreate(KwBrowserFactory*& r_instance);

#define KW_BROWSER_LIBRARY "orvane-browser"
#define KW_BROWSER_LIBRARY_ENTRY "KwWebKitFactoryCreate"
