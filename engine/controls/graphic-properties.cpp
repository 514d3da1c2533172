// The graphic's property table: its own rows, chained to the object table.
#include "controls/graphic.h"
#include "objects/control-properties.h"

#include "base/point-lists.h"
#include "controls/graphic-edit-tools.h"
#include "exec/exec-context.h"
#include "objects/object-properties.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {
// The ids by which the rows of kGraphicProperties are keyed. Several ids share one piece of state:
// 285, 151 and 152 all reach line_size_, 262 and 282 the filled flag, 493 and 568 the label. The
// points id, 519, is also defined in graphic-input.cpp, which reports it as changed while a shape
// is drawn out, so the two must stay equal.
enum : uint32_t {
    kPropertyPenWidth = 151,
    kPropertyPenHeight = 152,
    kPropertyOpaque = 262,
    kPropertyFilled = 282,
    kPropertyLineSize = 285,
    kPropertyPolySides = 292,
    kPropertyRoundEnds = 295,
    kPropertyUnicodeLabel = 398,
    kPropertyAngle = 441,
    kPropertyStyle = 456,
    kPropertyShowName = 476,
    kPropertyLabel = 493,
    kPropertyDontResize = 518,
    kPropertyPoints = 519,
    kPropertyRelativePoints = 520,
    kPropertyStartAngle = 521,
    kPropertyArcAngle = 522,
    kPropertyRoundRadius = 523,
    kPropertyArrowSize = 524,
    kPropertyMarkerDrawn = 525,
    kPropertyMarkerFilled = 526,
    kPropertyMarkerLineSize = 527,
    kPropertyMarkerPoints = 528,
    kPropertyDashes = 529,
    kPropertyStartArrow = 530,
    kPropertyEndArrow = 531,
    kPropertyAntialiased = 532,
    kPropertyFillRule = 533,
    kPropertyEditMode = 534,
    kPropertyCapStyle = 535,
    kPropertyJoinStyle = 536,
    kPropertyMiterLimit = 537,
    kPropertyText = 568,
    kPropertyUnicodeText = 569,
    kPropertyFillGradient = 651,
    kPropertyStrokeGradient = 652,
};

// Thrown when a parsed list exceeds kKwGraphicMaxPoints and when closePolygons reports failure.
constexpr uint16_t kErrorTooManyPoints = 896;
// Thrown for a dash above 255, since each dash is kept in one byte.
constexpr uint16_t kErrorDashTooLong = 233;

// The cast is unchecked, so a target must belong to a graphic; that holds as long as these rows
// are reached through the table KwGraphic::getPropertyTable returns. The result is mutable because
// setters also receive their target as a const pointer.
KwGraphic& GraphicOf(const void* target) {
    return static_cast<KwGraphic&>(KwObjectOfTarget(target));
}

// Turns a false result into the error status without an error number. A true result leaves the
// status alone, so an error set by the call that was made stays in place.
void Check(KwExecContext& ctxt, bool done) {
    if (!done)
        ctxt.setStatus(kKwExecStatusError);
}

// A setter that changes geometry or look, followed by the graphic's common redraw from the
// rectangle it had; a setter that failed changed nothing to show.
template <auto setter> struct Redrawn;
// The value type T is deduced from the setter's own signature. The primary template has no body,
// so a setter with any other signature does not compile.
template <typename T, void (*setter)(KwExecContext&, const void*, T)> struct Redrawn<setter> {
    static void set(KwExecContext& ctxt, const void* target, T value) {
        KwGraphic& g = GraphicOf(target);
        // This has to be read before the setter runs: the setter may recompute the rectangle, and
        // the area the graphic used to cover needs painting too.
        KwRectangle old_rect = g.getRect();
        setter(ctxt, target, value);
        if (ctxt.getStatus() != kKwExecStatusError)
            g.redrawAfterChange(old_rect);
    }
};
template <auto setter> constexpr KwPropertyAccessor RedrawnAccess() {
    return KwPropertyAccess(Redrawn<setter>::set);
}

// Brings any angle into 0 to 359. 370 gives 10; -90 gives 359 - 89 = 270; -360 gives 359 - 359 =
// 0. Negating in 64 bits keeps the smallest 32-bit value from overflowing.
int32_t NormalizeAngle(int32_t a) {
    return a >= 0 ? a % 360 : 359 - ((-int64_t(a) - 1) % 360);
}

// --- flags ---

