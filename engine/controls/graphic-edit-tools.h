// The edit tools of a graphic: round handles on its vertices or on its gradient's three points,
// dragged with the mouse.
#pragma once

#include "base/color.h"
#include "base/rectangle.h"

#include <cstdint>

class KwContext;
class KwGraphic;
struct KwGradientFill;

enum KwGraphicEditMode : uint32_t {
    kKwGraphicEditModeNone = 0,
    kKwGraphicEditModeFillGradient = 1,
    kKwGraphicEditModeStrokeGradient = 2,
    kKwGraphicEditModePolygon = 3,
};

// The handle size, in pixels.
// The fill of the handles.
extern KwColor Kwselectionhandlecolor;
// The rectangle that stands for no handle and no bounds.
constexpr KwRectangle kKwGraphicEmptyRect = {INT16_MIN, INT16_MIN, 0, 0};

// The handle of the point: a square of the handle size centred on it.
KwRectangle KwGraphicHandleRect(KwPoint point);

class KwGraphicEditTool {
  public:
    explicit KwGraphicEditTool(KwGraphic& graphic) : graphic_(graphic) {}
    virtual ~KwGraphicEditTool() = default;
    // True when a handle was grabbed.
    virtual bool mouseDown(int32_t x, int32_t y, uint16_t button) = 0;
    // True when the move was the tool's: a drag, or the mouse over a handle. Shift as given.
    virtual bool mouseMove(int32_t x, int32_t y, bool shift) = 0;
    // True when a drag ended.
    virtual bool mouseUp(int32_t x, int32_t y, uint16_t button);
    virtual void draw(KwContext& context) = 0;
    // The handle under the point, or -1.
    virtual int32_t handleAt(int32_t x, int32_t y) const = 0;
    virtual KwRectangle getHandlesRect() const = 0;
    virtual KwRectangle getEditedBounds() const { return kKwGraphicEmptyRect; }
    virtual KwGraphicEditMode getMode() const = 0;

  protected:
    // The drawing state both tools draw their handles in.
    void beginHandles(KwContext& context) const;
    KwGraphic& graphic_;
    int32_t dragged_ = -1;
    KwPoint grab_offset_{0, 0};
};

// Edits a gradient's from (handle 0), to (1) and via (2).
class KwGradientEditTool : public KwGraphicEditTool {
  public:
    KwGradientEditTool(KwGraphic& graphic, KwGradientFill*& gradient, KwGraphicEditMode mode)
        : KwGraphicEditTool(graphic), gradient_(gradient), mode_(mode) {}
    bool mouseDown(int32_t x, int32_t y, uint16_t button) override;
    bool mouseMove(int32_t x, int32_t y, bool shift) override;
    void draw(KwContext& context) override;
    int32_t handleAt(int32_t x, int32_t y) const override;
    KwRectangle getHandlesRect() const override;
    KwRectangle getEditedBounds() const override;
    KwGraphicEditMode getMode() const override { return mode_; }

  private:
    // The graphic's own slot: the gradient may go while the tool lives.
    KwGradientFill*& gradient_;
    KwGraphicEditMode mode_;
    KwPoint start_to_{0, 0}, start_via_{0, 0};
};

// Edits the vertices of the point list; a closed sub-polygon's first vertex drags its copy along.
class KwPolygonEditTool : public KwGraphicEditTool {
  public:
    explicit KwPolygonEditTool(KwGraphic& graphic) : KwGraphicEditTool(graphic) {}
    bool mouseDown(int32_t x, int32_t y, uint16_t button) override;
    bool mouseMove(int32_t x, int32_t y, bool shift) override;
    void draw(KwContext& context) override;
    int32_t handleAt(int32_t x, int32_t y) const override;
    KwRectangle getHandlesRect() const override;
    KwGraphicEditMode getMode() const override { return kKwGraphicEditModePolygon; }

  private:
    int32_t paired_ = -1;
};
