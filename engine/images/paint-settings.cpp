// The paint settings: their setters, reset paint and their global property rows.
#include "images/paint-settings.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/exec-errors.h"
#include "base/rectangle.h"
#include "exec/exec-context.h"
#include "exec/global-properties.h"
#include "images/brush-shapes.h"
#include "images/image-rep.h"
#include "images/image.h"
#include "stacks/image-lookup.h"
#include "stacks/stack.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// Holds the state of the paint tools and exposes it to scripts through a table of property rows. A
// script's value passes from its row to a setter, which brings it into range or resolves an id to
// an image, then stores it in a global that the getter translates back. Built-in patterns and
// shapes are stored under shifted ids, so setters and getters must apply the same offsets.
// Patterns, colour names and shape images are counted references held here until they are replaced
// or finalized. Shapes are made on demand: an empty entry is filled from its id when it is next
// asked for.
KwPaint Kwpenpaint, Kwbrushpaint;
// Dash lengths in order; empty means no dashes.
std::vector<uint8_t> Kwdashes;

namespace {

// Indexed by KwPaintShapeKind. A non-null image is a reference this table owns; null means that
// KwPaintGetShape still has to try the built-in shape.
KwPaintShape shapes[3];

enum : uint32_t {
    // Pen width, pen height and line size are three rows over the one Kwlinesize, so setting one
    // changes what the others read.
    kPropertyPenWidth = 151,
    kPropertyPenHeight = 152,
    kPropertyImageCacheLimit = 210,
    kPropertyImageCacheUsage = 211,
    kPropertyBrush = 276,
    kPropertyBrushColor = 277,
    kPropertyBrushPattern = 278,
    kPropertyCentered = 280,
    kPropertyEraser = 281,
    kPropertyFilled = 282,
    kPropertyGrid = 283,
    kPropertyGridSize = 284,
    kPropertyLineSize = 285,
    kPropertyMultiple = 286,
    kPropertyMultiSpace = 287,
    kPropertyPenColor = 288,
    kPropertyPenPattern = 289,
    kPropertyPolySides = 292,
    kPropertySlices = 293,
    kPropertySpray = 294,
    kPropertyRoundEnds = 295,
    kPropertyStartAngle = 521,
    kPropertyArcAngle = 522,
    kPropertyRoundRadius = 523,
    kPropertyDashes = 529,
};

// Built-in pattern n is stored as 136 + n, which puts the 164 of them at 137 to 300.
constexpr uint32_t kNoPattern = 136;
constexpr uint32_t kBuiltInPatterns = 164;
// Built-in shape n is stored as 100 + n, so 100 itself names no built-in shape.
constexpr uint32_t kFirstBuiltInShape = 100;
constexpr uint16_t kLargestPolygon = 3500;

// The pointer is cleared with the release, so that a later drop doesn't release the same pattern
// again.
void dropPattern(KwPaint& paint) {
    KwPatternRelease(paint.pattern);
    paint.pattern = nullptr;
}

// A colour takes the place of the pattern. The colour and its name are stored together, because
// getPaintColor builds its answer from both.
void setColor(KwPaint& paint, KwColor& x_color, const KwInterfaceNamedColor& value) {
    dropPattern(paint);
    KwInterfaceNamedColorUnpack(x_color, paint.color_name, value);
}

// The pattern of the image an id names from the running object; null when there is none.
KwPatternRef patternForId(KwExecContext& ctxt, uint32_t id) {
    KwImage* image = KwImageFromObject(KwObjectResolveImageById(ctxt.getObject(), id));
    KwPatternRef pattern = nullptr;
    // A failed attempt must not hand back whatever it left in the pointer. On success the
    // reference passes to the caller, and setPattern stores it in the paint.
    if (image != nullptr && !image->makePattern(pattern))
        pattern = nullptr;
    return pattern;
}

void setPattern(KwExecContext& ctxt, KwPaint& paint, uint32_t& x_id, const uint32_t* id,
                KwExecErrorCode missing) {
    uint32_t stored = kNoPattern;
    KwPatternRef pattern = nullptr;
    if (id != nullptr && *id != 0) {
        // Pattern 5 is stored as 141 and 164 as 300, while an image id such as 1000 is stored
        // unchanged. Null and 0 skip this and leave 136, no pattern.
        stored = *id <= kBuiltInPatterns ? *id + kNoPattern : *id;
        // The new pattern is found before anything is changed, so a missing image raises the error
        // and the old id and pattern stay in force.
        pattern = patternForId(ctxt, stored);
        if (pattern == nullptr) {
            ctxt.throwError(missing);
            return;
        }
    }
    x_id = stored;
    dropPattern(paint);
    paint.pattern = pattern;
}

// Gives the address of the tool's global, so that the same mapping serves reading and writing.
uint32_t* shapeId(KwPaintShapeKind kind) {
    switch (kind) {
    case kKwPaintShapeBrush:
        return &Kwbrush;
    case kKwPaintShapeEraser:
        return &Kweraser;
    case kKwPaintShapeSpray:
        break;
    }
    return &Kwspray;
}

bool isBuiltInShape(uint32_t id) {
    return id > kFirstBuiltInShape && id <= kFirstBuiltInShape + kKwPaintBuiltInShapeCount;
}

// The built-in shape of the id, when it names one, becomes the tool's; otherwise it has none.
void setBuiltInShape(KwPaintShapeKind kind, uint32_t id) {
    KwPaintShape shape;
    // An id outside the built-in range, or a shape that can't be made, empties the tool's entry.
    if (!isBuiltInShape(id) || !KwPaintMakeBuiltInShape(id - kFirstBuiltInShape, shape)) {
        KwPaintSetShape(kind, nullptr, 0, 0);
        return;
    }
    KwPaintSetShape(kind, shape.image, shape.hot_x, shape.hot_y);
    // KwPaintSetShape has taken its own reference, so the one from making the shape is given up
    // here.
    KwGImageRelease(shape.image);
}

// The image the id names from the running object becomes the tool's shape, else the built-in
// shape of the id; with `required`, an id that names neither is error 445, else the id is kept
// and the tool has no shape.
void setShapeFromId(KwExecContext& ctxt, KwPaintShapeKind kind, uint32_t id, bool required) {
    // Numbers up to the built-in count move up by 100, so shape 8 becomes 108 when there are that
    // many; larger ids pass unchanged.
    if (id <= kKwPaintBuiltInShapeCount)
        id += kFirstBuiltInShape;
    // Images are looked up first, under the shifted id, so an image with id 108 wins over built-in
    // shape 8.
    KwImage* image = KwImageFromObject(KwObjectResolveImageById(ctxt.getObject(), id));
    // This test comes before the id is stored, so a refused id leaves the tool as it was.
    if (image == nullptr && required && !isBuiltInShape(id)) {
        ctxt.throwError(kKwExecErrorToolShape);
        return;
    }
    *shapeId(kind) = id;
    if (image == nullptr) {
        setBuiltInShape(kind, id);
        return;
    }
    KwGImageRef picture = nullptr;
    KwImageBitmap* bitmap = nullptr;
    // If the picture can't be copied, the entry is set without an image and the id is still kept.
    if (image->copyBitmap(true, bitmap)) {
        if (!KwImageBitmapCopyAsGImage(bitmap, true, picture))
            picture = nullptr;
        KwImageBitmapDestroy(bitmap);
    }
    KwPaintSetShape(kind, picture, image->x_hot_, image->y_hot_);
    KwGImageRelease(picture);
    if (image != nullptr)
        KwPaintSetToolCursor(kind, *image);
}

// --- the rows' accessors ---

template <KwPaint* paint, KwColor* color>
void getPaintColor(KwExecContext&, const void*, void* r_record) {
    // The globals are template arguments, so pen and brush each get a plain function that fits a
    // row's getter.
    KwInterfaceNamedColorMake(*color, paint->color_name,
                              *static_cast<KwInterfaceNamedColor*>(r_record));
}
void setBrushColor(KwExecContext& ctxt, const void*, const void* record) {
    // The record arrives untyped. The cast holds because the row names kKwCustomNamedColor as its
    // type, so the two must change together.
    KwInterfaceSetBrushColor(ctxt, *static_cast<const KwInterfaceNamedColor*>(record));
}
void setPenColor(KwExecContext& ctxt, const void*, const void* record) {
    KwInterfaceSetPenColor(ctxt, *static_cast<const KwInterfaceNamedColor*>(record));
}

// 136 is no pattern; the built-in ones read as their number.
template <uint32_t* id> void getPattern(KwExecContext&, const void*, uint32_t*& r_value) {
    // A null r_value reports no value; otherwise the number is written to where r_value already
    // points. The shift of setPattern is undone: 141 reads as 5, and 1000 as 1000.
    if (*id == kNoPattern)
        r_value = nullptr;
    else
        *r_value =
            *id > kNoPattern && *id <= kNoPattern + kBuiltInPatterns ? *id - kNoPattern : *id;
}
void setBrushPattern(KwExecContext& ctxt, const void*, const uint32_t* value) {
    KwInterfaceSetBrushPattern(ctxt, value);
}
void setPenPattern(KwExecContext& ctxt, const void*, const uint32_t* value) {
    KwInterfaceSetPenPattern(ctxt, value);
}

template <KwPaintShapeKind kind> void getShape(KwExecContext&, const void*, uint32_t& r_value) {
    uint32_t id = *shapeId(kind);
    // Undoes the shift of setShapeFromId, so 108 reads as 8 if it is a built-in shape; an image's
    // own id is returned as it is.
    r_value = isBuiltInShape(id) ? id - kFirstBuiltInShape : id;
}
// The running object's stack then shows the tool's new shape.
template <KwPaintShapeKind kind> void setShape(KwExecContext& ctxt, const void*, uint32_t value) {
    setShapeFromId(ctxt, kind, value, true);
    // After an error the shape hasn't changed, so the cursor is left alone.
    if (KwStack* stack = KwStackOfObject(ctxt.getObject()); stack != nullptr && !ctxt.hasError())
        stack->resetCursor(true);
}

// Numbers whose setter holds them to a range.
void setSlices(KwExecContext&, const void*, uint32_t value) {
    // 0 and 1 become 2.
    Kwslices = uint16_t(value < 2 ? 2 : value);
}
void setPolySides(KwExecContext&, const void*, uint32_t value) {
    // Held to 3 to 3500: a polygon needs at least three sides.
    Kwpolysides = uint16_t(value > kLargestPolygon ? kLargestPolygon : value < 3 ? 3 : value);
}
void setStartAngle(KwExecContext&, const void*, uint32_t value) {
    // Wraps to 0 to 359, so 360 reads back as 0 and 370 as 10.
    Kwstartangle = uint16_t(value % 360);
}
void setArcAngle(KwExecContext&, const void*, uint32_t value) {
    // The remainder is by 361, not 360, so that a full circle of 360 survives instead of becoming
    // 0.
    Kwarcangle = uint16_t(value % 361);
}

void getDashes(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    std::string text;
    // Writes the form setDashes reads, such as 5,3; an empty list gives an empty string.
    for (uint8_t length : Kwdashes)
        text += (text.empty() ? "" : ",") + std::to_string(length);
    if (!KwStringCreateWithCString(text.c_str(), r_value))
        ctxt.setStatus(kKwExecStatusError);
}
// Comma-separated lengths of at most 255 (else 233, keeping the old list); all zero is none.
void setDashes(KwExecContext& ctxt, const void*, KwStringRef value) {
    char* text = nullptr;
    if (!KwStringConvertToCString(value, text)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    // Parsed into a local list, so that a bad item leaves Kwdashes untouched.
    std::vector<uint8_t> dashes;
    bool valid = true, any = false;
    for (char* item = text; valid && *item != '\0';) {
        char* end = nullptr;
        long length = std::strtol(item, &end, 10);
        while (*end == ' ')
            end++;
        // An item needs digits, a value of 0 to 255 and then a comma or the end. "5, 3 ,0" gives
        // 5, 3 and 0, since strtol skips blanks before a number and the loop those after it.
        // "5,,3" fails at the empty item, but "5," is accepted as 5.
        valid = end != item && length >= 0 && length <= 255 && (*end == ',' || *end == '\0');
        dashes.push_back(uint8_t(length));
        any |= length != 0;
        item = *end == ',' ? end + 1 : end;
    }
    // Freed before validity is tested, so the error path needs no release of its own.
    KwMemoryDeallocate(text);
    if (!valid) {
        ctxt.throwError(kKwExecErrorDashes, value);
        return;
    }
    // Zeros beside a real length are kept, as in 5,0; only a list without a non-zero length, the
    // empty string included, is cleared.
    if (!any)
        dashes.clear();
    Kwdashes = std::move(dashes);
}

void getCacheLimit(KwExecContext&, const void*, uint32_t& r_value) {
    r_value = uint32_t(KwImageRepCacheGetLimit());
}
void setCacheLimit(KwExecContext&, const void*, uint32_t value) {
    KwImageRepCacheSetLimit(value);
}
void getCacheUsage(KwExecContext&, const void*, uint32_t& r_value) {
    // One animation may pass the limit and 4 GB: read as the largest count, not wrapped round.
    r_value = uint32_t(std::min<uint64_t>(KwImageRepCacheGetUsage(), UINT32_MAX));
}

constexpr KwPropertyInfo row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter, const void* type_info = nullptr) {
    return {id, false, type, type_info, getter, setter, false, false, 0};
}
// For rows that read the global directly but write through a setter that limits the value. Set and
// number must name the same global, or the row would read something other than what it wrote.
template <void (*Set)(KwExecContext&, const void*, uint32_t), uint16_t* number>
constexpr KwPropertyInfo heldRow(uint32_t id) {
    return row(id, kKwPropertyTypeUInt16, KwPropertyAccess(KwGlobalNumberGet<number>),
               KwPropertyAccess(Set));
}

// Sorted by id.
const KwPropertyInfo kPaintProperties[] = {
    KwGlobalNumberRow<&Kwlinesize>(kPropertyPenWidth),
    KwGlobalNumberRow<&Kwlinesize>(kPropertyPenHeight),
    row(kPropertyImageCacheLimit, kKwPropertyTypeUInt32, KwPropertyAccess(getCacheLimit),
        KwPropertyAccess(setCacheLimit)),
    row(kPropertyImageCacheUsage, kKwPropertyTypeUInt32, KwPropertyAccess(getCacheUsage), nullptr),
    row(kPropertyBrush, kKwPropertyTypeUInt32, KwPropertyAccess(getShape<kKwPaintShapeBrush>),
        KwPropertyAccess(setShape<kKwPaintShapeBrush>)),
    row(kPropertyBrushColor, kKwPropertyTypeCustom,
        KwPropertyAccess(getPaintColor<&Kwbrushpaint, &Kwbrushcolor>),
        KwPropertyAccess(setBrushColor), &kKwCustomNamedColor),
    row(kPropertyBrushPattern, kKwPropertyTypeOptionalUInt16,
        KwPropertyAccess(getPattern<&Kwbrushpattern>), KwPropertyAccess(setBrushPattern)),
    KwGlobalFlagRow<&Kwcentered>(kPropertyCentered),
    row(kPropertyEraser, kKwPropertyTypeUInt32, KwPropertyAccess(getShape<kKwPaintShapeEraser>),
        KwPropertyAccess(setShape<kKwPaintShapeEraser>)),
    KwGlobalFlagRow<&Kwfilled>(kPropertyFilled),
    KwGlobalFlagRow<&Kwgrid>(kPropertyGrid),
    KwGlobalNonZeroNumberRow<&Kwgridsize>(kPropertyGridSize),
    KwGlobalNumberRow<&Kwlinesize>(kPropertyLineSize),
    KwGlobalFlagRow<&Kwmultiple>(kPropertyMultiple),
    KwGlobalNumberRow<&Kwmultispace>(kPropertyMultiSpace),
    row(kPropertyPenColor, kKwPropertyTypeCustom,
        KwPropertyAccess(getPaintColor<&Kwpenpaint, &Kwpencolor>), KwPropertyAccess(setPenColor),
        &kKwCustomNamedColor),
    row(kPropertyPenPattern, kKwPropertyTypeOptionalUInt16,
        KwPropertyAccess(getPattern<&Kwpenpattern>), KwPropertyAccess(setPenPattern)),
    heldRow<setPolySides, &Kwpolysides>(kPropertyPolySides),
    heldRow<setSlices, &Kwslices>(kPropertySlices),
    row(kPropertySpray, kKwPropertyTypeUInt32, KwPropertyAccess(getShape<kKwPaintShapeSpray>),
        KwPropertyAccess(setShape<kKwPaintShapeSpray>)),
    KwGlobalFlagRow<&Kwroundends>(kPropertyRoundEnds),
    heldRow<setStartAngle, &Kwstartangle>(kPropertyStartAngle),
    heldRow<setArcAngle, &Kwarcangle>(kPropertyArcAngle),
    KwGlobalNumberRow<&Kwroundheight>(kPropertyRoundRadius),
    row(kPropertyDashes, kKwPropertyTypeString, KwPropertyAccess(getDashes),
        KwPropertyAccess(setDashes)),
};

} // namespace