template <uint32_t bit> void getBit(KwExecContext&, const void* target, bool& r_value) {
    r_value = GraphicOf(target).getFlag(bit);
}
// For flags that alter only how the graphic looks inside its rectangle; no geometry is recomputed,
// and the repaint is left to Redrawn.
template <uint32_t bit> void setBit(KwExecContext&, const void* target, bool value) {
    GraphicOf(target).changeFlag(value, bit);
}
// Arrows and markers change the outer rectangle.
template <uint32_t bit> void setBitRecompute(KwExecContext&, const void* target, bool value) {
    // The rectangle is recomputed only when changeFlag reports a real change, so setting a flag to
    // the value it has costs no geometry work.
    KwGraphic& g = GraphicOf(target);
    if (g.changeFlag(value, bit))
        g.recomputeRect();
}

// Filling a polygon first closes its outlines in the stored points, so the points read back
// afterwards can differ from those that were set. Clearing the flag leaves the added closing
// points in place.
void setFilled(KwExecContext& ctxt, const void* target, bool value) {
    KwGraphic& g = GraphicOf(target);
    if (value && g.getStyle() == kKwGraphicStylePolygon) {
        // A copy is closed, not the graphic's own list. If closing fails, neither points nor flag
        // have been touched, and the error status makes Redrawn skip the repaint.
        KwGraphic::Points points = g.getPoints();
        if (!KwGraphic::closePolygons(points))
            return ctxt.throwError(kErrorTooManyPoints);
        g.assignPoints(std::move(points));
    }
    g.changeFlag(value, kKwGraphicFlagFilled);
}
// The same steps as setFilled on the marker's list, but with no test of the style, since a marker
// is closed in whatever style the graphic has.
void setMarkerFilled(KwExecContext& ctxt, const void* target, bool value) {
    KwGraphic& g = GraphicOf(target);
    if (value) {
        KwGraphic::Points points = g.getMarkerPoints();
        if (!KwGraphic::closePolygons(points))
            return ctxt.throwError(kErrorTooManyPoints);
        g.assignMarkerPoints(std::move(points));
    }
    g.changeFlag(value, kKwGraphicFlagMarkerFilled);
}

// --- numbers ---

template <uint16_t KwGraphic::*field> void getField(KwExecContext&, const void* target,
                                                    uint32_t& r_value) {
    // The 16-bit member widens to the table's 32-bit type, so no value is lost on reading.
    r_value = GraphicOf(target).*field;
}
// Serves the sizes that affect the outer rectangle: line, arrow and marker line. A value above
// 65535 is held at 65535; a bare cast would wrap 65536 round to 0.
template <uint16_t KwGraphic::*field> void setFieldRecompute(KwExecContext&, const void* target,
                                                             uint32_t value) {
    KwGraphic& g = GraphicOf(target);
    g.*field = uint16_t(std::min<uint32_t>(value, UINT16_MAX));
    g.recomputeRect();
    g.dropCachedPoints();
}
void setPolySides(KwExecContext&, const void* target, uint32_t value) {
    KwGraphic& g = GraphicOf(target);
    // A regular polygon needs at least three sides, so 0, 1 and 2 all become 3. The upper bound is
    // what the 16-bit member can hold.
    g.poly_sides_ = uint16_t(std::clamp<uint32_t>(value, 3, UINT16_MAX));
    g.dropCachedPoints();
}
void setRoundRadius(KwExecContext&, const void* target, uint32_t value) {
    KwGraphic& g = GraphicOf(target);
    g.round_radius_ = uint16_t(std::min<uint32_t>(value, UINT16_MAX));
    // The corner radius shapes the outline within the same rectangle, so the cached points go but
    // the rectangle is not recomputed.
    g.dropCachedPoints();
}
// For an oval the angle is the start angle, read from the same member; every other style has its
// own angle_. Changing the style can therefore change what this property reads without anything
// having been set.
void getAngle(KwExecContext&, const void* target, int32_t& r_value) {
    const KwGraphic& g = GraphicOf(target);
    r_value = g.getStyle() == kKwGraphicStyleOval ? g.start_angle_ : g.angle_;
}
// Writes the member getAngle reads for the current style, so a value set reads back normalized:
// -90 comes back as 270.
void setAngle(KwExecContext&, const void* target, int32_t value) {
    KwGraphic& g = GraphicOf(target);
    (g.getStyle() == kKwGraphicStyleOval ? g.start_angle_ : g.angle_) =
        uint16_t(NormalizeAngle(value));
    g.dropCachedPoints();
}
void getStartAngle(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = GraphicOf(target).start_angle_;
}
// Stored in any style, but visible through the plain angle property only while the graphic is an
// oval.
void setStartAngle(KwExecContext&, const void* target, int32_t value) {
    GraphicOf(target).start_angle_ = uint16_t(NormalizeAngle(value));
}
void getArcAngle(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = GraphicOf(target).arc_angle_;
}
// Clamped, not wrapped like the other angles: 450 becomes 360 and -90 becomes 0. Wrapping would
// turn a full sweep of 360 into an empty one of 0.
void setArcAngle(KwExecContext&, const void* target, int32_t value) {
    GraphicOf(target).arc_angle_ = uint16_t(std::clamp(value, 0, 360));
}
void getMiterLimit(KwExecContext&, const void* target, double& r_value) {
    r_value = GraphicOf(target).miter_limit_;
}
void setMiterLimit(KwExecContext&, const void* target, double value) {
    KwGraphic& g = GraphicOf(target);
    // The test is written so that a NaN, which fails every comparison, also ends up as 1, the
    // lowest limit allowed.
    g.miter_limit_ = float(value >= 1 ? value : 1);
    g.recomputeRect();
}

