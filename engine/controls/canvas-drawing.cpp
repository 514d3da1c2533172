// The canvas: a graphics context and a stack of drawing properties, sent to the context only when
// something is drawn and only the groups that changed; its state, layer and clip operations, path
// building, filling and stroking, images, text, pixels, and the current canvas.
#include "controls/canvas-internal.h"

#include "images/image-rep.h"
#include "images/image.h"
#include "text/font.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The groups of properties that must be sent before the next drawing operation.
enum : uint16_t {
    // Bits of Canvas::changed. Font, stippling and image filter have no bit of their own: the font
    // and an image's filter are passed with the draw call itself, while stippling, and the filter
    // of a pattern, travel with the paint group.
    kChangedPaint = 1 << 0,
    kChangedFillRule = 1 << 1,
    kChangedAntialias = 1 << 2,
    kChangedOpacity = 1 << 3,
    kChangedBlendMode = 1 << 4,
    kChangedStrokeWidth = 1 << 5,
    kChangedJoinStyle = 1 << 6,
    kChangedCapStyle = 1 << 7,
    kChangedMiterLimit = 1 << 8,
    kChangedDashes = 1 << 9,
    // Bits 0 to 9 together. A new group needs its own bit, a branch in ApplyChanges and a wider
    // mask here, because a new canvas and a pop both rely on this value to have everything sent
    // again.
    kChangedAll = 0x3FF,
};

// What pushed a record of properties: a saved state or a layer. Each ends only its own kind.
enum class Pushed : uint8_t { kState, kLayer };

// One record of the stack. It owns one reference each to paint, font and dashes, but a plain
// struct copy does not add them: whoever keeps a copy must call retain on it.
struct Properties {
    // Compared by PopProperties, so that a restore meets only a saved state and an end meets only
    // a layer.
    Pushed pushed_by;
    KwValueRef paint;
    int32_t fill_rule;
    bool antialias;
    float opacity;
    int32_t blend_mode;
    // Read for a solid paint only; patterns and gradients ignore it.
    bool stippled;
    // Used for pattern paints and for drawn images. A gradient carries a filter of its own.
    int32_t image_filter;
    KwValueRef font;
    float stroke_width;
    int32_t join_style;
    int32_t cap_style;
    float miter_limit;
    // Holds numbers only, or nothing; ApplyDashes casts the elements without a check.
    KwProperListRef dashes;
    float dash_phase;

    // Adds the references that a second record with the same pointers needs, so that both can be
    // released independently.
    void retain() {
        KwValueRetain(paint);
        KwValueRetain(font);
        KwValueRetain(dashes);
    }
    // Gives the references back but leaves the pointers in place, so the record must be cleared or
    // discarded afterwards.
    void release() {
        KwValueRelease(paint);
        KwValueRelease(font);
        KwValueRelease(dashes);
    }
};

// The payload kept inside the canvas value. The transform, the clip and the path are not here:
// they live in the context alone, while the properties are kept here and sent on demand.
struct Canvas {
    // Groups whose value in the current record may differ from what the context was last given.
    // Setters add bits and ApplyChanges clears them.
    uint16_t changed;
    std::vector<Properties>* stack; // capacity grows by one record when a push finds it full
    // The record in use; 0 is the bottom one, which is not popped. Slots above it are blank and
    // hold no references.
    uint32_t index;
    KwGContextRef context; // null once the paint that made it has ended

    // The reference points into the vector, so it must not be kept across PushProperties, which
    // may reallocate the storage.
    Properties& current() { return (*stack)[index]; }

    // The painter may free what the context draws into once the paint is over (a printed widget
    // paints into a buffer of its own): a canvas kept past it lets the context go.
    void end() {
        // A canvas can be ended by KwCanvasPopCurrent and end again when it is released; the test
        // and the null below keep the context from being released twice.
        if (context != nullptr)
            KwGContextRelease(context);
        context = nullptr;
    }
    void release() {
        // The bound is inclusive because index names a record in use, not a count: with index 0
        // there is still the bottom record to release.
        for (uint32_t i = 0; i <= index; i++)
            (*stack)[i].release();
        delete stack;
        end();
    }
};

// The canvas of the paint in progress, holding one reference, or null. The one it displaced is
// kept by the caller of KwCanvasPushCurrent until the matching pop.
KwValueRef s_current = nullptr;

Canvas& CanvasOf(KwValueRef canvas) {
    return KwCanvasPayload<Canvas>(canvas);
}
// Does not look at the context, so properties can still be read and set on a canvas whose paint
// has ended; drawing goes through LiveCanvas instead.
Properties& PropertiesOf(KwValueRef canvas) {
    return CanvasOf(canvas).current();
}

// The canvas whose context may be drawn on; null with an error pending for one whose paint ended.
Canvas* LiveCanvas(KwValueRef canvas) {
    Canvas& c = CanvasOf(canvas);
    if (c.context == nullptr) {
        KwErrorThrowGeneric(KwSTR("canvas is used after its paint ended"));
        return nullptr;
    }
    return &c;
}

// Identity: two canvases with the same size, pixels and properties are still different values.
bool CanvasesEqual(KwValueRef left, KwValueRef right) {
    return left == right;
}
// Hashes the address, in step with CanvasesEqual: values that compare equal must have the same
// hash.
hash_t HashCanvas(KwValueRef value) {
    return KwHashPointer(value);
}

// Compares the type pointers themselves, so just the exact type matches.
bool IsOfType(KwValueRef value, KwTypeInfoRef type) {
    return KwValueGetTypeInfo(value) == type;
}

// Copies the current record on top of itself and makes the copy current. The changed bits stay as
// they are: the copy has the same values, so what was waiting to be sent still is.
void PushProperties(Canvas& canvas, Pushed by) {
    // A canvas starts with five slots, so four pushes fit. At the fifth, index is 4 and 4 + 1
    // equals the size, and one blank slot is appended before the copy is stored in slot 5.
    if (canvas.index + 1 == canvas.stack->size())
        canvas.stack->push_back({});
    Properties copy = canvas.current();
    // The copy shares its pointers with the record below; without this the later pop would release
    // references that the lower record still counts on.
    copy.retain();
    copy.pushed_by = by;
    (*canvas.stack)[++canvas.index] = copy;
}

// At the bottom, or over a record of the other kind, nothing happens; false then, so that the
// context is left alone too (a restore must not end a layer, nor an end restore a state).
bool PopProperties(Canvas& canvas, Pushed by) {
    // The index test is needed besides the kind: the bottom record is itself marked kState, so an
    // unmatched restore would otherwise pop it and take index below 0.
    if (canvas.index == 0 || canvas.current().pushed_by != by)
        return false;
    canvas.current().release();
    // A later push overwrites this slot without releasing what it held, so no stale pointers may
    // stay in it.
    canvas.current() = {};
    canvas.index--;
    // Nothing records which groups differ between the two records, or which were sent while the
    // upper one was current, so all of them go out again before the next drawing operation.
    canvas.changed = kChangedAll;
    return true;
}

