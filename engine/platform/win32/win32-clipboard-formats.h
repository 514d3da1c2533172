// Windows clipboard formats by name and names by format: the table's standard and registered
// formats, and the names other programs registered.
#pragma once

#include "foundation.h"

#include <cstdint>

// The format of the name: the table's row that matches caselessly (a named row without a number
// is registered when first asked for, and the number kept), any other name registered each time;
// 0 for an empty name or one the system refuses.
uint32_t KwClipboardFormatFromName(KwStringRef name);
// The name of the format: the table's, else the name it was registered under, else its number
// as text. False only when the string cannot be made.
bool KwClipboardNameFromFormat(uint32_t format, KwStringRef& r_name);
