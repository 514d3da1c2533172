// Strings as the Win32 W functions take and give them.
#include "system/win32-strings.h"

#include <cwchar>

KwSystemWideString::KwSystemWideString(KwStringRef string) {
    std::u16string text;
    if (string != nullptr && KwStringToUTF16(string, text) &&
        text.find(u'\0') == std::u16string::npos) {
        m_text.assign(text.begin(), text.end());
        m_valid = true;
    }
}

KwSystemWideString::KwSystemWideString(const std::u16string& text) {
    if (text.find(u'\0') != std::u16string::npos)
        return;
    m_text.assign(text.begin(), text.end());
    m_valid = true;
}

bool KwStringCreateWithSystemWide(const wchar_t* text, KwStringRef& r_string) {
    return text != nullptr && KwStringCreateWithSystemWideChars(text, wcslen(text), r_string);
}

bool KwStringCreateWithSystemWideChars(const wchar_t* chars, size_t count, KwStringRef& r_string) {
    static_assert(sizeof(wchar_t) == sizeof(unichar_t), "the W functions speak UTF-16");
    return chars != nullptr && count <= UINT32_MAX &&
           KwStringCreateWithChars(reinterpret_cast<const unichar_t*>(chars), uindex_t(count),
                                   r_string);
}

bool KwStringToUTF16(KwStringRef string, std::u16string& r_text) {
    unichar_t* units;
    uindex_t count;
    if (!KwStringConvertToUnicode(string, units, count))
        return false;
    r_text.assign(units, units + count);
    KwMemoryDeallocate(units);
    return true;
}

bool KwStringCreateWithUTF16(const std::u16string& text, KwStringRef& r_string) {
    return text.size() <= UINT32_MAX &&
           KwStringCreateWithChars(text.data(), uindex_t(text.size()), r_string);
}
