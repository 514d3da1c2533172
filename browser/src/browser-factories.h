// The table of browser factories: a row a browser engine, its instance made on first use and kept
// until the library finalises; the table ends with a row whose name is none.
#pragma once

#include "browser-objects.h"

struct KwBrowserFactoryEntry {
    const char* name;
    KwBrowserFactory* instance;
    bool (*creator)(KwBrowserFactory*& r_instance);
};

KwBrowserFactoryEntry* KwBrowserFactoryTable();
