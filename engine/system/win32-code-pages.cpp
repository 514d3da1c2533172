// Code pages over the system's converters.
#include "system/code-pages.h"

#include <climits>
#include <cstdlib>
#include <windows.h>

// Characters are converted precomposed, except from UTF-8. A code page that takes no flags
// (GB 18030, the ISO-2022 forms, UTF-7) refuses the precomposed flag: it converts without.
int32_t KwCodePageToUTF16(uint32_t codepage, const char* bytes, uint32_t length, char16_t* r_units,
                          uint32_t capacity) {
    if (length == 0)
        return 0;
    if (length > INT_MAX || capacity > INT_MAX)
        return -1;
    wchar_t* units = capacity == 0 ? nullptr : reinterpret_cast<wchar_t*>(r_units);
    DWORD flags = codepage == CP_UTF8 ? 0 : MB_PRECOMPOSED;
    int count = MultiByteToWideChar(codepage, flags, bytes, int(length), units, int(capacity));
    if (count == 0 && flags != 0 && GetLastError() == ERROR_INVALID_FLAGS)
        count = MultiByteToWideChar(codepage, 0, bytes, int(length), units, int(capacity));
    return count > 0 ? count : -1;
}

int32_t KwCodePageFromUTF16(uint32_t codepage, const char16_t* units, uint32_t count, char* r_bytes,
                            uint32_t capacity) {
    if (count == 0)
        return 0;
    if (count > INT_MAX || capacity > INT_MAX)
        return -1;
    int bytes =
        WideCharToMultiByte(codepage, 0, reinterpret_cast<const wchar_t*>(units), int(count),
                            capacity == 0 ? nullptr : r_bytes, int(capacity), nullptr, nullptr);
    return bytes > 0 ? bytes : -1;
}

// The locale's default ANSI code page, a decimal number of at most 6 characters.
uint32_t KwCodePageOfLanguage(uint32_t identifier) {
    char number[7] = {};
    if (identifier == 0 || GetLocaleInfoA(MAKELCID(identifier, SORT_DEFAULT),
                                          LOCALE_IDEFAULTANSICODEPAGE, number, sizeof number) == 0)
        return 0;
    return uint32_t(strtoul(number, nullptr, 10));
}