// --- enumerations ---

const KwEnumTypeRow kFillRuleRows[] = {{"none", 0, false}, {"nonzero", 1, false}, {"evenodd", 2, false}};
// The number beside each row array is its row count, kept by hand here and in the types below; a
// new row needs the count raised with it.
const KwEnumTypeInfo kFillRuleType = {"Interface.GraphicFillRule", 3, kFillRuleRows};
// Value 0 is also what getEditMode reports for a graphic that has no edit tool.
const KwEnumTypeRow kEditModeRows[] = {{"none", 0, false},
                                       {"fillgradient", 1, false},
                                       {"strokegradient", 2, false},
                                       {"polygon", 3, false}};
const KwEnumTypeInfo kEditModeType = {"Interface.GraphicEditMode", 4, kEditModeRows};
// Cap styles count from 1, unlike the other enumerations here, which start at 0.
const KwEnumTypeRow kCapStyleRows[] = {{"butt", 1, false}, {"round", 2, false}, {"square", 3, false}};
const KwEnumTypeInfo kCapStyleType = {"Interface.GraphicCapStyle", 3, kCapStyleRows};
const KwEnumTypeRow kJoinStyleRows[] = {{"round", 0, false}, {"miter", 1, false}, {"bevel", 2, false}};
const KwEnumTypeInfo kJoinStyleType = {"Interface.GraphicJoinStyle", 3, kJoinStyleRows};
// The values are cast straight to KwGraphicStyle in setStyle, so they must match that enumeration.
// The rows text and arc are accepted names but are not stored as styles: setStyle turns them into
// a rectangle and an oval.
const KwEnumTypeRow kStyleRows[] = {{"rectangle", 0, false}, {"roundrect", 1, false},
                                    {"polygon", 2, false},   {"curve", 3, false},
                                    {"oval", 4, false},      {"regular", 5, false},
                                    {"line", 6, false},      {"text", 7, false},
                                    {"arc", 8, false}};
const KwEnumTypeInfo kStyleType = {"Interface.GraphicStyle", 9, kStyleRows};

void getFillRule(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = GraphicOf(target).getFillRule();
}
void setFillRule(KwExecContext&, const void* target, int32_t value) {
    GraphicOf(target).setFillRule(uint16_t(value));
}
void getEditMode(KwExecContext&, const void* target, int32_t& r_value) {
    KwGraphicEditTool* tool = GraphicOf(target).getEditTool();
    r_value = tool != nullptr ? int32_t(tool->getMode()) : 0;
}
// Setting the mode that is already active returns before the tool is touched, so an edit in
// progress with that tool is not disturbed. No tool counts as mode 0.
void setEditMode(KwExecContext&, const void* target, int32_t value) {
    KwGraphic& g = GraphicOf(target);
    KwGraphicEditTool* tool = g.getEditTool();
    if ((tool != nullptr ? int32_t(tool->getMode()) : 0) == value)
        return;
    // Taken while the old tool is still in place, then redrawn after the switch so that handles
    // the old tool had drawn are painted over.
    KwRectangle old_handles = g.getEffectiveRect();
    g.setEditMode(uint32_t(value));
    g.layerRedrawRect(old_handles);
}
void getCapStyle(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = GraphicOf(target).getCapStyle();
}
// Caps and joins can reach past the ends and corners of the line, so both setters recompute the
// rectangle.
void setCapStyle(KwExecContext&, const void* target, int32_t value) {
    KwGraphic& g = GraphicOf(target);
    g.setCapStyle(uint16_t(value));
    g.recomputeRect();
}
void getJoinStyle(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = GraphicOf(target).getJoinStyle();
}
void setJoinStyle(KwExecContext&, const void* target, int32_t value) {
    KwGraphic& g = GraphicOf(target);
    g.setJoinStyle(uint16_t(value));
    g.recomputeRect();
}
// Text is derived, not stored: a rectangle with line size 0 that shows its name reads as text
// however it came to be so. Giving such a graphic a line size of 2 makes it read as a rectangle
// again.
void getStyle(KwExecContext&, const void* target, int32_t& r_value) {
    const KwGraphic& g = GraphicOf(target);
    bool text = g.getStyle() == kKwGraphicStyleRectangle && g.line_size_ == 0 &&
                g.getFlag(kKwGraphicFlagShowName);
    r_value = text ? kKwGraphicStyleText : g.getStyle();
}
void setStyle(KwExecContext&, const void* target, int32_t value) {
    KwGraphic& g = GraphicOf(target);
    if (value == kKwGraphicStyleText) {
        // These three settings are exactly the ones getStyle tests for, so the style reads back as
        // text. All three must be kept in step with it.
        g.setStyleCode(kKwGraphicStyleRectangle);
        g.setFlag(true, kKwGraphicFlagShowName);
        g.line_size_ = 0;
    } else if (value == kKwGraphicStyleArc) {
        // An arc is an oval with a quarter sweep. Nothing marks it as an arc, so the style reads
        // back as oval, and any earlier arc angle is replaced by 90.
        g.setStyleCode(kKwGraphicStyleOval);
        g.arc_angle_ = 90;
    } else {
        g.setStyleCode(KwGraphicStyle(value));
        g.recomputeRect();
    }
    // Needed after all three branches, because points cached for the old style do not describe the
    // new shape.
    g.dropCachedPoints();
}

