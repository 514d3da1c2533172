// Drawing a graphic through the drawing context (fill, stroke, arrows, markers, label, border
// and the edit tool's handles) and its hit test.
#include "controls/graphic.h"

#include "base/engine-settings.h"
#include "base/text-style.h"
#include "base/point-lists.h"
#include "controls/graphic-edit-tools.h"
#include "render/context.h"
#include "render/object-drawing.h"
#include "render/path.h"
#include "text/font.h"

#include <cmath>

namespace {
// Calls run(first, count) for each run of points between separators.
template <typename Run> void ForEachRun(const KwGraphic::Points& points, Run run) {
    // Looping one step past the last point closes the final run without needing a separator after
    // it. A leading separator, or two in a row, leaves an empty run, which the i > start test
    // drops. With A, B, separator, C the calls are (A, 2) and (C, 1).
    size_t start = 0;
    for (size_t i = 0; i <= points.size(); i++)
        if (i == points.size() || KwPointIsSeparator(points[i])) {
            if (i > start)
                run(points.data() + start, uint32_t(i - start));
            start = i + 1;
        }
}

// A run of one point passes too, since the loop has nothing to compare; drawStroke relies on that
// to treat a lone point as a dot.
bool AllCoincide(const KwPoint* points, uint32_t count) {
    for (uint32_t i = 1; i < count; i++)
        if (points[i].x != points[0].x || points[i].y != points[0].y)
            return false;
    return true;
}

// Such a run encloses no area, so the fills skip it. Only upright and level lines are caught:
// (0,0), (5,5), (9,9) gives false although its points are in line.
bool OnOneAxis(const KwPoint* points, uint32_t count) {
    bool vertical = true, horizontal = true;
    for (uint32_t i = 1; i < count; i++) {
        vertical = vertical && points[i].x == points[0].x;
        horizontal = horizontal && points[i].y == points[0].y;
    }
    return vertical || horizontal;
}

// Called after a wide or dashed line so that its attributes do not carry over into whatever is
// drawn next.
void ResetLine(KwContext& context) {
    context.setLineAttributes(0, kKwLineStyleSolid, kKwCapStyleButt, kKwJoinStyleBevel);
}
} // namespace

// The nearest object with a colour for the slot wins, starting at the graphic and climbing its
// owners. The index belongs to the object that supplied it, so the colour must be looked up on
// that object and not on this one. In this file slot 0 is the stroke and label, 1 the fill, 2 the
// marker outline, 3 the border and marker fill, and 5 the upper copy of a disabled label.
void KwGraphic::setForeground(KwContext& context, uint32_t slot) const {
    for (const KwObject* object = this; object != nullptr; object = object->getOwner()) {
        uint16_t index;
        if (object->getColorIndex(slot, index)) {
            context.setForeground(object->getColorAt(index));
            return;
        }
    }
    context.setForeground(slot == 0 ? context.getBlack()
                          : slot == 1 ? context.getWhite()
                                      : context.getGray());
}

