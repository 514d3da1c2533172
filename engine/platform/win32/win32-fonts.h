// GDI fonts behind the engine's font requests, the faces and sizes the system offers, and the
// system's own interface fonts and colours.
#pragma once

#include "base/color.h"
#include "platform/gdi-font-rules.h"
#include "platform/system-colors.h"

#include <windows.h>

#include <cstdint>
#include <string>

// One GDI font made for a request: the handle (null when no face could be made), the face GDI
// gave, and the metrics in pixels at 96 dots per inch.
struct KwWin32Font {
    HFONT handle = nullptr;
    std::wstring face;
    KwGdiFontMetrics metrics{};
};

// The font for a face name (cut at its first comma; the interface font names take the system's
// face), a point size, a text-style word and the printer flag. A face that GDI does not offer
// is made again from its classic substitute, or "Arial" for a printer font. The caller owns the
// handle (DeleteObject).
KwWin32Font KwWin32MakeFont(const std::wstring& name, uint16_t size, uint16_t style, bool printer);

// The face a font name stands for: the system's face for an interface font name, else the name
// cut at its first comma ("Arial,unicode" is "Arial").
std::wstring KwWin32FaceOfName(const std::wstring& name);

// The face of one of the system's interface fonts, read once from the non-client metrics; empty
// when they cannot be read.
std::wstring KwWin32InterfaceFace(KwInterfaceFont font);

// The face names the device context offers, each once (caselessly), one a line, in the
// system's order; the sizes of a face, one a line ("0" for a scalable face).
std::wstring KwWin32ListFontNames(HDC dc);
std::wstring KwWin32ListFontSizes(HDC dc, const std::wstring& face);

// The face and size of the font the system gives a theme's control kind: the interface font's
// face at its height in points of the screen's resolution, else "Segoe UI" at 12.
void KwWin32SystemFontOf(uint32_t control_type, int32_t state, std::wstring& r_face,
                         uint16_t& r_size);

// The system colour of a role, 16 bits a channel; false for no role.
bool KwWin32SystemColor(KwSystemColorRole role, KwColor& r_color);
