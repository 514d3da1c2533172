// The browser extension module of compiled code ("com.orvane.extensions.libbrowser"): the
// browser library's exported functions as foreign handlers, its enumerations, the conversion of
// its value lists and dictionaries into lists and arrays, browser properties by name, and the
// library's waits joined to the engine's run loop.
//
// Every export is a plain function that the module image binds by name. The conversions log what
// failed and answer false, leaving the out value unset; property access by name throws.
#pragma once

#include "browser.h"
#include "foundation.h"

// Fills the module's row of the virtual machine's built-in table; before the machine starts.
void KwBrowserModuleSupply();

extern "C" {

bool KwBrowserModuleListToList(KwBrowserListRef list, KwProperListRef& r_list);
bool KwBrowserModuleDictionaryToArray(KwBrowserDictionaryRef dictionary, KwArrayRef& r_array);
bool KwBrowserModuleGetEnumProperty(KwBrowserRef browser, int32_t property, KwValueRef& r_value);
bool KwBrowserModuleSetEnumProperty(KwBrowserRef browser, int32_t property, KwValueRef value);
// Null with the error pending for a name not in the property map or a value the browser refused.
KwValueRef KwBrowserModuleGetProperty(KwBrowserRef browser, KwStringRef property);
void KwBrowserModuleSetProperty(KwBrowserRef browser, KwStringRef property, KwValueRef value);
// Once per process after a successful start of the library: the host's waits and run loop.
void KwBrowserModuleInit();

// The library's wait turn and its early end, over the engine's run loop.
bool KwBrowserModuleWait();
void KwBrowserModuleBreakWait();
}
