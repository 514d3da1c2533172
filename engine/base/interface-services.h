// What the script layers ask of the application shell's interface module: its global property
// rows, the screens' rectangles and the popping up of widgets.
#pragma once

#include "base/rectangle.h"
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
    // Pops up a widget of the kind at the point of the mouse stack's card (null: where the mouse
    // is) with the properties, and runs the engine until it closes: r_result is what it closed
    // with (a new reference; null when the popup could not be made). False when it did not open,
    // a foundation error pending when one caused it.
    bool (*popupWidget)(KwNameRef kind, const KwPoint* at, KwArrayRef properties, KwValueRef& r_result);
};

extern KwInterfaceServices Kwinterfaceservices;
