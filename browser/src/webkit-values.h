// Page values as the browser library passes them on: the arguments of a JavaScript handler call
// as a typed list, and a script's result as text.
#pragma once

#include "browser.h"

#include <jsc/jsc.h>

#include <string>

// The elements of a page array as a new list: booleans, numbers (whole ones in 32 bits as
// integers), strings, arrays as lists and other objects as dictionaries. Null, undefined,
// anything nested deeper than a page could mean and more values in all than a page could mean
// make the whole conversion fail.
bool KwWebKitListFromArray(JSCValue* array, KwBrowserListRef& r_list);

// A script's result as text: a string as it is, a whole number in 32 bits in decimal digits,
// undefined and null as the empty text, arrays and objects as JSON, anything else as the page
// writes it.
std::string KwWebKitResultText(JSCValue* value);
