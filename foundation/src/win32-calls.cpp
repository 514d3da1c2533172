// UTF-8 text and the UTF-16 text of the W calls, through the system's converter.
#include "foundation-wide-text.h"

#include <climits>
#include <windows.h>

std::wstring KwSWideFromUTF8(std::string_view text) {
    if (text.empty() || text.size() > size_t(INT_MAX))
        return {};
    int length = int(text.size());
    int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (count <= 0)
        return {};
    std::wstring wide(size_t(count), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), count);
    return wide;
}

std::string KwSUTF8FromWide(std::wstring_view wide) {
    if (wide.empty() || wide.size() > size_t(INT_MAX))
        return {};
    int length = int(wide.size());
    int count = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (count <= 0)
        return {};
    std::string text(size_t(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), count, nullptr, nullptr);
    return text;
}
