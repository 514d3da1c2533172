// The faces and sizes GDI offers: the names enumerated on the screen's or the system printer's
// device, the sizes on the screen's.
#include "platform/win32/win32-font-listings.h"

#include "controls/printer.h"
#include "controls/win32-host-printer.h"
#include "platform/win32/win32-fonts.h"
#include "system/win32-strings.h"

#include <windows.h>

#include <string>

namespace {

bool StringOfLines(const std::wstring& lines, KwStringRef& r_string) {
    return KwStringCreateWithSystemWideChars(lines.data(), lines.size(), r_string);
}

// The device whose faces a kind lists; null for a printer kind without a printer device. The
// caller deletes it.
HDC DeviceOfKind(KwStringRef kind) {
    if (!KwStringIsEqualToCString(kind, "printer", kKwStringOptionCaseless))
        return CreateCompatibleDC(nullptr);
    return Kwsystemprinter != nullptr ? KwWin32PrinterInformationContext(*Kwsystemprinter)
                                      : nullptr;
}

} // namespace

bool KwWin32CopyFontNames(KwStringRef kind, KwStringRef& r_names) {
    HDC dc = DeviceOfKind(kind);
    std::wstring names;
    if (dc != nullptr) {
        names = KwWin32ListFontNames(dc);
        DeleteDC(dc);
    }
    return StringOfLines(names, r_names);
}

bool KwWin32CopyFontSizes(KwStringRef name, KwStringRef& r_sizes) {
    KwSystemWideString wide(name);
    std::wstring sizes;
    // A name holding a zero character names no face.
    if (wide) {
        HDC dc = CreateCompatibleDC(nullptr);
        sizes = KwWin32ListFontSizes(dc, KwWin32FaceOfName(wide.c_str()));
        DeleteDC(dc);
    }
    return StringOfLines(sizes, r_sizes);
}