// Fills an empty entry before returning it. The image can still be null when the id is no built-in
// shape, and the next call then tries again. The reference points into the table, so a later
// KwPaintSetShape for this kind changes what the caller sees.
const KwPaintShape& KwPaintGetShape(KwPaintShapeKind kind) {
    // Until a script sets it (and after a shape is let go), a tool has the built-in shape of its
    // id: the engine's own picture, which no stack needs to hold.
    if (shapes[kind].image == nullptr)
        setBuiltInShape(kind, *shapeId(kind));
    return shapes[kind];
}

// The table holds its own reference to the image, so callers still release theirs. A null image
// empties the entry.
void KwPaintSetShape(KwPaintShapeKind kind, KwGImageRef image, int32_t hot_x, int32_t hot_y) {
    KwPaintShape& shape = shapes[kind];
    KwGImageRelease(shape.image);
    shape.image = image != nullptr ? KwGImageRetain(image) : nullptr;
    shape.hot_x = hot_x;
    shape.hot_y = hot_y;
}

// Gives the stored id, so a built-in shape keeps its offset here (108), unlike the value a script
// reads (8).
uint32_t KwPaintGetShapeImageId(KwPaintShapeKind kind) {
    return *shapeId(kind);
}

void KwPaintSetToolCursor(KwPaintShapeKind kind, KwImage& image) {
    // By kind: brush, eraser, spray.
    constexpr uint32_t kToolCursors[] = {kKwCursorBrush, kKwCursorEraser, kKwCursorSpray};
    // Without a display service to take it, no cursor is made at all.
    if (Kwdisplayservices.setStandardCursor != nullptr)
        Kwdisplayservices.setStandardCursor(kToolCursors[kind], image.makeCursor());
}