// --- text ---

template <bool effective> void getLabel(KwExecContext&, const void* target, KwStringRef& r_value) {
    // One body serves both forms of the property: the label as set, and the effective label the
    // graphic settles on.
    const KwGraphic& g = GraphicOf(target);
    KwStringRef label = effective ? g.getEffectiveLabel() : g.getLabel();
    // The caller receives a reference of its own to release, or null when there is no label.
    r_value = label != nullptr ? KwValueRetain(label) : nullptr;
}
// A missing label compares as the empty string, so setting empty on a graphic without a label
// assigns nothing. The wrapper repaints even when the label was equal, since no error was set.
void setLabel(KwExecContext&, const void* target, KwStringRef value) {
    KwGraphic& g = GraphicOf(target);
    KwStringRef old = g.getLabel() != nullptr ? g.getLabel() : kKwEmptyString;
    if (!KwStringIsEqualTo(old, value, kKwStringOptionExact))
        g.assignLabel(value);
}
template <bool effective> void getUnicodeLabel(KwExecContext& ctxt, const void* target,
                                               KwValueRef& r_value) {
    const KwGraphic& g = GraphicOf(target);
    KwStringRef label = effective ? g.getEffectiveLabel() : g.getLabel();
    // Stays null if the encoding fails, and the error status then tells the caller that there is
    // no value. A missing label is encoded as the empty string, not reported as an error.
    KwDataRef data = nullptr;
    Check(ctxt, KwStringEncode(label != nullptr ? label : kKwEmptyString,
                               kKwStringEncodingUTF16LE, false, data));
    r_value = data;
}
void setUnicodeLabel(KwExecContext& ctxt, const void* target, KwValueRef value) {
    KwStringRef label = nullptr;
    // The order of the tests matters: the type must be known to be data before the casts below it
    // are valid. UTF-16 units are two bytes each, so data of 3 bytes is refused before decoding.
    if (KwValueGetTypeCode(value) != kKwValueTypeCodeData ||
        KwDataGetLength(static_cast<KwDataRef>(value)) % 2 != 0 ||
        !KwStringDecode(static_cast<KwDataRef>(value), kKwStringEncodingUTF16LE, false, label))
        return Check(ctxt, false);
    setLabel(ctxt, target, label);
    // The decoded string belongs to this function and is released once setLabel has compared or
    // assigned it.
    KwValueRelease(label);
}

// --- lists ---

bool FormatPoints(const KwGraphic::Points& points, KwPoint origin, KwStringRef& r_text) {
    // One point per line, less the origin. A separator becomes an empty line: with origin 5,5 the
    // points 10,20, separator, 30,40 give "5,15", an empty line, then "25,35". ParsePoints reads
    // the empty line back as a separator.
    std::string text;
    for (size_t i = 0; i < points.size(); i++) {
        if (i != 0)
            text += '\n';
        KwPoint p = points[i];
        // Only x marks a separator, so a real point must never have that x value.
        if (p.x != kKwPointSeparator)
            text += std::to_string(p.x - origin.x) + "," + std::to_string(p.y - origin.y);
    }
    return KwStringCreateWithCString(text.c_str(), r_text);
}

