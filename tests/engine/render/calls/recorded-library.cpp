// Wrappers of the graphics library's context calls: each records its call and then makes it.
#include "recorded-library.h"

#include "graphics.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Turns drawing calls into text lines so that a test can compare what was drawn call by call. Each
// wrapper hands its arguments to the Text overloads, appends the joined line to s_calls while
// s_recording is on, and then makes the real call in either state, so drawing goes on as usual.
// RecordedCallsStart and RecordedCallsStop bracket a recording and hand its lines over. The
// wrappers take effect through the linker's symbol wrapping, which sends calls of a name to its
// __wrap_ form and resolves __real_ to the library's own function.
bool s_recording = false;
std::vector<std::string> s_calls;

// Equal floats must give equal text, since the lines are compared as strings. Negative zero keeps
// its sign and reads "-0", so it differs from "0".
std::string Real(float value) {
    char text[32];
    // Whole numbers are split off because %g would turn to exponents at low precision: 250 at two
    // digits already reads back exactly, but as "2.5e+02". Here it is "250". From 1e7 up the loop
    // below takes over, and 1e7 itself reads "1e+07".
    if (value == std::trunc(value) && std::fabs(value) < 1e7f) {
        snprintf(text, sizeof text, "%.0f", double(value));
        return text;
    }
    // 0.1f stops at one digit with "0.1". Nine significant digits are enough for every finite
    // float, so the loop needs no fallback. A NaN equals nothing, runs through all nine rounds and
    // leaves the text of the last one.
    for (int digits = 1; digits <= 9; digits++) { // the shortest that reads back exactly
        snprintf(text, sizeof text, "%.*g", digits, double(value));
        if (strtof(text, nullptr) == value)
            break;
    }
    return text;
}

// These overloads must stay above Record: for built-in types a template finds only the functions
// declared before it.
std::string Text(float value) {
    return Real(value);
}
std::string Text(int32_t value) {
    return std::to_string(value);
}
std::string Text(uint32_t value) {
    return std::to_string(value);
}
// A pointer type without an overload of its own would convert to bool and be logged as "true", so
// give new pointer arguments their own Text.
std::string Text(bool value) {
    return value ? "true" : "false";
}
// The parts are separated by spaces because commas separate the arguments of a line.
std::string Text(KwGRectangle r) {
    return Real(r.x) + " " + Real(r.y) + " " + Real(r.width) + " " + Real(r.height);
}
std::string Text(KwGAffineTransform t) {
    return "[" + Real(t.a) + " " + Real(t.b) + " " + Real(t.c) + " " + Real(t.d) + " " +
           Real(t.tx) + " " + Real(t.ty) + "]";
}
// Two points (0, 0) and (10, 5) give "[0,0 10,5]". A count of zero gives "[]" and reads nothing
// through the pointer.
std::string Text(const KwGPoint* points, uint32_t count) {
    std::string text = "[";
    for (uint32_t i = 0; i < count; i++)
        text += (i == 0 ? "" : " ") + Real(points[i].x) + "," + Real(points[i].y);
    return text + "]";
}
std::string Text(const float* values, uint32_t count) {
    std::string text = "[";
    for (uint32_t i = 0; i < count; i++)
        text += (i == 0 ? "" : " ") + Real(values[i]);
    return text + "]";
}
// Values are padded to eight upper-case hex digits without a prefix, so 0xFF reads "000000FF".
std::string Text(const uint32_t* values, uint32_t count) {
    std::string text = "[";
    char hex[16];
    for (uint32_t i = 0; i < count; i++) {
        snprintf(hex, sizeof hex, "%08X", values[i]);
        text += std::string(i == 0 ? "" : " ") + hex;
    }
    return text + "]";
}