// Chooses the image frame that suits the final size on the device, then sets it as both fill and
// stroke pattern, since one paint property serves both operations.
void ApplyPattern(Canvas& canvas, const KwCanvasPattern& pattern, KwGImageFilter filter) {
    const KwGAffineTransform& transform = KwCanvasTransformOf(pattern.transform);
    // The pattern's transform counts as well as the context's. This makes the result depend on the
    // device transform, which is why Concatenate marks the paint as changed when a pattern is set.
    float density = KwTransformGetMaxScale(
        KwGAffineTransformConcat(transform, KwGContextGetDeviceTransform(canvas.context)));
    KwImageRep* rep = KwCanvasImageRepOf(pattern.image);
    KwGImageFrame frame;
    if (!rep->lockImageFrame(0, density, frame))
        return;
    // A frame scale of 0 is taken as 1, which keeps the divisions below defined.
    float xs = frame.x_scale != 0 ? frame.x_scale : 1, ys = frame.y_scale != 0 ? frame.y_scale : 1;
    // Undoes the frame's own scale, so the choice of frame does not change the size of the
    // pattern: with a scale of 2, a 200-pixel frame is shrunk by 1/2 and covers 100 units.
    KwGAffineTransform scaled =
        KwGAffineTransformConcat(transform, KwGAffineTransformMakeScale(1 / xs, 1 / ys));
    KwGContextSetFillPattern(canvas.context, frame.image, scaled, filter);
    KwGContextSetStrokePattern(canvas.context, frame.image, scaled, filter);
    rep->unlockImageFrame(0, frame);
}

// Unpacks the ramp into two parallel arrays, offsets[i] going with colors[i], and gives the same
// gradient to fill and stroke.
void ApplyGradient(Canvas& canvas, const KwCanvasGradient& gradient) {
    uindex_t count = KwProperListGetLength(gradient.ramp);
    std::vector<float> offsets(count);
    std::vector<uint32_t> colors(count);
    for (uindex_t i = 0; i < count; i++) {
        const auto& stop = KwCanvasPayload<KwCanvasGradientStop>(
            KwProperListFetchElementAtIndex(gradient.ramp, i));
        const auto& c = KwCanvasPayload<KwCanvasColor>(stop.color);
        offsets[i] = stop.offset;
        colors[i] = KwCanvasColorPackARGB(c);
    }
    // Two separate bits of one flag word, so a gradient can have neither, one or both.
    bool mirror = (gradient.flags & kKwCanvasGradientMirror) != 0,
         wrap = (gradient.flags & kKwCanvasGradientWrap) != 0;
    auto kind = KwGGradientKind(gradient.function);
    const KwGAffineTransform& transform = KwCanvasTransformOf(gradient.transform);
    auto filter = KwGImageFilter(gradient.filter);
    KwGContextSetFillGradient(canvas.context, kind, offsets.data(), colors.data(), uint32_t(count),
                              mirror, wrap, uint32_t(gradient.repeat), transform, filter);
    KwGContextSetStrokeGradient(canvas.context, kind, offsets.data(), colors.data(),
                                uint32_t(count), mirror, wrap, uint32_t(gradient.repeat), transform,
                                filter);
}

// Sends the paint in the form its type calls for. Fill and stroke get the same paint each time,
// because the canvas has no separate stroke paint. A value of none of the three types sends
// nothing.
void ApplyPaint(Canvas& canvas) {
    Properties& p = canvas.current();
    if (IsOfType(p.paint, kKwCanvasSolidPaintTypeInfo)) {
        const auto& c =
            KwCanvasPayload<KwCanvasColor>(KwCanvasPayload<KwCanvasSolidPaint>(p.paint).color);
        KwGContextSetFillRGBAColor(canvas.context, c.red, c.green, c.blue, c.alpha);
        KwGContextSetStrokeRGBAColor(canvas.context, c.red, c.green, c.blue, c.alpha);
        // Stippling is sent along with the colour, so a change of it has to raise the paint bit;
        // KwCanvasSetStippled does that.
        KwGPaintStyle style = p.stippled ? kKwGPaintStyleStippled : kKwGPaintStyleSolid;
        KwGContextSetFillPaintStyle(canvas.context, style);
        KwGContextSetStrokePaintStyle(canvas.context, style);
    } else if (IsOfType(p.paint, kKwCanvasPatternTypeInfo)) {
        ApplyPattern(canvas, KwCanvasPayload<KwCanvasPattern>(p.paint),
                     KwGImageFilter(p.image_filter));
    } else if (IsOfType(p.paint, kKwCanvasGradientTypeInfo)) {
        ApplyGradient(canvas, KwCanvasPayload<KwCanvasGradient>(p.paint));
    }
}

// Converts the list to floats and sends it with the phase in one call, which is why the two
// properties share one bit. An empty list goes out with a count of 0.
void ApplyDashes(Canvas& canvas) {
    Properties& p = canvas.current();
    uindex_t count = KwProperListGetLength(p.dashes);
    std::vector<float> lengths(count);
    // The cast to a number relies on KwCanvasSetDashes, which refuses a list with elements of
    // another type.
    for (uindex_t i = 0; i < count; i++)
        lengths[i] = float(KwNumberFetchAsReal(
            static_cast<KwNumberRef>(KwProperListFetchElementAtIndex(p.dashes, i))));
    KwGContextSetStrokeDashes(canvas.context, p.dash_phase, lengths.data(), uint32_t(count));
}

// Sends every changed group to the context, in the order of the bits.
void ApplyChanges(Canvas& canvas) {
    Properties& p = canvas.current();
    KwGContextRef context = canvas.context;
    // The bits are taken into a local and cleared at once; the branches test the local, and a
    // setter called later starts from a clean word.
    uint16_t changed = canvas.changed;
    canvas.changed = 0;
    if (changed & kChangedPaint)
        ApplyPaint(canvas);
    if (changed & kChangedFillRule)
        KwGContextSetFillRule(context, KwGFillRule(p.fill_rule));
    if (changed & kChangedAntialias)
        KwGContextSetShouldAntialias(context, p.antialias);
    if (changed & kChangedOpacity)
        KwGContextSetOpacity(context, p.opacity);
    if (changed & kChangedBlendMode)
        KwGContextSetBlendMode(context, KwGBlendMode(p.blend_mode));
    if (changed & kChangedStrokeWidth)
        KwGContextSetStrokeWidth(context, p.stroke_width);
    if (changed & kChangedJoinStyle)
        KwGContextSetStrokeJoinStyle(context, KwGJoinStyle(p.join_style));
    if (changed & kChangedCapStyle)
        KwGContextSetStrokeCapStyle(context, KwGCapStyle(p.cap_style));
    if (changed & kChangedMiterLimit)
        KwGContextSetStrokeMiterLimit(context, p.miter_limit);
    if (changed & kChangedDashes)
        ApplyDashes(canvas);
}