// Paints back to front: fill, stroke, markers, label, border and, once the group is ended, the
// edit tool's handles. An isolated draw leaves out opacity, ink, the begin and end pair and the
// handles. A sprite draw leaves out just the opacity and ink, which then stay as the caller set
// them.
void KwGraphic::draw(KwContext& context, KwRectangle, bool isolated, bool sprite) {
    bool antialiased = getFlag(kKwGraphicFlagAntialiased);
    context.setQuality(antialiased ? 1 : 0);
    if (!isolated) {
        if (!sprite) {
            // Turns a percentage into 0 to 255, rounding down: 100 gives 255 and 50 gives 127.
            context.setOpacity(uint8_t(getBlendValue() * 255 / 100));
            context.setFunction(getInk());
        }
        // A stroke gradient asks for this on every kind of context, a fill gradient on a printer
        // alone. The call must be matched by the end() below, which tests the same isolated flag.
        context.begin(stroke_gradient_ != nullptr ||
                      (context.getType() == kKwContextTypePrinter && fill_gradient_ != nullptr));
    }
    KwRectangle shape = getRect();
    bool border = getFlag(kKwObjectFlagShowBorder);
    // The border takes the outer edge, so fill, stroke and label all work in what is left inside
    // it.
    if (border)
        shape = KwRectangleInset(shape, getBorderWidth());
    KwGraphicStyle style = getStyle();
    // The vertices are worked out only while the cache is empty, so a change to anything they
    // depend on has to clear it. Taking half the line size off each side leaves room for the outer
    // half of the stroke: a line size of 4 insets the shape by 2.
    if (style == kKwGraphicStyleRegular && cached_points_.empty())
        cached_points_ = getRegularPolygonPoints(
            line_size_ != 0 ? KwRectangleInset(shape, line_size_ / 2) : shape);

    if (getFlag(kKwGraphicFlagFilled)) {
        setForeground(context, 1);
        if (fill_gradient_ != nullptr)
            context.setGradient(fill_gradient_);
        // When a stroke will follow, the fill runs with the stroke's width set and tells the shape
        // calls so; the width is reset once the fill is done.
        bool inside = line_size_ != 0;
        if (inside)
            context.setLineAttributes(line_size_, kKwLineStyleSolid, kKwCapStyleButt,
                                      kKwJoinStyleBevel);
        switch (style) {
        case kKwGraphicStyleRectangle:
            context.fillRect(shape, inside);
            break;
        case kKwGraphicStyleRoundRect:
            context.fillRoundRect(shape, round_radius_, inside);
            break;
        case kKwGraphicStyleOval:
            context.fillArc(shape, start_angle_, arc_angle_, inside);
            break;
        case kKwGraphicStyleRegular:
            context.fillPolygon(cached_points_.data(), uint32_t(cached_points_.size()));
            break;
        case kKwGraphicStylePolygon:
        case kKwGraphicStyleCurve:
            // With a fill rule, all runs go into one path, so the rule can work between
            // sub-polygons; rule 2 is passed on as true. Without a rule, or without antialiasing,
            // each run is filled by itself and cannot cut a hole in another.
            if (getFillRule() != 0 && antialiased) {
                KwPath* path = KwPathCreatePolygonWithSeparators(points_.data(),
                                                                 uint32_t(points_.size()), true);
                // No path means no fill, but the stroke, markers and label are still drawn. The
                // path is owned here and released right after use.
                if (path != nullptr) {
                    context.fillPath(path, getFillRule() == 2);
                    path->release();
                }
            } else {
                ForEachRun(points_, [&](const KwPoint* run, uint32_t count) {
                    if (count > 2 && !OnOneAxis(run, count))
                        context.fillPolygon(run, count);
                });
            }
            break;
        default:
            break;
        }
        if (inside)
            ResetLine(context);
        // Taken off again before the stroke, which would otherwise be painted with the fill's
        // gradient.
        if (fill_gradient_ != nullptr)
            context.setGradient(nullptr);
    }
    // A line size of 0 means no stroke, and no arrowheads either, because drawStroke paints them.
    if (line_size_ != 0)
        drawStroke(context, shape);
    drawMarkers(context);
    drawLabel(context, shape);
    ResetLine(context);
    // The border is drawn with quality 0 even when the graphic itself is antialiased.
    context.setQuality(0);
    if (border) {
        setForeground(context, 3);
        context.setLineAttributes(getBorderWidth(), kKwLineStyleSolid, kKwCapStyleButt,
                                  kKwJoinStyleMiter);
        // Uses the full rectangle, not the reduced shape, so the border surrounds what was painted
        // above.
        context.drawRect(getRect(), true);
        ResetLine(context);
    }
    if (!isolated) {
        // The handles come after the group is ended and set their own opacity and ink, so a faint
        // or blended graphic still shows solid handles.
        context.end();
        if (edit_tool_ != nullptr)
            edit_tool_->draw(context);
    }
    context.setQuality(0);
}

