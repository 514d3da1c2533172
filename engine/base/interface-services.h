// What the script layers ask of the application shell's interface module: its global property
// rows and the screens' rectangles.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwExecContext;
struct KwPropertyInfo;

// Filled by the shell; a null slot answers no row.
struct KwInterfaceServices {
    // The row of an interface global property (the settings of windows, colours, cursors, the
    // display connection and the default stack), as the table's lookups answer; null for others.
    const KwPropertyInfo* (*findGlobalProperty)(uint32_t property, bool effective, bool keyed);
    // The rectangle of each screen, its working area or the whole of it, one a line
    // (KwInterfaceGetScreenRects).
    void (*getScreenRects)(KwExecContext& ctxt, bool working, bool effective, KwStringRef& r_text);
};

extern KwInterfaceServices Kwinterfaceservices;