// Fills or strokes the current path, inside a layer when opacity or blend mode ask for one.
void Paint(KwValueRef canvas_value, bool stroke) {
    Canvas* live = LiveCanvas(canvas_value);
    if (live == nullptr)
        return;
    Canvas& canvas = *live;
    // Must come before the begin below: opacity and blend mode decide whether a layer is needed,
    // so they have to be in the context by then.
    ApplyChanges(canvas);
    KwGContextBegin(canvas.context, false);
    if (stroke)
        KwGContextStroke(canvas.context);
    else
        KwGContextFill(canvas.context);
    KwGContextEnd(canvas.context);
}

// Transforms go straight to the context and have no property or changed bit. Undoing one is left
// to the context's own save and restore.
void Concatenate(KwValueRef canvas_value, const KwGAffineTransform& transform) {
    Canvas* canvas = LiveCanvas(canvas_value);
    if (canvas == nullptr)
        return;
    KwGContextConcatCTM(canvas->context, transform);
    // ApplyPattern picks its frame by the device transform's scale, so a pattern sent before this
    // call may have the wrong density now. Solid colours and gradients do not depend on it.
    if (IsOfType(canvas->current().paint, kKwCanvasPatternTypeInfo))
        canvas->changed |= kChangedPaint;
}

// The source in image pixels at density 1, drawn into the destination from the bitmap for the
// device transform's density.
void DrawImage(Canvas& canvas, KwImageRep* rep, const KwGRectangle& source,
               const KwGRectangle& destination) {
    // Opacity, blend mode and the other pending groups must reach the context before the image is
    // drawn.
    ApplyChanges(canvas);
    float density = KwTransformGetMaxScale(KwGContextGetDeviceTransform(canvas.context));
    KwGImageFrame frame;
    if (!rep->lockImageFrame(0, density, frame))
        return;
    float xs = frame.x_scale != 0 ? frame.x_scale : 1, ys = frame.y_scale != 0 ? frame.y_scale : 1;
    // Only the source is converted to frame pixels: with a frame scale of 2, the source 10, 10,
    // 20, 20 becomes 20, 20, 40, 40. The destination stays in canvas units, so the drawn size does
    // not depend on the frame chosen.
    KwGRectangle scaled = {source.x * xs, source.y * ys, source.width * xs, source.height * ys};
    // The filter is read here at each draw, so a change of it needs no bit as far as images are
    // concerned.
    KwGContextDrawRectOfImage(canvas.context, frame.image, scaled, destination,
                              KwGImageFilter(canvas.current().image_filter));
    rep->unlockImageFrame(0, frame);
}

// The font is handed over with the call, which is why KwCanvasSetFont marks nothing as changed.
void DrawText(Canvas& canvas, KwStringRef text, float x, float y) {
    ApplyChanges(canvas);
    KwFontDrawText(canvas.context, x, y, text, KwCanvasFontOf(canvas.current().font), false, false);
}

// Shared by the setters that take a name: looks up the code, stores it in the given field and
// raises the given bit. A name that is not in the table leaves the property as it was. A bit of 0
// stores the code without asking for anything to be sent.
void SetName(KwValueRef canvas, KwCanvasNameTable table, int32_t Properties::*field, uint16_t bit,
             KwStringRef name) {
    int32_t code;
    if (KwCanvasCodeOfName(table, name, code)) {
        PropertiesOf(canvas).*field = code;
        CanvasOf(canvas).changed |= bit;
    }
}

// Shared by the setters of plain numbers. The value is stored as given, with no range check, and
// its bit is raised even when the number is the same as before.
void StoreFloat(KwValueRef canvas, float Properties::*field, uint16_t bit, float value) {
    PropertiesOf(canvas).*field = value;
    CanvasOf(canvas).changed |= bit;
}

} // namespace

const KwValueCustomCallbacks kKwCanvasCanvasCallbacks = {kKwValueCustomFlagUnique,
                                                         KwCanvasDestroyPayload<Canvas>,
                                                         KwCanvasCopySelf,
                                                         CanvasesEqual,
                                                         HashCanvas,
                                                         nullptr,
                                                         nullptr,
                                                         nullptr};

