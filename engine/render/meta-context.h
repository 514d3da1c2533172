// The recording drawing context: every drawing operation kept as a mark with the clip, paint and
// line attributes in force, so that a printer can take each mark as vector output or have it
// rasterised, and so that the marks can be replayed into any other context.
#pragma once

#include "render/context.h"
#include "render/path.h"

#include <vector>

struct KwBitmapEffects;
struct KwGradientFill;

enum KwMetaMarkKind : uint8_t {
    kKwMetaMarkLine = 1,
    kKwMetaMarkPolygon = 2,
    kKwMetaMarkText = 3,
    kKwMetaMarkRectangle = 4,
    kKwMetaMarkRoundRectangle = 5,
    kKwMetaMarkArc = 6,
    kKwMetaMarkImage = 7,
    kKwMetaMarkData = 8,
    kKwMetaMarkTheme = 10,
    kKwMetaMarkGroup = 11,
    kKwMetaMarkLink = 12,
    kKwMetaMarkPath = 13,
};

// The paint of fills, strokes and text (and, as the background record, behind text drawn with its
// image flag). Records are shared by the marks that take them and never change once taken.
struct KwMetaFillAttributes {
    uint16_t style; // a KwFillStyle; tiled only with a pattern
    KwColor color;
    KwPatternRef pattern;             // one reference, or none
    int16_t origin_x, origin_y;       // of the pattern
    const KwGradientFill* gradient;   // a copy the context owns, or none
};

struct KwMetaStrokeAttributes {
    uint16_t style; // a KwLineStyle
    uint16_t width;
    uint16_t cap;  // starts butt (1)
    uint16_t join; // starts bevel (2)
    const uint8_t* dashes; // in the arena
    uint16_t dash_count;
    uint16_t dash_phase;
    double miter_limit; // starts 10
};

// Every mark starts with this header. Fills carry no stroke record.
struct KwMetaMark {
    uint8_t kind; // a KwMetaMarkKind
    KwMetaMark* next;
    KwMetaMark* previous;
    KwRectangle clip;
    const KwMetaStrokeAttributes* stroke;
    const KwMetaFillAttributes* fill;
};

struct KwMetaLineMark : KwMetaMark {
    int16_t x1, y1, x2, y2;
};

struct KwMetaPolygonMark : KwMetaMark {
    const KwPoint* points;
    uint32_t count;
    bool closed; // always for fills
};

struct KwMetaTextMark : KwMetaMark {
    KwFont* font;
    int16_t x, y;
    const KwMetaFillAttributes* background; // with the image flag, when a background was set
    const void* chars; // native bytes, or UTF-16 code units when unicode
    uint32_t length;   // in characters
    bool unicode;
};

// Rectangles, rounded rectangles and arcs drawn with inside carry the line width, else 0.
struct KwMetaRectangleMark : KwMetaMark {
    KwRectangle rect;
    uint16_t inside_width;
};

struct KwMetaRoundRectangleMark : KwMetaMark {
    KwRectangle rect;
    uint16_t radius;
    uint16_t inside_width;
};

struct KwMetaArcMark : KwMetaMark {
    KwRectangle rect;
    uint16_t start, angle;
    bool segment; // drawSegmentArc and fillArc
    uint16_t inside_width;
};

struct KwMetaImageMark : KwMetaMark {
    KwImageDescriptor descriptor; // holding one reference to its image
    int16_t sx, sy;
    uint16_t sw, sh;
    int16_t dx, dy;
    KwMetaImageMark* next_image; // the context's list, for releasing the images
};

struct KwMetaDataMark : KwMetaMark {
    const void* bytes; // in the arena when copied, else the caller's
    uint32_t length;
    bool copied;
    KwRectangle a, b;
};

struct KwMetaThemeMark : KwMetaMark {
    uint32_t control_type;
    const KwThemeDrawInfo* info; // a copy in the arena
};

struct KwMetaGroupMark : KwMetaMark {
    KwMetaMark* first;
    KwMetaMark* last;
    uint8_t opacity;
    uint8_t ink;
    const KwBitmapEffects* effects; // a copy in the arena, or none
    KwRectangle shape;
};