// The points of the text, moved by the origin; error 896 beyond the limit.
bool ParsePoints(KwExecContext& ctxt, KwStringRef text, KwPoint origin, KwGraphic::Points& r_points) {
    // The array is allocated by the parser and owned here; it is copied into r_points and freed at
    // once, before any return.
    KwPoint* parsed = nullptr;
    uint32_t count = 0;
    KwStringToPoints(text, parsed, count); // unreadable pairs and empty lines are separators
    r_points.assign(parsed, parsed + count);
    KwMemoryDeleteArray(parsed);
    // Separators count towards the limit as well, since they take up entries in the list.
    if (r_points.size() > kKwGraphicMaxPoints) {
        ctxt.throwError(kErrorTooManyPoints);
        return false;
    }
    // Adds the origin that FormatPoints subtracts. With the inner corner at 10,10 the relative
    // text "5,5" is stored as 15,15 and reads back as "5,5".
    KwPointsOffset(r_points.data(), uint32_t(r_points.size()), origin.x, origin.y);
    return true;
}

// The origin of relative points, taken from the rectangle as it is at the moment of the call. In
// setPoints that is the rectangle before the new points take effect.
KwPoint InnerCorner(const KwGraphic& g) {
    KwRectangle inner = g.computeInnerRect(g.getRect());
    return {inner.x, inner.y};
}

template <bool relative, bool effective> void getPoints(KwExecContext& ctxt, const void* target,
                                                        KwStringRef& r_value) {
    const KwGraphic& g = GraphicOf(target);
    KwPoint origin = relative ? InnerCorner(g) : KwPoint{0, 0};
    // The effective form yields points for whatever style the graphic has; the plain form yields
    // them only for styles drawn from a point list, and empty text for the rest.
    KwGraphic::Points points = effective ? g.getEffectivePoints()
                               : g.hasPointList() ? g.getPoints()
                                                  : KwGraphic::Points();
    Check(ctxt, FormatPoints(points, origin, r_value));
}
template <bool relative> void setPoints(KwExecContext& ctxt, const void* target, KwStringRef value) {
    KwGraphic& g = GraphicOf(target);
    KwGraphic::Points points;
    // ParsePoints has already thrown the error when it returns false, so there is nothing more to
    // report, and the graphic keeps its old points.
    if (!ParsePoints(ctxt, value, relative ? InnerCorner(g) : KwPoint{0, 0}, points))
        return;
    // Keeps the rule setFilled sets up, that a filled polygon's outlines are closed. The condition
    // short-circuits, so the list is altered only for a filled polygon.
    if (g.getFlag(kKwGraphicFlagFilled) && g.getStyle() == kKwGraphicStylePolygon &&
        !KwGraphic::closePolygons(points))
        return ctxt.throwError(kErrorTooManyPoints);
    g.assignPoints(std::move(points));
    // Has to follow the assignment, since the rectangle is worked out from the new points.
    g.recomputeRect();
}
void getMarkerPoints(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    Check(ctxt, FormatPoints(GraphicOf(target).getMarkerPoints(), {0, 0}, r_value));
}
void setMarkerPoints(KwExecContext& ctxt, const void* target, KwStringRef value) {
    KwGraphic& g = GraphicOf(target);
    KwGraphic::Points points;
    if (!ParsePoints(ctxt, value, {0, 0}, points))
        return;
    if (g.getFlag(kKwGraphicFlagMarkerFilled) && !KwGraphic::closePolygons(points))
        return ctxt.throwError(kErrorTooManyPoints);
    // The drawn flag follows the list: setting points turns the marker on and setting empty text
    // turns it off, whatever the flag was before. It is read here, before the list is moved away
    // on the next line.
    g.setFlag(!points.empty(), kKwGraphicFlagMarkerDrawn);
    g.assignMarkerPoints(std::move(points));
    g.recomputeRect();
}