// Colour, gradient and dashes are set once for all styles; each case then picks its cap and join
// and strokes its outline. The line attributes are left as they are on return, and draw resets
// them after the label.
void KwGraphic::drawStroke(KwContext& context, KwRectangle shape) {
    setForeground(context, 0);
    if (stroke_gradient_ != nullptr)
        context.setGradient(stroke_gradient_);
    uint16_t line_style = kKwLineStyleSolid;
    if (!dashes_.empty()) {
        // The count is passed in eight bits, so it is capped first: 256 dashes would otherwise
        // wrap round to 0.
        context.setDashes(0, dashes_.data(), uint8_t(std::min<size_t>(dashes_.size(), 255)));
        line_style = kKwLineStyleDashed;
    }
    uint16_t join = getJoinStyle();
    switch (getStyle()) {
    case kKwGraphicStyleRectangle:
        context.setLineAttributes(line_size_, line_style, kKwCapStyleButt, kKwJoinStyleMiter);
        // A fixed limit, whatever the graphic's own is. A right angle has a miter ratio of about
        // 1.41, far below 10, so the corners stay pointed.
        context.setMiterLimit(10);
        context.drawRect(shape, true);
        break;
    case kKwGraphicStyleRoundRect:
        context.setLineAttributes(line_size_, line_style, kKwCapStyleButt, kKwJoinStyleBevel);
        context.drawRoundRect(shape, round_radius_, true);
        break;
    case kKwGraphicStyleOval:
        context.setLineAttributes(line_size_, line_style, kKwCapStyleButt, kKwJoinStyleBevel);
        // A 90 degree arc goes to drawArc when unfilled and to drawSegmentArc when filled; a full
        // 360 degrees takes drawArc either way.
        if (!getFlag(kKwGraphicFlagFilled) || arc_angle_ == 360)
            context.drawArc(shape, start_angle_, arc_angle_, true);
        else
            context.drawSegmentArc(shape, start_angle_, arc_angle_, true);
        break;
    case kKwGraphicStyleRegular:
        context.setLineAttributes(line_size_, line_style, kKwCapStyleButt, kKwJoinStyleRound);
        context.drawLines(cached_points_.data(), uint32_t(cached_points_.size()), true);
        break;
    default: {
        bool arrows = getFlag(kKwGraphicFlagStartArrow | kKwGraphicFlagEndArrow);
        bool antialiased = getFlag(kKwGraphicFlagAntialiased);
        // Arrows without antialiasing force a butt cap. The bits added below mark which ends carry
        // an arrow, 4 for the start and 8 for the end, so both together add 12 to the cap style.
        uint16_t cap = !antialiased && arrows ? uint16_t(kKwCapStyleButt) : getCapStyle();
        if (getFlag(kKwGraphicFlagStartArrow))
            cap |= 4;
        if (getFlag(kKwGraphicFlagEndArrow))
            cap |= 8;
        context.setLineAttributes(line_size_, line_style, cap, join);
        if (join == kKwJoinStyleMiter)
            context.setMiterLimit(miter_limit_);
        // The graphic's own cap, read again because the one above may have been forced to butt and
        // may carry arrow bits.
        uint16_t plain_cap = getCapStyle();
        ForEachRun(points_, [&](const KwPoint* run, uint32_t count) {
            // A run without length is drawn as a single point. When antialiased with a butt cap it
            // is skipped, as a butt cap adds nothing beyond the ends of a line.
            if (AllCoincide(run, count)) {
                if (!antialiased || plain_cap != kKwCapStyleButt)
                    context.drawLines(run, 1, false);
                return;
            }
            // A run is closed when it ends where it began: A, B, C, A is closed, A, B, C is open.
            // Runs of one point have already returned above, so a point is never taken as closing
            // on itself.
            bool closed = run[0].x == run[count - 1].x && run[0].y == run[count - 1].y;
            context.drawLines(run, count, closed);
        });
        // Arrowheads belong to the two ends of the whole list, not to each run. The size test also
        // keeps the index of the last point but one from wrapping below zero. They are filled
        // before the gradient is removed, so they are painted like the line.
        if (points_.size() >= 2) {
            if (getFlag(kKwGraphicFlagStartArrow))
                drawArrow(context, points_[1], points_[0]);
            if (getFlag(kKwGraphicFlagEndArrow))
                drawArrow(context, points_[points_.size() - 2], points_.back());
        }
        break;
    }
    }
    if (stroke_gradient_ != nullptr)
        context.setGradient(nullptr);
}

