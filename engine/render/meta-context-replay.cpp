// Replaying recorded marks into another context, and the render walk that gives each top-level
// mark to the device or to a raster area.
#include "render/meta-context.h"

#include "exec/bitmap-effects.h"
#include "render/graphics-context.h"
#include "render/path.h"

namespace {

// Puts the mark's line and fill state into the target before DrawMark. Dashes go first, so that a
// dashed style in setLineAttributes finds this mark's lengths and not the previous mark's.
void ApplyAttributes(KwContext& target, const KwMetaMark& mark) {
    if (const KwMetaStrokeAttributes* stroke = mark.stroke) {
        if (stroke->dash_count > 0)
            target.setDashes(stroke->dash_phase, stroke->dashes, uint8_t(stroke->dash_count));
        target.setLineAttributes(stroke->width, stroke->style, stroke->cap, stroke->join);
    }
    const KwMetaFillAttributes* fill = mark.fill;
    if (fill != nullptr) {
        target.setForeground(fill->color);
        // The gradient follows the fill style because both choose the paint. In a
        // KwGraphicsContext a null gradient returns at once, and the paint from setFillStyle
        // stands.
        target.setFillStyle(fill->style, fill->pattern, fill->origin_x, fill->origin_y);
        target.setGradient(fill->gradient);
    }
    // Only gradient fills ask for antialiasing here; a target whose antialiasing is locked ignores
    // the 0.
    target.setQuality(fill != nullptr && fill->gradient != nullptr ? 1 : 0);
}

// A recorded background means the text is drawn with its background filled, so the same pointer
// supplies the colour and the image argument. The characters are turned into a temporary string
// first, and the mark is skipped if that fails.
void DrawText(KwContext& target, const KwMetaTextMark& mark) {
    if (mark.background != nullptr)
        target.setBackground(mark.background->color);
    KwStringRef text;
    bool made = mark.unicode
                    ? KwStringCreateWithChars(static_cast<const unichar_t*>(mark.chars),
                                              mark.length, text)
                    : KwStringCreateWithNativeChars(static_cast<const char_t*>(mark.chars),
                                                    mark.length, text);
    if (!made)
        return;
    target.drawText(mark.x, mark.y, text, mark.font, mark.background != nullptr, true, false);
    KwValueRelease(text);
}

// Builds a temporary path from the recorded commands and points, and releases it after drawing.
// The even-odd rule matters only when the path is filled.
void DrawPath(KwContext& target, const KwMetaPathMark& mark) {
    KwPath* path = KwPathCreateWithData(mark.commands, mark.command_count, mark.points,
                                        mark.point_count);
    if (path == nullptr)
        return;
    if (mark.stroke != nullptr)
        target.drawPath(path);
    else
        target.fillPath(path, mark.even_odd);
    path->release();
}

// The kind decides which mark type the reference is cast to, so the two must agree. For shapes
// that can be either outlined or filled, stroke attributes select the outline.
void DrawMark(KwContext& target, const KwMetaMark& mark) {
    bool stroked = mark.stroke != nullptr;
    switch (mark.kind) {
    case kKwMetaMarkLine: {
        const auto& line = static_cast<const KwMetaLineMark&>(mark);
        target.drawLine(line.x1, line.y1, line.x2, line.y2);
        break;
    }
    case kKwMetaMarkPolygon: {
        const auto& polygon = static_cast<const KwMetaPolygonMark&>(mark);
        if (stroked)
            target.drawLines(polygon.points, polygon.count, polygon.closed);
        else
            target.fillPolygon(polygon.points, polygon.count);
        break;
    }
    case kKwMetaMarkText:
        DrawText(target, static_cast<const KwMetaTextMark&>(mark));
        break;
    case kKwMetaMarkRectangle: {
        const auto& rect = static_cast<const KwMetaRectangleMark&>(mark);
        if (stroked)
            target.drawRect(rect.rect, rect.inside_width != 0);
        else
            target.fillRect(rect.rect, rect.inside_width != 0);
        break;
    }
    case kKwMetaMarkRoundRectangle: {
        const auto& round = static_cast<const KwMetaRoundRectangleMark&>(mark);
        if (stroked)
            target.drawRoundRect(round.rect, round.radius, round.inside_width != 0);
        else
            target.fillRoundRect(round.rect, round.radius, round.inside_width != 0);
        break;
    }
    case kKwMetaMarkArc: {
        const auto& arc = static_cast<const KwMetaArcMark&>(mark);
        bool inside = arc.inside_width != 0;
        // A filled arc does not consult the segment flag; it only chooses between the two outline
        // forms.
        if (!stroked)
            target.fillArc(arc.rect, arc.start, arc.angle, inside);
        else if (arc.segment)
            target.drawSegmentArc(arc.rect, arc.start, arc.angle, inside);
        else
            target.drawArc(arc.rect, arc.start, arc.angle, inside);
        break;
    }
    case kKwMetaMarkImage: {
        const auto& image = static_cast<const KwMetaImageMark&>(mark);
        target.drawImage(image.descriptor, image.sx, image.sy, image.sw, image.sh, image.dx,
                         image.dy);
        break;
    }
    case kKwMetaMarkData: {
        const auto& data = static_cast<const KwMetaDataMark&>(mark);
        target.drawData(data.bytes, data.length, false, data.a, data.b);
        break;
    }
    case kKwMetaMarkTheme: {
        const auto& theme = static_cast<const KwMetaThemeMark&>(mark);
        target.drawTheme(theme.control_type, theme.info);
        break;
    }
    case kKwMetaMarkPath:
        DrawPath(target, static_cast<const KwMetaPathMark&>(mark));
        break;
    default: // links are for printer devices only
        break;
    }
}

} // namespace