struct KwMetaLinkMark : KwMetaMark {
    const char_t* text; // native characters in the arena
    uint32_t length;
    KwRectangle region;
};

struct KwMetaPathMark : KwMetaMark {
    const uint8_t* commands; // the terminating 0 included
    uint32_t command_count;
    const KwPathPoint* points;
    uint32_t point_count;
    bool even_odd; // of a fill
};

class KwMetaContext : public KwContext {
  public:
    // Clip and page are the rectangle; the root group is open.
    explicit KwMetaContext(KwRectangle page);
    ~KwMetaContext() override;
    KwMetaContext(const KwMetaContext&) = delete;
    KwMetaContext& operator=(const KwMetaContext&) = delete;

    void begin(bool force) override;
    bool beginWithEffects(const KwBitmapEffects* effects, KwRectangle shape) override;
    void end() override;

    KwContextType getType() const override { return kKwContextTypePrinter; }
    bool changeOpaque(bool) override { return false; }

    void save() override;
    void restore() override;

    void clipToRect(KwRectangle rect) override;
    void setClip(KwRectangle rect) override { clip_ = rect; }
    KwRectangle getClip() const override { return clip_; }
    void clearClip() override;
    void setOrigin(int16_t, int16_t) override {}
    void clearOrigin() override {}
    void setQuality(uint8_t) override {}

    void setFunction(uint8_t ink) override { ink_ = ink; }
    uint8_t getFunction() const override { return ink_; }
    void setOpacity(uint8_t opacity) override { opacity_ = opacity; }
    uint8_t getOpacity() const override { return opacity_; }
    void setForeground(const KwColor& color) override;
    void setBackground(const KwColor& color) override;
    void setDashes(uint16_t phase, const uint8_t* lengths, uint8_t count) override;
    void setFillStyle(uint16_t style, KwPatternRef pattern, int16_t origin_x,
                      int16_t origin_y) override;
    void getFillStyle(uint16_t& r_style, KwPatternRef& r_pattern, int16_t& r_origin_x,
                      int16_t& r_origin_y) const override;
    void setLineAttributes(uint16_t width, uint16_t style, uint16_t cap, uint16_t join) override;
    void getLineAttributes(uint16_t& r_width, uint16_t& r_style, uint16_t& r_cap,
                           uint16_t& r_join) const override;
    void setMiterLimit(double limit) override;
    double getMiterLimit() const override;
    void setGradient(const KwGradientFill* gradient) override;

    void drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override;
    void drawLines(const KwPoint* points, uint32_t count, bool closed) override;
    void drawSegments(const KwSegment* segments, uint32_t count) override;
    void drawText(float x, int16_t y, KwStringRef text, KwFont* font, bool image,
                  bool split_into_runs, bool right_to_left) override;
    void drawTextSubstring(float x, int16_t y, KwStringRef text, uint32_t start, uint32_t length,
                           KwFont* font, bool image, bool split_into_runs,
                           bool right_to_left) override;
    void drawRect(KwRectangle rect, bool inside) override;
    void fillRect(KwRectangle rect, bool inside) override;
    void fillRects(const KwRectangle* rects, uint32_t count) override;
    void fillPolygon(const KwPoint* points, uint32_t count) override;
    void drawRoundRect(KwRectangle rect, uint16_t radius, bool inside) override;
    void fillRoundRect(KwRectangle rect, uint16_t radius, bool inside) override;
    void drawArc(KwRectangle rect, uint16_t start, uint16_t angle, bool inside) override;
    void drawSegmentArc(KwRectangle rect, uint16_t start, uint16_t angle, bool inside) override;
    void fillArc(KwRectangle rect, uint16_t start, uint16_t angle, bool inside) override;
    void drawPath(KwPath* path) override;
    void fillPath(KwPath* path, bool even_odd) override;
    void drawData(const void* bytes, uint32_t length, bool copy, KwRectangle a,
                  KwRectangle b) override;
    void drawImage(const KwImageDescriptor& image, int16_t sx, int16_t sy, uint16_t sw,
                   uint16_t sh, int16_t dx, int16_t dy) override;
    void drawLink(KwStringRef link, KwRectangle region) override;
    bool drawTheme(uint32_t control_type, const KwThemeDrawInfo* info) override;

