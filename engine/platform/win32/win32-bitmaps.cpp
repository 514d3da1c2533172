// Engine pixels meeting GDI.
#include "platform/win32/win32-bitmaps.h"

#include "images/image-bitmap.h"
#include "images/image-scale.h"
#include "platform/bitmap-conversions.h"
#include "platform/flatten-onto-white.h"
#include "platform/gdi-rules.h"

#include <versionhelpers.h>

#include <cstring>
#include <vector>

HBITMAP KwWin32CreateDIBSection32(HDC dc, uint32_t width, uint32_t height, uint32_t*& r_pixels) {
    r_pixels = nullptr;
    if (width == 0 || height == 0 || width > 32767 || height > 32767)
        return nullptr;
    BITMAPV4HEADER header{};
    header.bV4Size = sizeof header;
    header.bV4Width = LONG(width);
    header.bV4Height = -LONG(height); // top-down rows
    header.bV4Planes = 1;
    header.bV4BitCount = 32;
    header.bV4V4Compression = BI_BITFIELDS;
    header.bV4SizeImage = width * height * 4;
    header.bV4RedMask = 0xFF0000;
    header.bV4GreenMask = 0xFF00;
    header.bV4BlueMask = 0xFF;
    header.bV4AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                      &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        return nullptr;
    }
    r_pixels = static_cast<uint32_t*>(bits);
    return bitmap;
}

HICON KwWin32IconFromBitmap(const KwImageBitmap* bitmap, uint32_t width, uint32_t height,
                            bool cursor, KwPoint hot_spot) {
    if (bitmap == nullptr || width == 0 || height == 0)
        return nullptr;
    KwBitmapFrame scaled{};
    const KwImageBitmap* source = bitmap;
    if (bitmap->width != width || bitmap->height != height) {
        if (!KwImageBitmapScale(bitmap, width, height, kKwImageScaleSmooth, scaled))
            return nullptr;
        source = scaled.bitmap;
    }
    uint32_t* pixels = nullptr;
    HBITMAP colour = KwWin32CreateDIBSection32(nullptr, width, height, pixels);
    HBITMAP mask = CreateBitmap(int(width), int(height), 1, 1, nullptr);
    HICON icon = nullptr;
    if (colour != nullptr && mask != nullptr) {
        for (uint32_t y = 0; y < height; ++y)
            std::memcpy(pixels + size_t(y) * width,
                        reinterpret_cast<const uint8_t*>(source->data) + size_t(y) * source->stride,
                        size_t(width) * 4);
        GdiFlush();
        ICONINFO info{};
        info.fIcon = cursor ? FALSE : TRUE;
        info.xHotspot = DWORD(hot_spot.x);
        info.yHotspot = DWORD(hot_spot.y);
        info.hbmMask = mask;
        info.hbmColor = colour;
        icon = CreateIconIndirect(&info);
    }
    if (colour != nullptr)
        DeleteObject(colour);
    if (mask != nullptr)
        DeleteObject(mask);
    if (scaled.bitmap != nullptr)
        KwImageBitmapDestroy(scaled.bitmap);
    return icon;
}

// The runs go to the system in batches of 2000 rectangles, each batch united with the region so
// far, so that one request never grows without bound.
HRGN KwWin32RegionFromShape(const KwImageBitmap* bitmap) {
    if (bitmap == nullptr)
        return nullptr;
    std::vector<KwRectangle> runs = KwShapeRuns(bitmap);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (region == nullptr)
        return nullptr;
    constexpr size_t kBatch = 2000;
    for (size_t start = 0; start < runs.size(); start += kBatch) {
        size_t count = std::min(kBatch, runs.size() - start);
        std::vector<uint8_t> data(sizeof(RGNDATAHEADER) + count * sizeof(RECT));
        auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
        auto* rects = reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER));
        header->dwSize = sizeof(RGNDATAHEADER);
        header->iType = RDH_RECTANGLES;
        header->nCount = DWORD(count);
        header->rcBound = RECT{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
        for (size_t i = 0; i < count; ++i) {
            const KwRectangle& run = runs[start + i];
            rects[i] = RECT{run.x, run.y, run.x + run.width, run.y + run.height};
            header->rcBound.left = std::min(header->rcBound.left, rects[i].left);
            header->rcBound.top = std::min(header->rcBound.top, rects[i].top);
            header->rcBound.right = std::max(header->rcBound.right, rects[i].right);
            header->rcBound.bottom = std::max(header->rcBound.bottom, rects[i].bottom);
        }
        HRGN part = ExtCreateRegion(nullptr, DWORD(data.size()),
                                    reinterpret_cast<RGNDATA*>(data.data()));
        if (part == nullptr) {
            DeleteObject(region);
            return nullptr;
        }
        CombineRgn(region, region, part, RGN_OR);
        DeleteObject(part);
    }
    return region;
}

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderSize = 22;