extern "C" {

// Makes a canvas value on the context with black solid paint, the default font and no dashes. On
// failure r_canvas is left untouched; KwCanvasPushCurrent depends on that.
void KwCanvasCreate(KwGContextRef context, KwValueRef& r_canvas) {
    KwValueRef font = KwCanvasDefaultFont(), paint = nullptr;
    KwProperListRef dashes;
    // The font is borrowed up to the point where the bottom record retains it, so the failure
    // paths have nothing to release for it.
    if (font == nullptr || !KwProperListCreate(nullptr, 0, dashes))
        return;
    KwCanvasSolidPaintMakeWithColor(KwCanvasOpaqueBlack(), paint);
    // Skipped when the paint could not be made, so a null stack stands for either failure in the
    // test below.
    auto* stack = paint != nullptr ? new (std::nothrow) std::vector<Properties>() : nullptr;
    KwValueRef value = nullptr;
    if (stack != nullptr) {
        // One slot for the bottom record and four for pushes. The slots are real elements, not
        // just capacity, since PushProperties assigns to them by index.
        stack->reserve(5);
        stack->resize(5);
    }
    // The value is made last: after it succeeds no step can fail, so a half-built canvas is never
    // handed out. On failure the stack, paint and dashes made so far are given back here.
    if (stack == nullptr || !KwValueCreateCustom(kKwCanvasTypeInfo, sizeof(Canvas), value)) {
        delete stack;
        KwValueRelease(paint);
        KwValueRelease(dashes);
        // An error that is already pending tells more than a general out-of-memory one, so it is
        // kept.
        if (!KwErrorIsPending())
            KwErrorThrowOutOfMemory();
        return;
    }
    (*stack)[0] = {Pushed::kState, paint, 0, true, 1, 2, false, 2, KwValueRetain(font), 0, 0, 0, 0, dashes, 0};
    // The payload is raw memory inside the value and has to be constructed in place. All groups
    // start as changed, so the first drawing operation sets up the context completely. The canvas
    // takes a reference of its own to the context; the caller keeps his.
    new (KwValueGetExtraBytesPtr(value)) Canvas{kChangedAll, stack, 0, KwGContextRetain(context)};
    r_canvas = value;
}

// Starts a paint: the reference to the canvas current until now moves to r_previous, and the
// caller must hand it to KwCanvasPopCurrent. Nested paints have to be popped in reverse order.
void KwCanvasPushCurrent(KwGContextRef context, KwValueRef& r_previous) {
    r_previous = s_current;
    // If creation fails, the current canvas stays null and KwCanvasThisCanvas reports an error.
    // Without this line the previous canvas would stay current, and the pop would release a
    // reference that the caller also gives back.
    s_current = nullptr;
    KwCanvasCreate(context, s_current);
}

void KwCanvasPopCurrent(KwValueRef previous) {
    // A script may have kept a reference, so releasing ours need not destroy the canvas. Ending it
    // first cuts it off from the context, and later drawing on it raises an error instead.
    if (s_current != nullptr)
        CanvasOf(s_current).end();
    KwValueRelease(s_current);
    // Takes back the reference that the push handed out, so nothing is retained here.
    s_current = previous;
}

// Lent: no reference is added, unlike in KwCanvasThisCanvas.
KwValueRef KwCanvasGetCurrent() {
    return s_current;
}

// Makes a canvas with pixels of its own. It does not become the current canvas, so no pop ends it:
// its context lasts as long as the value does.
void KwCanvasNewCanvasWithSize(KwProperListRef size, KwValueRef& r_canvas) {
    float wh[2];
    uindex_t count;
    if (!KwCanvasReadNumbers(size, 1, 2, wh, count))
        return (void)KwCanvasThrowError(kKwCanvasScaleListFormatErrorTypeInfo);
    // A negative size is an empty canvas.
    auto side = [](float number) { return number > 0 ? uint32_t(std::ceil(number)) : 0u; };
    // One number gives a square and two give width and height: for a list of just 100, count - 1
    // is 0 and both sides are 100. Fractions round up, so 10.2 becomes 11 pixels.
    uint32_t width = side(wh[0]), height = side(wh[count - 1]);
    KwGContextRef context;
    if (!KwGContextCreate(width, height, false, context))
        return (void)KwErrorThrowGeneric(KwSTR("could not create gcontext"));
    // The context leaves its pixels as the allocator gave them: a new canvas starts cleared.
    if (void* pixels = KwGContextGetBasePixels(context))
        std::memset(pixels, 0, size_t(width) * height * 4);
    KwCanvasCreate(context, r_canvas);
    // The canvas holds its own reference by now. If creating it failed, this drops the last one
    // and the context goes away.
    KwGContextRelease(context);
}

void KwCanvasThisCanvas(KwValueRef& r_canvas) {
    if (s_current == nullptr)
        return (void)KwErrorThrowGeneric(KwSTR("no current canvas"));
    r_canvas = KwValueRetain(s_current);
}

// Does nothing. It fills the setter's place in the ThisCanvas syntax entry, next to the getter.
void KwCanvasPretendToAssignToThisCanvas(KwValueRef) {}

void KwCanvasGetPixelWidthOfCanvas(KwValueRef canvas, uint32_t& r_width) {
    // For a canvas whose paint has ended, the result is left as it was and an error is pending;
    // the other getters that ask the context behave the same way.
    if (Canvas* c = LiveCanvas(canvas))
        r_width = KwGContextGetBaseWidth(c->context);
}
void KwCanvasGetPixelHeightOfCanvas(KwValueRef canvas, uint32_t& r_height) {
    if (Canvas* c = LiveCanvas(canvas))
        r_height = KwGContextGetBaseHeight(c->context);
}

// Each pixel's packed word as the bytes alpha, red, green, blue.
void KwCanvasGetPixelDataOfCanvas(KwValueRef canvas, KwDataRef& r_data) {
    Canvas* c = LiveCanvas(canvas);
    if (c == nullptr)
        return;
    KwGContextRef context = c->context;
    // Multiplied in 64 bits, since the product of two 32-bit sides may not fit in 32.
    uint64_t pixels = uint64_t(KwGContextGetBaseWidth(context)) * KwGContextGetBaseHeight(context);
    // Fewer than 2^30 pixels keeps the byte count, four times as many, below 2^32, so the
    // conversions of it further down lose nothing.
    if (pixels >= (uint64_t(1) << 30))
        return (void)KwErrorThrowOutOfMemory();
    const auto* source = static_cast<const uint32_t*>(KwGContextGetBasePixels(context));
    void* buffer;
    // The extra byte keeps the request above zero for a canvas without pixels.
    if (!KwMemoryAllocate(size_t(pixels) * 4 + 1, buffer))
        return;
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (uint64_t i = 0; source != nullptr && i < pixels; i++)
        KwCanvasStoreARGBBytes(source[i], bytes + 4 * i);
    KwDataRef data;
    // On success the data value takes over the buffer; only on failure is it still ours to free.
    if (KwDataCreateWithBytesAndRelease(bytes, uindex_t(pixels * 4), data))
        r_data = data;
    else
        KwMemoryDeallocate(buffer);
}

// Properties.
void KwCanvasGetPaint(KwValueRef canvas, KwValueRef& r_paint) {
    r_paint = KwValueRetain(PropertiesOf(canvas).paint);
}
// The new paint is retained before the old one is released: when both are the same value, the
// other order could destroy it in between. KwCanvasSetFont and KwCanvasSetDashes follow the same
// order.
void KwCanvasSetPaint(KwValueRef paint, KwValueRef canvas) {
    KwValueRetain(paint);
    KwValueRelease(PropertiesOf(canvas).paint);
    PropertiesOf(canvas).paint = paint;
    CanvasOf(canvas).changed |= kChangedPaint;
}

void KwCanvasGetFillRuleAsString(KwValueRef canvas, KwStringRef& r_rule) {
    KwCanvasNameOfCode(kKwCanvasFillRules, PropertiesOf(canvas).fill_rule, r_rule);
}
void KwCanvasSetFillRuleAsString(KwStringRef rule, KwValueRef canvas) {
    SetName(canvas, kKwCanvasFillRules, &Properties::fill_rule, kChangedFillRule, rule);
}

void KwCanvasGetAntialias(KwValueRef canvas, bool& r_antialias) {
    r_antialias = PropertiesOf(canvas).antialias;
}
void KwCanvasSetAntialias(bool antialias, KwValueRef canvas) {
    PropertiesOf(canvas).antialias = antialias;
    CanvasOf(canvas).changed |= kChangedAntialias;
}

void KwCanvasGetOpacity(KwValueRef canvas, float& r_opacity) {
    r_opacity = PropertiesOf(canvas).opacity;
}
void KwCanvasSetOpacity(float opacity, KwValueRef canvas) {
    StoreFloat(canvas, &Properties::opacity, kChangedOpacity, opacity);
}

void KwCanvasGetBlendModeAsString(KwValueRef canvas, KwStringRef& r_mode) {
    KwCanvasNameOfCode(kKwCanvasBlendModes, PropertiesOf(canvas).blend_mode, r_mode);
}
// The blend-mode group is sent again even for a name that changes nothing.
void KwCanvasSetBlendModeAsString(KwStringRef mode, KwValueRef canvas) {
    // No bit is passed because the next line raises it in either case.
    SetName(canvas, kKwCanvasBlendModes, &Properties::blend_mode, 0, mode);
    CanvasOf(canvas).changed |= kChangedBlendMode;
}

void KwCanvasGetStippled(KwValueRef canvas, bool& r_stippled) {
    r_stippled = PropertiesOf(canvas).stippled;
}
void KwCanvasSetStippled(bool stippled, KwValueRef canvas) {
    PropertiesOf(canvas).stippled = stippled;
    // With a pattern or gradient the flag is just stored. It takes effect when a solid paint is
    // set later, as KwCanvasSetPaint raises the paint bit itself.
    if (IsOfType(PropertiesOf(canvas).paint, kKwCanvasSolidPaintTypeInfo))
        CanvasOf(canvas).changed |= kChangedPaint;
}

void KwCanvasGetImageResizeQualityAsString(KwValueRef canvas, KwStringRef& r_quality) {
    KwCanvasNameOfCode(kKwCanvasImageFilters, PropertiesOf(canvas).image_filter, r_quality);
}
void KwCanvasSetImageResizeQualityAsString(KwStringRef quality, KwValueRef canvas) {
    // A pattern was sent together with its filter, so it must be sent again. Images read the
    // filter when drawn, and solid colours and gradients do not use this property.
    bool pattern = IsOfType(PropertiesOf(canvas).paint, kKwCanvasPatternTypeInfo);
    SetName(canvas, kKwCanvasImageFilters, &Properties::image_filter, pattern ? kChangedPaint : 0,
            quality);
}

void KwCanvasGetStrokeWidth(KwValueRef canvas, float& r_width) {
    r_width = PropertiesOf(canvas).stroke_width;
}
void KwCanvasSetStrokeWidth(float width, KwValueRef canvas) {
    StoreFloat(canvas, &Properties::stroke_width, kChangedStrokeWidth, width);
}

void KwCanvasGetFont(KwValueRef canvas, KwValueRef& r_font) {
    r_font = KwValueRetain(PropertiesOf(canvas).font);
}
// Raises no bit: drawing and measuring read the font from the current record at each call.
void KwCanvasSetFont(KwValueRef font, KwValueRef canvas) {
    KwValueRetain(font);
    KwValueRelease(PropertiesOf(canvas).font);
    PropertiesOf(canvas).font = font;
}

void KwCanvasGetJoinStyleAsString(KwValueRef canvas, KwStringRef& r_style) {
    KwCanvasNameOfCode(kKwCanvasJoinStyles, PropertiesOf(canvas).join_style, r_style);
}
void KwCanvasSetJoinStyleAsString(KwStringRef style, KwValueRef canvas) {
    SetName(canvas, kKwCanvasJoinStyles, &Properties::join_style, kChangedJoinStyle, style);
}

void KwCanvasGetCapStyleAsString(KwValueRef canvas, KwStringRef& r_style) {
    KwCanvasNameOfCode(kKwCanvasCapStyles, PropertiesOf(canvas).cap_style, r_style);
}
void KwCanvasSetCapStyleAsString(KwStringRef style, KwValueRef canvas) {
    SetName(canvas, kKwCanvasCapStyles, &Properties::cap_style, kChangedCapStyle, style);
}

void KwCanvasGetMiterLimit(KwValueRef canvas, float& r_limit) {
    r_limit = PropertiesOf(canvas).miter_limit;
}
void KwCanvasSetMiterLimit(float limit, KwValueRef canvas) {
    StoreFloat(canvas, &Properties::miter_limit, kChangedMiterLimit, limit);
}

void KwCanvasGetDashes(KwValueRef canvas, KwProperListRef& r_dashes) {
    r_dashes = KwValueRetain(PropertiesOf(canvas).dashes);
}
void KwCanvasSetDashes(KwProperListRef dashes, KwValueRef canvas) {
    // A list with elements other than numbers is ignored and the old dashes stay. The empty list
    // is let through by a test of its own and clears the dashes.
    if (!KwProperListIsListOfType(dashes, kKwValueTypeCodeNumber) && !KwProperListIsEmpty(dashes))
        return;
    KwValueRetain(dashes);
    KwValueRelease(PropertiesOf(canvas).dashes);
    PropertiesOf(canvas).dashes = dashes;
    CanvasOf(canvas).changed |= kChangedDashes;
}

void KwCanvasGetDashPhase(KwValueRef canvas, float& r_phase) {
    r_phase = PropertiesOf(canvas).dash_phase;
}
void KwCanvasSetDashPhase(float phase, KwValueRef canvas) {
    // Raises the bit of the dashes, since ApplyDashes sends list and phase together.
    StoreFloat(canvas, &Properties::dash_phase, kChangedDashes, phase);
}

void KwCanvasGetClipBounds(KwValueRef canvas, KwValueRef& r_bounds) {
    if (Canvas* c = LiveCanvas(canvas))
        KwCanvasMakeRectangle(KwGContextGetClipBounds(c->context), r_bounds);
}

// Transforms, state and layers.
void KwCanvasTransform(KwValueRef canvas, KwValueRef transform) {
    Concatenate(canvas, KwCanvasTransformOf(transform));
}
void KwCanvasScale(KwValueRef canvas, float sx, float sy) {
    Concatenate(canvas, KwGAffineTransformMakeScale(sx, sy));
}
void KwCanvasScaleWithList(KwValueRef canvas, KwProperListRef list) {
    KwGAffineTransform t;
    // A list that gives no scale leaves the transform as it was; the same holds for translation
    // below.
    if (KwCanvasScaleFromList(list, t))
        Concatenate(canvas, t);
}
void KwCanvasRotate(KwValueRef canvas, float degrees) {
    Concatenate(canvas, KwGAffineTransformMakeRotation(degrees));
}
void KwCanvasTranslate(KwValueRef canvas, float tx, float ty) {
    Concatenate(canvas, KwGAffineTransformMakeTranslation(tx, ty));
}
void KwCanvasTranslateWithList(KwValueRef canvas, KwProperListRef list) {
    KwGAffineTransform t;
    if (KwCanvasTranslationFromList(list, t))
        Concatenate(canvas, t);
}

// Pushes a record and saves the context, so that the two stacks stay in step. Changes not yet sent
// may reach the context after the save and be lost at its restore, which does no harm: the pop
// marks every group to be sent again.
void KwCanvasSaveState(KwValueRef canvas) {
    if (Canvas* c = LiveCanvas(canvas)) {
        PushProperties(*c, Pushed::kState);
        KwGContextSave(c->context);
    }
}
void KwCanvasRestoreState(KwValueRef canvas) {
    // The context is restored only when a record was popped; an unmatched call changes neither.
    if (Canvas* c = LiveCanvas(canvas); c != nullptr && PopProperties(*c, Pushed::kState))
        KwGContextRestore(c->context);
}

void KwCanvasBeginLayer(KwValueRef canvas) {
    if (Canvas* c = LiveCanvas(canvas)) {
        // Sent before the context opens the layer, so that the layer begins under the opacity and
        // blend mode set so far, not under those of the last drawing operation.
        ApplyChanges(*c);
        PushProperties(*c, Pushed::kLayer);
        KwGContextBegin(c->context, true);
    }
}
void KwCanvasBeginLayerWithEffect(KwValueRef effect, KwValueRef canvas) {
    Canvas* c = LiveCanvas(canvas);
    if (c == nullptr)
        return;
    ApplyChanges(*c);
    PushProperties(*c, Pushed::kLayer);
    // The area given for the effects is the clip in force, so what lies outside it is not asked
    // for.
    KwGContextBeginWithEffects(c->context, KwGContextGetClipBounds(c->context),
                               KwCanvasEffectTranslate(KwCanvasPayload<KwCanvasEffect>(effect)));
}
void KwCanvasEndLayer(KwValueRef canvas) {
    // The counterpart of both ways to begin a layer, as they push the same kind of record. With a
    // state saved inside the layer and not yet restored, that record is on top and the call does
    // nothing.
    if (Canvas* c = LiveCanvas(canvas); c != nullptr && PopProperties(*c, Pushed::kLayer))
        KwGContextEnd(c->context);
}

void KwCanvasClipToRect(KwValueRef rectangle, KwValueRef canvas) {
    // The clip is kept by the context, not in Properties, so it takes effect at once.
    if (Canvas* c = LiveCanvas(canvas))
        KwGContextClipToRect(c->context, KwCanvasPayload<KwGRectangle>(rectangle));
}

// Paths on the canvas.
void KwCanvasAddPath(KwValueRef path, KwValueRef canvas) {
    if (Canvas* c = LiveCanvas(canvas))
        KwGContextAddPath(c->context, KwCanvasPathOf(path));
}
void KwCanvasMoveTo(KwValueRef point, KwValueRef canvas) {
    const auto& p = KwCanvasPayload<KwGPoint>(point);
    if (Canvas* c = LiveCanvas(canvas))
        KwGContextMoveTo(c->context, p.x, p.y);
}
void KwCanvasLineTo(KwValueRef point, KwValueRef canvas) {
    const auto& p = KwCanvasPayload<KwGPoint>(point);
    if (Canvas* c = LiveCanvas(canvas))
        KwGContextLineTo(c->context, p.x, p.y);
}
// One control point makes a quadratic curve from the current position; the two control points of
// the function below make a cubic one.
void KwCanvasCurveThroughPoint(KwValueRef through, KwValueRef to, KwValueRef canvas) {
    const auto &t = KwCanvasPayload<KwGPoint>(through), &p = KwCanvasPayload<KwGPoint>(to);
    if (Canvas* c = LiveCanvas(canvas))
        KwGContextQuadraticTo(c->context, t.x, t.y, p.x, p.y);
}
void KwCanvasCurveThroughPoints(KwValueRef through_a, KwValueRef through_b, KwValueRef to,
                                KwValueRef canvas) {
    const auto &a = KwCanvasPayload<KwGPoint>(through_a), &b = KwCanvasPayload<KwGPoint>(through_b),
               &p = KwCanvasPayload<KwGPoint>(to);
    if (Canvas* c = LiveCanvas(canvas))
        KwGContextCubicTo(c->context, a.x, a.y, b.x, b.y, p.x, p.y);
}
void KwCanvasClosePath(KwValueRef canvas) {
    if (Canvas* c = LiveCanvas(canvas))
        KwGContextCloseSubpath(c->context);
}

void KwCanvasFill(KwValueRef canvas) {
    Paint(canvas, false);
}
void KwCanvasStroke(KwValueRef canvas) {
    Paint(canvas, true);
}
// Adds the path to the context's path and then fills that, so a path under construction is not set
// aside first. KwCanvasStrokePath works the same way.
void KwCanvasFillPath(KwValueRef path, KwValueRef canvas) {
    KwCanvasAddPath(path, canvas);
    Paint(canvas, false);
}
void KwCanvasStrokePath(KwValueRef path, KwValueRef canvas) {
    KwCanvasAddPath(path, canvas);
    Paint(canvas, true);
}

// Images and text.
void KwCanvasDrawImage(KwValueRef image, KwValueRef destination, KwValueRef canvas) {
    uint32_t width, height;
    KwImageRep* rep = KwCanvasImageRepOf(image);
    // The whole image is the source, in its size at density 1. DrawImage converts that to the
    // pixels of the frame it picks.
    if (!rep->getGeometry(width, height))
        return (void)KwCanvasThrowError(kKwCanvasImageRepGetGeometryErrorTypeInfo);
    if (Canvas* c = LiveCanvas(canvas))
        DrawImage(*c, rep, {0, 0, float(width), float(height)}, KwCanvasPayload<KwGRectangle>(destination));
}

void KwCanvasDrawRectOfImage(KwValueRef source, KwValueRef image, KwValueRef destination,
                             KwValueRef canvas) {
    if (Canvas* c = LiveCanvas(canvas))
        DrawImage(*c, KwCanvasImageRepOf(image), KwCanvasPayload<KwGRectangle>(source),
                  KwCanvasPayload<KwGRectangle>(destination));
}

// The point is where the baseline starts, not the top left corner: KwCanvasFillTextAligned adds
// the ascent to put text at the top of a rectangle.
void KwCanvasFillText(KwStringRef text, KwValueRef point, KwValueRef canvas) {
    const auto& p = KwCanvasPayload<KwGPoint>(point);
    if (Canvas* c = LiveCanvas(canvas))
        DrawText(*c, text, p.x, p.y);
}

// The code holds (horizontal + 1) in bits 0-1 and (vertical + 1) in bits 2-3, each -1, 0 or 1.
void KwCanvasFillTextAligned(KwStringRef text, int32_t alignment, KwValueRef rectangle,
                             KwValueRef canvas) {
    Canvas* live = LiveCanvas(canvas);
    if (live == nullptr)
        return;
    Canvas& c = *live;
    // Reverses KwCanvasAlignmentEvaluate: code 5 has 1 in both pairs of bits, so both values are
    // 0, which is centred. Bits above the lowest four are ignored.
    int32_t horizontal = (alignment & 3) - 1, vertical = ((alignment >> 2) & 3) - 1;
    // A pair of bits can also hold 3, which would give 2; such a code draws nothing. Values below
    // -1 cannot arise, as the masks give at least 0.
    if (horizontal > 1 || vertical > 1)
        return;
    const auto& r = KwCanvasPayload<KwGRectangle>(rectangle);
    KwFont* font = KwCanvasFontOf(c.current().font);
    float w = float(KwFontMeasureText(font, text, KwGContextGetDeviceTransform(c.context)));
    float ascent = KwFontGetAscent(font), descent = KwFontGetDescent(font);
    // Left, centred or right: a text 41 wide in a rectangle 100 wide starts at 0, 29.5 or 59. Text
    // wider than the rectangle gives a negative start when centred or right-aligned, and so sticks
    // out; it is neither clipped nor wrapped here.
    float x = horizontal < 0 ? 0 : horizontal == 0 ? (r.width - w) * 0.5f : r.width - w;
    // The baseline for top, middle or bottom: with height 40, ascent 12 and descent 4 it lies at
    // 12, at 12 + 24 / 2 = 24, or at 36.
    float y = vertical < 0    ? ascent
              : vertical == 0 ? ascent + (r.height - (ascent + descent)) * 0.5f
                              : r.height - descent;
    // Only the offset within the rectangle is cut to whole units, 29.5 becoming 29; a fractional
    // position of the rectangle itself is kept.
    DrawText(c, text, r.x + std::trunc(x), r.y + std::trunc(y));
}

// Measures with the current font under the context's device transform. Returns null, with an error
// pending, for a canvas whose paint has ended.
KwValueRef KwCanvasMeasureText(KwStringRef text, KwValueRef canvas) {
    Canvas* c = LiveCanvas(canvas);
    KwValueRef bounds = nullptr;
    if (c != nullptr)
        KwCanvasMakeRectangle(KwCanvasTypographicBounds(text, KwCanvasFontOf(c->current().font),
                                                        KwGContextGetDeviceTransform(c->context)),
                              bounds);
    return bounds;
}

void KwCanvasAlignmentEvaluate(int32_t horizontal, int32_t vertical, int32_t& r_code) {
    // Shifts -1, 0 and 1 to 0, 1 and 2 so that each fits two bits: right and top, 1 and -1, give
    // 2, while left and bottom, -1 and 1, give 8. The inputs are not checked.
    r_code = (horizontal + 1) | ((vertical + 1) << 2);
}

void KwCanvasFontMeasureTextTypographicBoundsOnCanvas(KwStringRef text, KwValueRef canvas,
                                                      KwValueRef& r_bounds) {
    // The same measurement in the form with an out parameter; for an ended canvas the result is
    // set to null.
    r_bounds = KwCanvasMeasureText(text, canvas);
}

void KwCanvasFontMeasureTextImageBoundsOnCanvas(KwStringRef text, KwValueRef canvas,
                                                KwValueRef& r_bounds) {
    if (Canvas* c = LiveCanvas(canvas))
        KwCanvasMeasureImageBounds(text, KwCanvasFontOf(c->current().font),
                                   KwGContextGetDeviceTransform(c->context), r_bounds);
}
}