void getDashes(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    std::string text;
    // std::to_string takes the byte as an integer, so a dash of 5 is written as the digit and not
    // as a character. Dashes 5 and 3 give "5,3"; no dashes give empty text.
    for (uint8_t dash : GraphicOf(target).getDashes())
        text += (text.empty() ? "" : ",") + std::to_string(dash);
    Check(ctxt, KwStringCreateWithCString(text.c_str(), r_value));
}
// Reads whole numbers separated by commas. "10, 5" and "10," are accepted; "10 5", "10,,5" and
// "-1" are refused. The graphic is changed only once the whole text has been read without error.
void setDashes(KwExecContext& ctxt, const void* target, KwStringRef value) {
    char* text = nullptr;
    if (!KwStringConvertToCString(value, text))
        return Check(ctxt, false);
    std::vector<uint8_t> dashes;
    uint32_t sum = 0;
    bool bad = false, too_long = false;
    for (char* at = text; *at != '\0' && !bad;) {
        char* end = nullptr;
        long n = std::strtol(at, &end, 10);
        // strtol leaves end at the start when it finds no number. Stopping on that is also what
        // guarantees that the loop moves forward on every pass.
        bad = end == at || n < 0;
        // Remembered across passes, so it wins over a later bad entry: "300,x" reports the dash as
        // too long, while "x,300" stops at the x with the plain error.
        too_long = too_long || n > 255;
        // The clamp only keeps the narrowing in range; a list with a clamped entry is discarded
        // below.
        dashes.push_back(uint8_t(std::clamp<long>(n, 0, 255)));
        sum += uint32_t(std::clamp<long>(n, 0, 255));
        while (*end == ' ')
            end++;
        if (*end == ',')
            end++;
        else if (*end != '\0')
            bad = true;
        at = end;
    }
    // Freed before the error returns below, so each of them leaves without leaking the text.
    KwMemoryDeleteArray(text);
    if (too_long)
        return ctxt.throwError(kErrorDashTooLong);
    if (bad)
        return Check(ctxt, false);
    // A pattern with no length, such as "0,0" or empty text, is stored as no dashes at all, which
    // means a solid line. The sum exists only for this test.
    GraphicOf(target).assignDashes(sum == 0 ? std::vector<uint8_t>() : std::move(dashes));
}

// --- gradients ---

// A gradient paints in place of its colour slot (1 the fill, 0 the stroke), which it clears; a
// changed gradient is drawn again, also after a key that failed, since the change is kept.
template <KwGradientFill*& (KwGraphic::*slot)()> void GradientChanged(KwGraphic& g, bool changed) {
    // The slot is the accessor itself as a template argument, so comparing it with fillGradient
    // tells which colour slot belongs to the gradient.
    uint32_t color_slot = slot == &KwGraphic::fillGradient ? 1 : 0;
    // Tested on the gradient that is there now, not on whether it changed, so colour and pattern
    // are cleared after every set that leaves a gradient in place. Removing a gradient does not
    // bring the old colour back.
    if ((g.*slot)() != nullptr) {
        uint16_t index;
        if (g.getColorIndex(color_slot, index))
            g.destroyColorSlot(color_slot, index);
        if (g.getPatternIndex(color_slot, index))
            g.setSlotPattern(color_slot, nullptr);
    }
    if (changed)
        g.layerRedrawAll();
}

template <KwGradientFill*& (KwGraphic::*slot)()> void getGradient(KwExecContext& ctxt,
                                                                  const void* target,
                                                                  KwValueRef& r_value) {
    // Stays null if the call fails before making an array; otherwise the reference passes to the
    // caller through r_value.
    KwArrayRef array = nullptr;
    Check(ctxt, KwGradientFillGetArray(ctxt, (GraphicOf(target).*slot)(), array));
    r_value = array;
}
// Not wrapped in Redrawn, which skips the repaint after an error. The accessor returns the pointer
// by reference, so the call can replace the graphic's gradient itself and report through changed
// whether anything altered.
template <KwGradientFill*& (KwGraphic::*slot)()> void setGradient(KwExecContext& ctxt,
                                                                  const void* target,
                                                                  KwValueRef value) {
    KwGraphic& g = GraphicOf(target);
    bool changed = false;
    Check(ctxt, KwGradientFillSetArray(ctxt, (g.*slot)(), g.getRect(), value, changed));
    GradientChanged<slot>(g, changed);
}
// Valid only for keyed rows, whose target is a KwObjectPartIndexRef that carries the key's name
// along with the object.
KwNameRef IndexOf(const void* target) {
    return static_cast<const KwObjectPartIndexRef*>(target)->index;
}
template <KwGradientFill*& (KwGraphic::*slot)()> void getGradientKey(KwExecContext& ctxt,
                                                                     const void* target,
                                                                     KwValueRef& r_value) {
    KwGradientFillKey key;
    if (!KwGradientFillLookupKey(ctxt, IndexOf(target), key))
        return Check(ctxt, false);
    Check(ctxt, KwGradientFillGetKey(ctxt, (GraphicOf(target).*slot)(), key, r_value));
}
template <KwGradientFill*& (KwGraphic::*slot)()> void setGradientKey(KwExecContext& ctxt,
                                                                     const void* target,
                                                                     KwValueRef value) {
    KwGraphic& g = GraphicOf(target);
    KwGradientFillKey key;
    bool changed = false;
    // An unknown key returns before GradientChanged, so it leaves gradient, colour and pattern as
    // they were. A known key whose value is refused still goes on to it.
    if (!KwGradientFillLookupKey(ctxt, IndexOf(target), key))
        return Check(ctxt, false);
    Check(ctxt, KwGradientFillSetKey(ctxt, (g.*slot)(), g.getRect(), key, value, changed));
    GradientChanged<slot>(g, changed);
}