// Callback for Text(KwGPathRef); the context is the string being built, which already holds the
// opening bracket.
bool AppendPathCommand(void* context, KwGPathCommand command, const KwGPoint* points,
                       uint32_t count) {
    auto& text = *static_cast<std::string*>(context);
    if (command == kKwGPathCommandEnd)
        return true;
    // A size of 1 means only the bracket is there, so the first command gets no space before it.
    // The command's value indexes the letters, 1 giving M and 5 giving Z, so this string must
    // follow the order of the enumeration.
    text += (text.size() > 1 ? " " : "") + std::string(1, " MLCQZ"[command]);
    for (uint32_t i = 0; i < count; i++)
        text += " " + Real(points[i].x) + "," + Real(points[i].y);
    return true;
}
// A move to (0, 0) followed by a line to (10, 5) reads "[M 0,0 L 10,5]".
std::string Text(KwGPathRef path) {
    std::string text = "[";
    KwGPathIterate(path, AppendPathCommand, &text);
    return text + "]";
}

// The fold over the comma operator runs strictly left to right, which keeps the arguments in order
// and lets the first one go without a comma. Record("MoveTo", 10.0f, 0.5f) adds "MoveTo(10,0.5)",
// and a call with no arguments adds "Save()".
template <typename... Arguments> void Record(const char* name, const Arguments&... arguments) {
    // Tested before any formatting, so paths are not walked while recording is off.
    if (!s_recording)
        return;
    std::string line = std::string(name) + "(";
    bool first = true;
    ((line += (first ? "" : ",") + Text(arguments), first = false), ...);
    s_calls.push_back(line + ")");
}

} // namespace

// Recordings do not nest: a second start drops the lines gathered so far.
void RecordedCallsStart() {
    s_calls.clear();
    s_recording = true;
}

// Lets an expected line be spelled with the same rules as a recorded one.
std::string RecordedReal(float value) {
    return Real(value);
}

// The explicit move is needed because a static is not moved on return by itself and would be
// copied. Whatever state it leaves s_calls in, the next start clears it.
std::vector<std::string> RecordedCallsStop() {
    s_recording = false;
    return std::move(s_calls);
}

// Each wrapper: the real function's declaration, then the wrapper that records and calls it.
#define KW_RECORDED(name, parameters, arguments, ...)                                              \
    extern "C" void __real_KwGContext##name parameters;                                            \
    extern "C" void __wrap_KwGContext##name parameters {                                           \
        Record(#name __VA_OPT__(, ) __VA_ARGS__);                                                  \
        __real_KwGContext##name arguments;                                                         \
    }

// The last macro arguments are the values to log. The context is left out, and so are image
// handles, so two calls that differ only in their image give the same line. Enumerations are cast
// to integers to pick a Text overload. The macro suits functions returning void only, and every
// name listed needs the linker's wrap option too, or its __real_ symbol stays undefined.
KW_RECORDED(Save, (KwGContextRef c), (c))
KW_RECORDED(Restore, (KwGContextRef c), (c))
KW_RECORDED(Begin, (KwGContextRef c, bool force), (c, force), force)
KW_RECORDED(End, (KwGContextRef c), (c))
KW_RECORDED(SetShouldAntialias, (KwGContextRef c, bool on), (c, on), on)
KW_RECORDED(SetBlendMode, (KwGContextRef c, KwGBlendMode m), (c, m), int32_t(m))
KW_RECORDED(SetOpacity, (KwGContextRef c, float o), (c, o), o)
KW_RECORDED(SetFillRGBAColor, (KwGContextRef c, float r, float g, float b, float a),
            (c, r, g, b, a), r, g, b, a)
KW_RECORDED(SetStrokeRGBAColor, (KwGContextRef c, float r, float g, float b, float a),
            (c, r, g, b, a), r, g, b, a)
KW_RECORDED(SetFillPaintStyle, (KwGContextRef c, KwGPaintStyle s), (c, s), uint32_t(s))
KW_RECORDED(SetStrokePaintStyle, (KwGContextRef c, KwGPaintStyle s), (c, s), uint32_t(s))
KW_RECORDED(SetFillPattern,
            (KwGContextRef c, KwGImageRef i, KwGAffineTransform t, KwGImageFilter f), (c, i, t, f),
            t, uint32_t(f))
KW_RECORDED(SetStrokePattern,
            (KwGContextRef c, KwGImageRef i, KwGAffineTransform t, KwGImageFilter f), (c, i, t, f),
            t, uint32_t(f))
