// The graphic control: a vector shape on a card (rectangle, rounded rectangle, polygon, curve,
// oval or arc, regular polygon, line) with its points, line, dashes, arrows, markers, label and
// gradients; its geometry, stack-file record, property table, drawing and hit test.
#pragma once

#include "render/gradient-fill.h"
#include "stacks/stack-members.h"

#include <memory>
#include <vector>

class KwContext;
class KwGraphicEditTool;

enum KwGraphicStyle : uint8_t {
    kKwGraphicStyleRectangle = 0,
    kKwGraphicStyleRoundRect = 1,
    kKwGraphicStylePolygon = 2,
    kKwGraphicStyleCurve = 3,
    kKwGraphicStyleOval = 4,
    kKwGraphicStyleRegular = 5,
    kKwGraphicStyleLine = 6,
    // Script-level only: stored as a named rectangle without a line, and as an oval.
    kKwGraphicStyleText = 7,
    kKwGraphicStyleArc = 8,
};

// The graphic's bits of the object's flag word (the three lowest hold the style).
enum : uint32_t {
    kKwGraphicFlagStyleMask = 0x7,
    kKwGraphicFlagFilled = 0x40,
    kKwGraphicFlagRoundCaps = 0x4000,
    kKwGraphicFlagJoinRound = 0x8000,
    kKwGraphicFlagJoinMiter = 0x10000,
    kKwGraphicFlagJoinMask = 0x18000, // both bits: bevel
    kKwGraphicFlagMarkerDrawn = 0x20000,
    kKwGraphicFlagMarkerFilled = 0x40000,
    kKwGraphicFlagDontResize = 0x80000,
    kKwGraphicFlagDashes = 0x100000,
    kKwGraphicFlagStartArrow = 0x200000,
    kKwGraphicFlagEndArrow = 0x400000,
    kKwGraphicFlagShowName = 0x800000,
    kKwGraphicFlagAntialiased = 0x1000000,
    kKwGraphicFlagLabel = 0x2000000,
    kKwGraphicFlagSquareCaps = 0x4000000,
    kKwGraphicFlagFillRuleShift = 28,
    kKwGraphicFlagFillRuleMask = 0x30000000,
};

constexpr uint8_t kKwGraphicRecordTag = 18;
// The most points a list may hold.
constexpr uint32_t kKwGraphicMaxPoints = 65535;

// A separator ends one sub-polygon (or sub-line) of a point list and starts the next.
inline bool KwPointIsSeparator(KwPoint p) {
    return p.x == kKwPointSeparator;
}

class KwGraphic : public KwCardControl {
  public:
    using Points = std::vector<KwPoint>;

    KwGraphic();
    KwGraphic(const KwGraphic& source);
    ~KwGraphic() override;

    KwObjectTypeCode getType() const override { return kKwObjectTypeGraphic; }
    const char* getTypeName() const override { return "graphic"; }
    KwCardControl* cloneControl() const override { return new KwGraphic(*this); }
    const KwObjectPropertyTable* getPropertyTable() const override;

    // --- the record (graphic-record.cpp); the tag is written by save, read by the caller ---
    KwIOStatus save(KwFileHandle* handle, uint32_t part, bool force_extension,
                    uint32_t version) override;
    KwIOStatus load(KwFileHandle* handle, uint32_t version) override;
    KwIOStatus saveExtended(KwObjectOutputStream& stream, uint32_t part, uint32_t version) override;
    KwIOStatus loadExtended(KwObjectInputStream& stream, uint32_t version,
                            uint32_t remaining) override;

    // --- geometry (graphic.cpp) ---
    void setRect(KwRectangle rectangle) override;
    KwRectangle getRectangle(bool effective) const override;
    // Both effective forms take in the edit tool's handles.
    KwRectangle getEffectiveRect() const override;
    // Mirror the shape as a resize drags one edge across the other; the next setRect shows it.
    void flipHorizontal() override;
    void flipVertical() override;
    KwRectangle computeOuterRect(KwRectangle box) const;
    KwRectangle computeInnerRect(KwRectangle rect) const;
    void recomputeRect();
    // Closes every sub-polygon of the list; false, the list unchanged, beyond 65535 points.
    static bool closePolygons(Points& x_points);
    void setPoint(uint32_t index, int16_t x, int16_t y, bool update);
    // The common tail of every change of geometry or look: the owning group fits itself around
    // its controls again, or, when that changed nothing, the graphic's old and new areas (and
    // the selection handles of a selected one) are drawn again. True when the group did.
    bool redrawAfterChange(KwRectangle old_rect);
    // The vertices the style draws: its corners, outline or regular polygon, else the points.
    Points getEffectivePoints() const;
    Points getRegularPolygonPoints(KwRectangle rect) const;