constexpr KwPropertyInfo Row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter = nullptr, const void* info = nullptr) {
    return KwObjectPropertyRow(id, type, getter, setter, info);
}
// A row of the plain or of the effective form alone.
constexpr KwPropertyInfo FormRow(uint32_t id, bool effective, KwPropertyType type,
                                 KwPropertyAccessor getter, KwPropertyAccessor setter = nullptr) {
    // Used in pairs with the same id, one for each form, because the two have different getters.
    // The effective rows in the table are given no setter, so only the plain form can be set.
    return {id, effective, type, nullptr, getter, setter, true, false, 0};
}
// The final true marks the row as taking a key. Each gradient id has one such row and one plain
// row for the whole array.
constexpr KwPropertyInfo KeyedRow(uint32_t id, KwPropertyAccessor getter, KwPropertyAccessor setter) {
    return KwObjectPropertyRow(id, kKwPropertyTypeAny, getter, setter, nullptr, true);
}
template <uint32_t bit> constexpr KwPropertyInfo BitRow(uint32_t id) {
    return Row(id, kKwPropertyTypeBool, KwPropertyAccess(getBit<bit>), RedrawnAccess<setBit<bit>>());
}
template <uint32_t bit> constexpr KwPropertyInfo BitRecomputeRow(uint32_t id) {
    return Row(id, kKwPropertyTypeBool, KwPropertyAccess(getBit<bit>),
               RedrawnAccess<setBitRecompute<bit>>());
}
// A field row reads and writes the member directly, so line size, pen width and pen height, all
// built on line_size_, always read the same.
template <uint16_t KwGraphic::*field> constexpr KwPropertyInfo FieldRow(uint32_t id) {
    return Row(id, kKwPropertyTypeUInt32, KwPropertyAccess(getField<field>),
               RedrawnAccess<setFieldRecompute<field>>());
}