namespace {

// Signatures shared by several handlers. Their parameter order must match the functions: getters
// take the canvas first and then the result, while the property setters take the value first and
// the canvas last.
constexpr const char* kCanvasOnly = "(in pCanvas Canvas)";
constexpr const char* kNameGet = "(in pCanvas Canvas, out rValue String)";
constexpr const char* kNameSet = "(in pValue String, in pCanvas Canvas)";
constexpr const char* kFloatGet = "(in pCanvas Canvas, out rValue CanvasFloat)";
constexpr const char* kFloatSet = "(in pValue CanvasFloat, in pCanvas Canvas)";
constexpr const char* kFlagGet = "(in pCanvas Canvas, out rValue CBool)";
constexpr const char* kFlagSet = "(in pValue CBool, in pCanvas Canvas)";
constexpr const char* kPixelSize = "(in pCanvas Canvas, out rValue UInt32)";
constexpr const char* kCanvasTwo = "(in pCanvas Canvas, in pX CanvasFloat, in pY CanvasFloat)";
constexpr const char* kCanvasList = "(in pCanvas Canvas, in pList List)";
constexpr const char* kCanvasPoint = "(in pPoint Point, in pCanvas Canvas)";
constexpr const char* kCanvasPath = "(in pPath Path, in pCanvas Canvas)";

// Names the functions above, with their signatures as text. The compiler does not compare these
// strings with the definitions, so a renamed function or a changed parameter must be changed here
// as well. The functions that create, push, pop and fetch the current canvas are left out, being
// meant for callers in C++.
constexpr KwScriptImageHandler kHandlers[] = {
    {"KwCanvasNewCanvasWithSize", "(in pSize List, out rCanvas Canvas)"},
    {"KwCanvasThisCanvas", "(out rCanvas Canvas)"},
    {"KwCanvasPretendToAssignToThisCanvas", kCanvasOnly},
    {"KwCanvasGetPixelWidthOfCanvas", kPixelSize},
    {"KwCanvasGetPixelHeightOfCanvas", kPixelSize},
    {"KwCanvasGetPixelDataOfCanvas", "(in pCanvas Canvas, out rData Data)"},
    {"KwCanvasGetPaint", "(in pCanvas Canvas, out rPaint Paint)"},
    {"KwCanvasSetPaint", "(in pPaint Paint, in pCanvas Canvas)"},
    {"KwCanvasGetFillRuleAsString", kNameGet},
    {"KwCanvasSetFillRuleAsString", kNameSet},
    {"KwCanvasGetAntialias", kFlagGet},
    {"KwCanvasSetAntialias", kFlagSet},
    {"KwCanvasGetOpacity", kFloatGet},
    {"KwCanvasSetOpacity", kFloatSet},
    {"KwCanvasGetBlendModeAsString", kNameGet},
    {"KwCanvasSetBlendModeAsString", kNameSet},
    {"KwCanvasGetStippled", kFlagGet},
    {"KwCanvasSetStippled", kFlagSet},
    {"KwCanvasGetImageResizeQualityAsString", kNameGet},
    {"KwCanvasSetImageResizeQualityAsString", kNameSet},
    {"KwCanvasGetStrokeWidth", kFloatGet},
    {"KwCanvasSetStrokeWidth", kFloatSet},
    {"KwCanvasGetFont", "(in pCanvas Canvas, out rFont Font)"},
    {"KwCanvasSetFont", "(in pFont Font, in pCanvas Canvas)"},
    {"KwCanvasGetJoinStyleAsString", kNameGet},
    {"KwCanvasSetJoinStyleAsString", kNameSet},
    {"KwCanvasGetCapStyleAsString", kNameGet},
    {"KwCanvasSetCapStyleAsString", kNameSet},
    {"KwCanvasGetMiterLimit", kFloatGet},
    {"KwCanvasSetMiterLimit", kFloatSet},
    {"KwCanvasGetDashes", "(in pCanvas Canvas, out rDashes List)"},
    {"KwCanvasSetDashes", "(in pDashes List, in pCanvas Canvas)"},
    {"KwCanvasGetDashPhase", kFloatGet},
    {"KwCanvasSetDashPhase", kFloatSet},
    {"KwCanvasGetClipBounds", "(in pCanvas Canvas, out rBounds Rectangle)"},
    {"KwCanvasTransform", "(in pCanvas Canvas, in pTransform Transform)"},
    {"KwCanvasScale", kCanvasTwo},
    {"KwCanvasScaleWithList", kCanvasList},
    {"KwCanvasRotate", "(in pCanvas Canvas, in pAngle CanvasFloat)"},
    {"KwCanvasTranslate", kCanvasTwo},
    {"KwCanvasTranslateWithList", kCanvasList},
    {"KwCanvasSaveState", kCanvasOnly},
    {"KwCanvasRestoreState", kCanvasOnly},
    {"KwCanvasBeginLayer", kCanvasOnly},
    {"KwCanvasBeginLayerWithEffect", "(in pEffect Effect, in pCanvas Canvas)"},
    {"KwCanvasEndLayer", kCanvasOnly},
    {"KwCanvasClipToRect", "(in pRectangle Rectangle, in pCanvas Canvas)"},
    {"KwCanvasAddPath", kCanvasPath},
    {"KwCanvasMoveTo", kCanvasPoint},
    {"KwCanvasLineTo", kCanvasPoint},
    {"KwCanvasCurveThroughPoint", "(in pThrough Point, in pTo Point, in pCanvas Canvas)"},
    {"KwCanvasCurveThroughPoints",
     "(in pThroughA Point, in pThroughB Point, in pTo Point, in pCanvas Canvas)"},
    {"KwCanvasClosePath", kCanvasOnly},
    {"KwCanvasFill", kCanvasOnly},
    {"KwCanvasStroke", kCanvasOnly},
    {"KwCanvasFillPath", kCanvasPath},
    {"KwCanvasStrokePath", kCanvasPath},
    {"KwCanvasDrawImage", "(in pImage Image, in pDestination Rectangle, in pCanvas Canvas)"},
    {"KwCanvasDrawRectOfImage",
     "(in pSource Rectangle, in pImage Image, in pDestination Rectangle, in pCanvas Canvas)"},
    {"KwCanvasFillText", "(in pText String, in pPoint Point, in pCanvas Canvas)"},
    {"KwCanvasFillTextAligned",
     "(in pText String, in pAlignment Int32, in pRectangle Rectangle, in pCanvas Canvas)"},
    {"KwCanvasMeasureText", "(in pText String, in pCanvas Canvas) returns Rectangle"},
    {"KwCanvasAlignmentEvaluate", "(in pHorizontal Int32, in pVertical Int32, out rCode Int32)"},
};

// Ties each syntax rule to one or two handler names separated by a space. For a property these are
// getter and setter; for an operation they are alternative forms, such as filling the current path
// or a given one. The clipping bounds have just a getter and so are read-only, and scaling and
// translating use the forms that take a list.
constexpr KwScriptImageSyntax kSyntax[] = {
    {"NewCanvasWithSize", "KwCanvasNewCanvasWithSize"},
    {"ThisCanvas", "KwCanvasThisCanvas KwCanvasPretendToAssignToThisCanvas"},
    {"GetPixelWidthOfCanvas", "KwCanvasGetPixelWidthOfCanvas"},
    {"GetPixelHeightOfCanvas", "KwCanvasGetPixelHeightOfCanvas"},
    {"GetPixelDataOfCanvas", "KwCanvasGetPixelDataOfCanvas"},
    {"CanvasPropertyPaint", "KwCanvasGetPaint KwCanvasSetPaint"},
    {"CanvasPropertyFillRule", "KwCanvasGetFillRuleAsString KwCanvasSetFillRuleAsString"},
    {"CanvasPropertyAntialias", "KwCanvasGetAntialias KwCanvasSetAntialias"},
    {"CanvasPropertyOpacity", "KwCanvasGetOpacity KwCanvasSetOpacity"},
    {"CanvasPropertyBlendMode", "KwCanvasGetBlendModeAsString KwCanvasSetBlendModeAsString"},
    {"CanvasPropertyStippled", "KwCanvasGetStippled KwCanvasSetStippled"},
    {"CanvasPropertyImageResizeQuality",
     "KwCanvasGetImageResizeQualityAsString KwCanvasSetImageResizeQualityAsString"},
    {"CanvasPropertyStrokeWidth", "KwCanvasGetStrokeWidth KwCanvasSetStrokeWidth"},
    {"CanvasPropertyFont", "KwCanvasGetFont KwCanvasSetFont"},
    {"CanvasPropertyJoinStyle", "KwCanvasGetJoinStyleAsString KwCanvasSetJoinStyleAsString"},
    {"CanvasPropertyCapStyle", "KwCanvasGetCapStyleAsString KwCanvasSetCapStyleAsString"},
    {"CanvasPropertyMiterLimit", "KwCanvasGetMiterLimit KwCanvasSetMiterLimit"},
    {"CanvasPropertyDashes", "KwCanvasGetDashes KwCanvasSetDashes"},
    {"CanvasPropertyDashPhase", "KwCanvasGetDashPhase KwCanvasSetDashPhase"},
    {"CanvasPropertyClippingBounds", "KwCanvasGetClipBounds"},
    {"CanvasOperationTransform", "KwCanvasTransform"},
    {"CanvasOperationScale", "KwCanvasScaleWithList"},
    {"CanvasOperationRotate", "KwCanvasRotate"},
    {"CanvasOperationTranslate", "KwCanvasTranslateWithList"},
    {"CanvasOperationSaveState", "KwCanvasSaveState"},
    {"CanvasOperationRestoreState", "KwCanvasRestoreState"},
    {"CanvasOperationBeginLayer", "KwCanvasBeginLayer KwCanvasBeginLayerWithEffect"},
    {"CanvasOperationEndLayer", "KwCanvasEndLayer"},
    {"CanvasOperationFill", "KwCanvasFill KwCanvasFillPath"},
    {"CanvasOperationStroke", "KwCanvasStroke KwCanvasStrokePath"},
    {"CanvasOperationClip", "KwCanvasClipToRect"},
    {"CanvasOperationAddPath", "KwCanvasAddPath"},
    {"CanvasOperationDrawImage", "KwCanvasDrawImage KwCanvasDrawRectOfImage"},
    {"CanvasOperationMoveTo", "KwCanvasMoveTo"},
    {"CanvasOperationLineTo", "KwCanvasLineTo"},
    {"CanvasOperationCurveThrough", "KwCanvasCurveThroughPoint KwCanvasCurveThroughPoints"},
    {"CanvasOperationClosePath", "KwCanvasClosePath"},
    {"CanvasOperationFillText", "KwCanvasFillText"},
    {"CanvasOperationFillTextAligned", "KwCanvasFillTextAligned"},
    {"CanvasOperationMeasureText", "KwCanvasMeasureText"},
    {"CanvasTextAlignment", "KwCanvasAlignmentEvaluate"},
};

} // namespace

// The arrays are private to the unnamed namespace; these two lists are the names under which they
// can be reached from elsewhere.
const KwScriptImageList<KwScriptImageHandler> kKwCanvasDrawingHandlers = kHandlers;
const KwScriptImageList<KwScriptImageSyntax> kKwCanvasDrawingSyntax = kSyntax;
