// The built-in script constants: words such as "cr", "empty" and "pi" and their values.
#pragma once

#include <string_view>

#include "foundation.h"

// The number of a constant that has none: it evaluates to its string instead.
inline constexpr double kKwScriptConstantNoNumber = 1.7976931348623157e308;

// One built-in constant. The string is given with its length because "null" holds a U+0000 unit.
struct KwScriptConstant {
    const char* name; // lower case; the rows are sorted by it in byte order
    const unichar_t* string;
    uindex_t length;
    double number;
};

inline constexpr size_t kKwScriptConstantCount = 48;
extern const KwScriptConstant kKwScriptConstants[kKwScriptConstantCount];

// The constant of that name (caseless), or null.
const KwScriptConstant* KwScriptConstantFind(std::string_view word);

inline bool KwScriptConstantHasNumber(const KwScriptConstant& constant) {
    return constant.number != kKwScriptConstantNoNumber;
}

// A new string holding the constant's text.
bool KwScriptConstantCopyString(const KwScriptConstant& constant, KwStringRef& r_string);
