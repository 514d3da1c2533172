// GDI fonts: faces chosen by name with the classic substitutes, the metrics text lays out by,
// the listings of faces and sizes, and the system's interface fonts and colours.
#include "platform/win32/win32-fonts.h"

#include "base/text-style.h"
#include "text/font-list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

// A face name of this many UTF-16 units or more does not fit a logical font.
constexpr size_t kFaceLimit = LF_FACESIZE;

// The size of the non-client metrics that every system since 2000 fills (without the padded
// border width that only later ones know).
constexpr UINT kNonClientMetricsSize = 500;

struct CaselessLess {
    bool operator()(const std::wstring& left, const std::wstring& right) const {
        return _wcsicmp(left.c_str(), right.c_str()) < 0;
    }
};

// The memory device context that fonts are measured in, made once for the process.
HDC MeasuringContext() {
    static HDC dc = CreateCompatibleDC(nullptr);
    return dc;
}

// The non-client metrics, read once; false when the system gives none.
const NONCLIENTMETRICSW* NonClientMetrics() {
    static NONCLIENTMETRICSW metrics = [] {
        NONCLIENTMETRICSW read{};
        read.cbSize = kNonClientMetricsSize;
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &read, 0))
            read.cbSize = 0;
        return read;
    }();
    return metrics.cbSize != 0 ? &metrics : nullptr;
}

const LOGFONTW* InterfaceLogFont(KwInterfaceFont font) {
    const NONCLIENTMETRICSW* metrics = NonClientMetrics();
    if (metrics == nullptr)
        return nullptr;
    switch (font) {
    case KwInterfaceFont::kMessage:
        return &metrics->lfMessageFont;
    case KwInterfaceFont::kMenu:
        return &metrics->lfMenuFont;
    case KwInterfaceFont::kStatus:
        return &metrics->lfStatusFont;
    case KwInterfaceFont::kNone:
        break;
    }
    return nullptr;
}

bool SetFace(LOGFONTW& x_font, const std::wstring& face) {
    if (face.size() >= kFaceLimit)
        return false;
    std::fill(std::begin(x_font.lfFaceName), std::end(x_font.lfFaceName), L'\0');
    std::copy(face.begin(), face.end(), x_font.lfFaceName);
    return true;
}

// Makes the font and selects it into the measuring context; the face GDI gave it.
HFONT MakeSelected(const LOGFONTW& logical, std::wstring& r_face) {
    HFONT font = CreateFontIndirectW(&logical);
    if (font == nullptr)
        return nullptr;
    HDC dc = MeasuringContext();
    SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    r_face = face;
    return font;
}

std::wstring Narrow(const char* text) {
    return std::wstring(text, text + strlen(text));
}

std::string Ascii(const std::wstring& text) {
    std::string ascii;
    for (wchar_t unit : text)
        ascii += unit < 0x80 ? char(unit) : '?';
    return ascii;
}

void AddLine(std::wstring& x_lines, const std::wstring& line) {
    x_lines += (x_lines.empty() ? L"" : L"\n") + line;
}

// Each face once, the first time it is enumerated.
struct NameListing {
    std::set<std::wstring, CaselessLess> seen;
    std::wstring lines;
};
int CALLBACK AddFaceName(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) {
    auto* listing = reinterpret_cast<NameListing*>(data);
    std::wstring face(font->lfFaceName, wcsnlen(font->lfFaceName, LF_FACESIZE - 1));
    if (listing->seen.insert(face).second)
        AddLine(listing->lines, face);
    return 1;
}

// A scalable face has the one size "0"; a raster face each of its heights' sizes once.
struct SizeListing {
    std::set<uint16_t> seen;
    std::wstring lines;
};
int CALLBACK AddFaceSize(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM data) {
    auto* listing = reinterpret_cast<SizeListing*>(data);
    if (type & TRUETYPE_FONTTYPE) {
        listing->lines = L"0";
        return 0;
    }
    uint16_t size = KwFontSizeOfCellHeight(font->lfHeight);
    if (listing->seen.insert(size).second)
        AddLine(listing->lines, std::to_wstring(size));
    return 1;
}

} // namespace

std::wstring KwWin32InterfaceFace(KwInterfaceFont font) {
    const LOGFONTW* logical = InterfaceLogFont(font);
    return logical != nullptr ? std::wstring(logical->lfFaceName) : std::wstring();
}

std::wstring KwWin32FaceOfName(const std::wstring& name) {
    KwInterfaceFont interface_font = KwInterfaceFontOfName(Ascii(name));
    if (interface_font != KwInterfaceFont::kNone)
        return KwWin32InterfaceFace(interface_font);
    return name.substr(0, name.find(L','));
}

