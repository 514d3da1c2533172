// Text across the external interfaces.
#include "externals/external-text.h"

#include <cstring>

bool KwExternalTextToBytes(KwStringRef text, bool utf8, char*& r_bytes, uindex_t& r_count) {
    if (utf8)
        return KwStringConvertToUTF8(text, r_bytes, r_count);
    // The native converter fills a char_t pointer, so it gets a local one. On this path r_bytes
    // changes only after success, and a caller that preset it to null still finds null after a
    // failure.
    char_t* chars;
    if (!KwStringConvertToNative(text, chars, r_count))
        return false;
    r_bytes = reinterpret_cast<char*>(chars);
    return true;
}

// The count is dropped, so a reader of the C string stops at the first zero character in the text.
bool KwExternalTextToCString(KwStringRef text, bool utf8, char*& r_string) {
    uindex_t count;
    return KwExternalTextToBytes(text, utf8, r_string, count);
}

bool KwExternalTextFromBytes(const char* bytes, uindex_t count, bool utf8, KwStringRef& r_text) {
    if (utf8)
        return KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes), count,
                                       kKwStringEncodingUTF8, false, r_text);
    return KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(bytes), count, r_text);
}

// The string must not be null, since strlen reads it up to its zero.
bool KwExternalTextFromCString(const char* string, bool utf8, KwStringRef& r_text) {
    return KwExternalTextFromBytes(string, uindex_t(strlen(string)), utf8, r_text);
}
