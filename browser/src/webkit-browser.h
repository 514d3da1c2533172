// The browser factory over WebKitGTK.
#pragma once

#include "browser-objects.h"

// Makes the factory when GTK has a display (false otherwise: the runtime cannot start).
bool KwWebKitFactoryCreate(KwBrowserFactory*& r_instance);