// Most setters go through RedrawnAccess; the gradient rows use the plain accessor because
// GradientChanged does their repainting. A new setter that changes the look needs one or the
// other.
const KwPropertyInfo kGraphicProperties[] = {
    BitRow<kKwGraphicFlagAntialiased>(kPropertyAntialiased),
    Row(kPropertyFillRule, kKwPropertyTypeEnum, KwPropertyAccess(getFillRule),
        RedrawnAccess<setFillRule>(), &kFillRuleType),
    Row(kPropertyEditMode, kKwPropertyTypeEnum, KwPropertyAccess(getEditMode),
        RedrawnAccess<setEditMode>(), &kEditModeType),
    Row(kPropertyCapStyle, kKwPropertyTypeEnum, KwPropertyAccess(getCapStyle),
        RedrawnAccess<setCapStyle>(), &kCapStyleType),
    Row(kPropertyJoinStyle, kKwPropertyTypeEnum, KwPropertyAccess(getJoinStyle),
        RedrawnAccess<setJoinStyle>(), &kJoinStyleType),
    Row(kPropertyMiterLimit, kKwPropertyTypeDouble, KwPropertyAccess(getMiterLimit),
        RedrawnAccess<setMiterLimit>()),
    FieldRow<&KwGraphic::line_size_>(kPropertyLineSize),
    FieldRow<&KwGraphic::line_size_>(kPropertyPenWidth),
    FieldRow<&KwGraphic::line_size_>(kPropertyPenHeight),
    Row(kPropertyPolySides, kKwPropertyTypeUInt32, KwPropertyAccess(getField<&KwGraphic::poly_sides_>),
        RedrawnAccess<setPolySides>()),
    Row(kPropertyAngle, kKwPropertyTypeInt32, KwPropertyAccess(getAngle), RedrawnAccess<setAngle>()),
    Row(kPropertyStartAngle, kKwPropertyTypeInt32, KwPropertyAccess(getStartAngle),
        RedrawnAccess<setStartAngle>()),
    Row(kPropertyArcAngle, kKwPropertyTypeInt32, KwPropertyAccess(getArcAngle),
        RedrawnAccess<setArcAngle>()),
    Row(kPropertyRoundRadius, kKwPropertyTypeUInt32,
        KwPropertyAccess(getField<&KwGraphic::round_radius_>), RedrawnAccess<setRoundRadius>()),
    FieldRow<&KwGraphic::arrow_size_>(kPropertyArrowSize),
    BitRecomputeRow<kKwGraphicFlagStartArrow>(kPropertyStartArrow),
    BitRecomputeRow<kKwGraphicFlagEndArrow>(kPropertyEndArrow),
    FieldRow<&KwGraphic::marker_line_size_>(kPropertyMarkerLineSize),
    BitRecomputeRow<kKwGraphicFlagMarkerDrawn>(kPropertyMarkerDrawn),
    Row(kPropertyMarkerFilled, kKwPropertyTypeBool, KwPropertyAccess(getBit<kKwGraphicFlagMarkerFilled>),
        RedrawnAccess<setMarkerFilled>()),
    BitRow<kKwGraphicFlagRoundCaps>(kPropertyRoundEnds),
    BitRow<kKwGraphicFlagDontResize>(kPropertyDontResize),
    Row(kPropertyStyle, kKwPropertyTypeEnum, KwPropertyAccess(getStyle), RedrawnAccess<setStyle>(),
        &kStyleType),
    BitRow<kKwGraphicFlagShowName>(kPropertyShowName),
    FormRow(kPropertyLabel, false, kKwPropertyTypeString, KwPropertyAccess(getLabel<false>),
            RedrawnAccess<setLabel>()),
    FormRow(kPropertyLabel, true, kKwPropertyTypeString, KwPropertyAccess(getLabel<true>)),
    FormRow(kPropertyUnicodeLabel, false, kKwPropertyTypeAny,
            KwPropertyAccess(getUnicodeLabel<false>), RedrawnAccess<setUnicodeLabel>()),
    FormRow(kPropertyUnicodeLabel, true, kKwPropertyTypeAny, KwPropertyAccess(getUnicodeLabel<true>)),
    FormRow(kPropertyText, false, kKwPropertyTypeString, KwPropertyAccess(getLabel<false>),
            RedrawnAccess<setLabel>()),
    FormRow(kPropertyText, true, kKwPropertyTypeString, KwPropertyAccess(getLabel<true>)),
    FormRow(kPropertyUnicodeText, false, kKwPropertyTypeAny,
            KwPropertyAccess(getUnicodeLabel<false>), RedrawnAccess<setUnicodeLabel>()),
    FormRow(kPropertyUnicodeText, true, kKwPropertyTypeAny, KwPropertyAccess(getUnicodeLabel<true>)),
    Row(kPropertyFilled, kKwPropertyTypeBool, KwPropertyAccess(getBit<kKwGraphicFlagFilled>),
        RedrawnAccess<setFilled>()),
    Row(kPropertyOpaque, kKwPropertyTypeBool, KwPropertyAccess(getBit<kKwGraphicFlagFilled>),
        RedrawnAccess<setFilled>()),
    KeyedRow(kPropertyFillGradient, KwPropertyAccess(getGradientKey<&KwGraphic::fillGradient>),
             KwPropertyAccess(setGradientKey<&KwGraphic::fillGradient>)),
    Row(kPropertyFillGradient, kKwPropertyTypeAny, KwPropertyAccess(getGradient<&KwGraphic::fillGradient>),
        KwPropertyAccess(setGradient<&KwGraphic::fillGradient>)),
    KeyedRow(kPropertyStrokeGradient, KwPropertyAccess(getGradientKey<&KwGraphic::strokeGradient>),
             KwPropertyAccess(setGradientKey<&KwGraphic::strokeGradient>)),
    Row(kPropertyStrokeGradient, kKwPropertyTypeAny,
        KwPropertyAccess(getGradient<&KwGraphic::strokeGradient>),
        KwPropertyAccess(setGradient<&KwGraphic::strokeGradient>)),
    Row(kPropertyMarkerPoints, kKwPropertyTypeString, KwPropertyAccess(getMarkerPoints),
        RedrawnAccess<setMarkerPoints>()),
    Row(kPropertyDashes, kKwPropertyTypeString, KwPropertyAccess(getDashes),
        RedrawnAccess<setDashes>()),
    FormRow(kPropertyPoints, false, kKwPropertyTypeString, KwPropertyAccess(getPoints<false, false>),
            RedrawnAccess<setPoints<false>>()),
    FormRow(kPropertyRelativePoints, false, kKwPropertyTypeString,
            KwPropertyAccess(getPoints<true, false>), RedrawnAccess<setPoints<true>>()),
    FormRow(kPropertyPoints, true, kKwPropertyTypeString, KwPropertyAccess(getPoints<false, true>)),
    FormRow(kPropertyRelativePoints, true, kKwPropertyTypeString,
            KwPropertyAccess(getPoints<true, true>)),
};
} // namespace

// The row count is computed from the array, so adding a row needs no other change here. The first
// member links to the control's table, which holds the properties shared with other controls.
const KwObjectPropertyTable kKwGraphicPropertyTable = {
    &kKwControlPropertyTable, uint32_t(sizeof kGraphicProperties / sizeof kGraphicProperties[0]),
    kGraphicProperties};

// Every graphic shares this one constant table; the caller must not free it.
const KwObjectPropertyTable* KwGraphic::getPropertyTable() const {
    return &kKwGraphicPropertyTable;
}