// The context goes unused in both colour setters, as setColor raises no error.
void KwInterfaceSetBrushColor(KwExecContext&, const KwInterfaceNamedColor& color) {
    setColor(Kwbrushpaint, Kwbrushcolor, color);
}

void KwInterfaceSetPenColor(KwExecContext&, const KwInterfaceNamedColor& color) {
    setColor(Kwpenpaint, Kwpencolor, color);
}

// Pen and brush differ only in their globals and in the error raised when the id names no usable
// image.
void KwInterfaceSetBrushPattern(KwExecContext& ctxt, const uint32_t* id) {
    setPattern(ctxt, Kwbrushpaint, Kwbrushpattern, id, kKwExecErrorBrushPattern);
}

void KwInterfaceSetPenPattern(KwExecContext& ctxt, const uint32_t* id) {
    setPattern(ctxt, Kwpenpaint, Kwpenpattern, id, kKwExecErrorPenPattern);
}

// Angles, round radius and dashes are not part of the reset and keep their values.
void KwGraphicsExecResetPaint(KwExecContext& ctxt) {
    // Not required, so an id that finds no shape is kept without raising an error.
    setShapeFromId(ctxt, kKwPaintShapeBrush, 8, false);
    setShapeFromId(ctxt, kKwPaintShapeSpray, 34, false);
    setShapeFromId(ctxt, kKwPaintShapeEraser, 2, false);
    Kwlinesize = 1;
    Kwgridsize = 8;
    Kwmultispace = 1;
    Kwslices = 16;
    Kwpolysides = 4;
    Kwcentered = Kwfilled = Kwgrid = Kwmultiple = Kwroundends = false;
    // Only the ids are reset here; the patterns themselves are let go by the two colour setters
    // that follow.
    Kwpenpattern = Kwbrushpattern = kNoPattern;
    KwInterfaceSetPenColor(ctxt, {{0, 0, 0}, nullptr});
    // Components are 16 bits wide, so this is white; the pen above is black.
    KwInterfaceSetBrushColor(ctxt, {{0xFFFF, 0xFFFF, 0xFFFF}, nullptr});
}

// Releases what the globals hold and clears each pointer, so a second call finds nothing to
// release twice. It belongs after the last use of the tools, since KwPaintGetShape would fill an
// empty shape entry again.
void KwPaintSettingsFinalize() {
    for (KwPaint* paint : {&Kwpenpaint, &Kwbrushpaint}) {
        dropPattern(*paint);
        if (paint->color_name != nullptr)
            KwValueRelease(paint->color_name);
        paint->color_name = nullptr;
    }
    for (KwPaintShape& shape : shapes) {
        KwGImageRelease(shape.image);
        shape.image = nullptr;
    }
    Kwdashes.clear();
}

const KwPropertyInfo* KwPaintPropertyInfoLookup(uint32_t property, bool effective, bool keyed) {
    return KwGlobalPropertyRowFind(kPaintProperties, property, effective, keyed);
}