// Returns true when this mark is the stop mark, which tells the caller's loop to end. That holds
// even if the mark is clipped away entirely, as otherwise the loop would go on to the marks above
// it.
bool KwMetaContextReplayMark(KwContext& target, const KwMetaMark& mark, const KwMetaMark* stop,
                             KwRectangle area) {
    bool is_stop = &mark == stop;
    KwRectangle r = KwRectangleIntersect(mark.clip, area);
    if (KwRectangleIsEmpty(r))
        return is_stop;
    if (mark.kind == kKwMetaMarkGroup) {
        const auto& group = static_cast<const KwMetaGroupMark&>(mark);
        // The group's opacity and ink are set before the layer begins, so that they apply to the
        // layer as a whole. They are reset inside it: with a group opacity of 128, children drawn
        // at 128 as well would be faded twice.
        target.setOpacity(group.opacity);
        target.setFunction(group.ink);
        target.setClip(r);
        if (group.effects != nullptr) {
            // With no layer begun there is nothing to end, so this path leaves before the children
            // and the call to end.
            if (!target.beginWithEffects(group.effects, group.shape))
                return is_stop;
        } else {
            target.begin(true);
        }
        target.setOpacity(255);
        target.setFunction(kKwInkSrcCopy);
        // Children are limited to r, the group's clip within the area, so nested groups can only
        // narrow it further.
        for (const KwMetaMark* child = group.first; child != nullptr; child = child->next)
            if (KwMetaContextReplayMark(target, *child, stop, r))
                break;
        target.end();
        return is_stop;
    }
    ApplyAttributes(target, mark);
    target.setClip(r);
    DrawMark(target, mark);
    return is_stop;
}

// Walks the top-level marks from bottom to top. One the device can draw goes to it directly; any
// other becomes a raster area holding that mark and everything beneath it.
void KwMetaContext::render() {
    const KwMetaGroupMark& top = getTopGroup();
    for (const KwMetaMark* mark = top.first; mark != nullptr; mark = mark->next) {
        if (canRenderNatively(*mark)) {
            renderNatively(*mark);
            continue;
        }
        const auto* group =
            mark->kind == kKwMetaMarkGroup ? static_cast<const KwMetaGroupMark*>(mark) : nullptr;
        // Effects such as a shadow or glow can reach outside the group's shape, so the area is
        // computed from them and not from the recorded clip.
        KwRectangle area = group != nullptr && group->effects != nullptr
                               ? KwBitmapEffectsComputeClip(group->effects, group->shape)
                               : mark->clip;
        if (KwRectangleIsEmpty(area))
            continue;
        KwGContextRef raster;
        if (beginRaster(area, raster)) {
            // The area shows the page as it is once this mark is drawn: every mark up to and
            // including it, each once, so that translucent marks are not doubled.
            KwGraphicsContext context(raster);
            // Set explicitly because the constructor does not send its default ink and opacity to
            // the library context.
            context.setFunction(kKwInkSrcCopy);
            context.setOpacity(255);
            // With three marks of which only the second needs a raster, this replays the first and
            // second and then stops; the third is handled by its own turn of the outer loop. The
            // area limits each replayed mark to the pixels being made.
            for (const KwMetaMark* under = top.first; under != nullptr; under = under->next)
                if (KwMetaContextReplayMark(context, *under, mark, area))
                    break;
        }
        endRaster(0);
    }
}