KW_RECORDED(SetFillRule, (KwGContextRef c, KwGFillRule r), (c, r), uint32_t(r))
KW_RECORDED(SetStrokeWidth, (KwGContextRef c, float w), (c, w), w)
KW_RECORDED(SetStrokeCapStyle, (KwGContextRef c, KwGCapStyle s), (c, s), uint32_t(s))
KW_RECORDED(SetStrokeJoinStyle, (KwGContextRef c, KwGJoinStyle s), (c, s), uint32_t(s))
KW_RECORDED(SetStrokeMiterLimit, (KwGContextRef c, float m), (c, m), m)
KW_RECORDED(TranslateCTM, (KwGContextRef c, float x, float y), (c, x, y), x, y)
KW_RECORDED(ScaleCTM, (KwGContextRef c, float x, float y), (c, x, y), x, y)
KW_RECORDED(ConcatCTM, (KwGContextRef c, KwGAffineTransform t), (c, t), t)
KW_RECORDED(ResetCTM, (KwGContextRef c), (c))
KW_RECORDED(ClipToRect, (KwGContextRef c, KwGRectangle r), (c, r), r)
KW_RECORDED(SetClipToRect, (KwGContextRef c, KwGRectangle r), (c, r), r)
KW_RECORDED(BeginPath, (KwGContextRef c), (c))
KW_RECORDED(MoveTo, (KwGContextRef c, float x, float y), (c, x, y), x, y)
KW_RECORDED(LineTo, (KwGContextRef c, float x, float y), (c, x, y), x, y)
KW_RECORDED(CubicTo, (KwGContextRef c, float ax, float ay, float bx, float by, float x, float y),
            (c, ax, ay, bx, by, x, y), ax, ay, bx, by, x, y)
KW_RECORDED(CloseSubpath, (KwGContextRef c), (c))
KW_RECORDED(AddLine, (KwGContextRef c, float x1, float y1, float x2, float y2), (c, x1, y1, x2, y2),
            x1, y1, x2, y2)
KW_RECORDED(AddRectangle, (KwGContextRef c, float x, float y, float w, float h), (c, x, y, w, h), x,
            y, w, h)
KW_RECORDED(AddDot, (KwGContextRef c, float x, float y), (c, x, y), x, y)
KW_RECORDED(AddPath, (KwGContextRef c, KwGPathRef p), (c, p), p)
KW_RECORDED(Fill, (KwGContextRef c), (c))
KW_RECORDED(Stroke, (KwGContextRef c), (c))
KW_RECORDED(DrawImage, (KwGContextRef c, KwGImageRef i, KwGRectangle d, KwGImageFilter f),
            (c, i, d, f), d, uint32_t(f))
KW_RECORDED(DrawRectOfImage,
            (KwGContextRef c, KwGImageRef i, KwGRectangle s, KwGRectangle d, KwGImageFilter f),
            (c, i, s, d, f), s, d, uint32_t(f))

// The calls whose arguments need more than a value each.
extern "C" void __real_KwGContextSetStrokeDashes(KwGContextRef, float, const float*, uint32_t);
// Written out by hand because the pointer and its count form one logged value: phase 2 with
// lengths 4 and 2 reads "SetStrokeDashes(2,[4 2])".
extern "C" void __wrap_KwGContextSetStrokeDashes(KwGContextRef c, float phase, const float* lengths,
                                                 uint32_t count) {
    if (s_recording)
        s_calls.push_back("SetStrokeDashes(" + Real(phase) + "," + Text(lengths, count) + ")");
    __real_KwGContextSetStrokeDashes(c, phase, lengths, count);
}

extern "C" void __real_KwGContextAddPolygon(KwGContextRef, const KwGPoint*, uint32_t);
extern "C" void __wrap_KwGContextAddPolygon(KwGContextRef c, const KwGPoint* points,
                                            uint32_t count) {
    if (s_recording)
        s_calls.push_back("AddPolygon(" + Text(points, count) + ")");
    __real_KwGContextAddPolygon(c, points, count);
}

