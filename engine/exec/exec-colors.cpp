// Colours from text, as the display connection reads them: numbers, a "#" form or a name.
#include "exec/exec-context.h"
#include "exec/exec-read-text.h"

#include "base/display-colors.h"

static bool ReadColor(KwStringRef text, KwExecColor& r_color) {
    KwColor color;
    if (!KwDisplayColors::lookupColor(text, color))
        return false;
    r_color = KwExecColor{color.red, color.green, color.blue};
    return true;
}

bool KwExecContext::convertToColor(KwValueRef value, KwExecColor& r_color) {
    return KwExecReadText(*this, value, [&](KwStringRef text) { return ReadColor(text, r_color); });
}

void KwExecContext::tryConvertToColor(KwValueRef value, bool& r_converted, KwExecColor& r_color) {
    r_converted = convertToColor(value, r_color);
}
