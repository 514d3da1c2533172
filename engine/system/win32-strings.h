// Strings as the Win32 W functions take and give them: UTF-16 with a terminating zero.
#pragma once

#include "foundation.h"

#include <string>

// The UTF-16 text of a string for one system call. Text that holds a zero character cannot be
// passed without changing its meaning, so it converts to nothing (a null c_str()).
class KwSystemWideString {
  public:
    explicit KwSystemWideString(KwStringRef string);
    explicit KwSystemWideString(const std::u16string& text);

    const wchar_t* c_str() const { return m_valid ? m_text.c_str() : nullptr; }
    explicit operator bool() const { return m_valid; }

  private:
    std::wstring m_text;
    bool m_valid = false;
};

// A string of UTF-16 text from the system; false for null.
bool KwStringCreateWithSystemWide(const wchar_t* text, KwStringRef& r_string);
bool KwStringCreateWithSystemWideChars(const wchar_t* chars, size_t count, KwStringRef& r_string);
// The string's UTF-16 text, for the path rules; false when it cannot be read.
bool KwStringToUTF16(KwStringRef string, std::u16string& r_text);
bool KwStringCreateWithUTF16(const std::u16string& text, KwStringRef& r_string);