extern "C" void __real_KwGContextAddPolyline(KwGContextRef, const KwGPoint*, uint32_t);
// Points are written as for AddPolygon, so only the name tells the two lines apart.
extern "C" void __wrap_KwGContextAddPolyline(KwGContextRef c, const KwGPoint* points,
                                             uint32_t count) {
    if (s_recording)
        s_calls.push_back("AddPolyline(" + Text(points, count) + ")");
    __real_KwGContextAddPolyline(c, points, count);
}

// One count covers both arrays, so stops and colors must each hold that many entries. The count
// itself is not logged, as the array lengths show it.
#define KW_RECORDED_GRADIENT(name)                                                                 \
    extern "C" void __real_KwGContext##name(KwGContextRef, KwGGradientKind, const float*,          \
                                            const uint32_t*, uint32_t, bool, bool, uint32_t,       \
                                            KwGAffineTransform, KwGImageFilter);                   \
    extern "C" void __wrap_KwGContext##name(                                                       \
        KwGContextRef c, KwGGradientKind kind, const float* stops, const uint32_t* colors,         \
        uint32_t count, bool mirror, bool wrap, uint32_t repeat, KwGAffineTransform t,             \
        KwGImageFilter f) {                                                                        \
        if (s_recording)                                                                           \
            s_calls.push_back(#name "(" + Text(uint32_t(kind)) + "," + Text(stops, count) + "," +  \
                              Text(colors, count) + "," + Text(mirror) + "," + Text(wrap) + "," +  \
                              Text(repeat) + "," + Text(t) + "," + Text(uint32_t(f)) + ")");       \
        __real_KwGContext##name(c, kind, stops, colors, count, mirror, wrap, repeat, t, f);        \
    }
// Two stops at 0 and 1 with an identity transform could read "SetFillGradient(0,[0 1],[FF000000
// FFFFFFFF],false,false,1,[1 0 0 1 0 0],0)".
KW_RECORDED_GRADIENT(SetFillGradient)
KW_RECORDED_GRADIENT(SetStrokeGradient)

extern "C" void __real_KwGContextBeginWithEffects(KwGContextRef, KwGRectangle,
                                                  const KwGLayerEffects&);
// Only effects whose flag is set are written, so leftover values in the others cannot change the
// line. Their order is fixed by the tests below, not by the flags' values.
extern "C" void __wrap_KwGContextBeginWithEffects(KwGContextRef c, KwGRectangle r,
                                                  const KwGLayerEffects& e) {
    if (s_recording) {
        std::ostringstream line;
        line << "BeginWithEffects(" << Text(r) << ",flags " << unsigned(e.flags);
        // std::hex stays in force on a stream, so std::dec must follow each colour or the blend
        // mode would come out in hex too. Colours here are lower case and unpadded, unlike those
        // in gradients.
        auto glow = [&](const char* name, const KwGGlowEffect& g) {
            line << "," << name << " " << std::hex << g.color << std::dec << " " << g.blend_mode
                 << " " << Real(g.size) << " " << Real(g.spread) << " " << Text(g.source);
        };
        // The offsets are joined by a comma, as points are, so splitting a line at its commas does
        // not give whole effects.
        auto shadow = [&](const char* name, const KwGShadowEffect& s) {
            line << "," << name << " " << std::hex << s.color << std::dec << " " << s.blend_mode
                 << " " << Real(s.size) << " " << Real(s.spread) << " " << Real(s.x_offset) << ","
                 << Real(s.y_offset) << " " << Text(s.knockout);
        };
        if (e.flags & kKwGLayerEffectColorOverlay)
            line << ",overlay " << std::hex << e.color_overlay.color << std::dec << " "
                 << e.color_overlay.blend_mode;
        if (e.flags & kKwGLayerEffectInnerGlow)
            glow("inner glow", e.inner_glow);
        if (e.flags & kKwGLayerEffectInnerShadow)
            shadow("inner shadow", e.inner_shadow);
        if (e.flags & kKwGLayerEffectOuterGlow)
            glow("outer glow", e.outer_glow);
        if (e.flags & kKwGLayerEffectDropShadow)
            shadow("drop shadow", e.drop_shadow);
        s_calls.push_back(line.str() + ")");
    }
    // Made after the line is stored, so any wrapped call made from within it is logged after this
    // one.
    __real_KwGContextBeginWithEffects(c, r, e);
}