void KwGraphic::drawArrow(KwContext& context, KwPoint from, KwPoint end) const {
    // Two equal points give no direction to aim at, and a separator is not a position; this covers
    // a list whose first or last run is a single point.
    if (arrow_size_ == 0 || (from.x == end.x && from.y == end.y) || KwPointIsSeparator(from) ||
        KwPointIsSeparator(end))
        return;
    double length = getArrowLength();
    double theta = std::atan2(double(end.y - from.y), double(end.x - from.x));
    KwPoint head[3];
    // The tip lies beyond the end point in the line's direction, and the two rear corners are
    // turned 135 degrees to either side. For a line from (0,0) to (100,0) and a length of 10, the
    // corners are (110,0), (93,7) and (93,-7), the fractions being cut off.
    const double turns[] = {0, 3 * M_PI / 4, -3 * M_PI / 4};
    for (int i = 0; i < 3; i++)
        head[i] = {int16_t(end.x + int32_t(std::cos(theta + turns[i]) * length)),
                   int16_t(end.y + int32_t(std::sin(theta + turns[i]) * length))};
    context.fillPolygon(head, 3);
}

void KwGraphic::drawMarkers(KwContext& context) {
    bool filled = getFlag(kKwGraphicFlagMarkerFilled);
    // Markers are for polygons only, and there is nothing to paint when they have neither an
    // outline width nor a fill.
    if (getStyle() != kKwGraphicStylePolygon || !getFlag(kKwGraphicFlagMarkerDrawn) ||
        points_.empty() || marker_points_.empty() || (marker_line_size_ == 0 && !filled))
        return;
    setForeground(context, 2);
    context.setLineAttributes(marker_line_size_, kKwLineStyleSolid, kKwCapStyleRound,
                              kKwJoinStyleRound);
    Points marker(marker_points_.size());
    for (KwPoint vertex : points_) {
        if (KwPointIsSeparator(vertex))
            continue;
        // Copied afresh for each vertex because the offset moves the points in place; without
        // this, each marker would be shifted by all the vertices before it.
        marker = marker_points_;
        KwPointsOffset(marker.data(), uint32_t(marker.size()), vertex.x, vertex.y);
        if (filled) {
            setForeground(context, 3);
            ForEachRun(marker, [&](const KwPoint* run, uint32_t count) {
                if (count > 2 && !OnOneAxis(run, count))
                    context.fillPolygon(run, count);
            });
            // Back to the outline colour, since the fill has just replaced the one set before the
            // loop.
            setForeground(context, 2);
        }
        if (marker_line_size_ != 0)
            ForEachRun(marker, [&](const KwPoint* run, uint32_t count) {
                // The count test matters here: a single point equals itself and would otherwise be
                // taken as closed.
                bool closed = count >= 2 && run[0].x == run[count - 1].x &&
                              run[0].y == run[count - 1].y;
                context.drawLines(run, count, closed);
            });
    }
}

