// The C strings the browser library keeps and hands out: copies from the foundation allocator,
// which the host frees with the foundation's deallocator, and the caseless comparison of factory
// names and dictionary keys (ASCII letters only, as keys are compared).
#pragma once

#include "foundation-memory.h"

#include <cstring>

inline bool KwBrowserCopyString(const char* text, char*& r_copy) {
    void* block = nullptr;
    if (text == nullptr || !KwMemoryAllocateCopy(text, strlen(text) + 1, block))
        return false;
    r_copy = static_cast<char*>(block);
    return true;
}

inline bool KwBrowserSameCaseless(const char* a, const char* b) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : char(c); };
    for (; *a != '\0' && *b != '\0'; a++, b++)
        if (lower(*a) != lower(*b))
            return false;
    return *a == *b;
}
