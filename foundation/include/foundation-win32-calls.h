// UTF-8 text and the UTF-16 text of the Windows W calls, each into the other (Windows only).
#pragma once

#include <string>
#include <string_view>

// The UTF-16 form of UTF-8 text; empty when the bytes are no UTF-8, so that a path that cannot be
// read names no file.
std::wstring KwSWideFromUTF8(std::string_view text);
// The UTF-8 form of UTF-16 text; an unpaired surrogate becomes U+FFFD.
std::string KwSUTF8FromWide(std::wstring_view wide);