void KwGraphic::drawLabel(KwContext& context, KwRectangle shape) {
    KwStringRef label = getEffectiveLabel();
    if (!getFlag(kKwGraphicFlagShowName) || KwStringIsEmpty(label))
        return;
    KwFont* font = nullptr;
    // From here on the font is retained, so any new early return must release it as the end of the
    // method does.
    if (!getFontRetained(font))
        return;
    KwNameRef font_name;
    uint16_t size, text_style; // the underline and strikeout the font leaves to the drawing
    getEffectiveFont(font_name, size, text_style);
    float ascent = KwFontGetAscent(font), descent = KwFontGetDescent(font);
    float leading = KwFontGetLeading(font);
    float height = ascent + descent + leading;
    // The lines, split at line feeds.
    std::vector<std::pair<uindex_t, uindex_t>> lines;
    uindex_t length = KwStringGetLength(label), start = 0;
    // Running up to and including the length adds the last line without a line feed after it.
    // Empty lines are kept, so "a\n\nb" gives (0,1), (2,0) and (3,1), and there is at least one
    // line at all times.
    for (uindex_t i = 0; i <= length; i++)
        if (i == length || KwStringGetCharAtIndex(label, i) == '\n') {
            lines.push_back({start, i - start});
            start = i + 1;
        }
    int32_t xc = shape.x + getLeftMargin() +
                 (shape.width - getLeftMargin() - getRightMargin()) / 2;
    int32_t yc = shape.y + getTopMargin() +
                 (shape.height - getTopMargin() - getBottomMargin()) / 2;
    // The baseline of the first line. With ascent 12, descent 4 and leading 2, a single line sits
    // at yc + 4, so its text spans yc - 8 to yc + 8. Two lines of height 18 start at yc - 36 / 2 +
    // 1 + 12 = yc - 5, and the second falls at yc + 13, which centres the pair.
    float first = lines.size() == 1
                      ? std::round((ascent - descent) / 2) + yc
                      : yc - lines.size() * height / 2 + leading / 2 + ascent;
    KwGAffineTransform transform = context.getDeviceTransform();
    // Motif greys nothing out: a disabled label looks like an enabled one there.
    bool embossed = getFlag(kKwObjectFlagDisabled) && Kwlookandfeel != kKwLookAndFeelMotif;
    uint32_t align = getFlags() & kKwObjectFlagTextAlignMask;
    int32_t last_x = 0, last_width = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        // Plain variables, not a structured binding: the lambda below captures them.
        uindex_t line_start = lines[i].first, line_length = lines[i].second;
        int32_t width =
            KwFontMeasureTextSubstring(font, label, line_start, line_length, transform);
        // Any alignment other than centre or right falls through to left. With shape.x 10, a left
        // margin of 4 and a border of 2, the text starts at 10 + 4 + 2 - 2 = 14.
        int32_t left = align == kKwObjectFlagTextAlignCenter ? xc - width / 2
                       : align == kKwObjectFlagTextAlignRight
                           ? shape.x + shape.width - getRightMargin() - width - getBorderWidth() + 2
                           : shape.x + getLeftMargin() + getBorderWidth() - 2;
        // Each baseline is rounded from the exact position, so the errors do not add up: a height
        // of 14.4 puts three lines at 0, 14 and 29 from a start of 0.
        int16_t y = int16_t(std::lround(first + i * height));
        // Draws the current line with its underline and strikeout, all shifted together, so the
        // two copies of an embossed label match.
        auto draw_line = [&](int32_t dx, int32_t dy) {
            KwObjectDrawDirectionalText(context, float(left + dx), int16_t(y + dy), label,
                                        line_start, line_length, font, true);
            if (text_style & kKwTextStyleUnderline)
                context.drawLine(int16_t(left + dx), int16_t(y + dy + 1),
                                 int16_t(left + dx + width), int16_t(y + dy + 1));
            if (text_style & kKwTextStyleStrikeout) {
                int16_t strike = int16_t(y + dy - int32_t(ascent / 2));
                context.drawLine(int16_t(left + dx), strike, int16_t(left + dx + width), strike);
            }
        };
        // Set again for every line, because an embossed line leaves the colour of slot 5 behind.
        // The copy in slot 0 goes one pixel down and right first, and the slot 5 copy then covers
        // most of it.
        setForeground(context, 0);
        if (embossed) {
            draw_line(1, 1);
            setForeground(context, 5);
        }
        draw_line(0, 0);
        last_x = left;
        last_width = width;
    }
    // last_x and last_width describe the last line drawn, so they fit the frame only when there is
    // a single line.
    if (getState(kKwObjectStateFocused)) {
        // A dotted frame round the text of one line, or inside the shape for several.
        KwRectangle frame =
            lines.size() == 1
                ? KwRectangle{int16_t(last_x - 1), int16_t(std::lround(first - ascent)),
                              uint16_t(last_width + 2), uint16_t(std::lround(ascent + descent))}
                : KwRectangleInset(shape, 3);
        static constexpr uint8_t kDots[] = {1, 1};
        context.setLineAttributes(0, kKwLineStyleDashed, kKwCapStyleButt, kKwJoinStyleBevel);
        context.setDashes(0, kDots, 2);
        context.drawRect(frame, false);
        ResetLine(context);
    }
    KwFontRelease(font);
}

