// NUL-terminated native strings: copying, comparing with and without case, searching, formatting
// and splitting.
#include "base/cstring.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

char KwCharToLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

static int LowerByte(char c) {
    return int(uint8_t(KwCharToLower(c)));
}

uint32_t KwCStringLength(const char* s) {
    return s == nullptr ? 0 : uint32_t(strlen(s));
}

bool KwCStringIsNullOrEmpty(const char* s) {
    return s == nullptr || *s == '\0';
}

char* KwCStringDuplicate(const char* s) {
    if (s == nullptr)
        return nullptr;
    size_t size = strlen(s) + 1;
    char* copy = new (std::nothrow) char[size];
    if (copy != nullptr)
        memcpy(copy, s, size);
    return copy;
}

bool KwCStringDuplicateChecked(const char* s, char*& r_copy) {
    if (s == nullptr) {
        r_copy = nullptr;
        return true;
    }
    return KwCStringFromBytes(s, uint32_t(strlen(s)), r_copy);
}

bool KwCStringFromBytes(const void* bytes, uint32_t count, char*& r_cstring) {
    void* block;
    if (!KwMemoryAllocate(size_t(count) + 1, block))
        return false;
    char* cstring = static_cast<char*>(block);
    if (count != 0)
        memcpy(cstring, bytes, count);
    cstring[count] = '\0';
    r_cstring = cstring;
    return true;
}

bool KwCStringIsEqual(const char* a, const char* b) {
    return strcmp(a, b) == 0;
}

bool KwCStringIsEqualOrSame(const char* a, const char* b) {
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return strcmp(a, b) == 0;
}

bool KwCStringEqualN(const char* a, const char* b, uint32_t n) {
    if (a == nullptr || b == nullptr)
        return a == b;
    return strncmp(a, b, n) == 0;
}

bool KwCStringIsEqualCaseless(const char* a, const char* b) {
    return KwCStringCompareCaselessNul(a, b) == 0;
}

int KwCStringCompareCaseless(const char* a, const char* b, uint32_t n) {
    for (uint32_t i = 0; i < n; i++) {
        int difference = LowerByte(a[i]) - LowerByte(b[i]);
        if (difference != 0)
            return difference;
    }
    return 0;
}

int KwCStringCompareCaselessNul(const char* a, const char* b) {
    for (;; a++, b++) {
        int difference = LowerByte(*a) - LowerByte(*b);
        if (difference != 0 || *a == '\0')
            return difference;
    }
}

bool KwCStringBeginsWith(const char* a, const char* b, uint32_t n) {
    return strncmp(a, b, n) == 0;
}

bool KwCStringBeginsWithCaselessN(const char* a, const char* b, uint32_t n) {
    for (uint32_t i = 0; i < n; i++) {
        if (LowerByte(a[i]) != LowerByte(b[i]))
            return false;
        if (a[i] == '\0')
            return true;
    }
    return true;
}

bool KwCStringBeginsWithCString(const char* s, const char* prefix) {
    size_t length = strlen(prefix);
    return strlen(s) >= length && memcmp(s, prefix, length) == 0;
}

bool KwCStringEndsWith(const char* s, const char* suffix) {
    size_t length = strlen(s), suffix_length = strlen(suffix);
    return length >= suffix_length &&
           memcmp(s + length - suffix_length, suffix, suffix_length) == 0;
}

bool KwCStringFindChar(const char* s, char c, uint32_t& r_offset) {
    const char* found = s == nullptr ? nullptr : strchr(s, c);
    if (found == nullptr)
        return false;
    r_offset = uint32_t(found - s);
    return true;
}

bool KwCStringFindLastChar(const char* s, char c, uint32_t& r_offset) {
    const char* found = s == nullptr ? nullptr : strrchr(s, c);
    if (found == nullptr)
        return false;
    r_offset = uint32_t(found - s);
    return true;
}

bool KwCStringFindOffset(const char* s, const char* t, uint32_t& r_offset) {
    const char* found = s == nullptr ? nullptr : strstr(s, t);
    if (found == nullptr)
        return false;
    r_offset = uint32_t(found - s);
    return true;
}

bool KwCStringFindLastOffset(const char* s, const char* t, uint32_t& r_offset) {
    const char* found = s == nullptr ? nullptr : strstr(s, t);
    if (found == nullptr)
        return false;
    // Searching again one byte after each match lets overlapping matches count; an empty t
    // would match everywhere, so it stops at the end.
    for (const char* next; found[0] != '\0' && (next = strstr(found + 1, t)) != nullptr;)
        found = next;
    r_offset = uint32_t(found - s);
    return true;
}

bool KwCStringContains(const char* s, const char* t) {
    uint32_t offset;
    return KwCStringFindOffset(s, t, offset);
}

// Formats after `prefix_length` bytes of x_block, growing the block to fit exactly.
static bool AppendFormatV(char*& x_block, size_t prefix_length, const char* format,
                          va_list arguments) {
    va_list measuring;
    va_copy(measuring, arguments);
    int length = KwCLocaleFormatV(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length < 0)
        return false;
    void* block = x_block;
    if (!KwMemoryReallocate(block, prefix_length + size_t(length) + 1, block))
        return false;
    x_block = static_cast<char*>(block);
    KwCLocaleFormatV(x_block + prefix_length, size_t(length) + 1, format, arguments);
    return true;
}

bool KwCStringFormat(char*& r_cstring, const char* format, ...) {
    char* block = nullptr;
    va_list arguments;
    va_start(arguments, format);
    bool formatted = AppendFormatV(block, 0, format, arguments);
    va_end(arguments);
    if (formatted)
        r_cstring = block;
    return formatted;
}

bool KwCStringAppendFormat(char*& x_cstring, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    bool formatted = AppendFormatV(x_cstring, KwCStringLength(x_cstring), format, arguments);
    va_end(arguments);
    return formatted;
}

bool KwCStringSplit(const char* s, char delimiter, char**& r_vector, uint32_t& r_count) {
    if (s == nullptr) {
        r_vector = nullptr;
        r_count = 0;
        return true;
    }
    uint32_t count = 1;
    for (const char* p = s; *p != '\0'; p++)
        count += *p == delimiter;
    char** vector;
    if (!KwMemoryNewArray(count, vector))
        return false;
    const char* piece = s;
    for (uint32_t i = 0; i < count; i++) {
        const char* end = strchr(piece, delimiter);
        if (end == nullptr)
            end = piece + strlen(piece);
        if (!KwCStringFromBytes(piece, uint32_t(end - piece), vector[i])) {
            KwCStringVectorFree(vector, i);
            return false;
        }
        piece = end + 1;
    }
    r_vector = vector;
    r_count = count;
    return true;
}

void KwCStringVectorFree(char** vector, uint32_t count) {
    for (uint32_t i = 0; i < count; i++)
        KwMemoryDeallocate(vector[i]);
    KwMemoryDeleteArray(vector);
}