KwWin32Font KwWin32MakeFont(const std::wstring& name, uint16_t size, uint16_t style,
                            bool printer) {
    KwWin32Font made;
    std::wstring face = KwWin32FaceOfName(name);
    LOGFONTW logical{};
    if (!SetFace(logical, face))
        return made;
    logical.lfHeight = KwLogicalFontHeight(size);
    logical.lfWeight = KwLogicalFontWeight(style);
    logical.lfItalic = (style & kKwTextStyleItalic) != 0;
    // The oblique style leans the baseline a little, as the classic fonts drew it.
    if (style & kKwTextStyleOblique)
        logical.lfOrientation = 3450;
    logical.lfCharSet = DEFAULT_CHARSET;
    made.handle = MakeSelected(logical, made.face);
    if (made.handle == nullptr || _wcsicmp(made.face.c_str(), face.c_str()) != 0) {
        if (made.handle != nullptr) {
            SelectObject(MeasuringContext(), GetStockObject(SYSTEM_FONT)); // to be deletable
            DeleteObject(made.handle);
        }
        const char* substitute = KwFontListSubstituteFace(Ascii(face).c_str());
        std::wstring used = substitute != nullptr ? Narrow(substitute)
                            : printer             ? std::wstring(L"Arial")
                                                  : face;
        SetFace(logical, used);
        logical.lfCharSet = ANSI_CHARSET;
        logical.lfOutPrecision = OUT_TT_ONLY_PRECIS;
        made.handle = MakeSelected(logical, made.face);
    }
    TEXTMETRICW metrics{};
    if (made.handle != nullptr && GetTextMetricsW(MeasuringContext(), &metrics))
        made.metrics = KwGdiFontMetricsOf(metrics.tmAscent, metrics.tmDescent,
                                          metrics.tmInternalLeading, metrics.tmExternalLeading,
                                          metrics.tmAveCharWidth);
    // A font still selected into a context cannot be deleted: the caller owns it alone.
    SelectObject(MeasuringContext(), GetStockObject(SYSTEM_FONT));
    return made;
}

std::wstring KwWin32ListFontNames(HDC dc) {
    NameListing listing;
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    query.lfPitchAndFamily = DEFAULT_PITCH;
    EnumFontFamiliesExW(
        dc, &query,
AddFaceName, LPARAM(&listing), 0);
    return listing.lines;
}

std::wstring KwWin32ListFontSizes(HDC dc, const std::wstring& face) {
    SizeListing listing;
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    query.lfPitchAndFamily = DEFAULT_PITCH;
    if (!SetFace(query, face))
        return {};
    EnumFontFamiliesExW(
        dc, &query,
AddFaceSize, LPARAM(&listing), 0);
    return listing.lines;
}

void KwWin32SystemFontOf(uint32_t control_type, int32_t state, std::wstring& r_face,
                         uint16_t& r_size) {
    const LOGFONTW* logical =
        state >= 0 ? InterfaceLogFont(KwInterfaceFontOfControl(control_type)) : nullptr;
    if (logical == nullptr) {
        r_face = L"Segoe UI";
        r_size = 12;
        return;
    }
    r_face = logical->lfFaceName;
    HDC screen = GetDC(nullptr);
    int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    if (dpi <= 0)
        dpi = 96;
    r_size = uint16_t(std::abs(logical->lfHeight) * 96 / dpi);
}

bool KwWin32SystemColor(KwSystemColorRole role, KwColor& r_color) {
    using Role = KwSystemColorRole;
    int index;
    switch (role) {
    case Role::kNone:
        return false;
    case Role::kWhite:
        r_color = {65535, 65535, 65535};
        return true;
    case Role::kGrayText: index = COLOR_GRAYTEXT; break;
    case Role::kHighlightText: index = COLOR_HIGHLIGHTTEXT; break;
    case Role::kButtonText: index = COLOR_BTNTEXT; break;
    case Role::kMenuText: index = COLOR_MENUTEXT; break;
    case Role::kWindowText: index = COLOR_WINDOWTEXT; break;
    case Role::kMenuHighlight: index = COLOR_MENUHILIGHT; break;
    case Role::kHighlight: index = COLOR_HIGHLIGHT; break;
    case Role::kMenu: index = COLOR_MENU; break;
    case Role::kButtonFace: index = COLOR_BTNFACE; break;
    case Role::kButtonHighlight: index = COLOR_BTNHIGHLIGHT; break;
    case Role::kButtonShadow: index = COLOR_BTNSHADOW; break;
    default: return false;
    }
    COLORREF color = GetSysColor(index);
    r_color = {uint16_t(GetRValue(color) * 257), uint16_t(GetGValue(color) * 257),
               uint16_t(GetBValue(color) * 257)};
    return true;
}
