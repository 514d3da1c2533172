// The PDF printer library: a printer object that writes a PDF document from the pages a printer
// describes to it as vector drawing (paths with solid, gradient and pattern paints, images, shaped
// glyph runs, groups with opacity), with named anchors, links and bookmarks. Geometry is in
// doubles: transforms map the caller's coordinates to page units, and clips are page rectangles.
#pragma once

#include <cstdint>

#include "graphics-text.h"

struct KwCustomPrinterRectangle {
    double left, top, right, bottom;
};

// a, b, c, d, tx, ty: x' = a x + c y + tx, y' = b x + d y + ty.
struct KwCustomPrinterTransform {
    double values[6];
};

// Commands: 0 end, 1 close the subpath, 2 move (one point), 3 line (one point), 4 cubic (three
// points), 5 quadratic (two points). Points are x, y pairs.
struct KwCustomPrinterPath {
    const uint32_t* commands;
    const double* points;
};

// Kinds 1 opaque, 2 with alpha, 3 other (pixels: premultiplied 32-bit native ARGB, rows of
// stride bytes); 4 GIF, 5 JPEG and 6 PNG data.
enum : uint32_t {
    kKwCustomPrinterImageOpaque = 1,
    kKwCustomPrinterImageAlpha = 2,
    kKwCustomPrinterImageOther = 3,
    kKwCustomPrinterImageGIF = 4,
    kKwCustomPrinterImageJPEG = 5,
    kKwCustomPrinterImagePNG = 6,
};
struct KwCustomPrinterImage {
    uint32_t kind;
    uint32_t width, height;
    uint32_t stride;
    const void* data;
    uint32_t data_size;
};

struct KwCustomPrinterGradientStop {
    double offset, red, green, blue, alpha;
};

enum : uint32_t {
    kKwCustomPrinterPaintSolid = 1,
    kKwCustomPrinterPaintPattern = 2,
    kKwCustomPrinterPaintGradient = 3,
};
// Gradient types: 1 linear, 2 radial, 3 conical, 4 diamond, 5 spiral, 6 xy, 7 sqrt xy. A
// gradient's transform maps its unit ramp (0, 0 to 1, 0) to the caller's coordinates.
struct KwCustomPrinterPaint {
    uint32_t kind;
    double red, green, blue;
    KwCustomPrinterImage pattern;
    KwCustomPrinterTransform pattern_transform;
    uint32_t gradient_type;
    bool mirror, wrap;
    uint32_t stop_count;
    const KwCustomPrinterGradientStop* stops;
    KwCustomPrinterTransform gradient_transform;
};

// Caps: 0 butt, 1 round, 2 square. Joins: 0 bevel, 1 round, 2 mitre.
struct KwCustomPrinterStroke {
    double width;
    uint32_t cap, join;
    double miter_limit;
    uint32_t dash_count;
    double dash_offset;
    const double* dashes;
};

// Blend modes 0 to 22: source, destination, source over (normal), destination over, source in,
// destination in, source out, destination out, source atop, destination atop, xor, plus,
// multiply, screen, overlay, darken, lighten, colour dodge, colour burn, hard light, soft light,
// difference, exclusion.
struct KwCustomPrinterGroup {
    uint32_t blend_mode;
    double opacity;
    KwCustomPrinterRectangle region;
};

struct KwCustomPrinterGlyph {
    uint32_t index;
    double x, y;
};

struct KwCustomPrinterFont {
    KwGFontFaceRef face;
    double size;
};

struct KwCustomPrinterDocument {
    const char* title;
    const char* filename; // UTF-8, native path
    uint32_t option_count;
    const char* const* option_keys;
    const char* const* option_values;
};

struct KwCustomPrinterPage {
    double width, height, scale;
};

enum : uint32_t {
    kKwCustomPrinterLinkNone = 0,
    kKwCustomPrinterLinkAnchor = 1,
    kKwCustomPrinterLinkURL = 2,
};

// The printer object. Every operation but destroy answers success; getError gives the text of the
// first failure (null while all is well), after which the document is lost.
class KwCustomPrinterInterface {
  public:
    virtual void destroy() = 0;
    virtual bool canRenderPaint(uint32_t kind, uint32_t gradient_type) = 0;
    virtual bool canRenderImage(uint32_t kind) = 0;
    virtual bool canRenderGroup(uint32_t blend_mode, double opacity) = 0;
    virtual const char* getError() = 0;
    virtual bool beginDocument(const KwCustomPrinterDocument& document) = 0;
    virtual bool cancelDocument() = 0;
    virtual bool endDocument() = 0;
    virtual bool beginPage(const KwCustomPrinterPage& page) = 0;
    virtual bool endPage() = 0;
    virtual bool beginGroup(const KwCustomPrinterGroup& group) = 0;
    virtual bool endGroup() = 0;
    virtual bool fillPath(const KwCustomPrinterPath& path, bool even_odd, const KwCustomPrinterPaint& paint,
                          const KwCustomPrinterTransform& transform, const KwCustomPrinterRectangle& clip) = 0;
    virtual bool strokePath(const KwCustomPrinterPath& path, const KwCustomPrinterStroke& stroke,
                            const KwCustomPrinterPaint& paint, const KwCustomPrinterTransform& transform,
                            const KwCustomPrinterRectangle& clip) = 0;
    virtual bool drawImage(const KwCustomPrinterImage& image, const KwCustomPrinterTransform& transform,
                           const KwCustomPrinterRectangle& clip) = 0;
    // clusters: for each byte of the UTF-8 text, the index of the first glyph it maps to.
    virtual bool drawText(uint32_t glyph_count, const KwCustomPrinterGlyph* glyphs, const char* text,
                          uint32_t byte_count, const uint32_t* clusters, const KwCustomPrinterFont& font,
                          const KwCustomPrinterPaint& paint, const KwCustomPrinterTransform& transform,
                          const KwCustomPrinterRectangle& clip) = 0;
    virtual bool makeAnchor(double x, double y, const char* name) = 0;
    virtual bool makeLink(const KwCustomPrinterRectangle& area, const char* target, uint32_t type) = 0;
    virtual bool makeBookmark(double x, double y, const char* title, uint32_t depth, bool closed) = 0;

  protected:
    ~KwCustomPrinterInterface() = default;
};

// A new printer object, or null when memory runs out.
KwCustomPrinterInterface* KwGPdfPrinterCreate();