// Tells whether a rectangle hits the graphic. A selected graphic, or an overlap more than 2 pixels
// wide or high, counts by bounds alone. Only a tiny overlap, such as that of a mouse position, is
// tested against the real outline: 3 by 1 is a hit at once, 1 by 1 goes on to hitsPoint.
bool KwGraphic::maskRect(KwRectangle rect) {
    if (!getFlag(kKwObjectFlagVisible) && !showsInvisibles())
        return false;
    KwRectangle meet = KwRectangleIntersect(rect, getRect());
    if (meet.width == 0 || meet.height == 0 || !KwRectangleTouches(getRect(), rect))
        return false;
    if (getState(kKwObjectStateSelected) || meet.width > 2 || meet.height > 2)
        return true;
    return hitsPoint(meet.x, meet.y);
}

bool KwGraphic::hitsPoint(int32_t px, int32_t py) {
    // Handles come first because they can lie off the outline, or in the middle of an unfilled
    // shape.
    if (edit_tool_ != nullptr && edit_tool_->handleAt(px, py) != -1)
        return true;
    KwRectangle r = getRect();
    bool filled = getFlag(kKwGraphicFlagFilled);
    // Runs are measured one by one, so the gap between two sub-polygons is not taken for a line.
    // Once one run is near, the rest are no longer measured.
    auto near_outline = [&](const Points& points) {
        bool near = false;
        ForEachRun(points, [&](const KwPoint* run, uint32_t count) {
            near = near || KwPointNearPolyline(run, count, px, py, line_size_);
        });
        return near;
    };
    switch (getStyle()) {
    case kKwGraphicStylePolygon:
    case kKwGraphicStyleCurve:
        // With fewer than two points there is no outline to aim at, so any point asked about
        // counts.
        if (points_.size() < 2)
            return true;
        if (filled && KwPointInPolygon(points_.data(), uint32_t(points_.size()), px, py))
            return true;
        return near_outline(points_);
    case kKwGraphicStyleLine:
        return near_outline(points_);
    case kKwGraphicStyleOval: {
        // An oval this small counts as a whole, being too small to aim at its line.
        if (r.width < 5 || r.height < 5)
            return true;
        int32_t ry = r.height / 2 + 1, rx = r.width / 2 + 1;
        double dy = std::abs(py - (r.y + ry)), dx = std::abs(px - (r.x + rx));
        // A sum over 1 lies outside the ellipse. For a 20 by 20 oval at (0,0) both radii and both
        // centre coordinates are 11; the point (2,11) gives 81/121 and is inside.
        if ((dy / ry) * (dy / ry) + (dx / rx) * (dx / rx) > 1)
            return false;
        if (filled)
            return true;
        // An unfilled oval is hit on a ring as wide as the line plus 2 pixels. With line size 2
        // the inner radii in that example are 7, so (2,11) gives 81/49 and hits, while the centre
        // gives 0 and misses. Where no inner ellipse is left the ring covers everything, and
        // returning early also avoids dividing by zero.
        int32_t inner_ry = ry - line_size_ - 2, inner_rx = rx - line_size_ - 2;
        if (inner_ry <= 0 || inner_rx <= 0)
            return true;
        return (dy / inner_ry) * (dy / inner_ry) + (dx / inner_rx) * (dx / inner_rx) > 1;
    }
    case kKwGraphicStyleRegular: {
        // A hit test may come before the first draw, so the cache can still be empty here.
        if (cached_points_.empty())
            cached_points_ = getRegularPolygonPoints(
                line_size_ != 0 ? KwRectangleInset(r, line_size_ / 2) : r);
        if (near_outline(cached_points_))
            return true;
        return filled &&
               KwPointInPolygon(cached_points_.data(), uint32_t(cached_points_.size()), px, py);
    }
    default: {
        if (filled)
            return true;
        // An unfilled box is hit only on its edge band. With a line size of 2 and a border of 1
        // the band is 3 pixels deep: in a 20 by 20 box at (0,0), (2,10) hits and (10,10) does not.
        int32_t inset = line_size_ + (getFlag(kKwObjectFlagShowBorder) ? getBorderWidth() : 0);
        return !KwRectangleContainsPoint(KwRectangleInset(r, inset), px, py);
    }
    }
}