    // --- state ---
    KwGraphicStyle getStyle() const { return KwGraphicStyle(getFlags() & kKwGraphicFlagStyleMask); }
    void setStyleCode(KwGraphicStyle style) {
        setFlag(false, kKwGraphicFlagStyleMask);
        setFlag(true, style);
    }
    bool hasPointList() const {
        KwGraphicStyle s = getStyle();
        return s == kKwGraphicStylePolygon || s == kKwGraphicStyleCurve || s == kKwGraphicStyleLine;
    }
    uint16_t getCapStyle() const; // 1 butt, 2 round, 3 square
    void setCapStyle(uint16_t cap);
    uint16_t getJoinStyle() const; // 0 round, 1 miter, 2 bevel
    void setJoinStyle(uint16_t join);
    uint16_t getFillRule() const {
        return uint16_t((getFlags() & kKwGraphicFlagFillRuleMask) >> kKwGraphicFlagFillRuleShift);
    }
    void setFillRule(uint16_t rule) {
        setFlag(false, kKwGraphicFlagFillRuleMask);
        setFlag(true, (uint32_t(rule) << kKwGraphicFlagFillRuleShift) & kKwGraphicFlagFillRuleMask);
    }
    int32_t getArrowLength() const {
        return ((line_size_ * (arrow_size_ + 8)) >> 3) + arrow_size_ + 2;
    }

    const Points& getPoints() const { return points_; }
    // Replaces the points, dropping the snapshot (no closing, no recompute).
    void assignPoints(Points points) {
        points_ = std::move(points);
        dropSnapshot();
    }
    const Points& getMarkerPoints() const { return marker_points_; }
    void assignMarkerPoints(Points points) { marker_points_ = std::move(points); }
    const std::vector<uint8_t>& getDashes() const { return dashes_; }
    void assignDashes(std::vector<uint8_t> dashes) {
        dashes_ = std::move(dashes);
        setFlag(!dashes_.empty(), kKwGraphicFlagDashes);
    }
    KwStringRef getLabel() const { return label_; } // lent, may be null
    void assignLabel(KwStringRef label);
    // The label, else the name; lent.
    KwStringRef getEffectiveLabel() const;
    KwGradientFill*& fillGradient() { return fill_gradient_; }
    KwGradientFill*& strokeGradient() { return stroke_gradient_; }
    const KwGradientFill* getFillGradient() const { return fill_gradient_; }
    const KwGradientFill* getStrokeGradient() const { return stroke_gradient_; }
    KwGraphicEditTool* getEditTool() const { return edit_tool_.get(); }
    // A fore colour or pattern replaces the stroke gradient, a back one the fill gradient.
    void slotPaintChanging(uint32_t slot) override;
    // Makes the tool of the mode (0 none, 1 fill gradient, 2 stroke gradient, 3 polygon); a
    // gradient tool only when that gradient exists.
    void setEditMode(uint32_t mode);
    void dropCachedPoints() { cached_points_.clear(); }

    uint16_t line_size_ = 1;
    uint16_t angle_ = 0;
    uint16_t start_angle_ = 0;
    uint16_t arc_angle_ = 360;
    uint16_t round_radius_ = 15;
    uint16_t arrow_size_ = 3;
    uint16_t poly_sides_ = 4;
    uint16_t marker_line_size_ = 1;
    float miter_limit_ = 10;

    // --- drawing and hit testing (graphic-draw.cpp) ---
    void draw(KwContext& context, KwRectangle dirty, bool isolated, bool sprite) override;
    bool maskRect(KwRectangle rect) override;

    // --- the mouse (graphic-input.cpp): drawing out a new shape's points, else the edit tool
    // first ---
    bool mouseMove(int32_t x, int32_t y) override;
    bool mouseDown(uint16_t button) override;
    bool mouseUp(uint16_t button, bool release) override;
    bool doubleDown(uint16_t button) override;

  private:
    // Drawing out the points of a new polygon, curve or line.
    void beginPointCreation();
    void followPointCreation(int32_t x, int32_t y);
    void endPointCreation(bool send_up);
    KwRectangle withHandles(KwRectangle rect) const;
    int32_t strokeWidth() const;
    static bool shiftHeld();
    void ensureSnapshot();
    void dropSnapshot() { has_snapshot_ = false; snapshot_.clear(); }
    void drawStroke(KwContext& context, KwRectangle shape);
    // The arrow head at end, pointing away from from.
    void drawArrow(KwContext& context, KwPoint from, KwPoint end) const;
    void drawMarkers(KwContext& context);
    void drawLabel(KwContext& context, KwRectangle shape);
    bool hitsPoint(int32_t px, int32_t py);
    // The colour of slot n (0 fore, 1 back, 2 hilite, 3 border, 5 bottom) put in force.
    void setForeground(KwContext& context, uint32_t slot) const;

    Points points_;
    Points marker_points_;
    Points cached_points_;
    Points snapshot_;
    KwRectangle snapshot_rect_{};
    bool has_snapshot_ = false;
    std::vector<uint8_t> dashes_;
    KwStringRef label_ = nullptr;
    KwGradientFill* fill_gradient_ = nullptr;
    KwGradientFill* stroke_gradient_ = nullptr;
    std::unique_ptr<KwGraphicEditTool> edit_tool_;
    // While a new shape's points follow the mouse: the point the last segment starts from.
    bool creating_points_ = false;
    KwPoint last_fixed_{};
};

// The graphic the object is, or null.
inline KwGraphic* KwGraphicFromObject(KwObject* object) {
    return object != nullptr && object->getType() == kKwObjectTypeGraphic
               ? static_cast<KwGraphic*>(object)
               : nullptr;
}