    // A library context of the clip's size with alpha, whose pixels unlockGContext records as an
    // image at the clip.
    bool lockGContext(KwGContextRef& r_context) override;
    void unlockGContext(KwGContextRef context) override;

    KwGAffineTransform getDeviceTransform() const override { return {1, 0, 0, 1, 0, 0}; }

    // Each top-level mark of the group on top (normally the root) offered to the device: what it
    // cannot render natively is drawn into a raster area, with every earlier mark beneath it.
    void render();

    // The group on top of the stack: its children are the marks recorded so far at the top level.
    const KwMetaGroupMark& getTopGroup() const { return *groups_->group; }

  protected:
    // The device side of render. The base renders nothing natively and has no raster areas.
    virtual bool canRenderNatively(const KwMetaMark& mark);
    virtual void renderNatively(const KwMetaMark& mark);
    // A library context into which the area is to be drawn, lent until endRaster.
    virtual bool beginRaster(KwRectangle area, KwGContextRef& r_context);
    // The value is always 0 with this system's contexts.
    virtual void endRaster(int value);

  private:
    struct GroupNode {
        GroupNode* next;
        uint32_t collapsed;
        KwMetaGroupMark* group;
    };
    struct Block {
        Block* next;
        uint8_t* free;
        size_t left;
    };

    // Arena memory for size bytes (rounded up to 4), zeroed; null when memory runs out.
    void* allocate(size_t size);
    template <typename Mark> Mark* newMark(uint8_t kind);
    // The record to change: the current one unless a mark has taken it, else a new default one.
    KwMetaFillAttributes* changeFill(KwMetaFillAttributes*& x_current, bool& x_used, bool back);
    KwMetaStrokeAttributes* changeStroke();
    // The current records a mark takes, made when there are none; false when memory runs out.
    bool takeFill();
    bool takeStroke();
    // A new mark of the kind with the clip, appended to the top group; stroked marks take the
    // stroke and fill records, filled ones the fill record alone.
    template <typename Mark> Mark* recordShape(uint8_t kind, bool stroked);
    void appendToTopGroup(KwMetaMark* mark);
    // Fills are always closed.
    void recordPolygon(const KwPoint* points, uint32_t count, bool closed, bool stroked);
    // The line width that a shape drawn with inside records, else 0.
    uint16_t insideWidth(bool inside) const;
    void recordRoundRect(KwRectangle rect, uint16_t radius, bool inside, bool stroked);
    void recordArc(KwRectangle rect, uint16_t start, uint16_t angle, bool inside, bool stroked,
                   bool segment);
    void recordPath(KwPath* path, bool stroked, bool even_odd);
    // A group mark of the current clip, ink and opacity, pushed; collapsed into the top group
    // when memory runs out.
    void pushGroup();

    KwRectangle page_;
    KwRectangle clip_;
    uint8_t ink_ = kKwInkSrcCopy;
    uint8_t opacity_ = 255;
    std::vector<KwRectangle> saved_clips_;
    KwMetaFillAttributes* fill_ = nullptr;
    KwMetaFillAttributes* background_ = nullptr;
    KwMetaStrokeAttributes* stroke_ = nullptr;
    bool fill_used_ = false, background_used_ = false, stroke_used_ = false;
    std::vector<KwMetaFillAttributes*> fill_records_; // fills and backgrounds, for their patterns
    KwMetaImageMark* images_ = nullptr;
    std::vector<KwFont*> fonts_; // of the text marks, one reference each
    std::vector<KwGradientFill*> gradients_; // the copies the fill records hold
    GroupNode* groups_ = nullptr;
    Block* blocks_ = nullptr;
};

// Replays one mark (a group with its children, up to and including the stop mark when it holds
// it) into the target, clipped to the area; true when the mark is the stop mark.
bool KwMetaContextReplayMark(KwContext& target, const KwMetaMark& mark, const KwMetaMark* stop,
                             KwRectangle area);
