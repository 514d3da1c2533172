// GDI fonts as the font list's faces: the bytes of the selected font (its collection's, for a
// face of a collection), shared by every size and style made of them, read by FreeType in place.
#include "platform/win32/win32-font-faces.h"

#include "platform/win32/win32-fonts.h"
#include "text/font-list.h"

#include <windows.h>

#include <cstring>
#include <list>
#include <string>
#include <vector>

namespace {

// GetFontData names a table by its four characters with the first in the lowest byte; the
// graphics library names it with the first in the highest.
constexpr DWORD GdiTableTag(const char (&name)[5]) {
    return DWORD(uint8_t(name[0])) | DWORD(uint8_t(name[1])) << 8 | DWORD(uint8_t(name[2])) << 16 |
           DWORD(uint8_t(name[3])) << 24;
}
constexpr uint32_t SfntTableTag(const char (&name)[5]) {
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
           uint32_t(uint8_t(name[2])) << 8 | uint32_t(uint8_t(name[3]));
}

// One font file's bytes and the faces that read them. A font of every size and style is a GDI
// font of its own, but they share a few files: the bytes of each file are kept once.
struct FontFile {
    std::vector<uint8_t> bytes;
    uint32_t readers;
};
std::list<FontFile> s_files;

void ReleaseFile(void* context) {
    auto* file = static_cast<FontFile*>(context);
    if (--file->readers > 0)
        return;
    for (auto each = s_files.begin(); each != s_files.end(); ++each)
        if (&*each == file) {
            s_files.erase(each);
            return;
        }
}

// The file already kept with the same bytes, else a new one that keeps them.
FontFile* KeepFile(std::vector<uint8_t>&& bytes) {
    for (FontFile& file : s_files)
        if (file.bytes == bytes) {
            file.readers++;
            return &file;
        }
    s_files.push_back({std::move(bytes), 1});
    return &s_files.back();
}

// The bytes of a table of the font selected into the context (tag 0: the whole file); false
// when GDI has none, as for a raster font.
bool ReadFontData(HDC dc, DWORD tag, std::vector<uint8_t>& r_bytes) {
    DWORD size = GetFontData(dc, tag, 0, nullptr, 0);
    if (size == GDI_ERROR || size == 0)
        return false;
    r_bytes.resize(size);
    return GetFontData(dc, tag, 0, r_bytes.data(), size) == size;
}

// The font file of the selected font and the index of its face in it: a face of a collection
// is the one whose header table is the selected font's.
bool ReadFontFile(HDC dc, std::vector<uint8_t>& r_bytes, int32_t& r_index) {
    r_index = 0;
    if (!ReadFontData(dc, GdiTableTag("ttcf"), r_bytes))
        return ReadFontData(dc, 0, r_bytes);
    std::vector<uint8_t> header;
    if (!ReadFontData(dc, GdiTableTag("head"), header))
        return false;
    r_index = KwGFontDataFindFace(r_bytes.data(), uint32_t(r_bytes.size()), SfntTableTag("head"),
                                  header.data(), uint32_t(header.size()));
    return r_index >= 0;
}

std::wstring WideOf(KwStringRef text) {
    const unichar_t* units = KwStringGetCharPtr(text);
    return std::wstring(units, units + KwStringGetLength(text));
}

} // namespace

bool KwWin32MakePlatformFont(KwStringRef name, uint16_t size, uint16_t style, bool printer,
                             KwPlatformFont& r_font) {
    KwWin32Font made = KwWin32MakeFont(WideOf(name), size, style, printer);
    if (made.handle == nullptr)
        return false;
    static HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, made.handle);
    TEXTMETRICW metrics{};
    std::vector<uint8_t> bytes;
    int32_t index;
    bool read = GetTextMetricsW(dc, &metrics) && ReadFontFile(dc, bytes, index);
    SelectObject(dc, previous);
    // The em GDI draws at: the cell less the internal leading.
    int32_t em = metrics.tmHeight - metrics.tmInternalLeading;
    KwGFontFaceRef face = nullptr;
    if (read && em > 0 && em <= UINT16_MAX) {
        FontFile* file = KeepFile(std::move(bytes));
        if (!KwGFontFaceCreateWithData(file->bytes.data(), uint32_t(file->bytes.size()), index,
                                       uint16_t(em), ReleaseFile, file, face))
            face = nullptr;
    }
    if (face == nullptr) {
        DeleteObject(made.handle);
        return false;
    }
    r_font = {face,
              uint16_t(em),
              printer,
              made.metrics.ascent,
              made.metrics.descent,
              made.metrics.leading,
              made.metrics.average_width,
              made.handle};
    return true;
}

void KwWin32ReleasePlatformFont(KwPlatformFont& font) {
    DeleteObject(static_cast<HFONT>(font.system_font));
    font.system_font = nullptr;
}
