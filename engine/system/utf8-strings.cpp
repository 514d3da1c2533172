// UTF-8 C strings to and from strings.
#include "system/utf8-strings.h"

#include <cstring>

KwSystemCString::KwSystemCString(KwStringRef string) {
    char* text;
    uindex_t count;
    // On a null string or a failed conversion m_text keeps its null default, which the bool
    // operator reports as false.
    if (string == nullptr || !KwStringConvertToUTF8(string, text, count))
        return;
    // For "a", zero, "b", strlen gives 1 but count is 3. The buffer is freed here because the
    // destructor frees only m_text.
    if (strlen(text) != count) { // a zero character inside
        KwMemoryDeallocate(text);
        return;
    }
    m_text = text;
}

bool KwStringCreateWithSystemText(const char* text, KwStringRef& r_string) {
    return text != nullptr && KwStringCreateWithSystemBytes(text, strlen(text), r_string);
}

bool KwStringCreateWithSystemBytes(const char* bytes, size_t count, KwStringRef& r_string) {
    return bytes != nullptr && count <= UINT32_MAX &&
           KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes), uindex_t(count),
                                   kKwStringEncodingUTF8, false, r_string);
}
