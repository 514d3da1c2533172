// Windows clipboard formats and their names.
#include "platform/win32/win32-clipboard-formats.h"

#include "platform/clipboard-format-rules.h"
#include "system/win32-strings.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {
// The numbers the named rows without a standard number were registered under, once asked for.
uint32_t s_registered[kKwClipboardFormatRowCount];

uint32_t Register(KwStringRef name) {
    KwSystemWideString wide(name);
    return wide ? RegisterClipboardFormatW(wide.c_str()) : 0;
}
} // namespace

uint32_t KwClipboardFormatFromName(KwStringRef name) {
    if (name == nullptr || KwStringIsEmpty(name))
        return 0;
    for (uint32_t row = 0; row < kKwClipboardFormatRowCount; row++) {
        const KwClipboardFormatRow& entry = kKwClipboardFormatTable[row];
        if (entry.name == nullptr ||
            !KwStringIsEqualToCString(name, entry.name, kKwStringOptionCaseless))
            continue;
        if (entry.id != 0)
            return entry.id;
        if (s_registered[row] == 0)
            s_registered[row] = Register(name);
        return s_registered[row];
    }
    return Register(name);
}

bool KwClipboardNameFromFormat(uint32_t format, KwStringRef& r_name) {
    if (const char* name = KwClipboardTableNameOfFormat(format))
        return KwStringCreateWithCString(name, r_name);
    // The buffer doubles until the name fits with room to spare.
    for (int capacity = 256; capacity <= 65536; capacity *= 2) {
        std::wstring buffer(size_t(capacity), L'\0');
        int length = GetClipboardFormatNameW(format, buffer.data(), capacity);
        if (length <= 0)
            break;
        if (length < capacity - 1)
            return KwStringCreateWithSystemWideChars(buffer.data(), size_t(length), r_name);
    }
    char number[16];
    snprintf(number, sizeof number, "%u", format);
    return KwStringCreateWithCString(number, r_name);
}