uint32_t ReadWord32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

int16_t ReadWord16(const uint8_t* bytes) {
    return int16_t(uint16_t(bytes[0] | bytes[1] << 8));
}

// Every record of the metafile drawn in white, for the mask.
int CALLBACK PlayInWhite(HDC dc, HANDLETABLE* table, const ENHMETARECORD* record, int handles,
                         LPARAM) {
    PlayEnhMetaFileRecord(dc, table, record, UINT(handles));
    SelectObject(dc, GetStockObject(WHITE_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SetTextColor(dc, RGB(255, 255, 255));
    return 1;
}

} // namespace

bool KwWin32PlayMetafileData(HDC dc, HDC mask_dc, const uint8_t* data, size_t count,
                             const RECT& destination) {
    if (data == nullptr)
        return false;
    HENHMETAFILE metafile = nullptr;
    if (count > kPlaceableHeaderSize && ReadWord32(data) == kPlaceableKey) {
        // The picture's extents from the placeable header: left, top, right, bottom, units per
        // inch.
        int16_t left = ReadWord16(data + 6), top = ReadWord16(data + 8);
        int16_t right = ReadWord16(data + 10), bottom = ReadWord16(data + 12);
        uint16_t inch = uint16_t(ReadWord16(data + 14));
        METAFILEPICT picture{MM_ANISOTROPIC, KwPlaceableMetafileExtent(left, right, inch),
                             KwPlaceableMetafileExtent(top, bottom, inch), nullptr};
        metafile = SetWinMetaFileBits(UINT(count - kPlaceableHeaderSize),
                                      data + kPlaceableHeaderSize, nullptr, &picture);
    } else if (count >= 44 && std::memcmp(data + 40, " EMF", 4) == 0) {
        metafile = SetEnhMetaFileBits(UINT(count), data);
    }
    if (metafile == nullptr)
        return false;
    bool played = PlayEnhMetaFile(dc, metafile, &destination) != FALSE;
    if (mask_dc != nullptr) {
        int saved = SaveDC(mask_dc);
        EnumEnhMetaFile(mask_dc, metafile, PlayInWhite, nullptr, &destination);
        RestoreDC(mask_dc, saved);
    }
    DeleteEnhMetaFile(metafile);
    return played;
}

HBITMAP KwWin32CreateMaskDIBSection(HDC dc, uint32_t width, uint32_t height, uint8_t*& r_bits) {
    r_bits = nullptr;
    if (width == 0 || height == 0 || width > 32767 || height > 32767)
        return nullptr;
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = LONG(width);
    info.header.biHeight = -LONG(height);
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    info.colours[0] = RGBQUAD{255, 255, 255, 0};
    info.colours[1] = RGBQUAD{0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                      &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        return nullptr;
    }
    r_bits = static_cast<uint8_t*>(bits);
    return bitmap;
}

bool KwWin32ImageBitmapToDIBs(HDC dc, const KwImageBitmap* bitmap, HBITMAP& r_colour,
                              HBITMAP& r_mask) {
    r_colour = r_mask = nullptr;
    if (bitmap == nullptr || bitmap->data == nullptr)
        return false;
    uint32_t width = bitmap->width, height = bitmap->height;
    uint32_t* pixels = nullptr;
    HBITMAP colour = KwWin32CreateDIBSection32(dc, width, height, pixels);
    if (colour == nullptr)
        return false;
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t* row = KwImageBitmapRow(bitmap, y);
        uint32_t* target = pixels + size_t(y) * width;
        for (uint32_t x = 0; x < width; ++x)
            target[x] = bitmap->has_alpha ? KwFlattenPixelOntoWhite(row[x]) : row[x];
    }
    HBITMAP mask = nullptr;
    if (bitmap->has_transparency) {
        uint8_t* bits = nullptr;
        mask = KwWin32CreateMaskDIBSection(dc, width, height, bits);
        if (mask == nullptr) {
            DeleteObject(colour);
            return false;
        }
        KwImageBitmapExtractMask(bitmap, bits, (width + 31) / 32 * 4, 0);
    }
    GdiFlush();
    r_colour = colour;
    r_mask = mask;
    return true;
}

