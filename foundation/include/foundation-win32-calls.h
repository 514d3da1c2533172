// What the Windows calls need of the engine's conventions: UTF-8 text as the UTF-16 text of the
// W calls and back, and the C error number of a system error (Windows only).
#pragma once

#include <string>
#include <string_view>

// The UTF-16 form of UTF-8 text; empty when the bytes are no UTF-8, so that a path that cannot be
// read names no file.
std::wstring KwSWideFromUTF8(std::string_view text);
// The UTF-8 form of UTF-16 text; an unpaired surrogate becomes U+FFFD.
std::string KwSUTF8FromWide(std::wstring_view wide);
// The text a call writes into a buffer of the size it is given (in characters), answering how
// many it wrote and cutting the text short when it does not fit: the buffer grows until the text
// fits with room to spare. Empty when the call answers 0.
template <typename Fill> std::wstring KwSGrowingText(Fill fill) {
    for (std::wstring text(260, L'\0');; text.resize(text.size() * 2)) {
        unsigned long count = fill(text.data(), static_cast<unsigned long>(text.size()));
        if (count == 0)
            return {};
        // A text cut short fills the buffer, with or without its terminator.
        if (count + 1 < text.size()) {
            text.resize(count);
            return text;
        }
    }
}
// The running program's full path, however long it is; empty when the loader cannot tell it.
std::wstring KwSModulePath();
// The C error number nearest to a system error code (GetLastError's): ENOENT for a missing file
// or folder, EACCES for a refused or shared one, EEXIST, ENOTEMPTY,
// ENOTDIR, and EIO for the rest.
int KwSErrnoOfSystemError(unsigned long error);
