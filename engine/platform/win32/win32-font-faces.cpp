// GDI fonts as the font list's faces: the bytes of the selected font (its collection's, for a
// face of a collection), shared by every size and style made of them, read by FreeType in place.
#include "platform/win32/win32-font-faces.h"

#include "platform/win32/win32-fonts.h"
#include "system/win32-strings.h"
#include "text/font-list.h"

#include <windows.h>

#include <cstring>
#include <list>
#include <new>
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

// The most bytes of a font file read into memory: a larger one (a great collection) is drawn from
// the font list's own face instead.
constexpr DWORD kMostFontFileBytes = 64u << 20;

// One font file's bytes and the faces that read them. A font of every size and style is a GDI
// font of its own, but they share a few files: the bytes of each file are kept once, known by the
// table GDI reads them as, their size and the header of the face, so that they are read once.
struct FontFile {
    DWORD tag;
    std::vector<uint8_t> header;
    std::vector<uint8_t> bytes;
    uint32_t readers;
};
std::list<FontFile> s_files;

void ReleaseFile(void* context) {
    auto* file = static_cast<FontFile*>(context);
    if (file->readers > 0 && --file->readers > 0)
        return;
    for (auto each = s_files.begin(); each != s_files.end(); ++each)
        if (&*each == file) {
            s_files.erase(each);
            return;
        }
}

// The bytes of a table of the font selected into the context (tag 0: the whole file), of no more
// than the given size; false when GDI has none, as for a raster font.
bool ReadFontData(HDC dc, DWORD tag, DWORD most, std::vector<uint8_t>& r_bytes) {
    DWORD size = GetFontData(dc, tag, 0, nullptr, 0);
    if (size == GDI_ERROR || size == 0 || size > most)
        return false;
    try {
        r_bytes.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return GetFontData(dc, tag, 0, r_bytes.data(), size) == size;
}

// The file of the font selected into the context, kept (and read) once, and the index of its face
// in it: a face of a collection is the one whose header table is the selected font's. Null when
// GDI gives no outline data, or more than is read.
FontFile* KeepSelectedFile(HDC dc, int32_t& r_index) {
    r_index = 0;
    std::vector<uint8_t> header;
    if (!ReadFontData(dc, GdiTableTag("head"), 4096, header))
        return nullptr;
    DWORD tag = GdiTableTag("ttcf");
    DWORD size = GetFontData(dc, tag, 0, nullptr, 0);
    if (size == GDI_ERROR || size == 0) {
        tag = 0;
        size = GetFontData(dc, tag, 0, nullptr, 0);
    }
    if (size == GDI_ERROR || size == 0 || size > kMostFontFileBytes)
        return nullptr;
    FontFile* file = nullptr;
    for (FontFile& kept : s_files)
        if (kept.tag == tag && kept.bytes.size() == size && kept.header == header)
            file = &kept;
    if (file == nullptr) {
        std::vector<uint8_t> bytes;
        if (!ReadFontData(dc, tag, kMostFontFileBytes, bytes))
            return nullptr;
        s_files.push_back({tag, std::move(header), std::move(bytes), 0});
        file = &s_files.back();
    }
    if (tag != 0)
        r_index = KwGFontDataFindFace(file->bytes.data(), uint32_t(file->bytes.size()),
                                      SfntTableTag("head"), file->header.data(),
                                      uint32_t(file->header.size()));
    if (r_index < 0) {
        if (file->readers == 0)
            ReleaseFile(file);
        return nullptr;
    }
    file->readers++;
    return file;
}

// Whether GDI makes the style up rather than drawing a face of the file that has it: a bold or
// italic asked of a family without such a face. The file's own weight and slant are in its OS/2
// table (the weight class at byte 4, the selection flags at byte 62, italic their lowest bit).
bool IsSimulatedStyle(HDC dc, const TEXTMETRICW& metrics) {
    uint8_t table[64];
    if (GetFontData(dc, GdiTableTag("OS/2"), 0, table, sizeof table) != sizeof table)
        return false;
    uint32_t weight = uint32_t(table[4]) << 8 | table[5];
    bool italic = (table[63] & 1) != 0;
    return (metrics.tmWeight >= FW_SEMIBOLD && weight < FW_SEMIBOLD) ||
           (metrics.tmItalic != 0 && !italic);
}

} // namespace

bool KwWin32MakePlatformFont(KwStringRef name, uint16_t size, uint16_t style, bool printer,
                             KwPlatformFont& r_font) {
    KwSystemWideString face_name(name);
    if (!face_name)
        return false;
    KwWin32Font made = KwWin32MakeFont(face_name.c_str(), size, style, printer);
    if (made.handle == nullptr)
        return false;
    static HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, made.handle);
    TEXTMETRICW metrics{};
    // The em GDI draws at: the cell less the internal leading.
    int32_t em = 0;
    int32_t index = 0;
    FontFile* file = nullptr;
    // A style that GDI makes up is not in the file's glyphs: the font list's own face draws it.
    if (GetTextMetricsW(dc, &metrics) && !IsSimulatedStyle(dc, metrics)) {
        em = metrics.tmHeight - metrics.tmInternalLeading;
        if (em > 0 && em <= UINT16_MAX)
            file = KeepSelectedFile(dc, index);
    }
    SelectObject(dc, previous);
    KwGFontFaceRef face = nullptr;
    if (file != nullptr &&
        !KwGFontFaceCreateWithData(file->bytes.data(), uint32_t(file->bytes.size()), index,
                                   uint16_t(em), ReleaseFile, file, face))
        face = nullptr;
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