namespace {

struct GDICapture {
    HDC dc;
    KwWin32DrawCallback draw;
    void* context;
    bool failed;
};

// One of the two passes: the background the capture filled goes into a DIB section, the system
// draws over it, and the result comes back.
void DrawThroughGDI(KwImageBitmap* target, void* context) {
    auto* capture = static_cast<GDICapture*>(context);
    uint32_t* pixels = nullptr;
    HBITMAP section = KwWin32CreateDIBSection32(capture->dc, target->width, target->height, pixels);
    if (section == nullptr) {
        capture->failed = true;
        return;
    }
    size_t row_bytes = size_t(target->width) * 4;
    for (uint32_t y = 0; y < target->height; ++y)
        std::memcpy(pixels + size_t(y) * target->width, KwImageBitmapRow(target, y), row_bytes);
    HGDIOBJ previous = SelectObject(capture->dc, section);
    capture->draw(capture->dc, capture->context);
    GdiFlush();
    SelectObject(capture->dc, previous);
    for (uint32_t y = 0; y < target->height; ++y)
        std::memcpy(KwImageBitmapRow(target, y), pixels + size_t(y) * target->width, row_bytes);
    DeleteObject(section);
}

} // namespace

KwImageBitmap* KwWin32RenderGDIDrawingToImage(uint32_t width, uint32_t height,
                                              KwWin32DrawCallback draw, void* context) {
    // Made once and kept: themes capture their parts often.
    static HDC memory_dc = CreateCompatibleDC(nullptr);
    if (memory_dc == nullptr || draw == nullptr)
        return nullptr;
    GDICapture capture{memory_dc, draw, context, false};
    KwImageBitmap* image = KwRenderDrawingToImage(width, height, DrawThroughGDI, &capture);
    if (image != nullptr && capture.failed) {
        KwImageBitmapDestroy(image);
        image = nullptr;
    }
    return image;
}

void KwWin32DrawArc(HDC dc, HDC mask_dc, bool filled, int32_t left, int32_t top, int32_t right,
                    int32_t bottom, int32_t start_angle, int32_t end_angle) {
    KwArcGeometry arc = KwArcGeometryFor(filled, left, top, right, bottom, start_angle, end_angle);
    for (HDC target : {dc, mask_dc}) {
        if (target == nullptr)
            continue;
        switch (arc.figure) {
        case KwArcFigure::kNothing:
            break;
        case KwArcFigure::kEllipse:
            if (filled)
                Ellipse(target, arc.left, arc.top, arc.right, arc.bottom);
            else
                Arc(target, arc.left, arc.top, arc.right, arc.bottom, arc.left, arc.top, arc.left,
                    arc.top);
            break;
        case KwArcFigure::kPie:
            Pie(target, arc.left, arc.top, arc.right, arc.bottom, arc.start_x, arc.start_y,
                arc.end_x, arc.end_y);
            break;
        case KwArcFigure::kArc:
            Arc(target, arc.left, arc.top, arc.right, arc.bottom, arc.start_x, arc.start_y,
                arc.end_x, arc.end_y);
            break;
        }
    }
}

int32_t KwWin32ScaledFontHeight(int32_t factor, HFONT font) {
    LOGFONTW description{};
    if (font == nullptr || GetObjectW(font, sizeof description, &description) == 0)
        return 0;
    return int32_t(-int64_t(description.lfHeight) * factor / 256);
}

std::string KwWin32ImageToPackedDIB(const KwImageBitmap* bitmap) {
    return KwPackedDIBOf(bitmap, IsWindowsXPOrGreater());
}
