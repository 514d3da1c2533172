// Gradient fills: the gradient record of a graphic's fill or stroke, its ramp of colour stops and
// their text, its script keys and array, its stored form, and how it follows a resized graphic.
#pragma once

#include "base/rectangle.h"
#include "foundation.h"
#include "system/file-handle.h"

class KwExecContext;
class KwObjectInputStream;
class KwObjectOutputStream;

enum KwGradientFillKind : uint8_t {
    kKwGradientFillKindNone = 0,
    kKwGradientFillKindLinear = 3,
    kKwGradientFillKindRadial = 4,
    kKwGradientFillKindConical = 5,
    kKwGradientFillKindDiamond = 6,
    kKwGradientFillKindSpiral = 7,
    kKwGradientFillKindXY = 8,
    kKwGradientFillKindSqrtXY = 9,
};

enum KwGradientFillQuality : uint8_t {
    kKwGradientFillQualityNormal = 0,
    kKwGradientFillQualityGood = 1,
};

// The keys of the script array, by identifier.
enum KwGradientFillKey : uint8_t {
    kKwGradientFillKeyType = 0,
    kKwGradientFillKeyRamp = 1,
    kKwGradientFillKeyFrom = 2,
    kKwGradientFillKeyTo = 3,
    kKwGradientFillKeyVia = 4,
    kKwGradientFillKeyQuality = 5,
    kKwGradientFillKeyMirror = 6,
    kKwGradientFillKeyRepeat = 7,
    kKwGradientFillKeyWrap = 8,
};

constexpr uint32_t kKwGradientRampMaxStops = 255;

// A stop of the ramp: offset 0-65535 for 0 to 1, colour 0xAARRGGBB (the second word always the
// same), and the step of the interpolation to the next stop.
struct KwGradientStop {
    uint32_t offset;
    uint32_t color;
    uint32_t second_color;
    uint32_t step;
};

// The gradient of a fill or stroke, owned by its graphic. Its frame runs from the origin along
// the primary axis to primary and along the secondary axis to secondary, in card coordinates. The
// relative points are the three points less the reference rectangle's corner, taken when the
// graphic is first resized so that repeated resizing does not gather rounding; an origin_offset
// of (-32768, -32768) marks them not taken. Stops are kept in ascending offset order.
struct KwGradientFill {
    uint8_t kind;    // a KwGradientFillKind, or any other value read from a file
    uint8_t quality; // a KwGradientFillQuality
    bool mirror;     // the ramp runs back and forth
    bool wrap;       // the ramp repeats beyond its ends
    uint8_t repeat;  // 1-255
    uint8_t ramp_length;
    KwPoint origin, primary, secondary;
    KwPoint origin_offset, primary_offset, secondary_offset;
    KwRectangle reference;
    KwGradientStop* ramp; // new[], ramp_length stops
};

// The default for a graphic of the rectangle: linear, opaque black at 0 to white at 1, from the
// centre to seven eighths across and down. Null when memory runs out.
KwGradientFill* KwGradientFillCreate(KwRectangle rect);
// Deep, its relative points not taken; none for none and when memory runs out.
KwGradientFill* KwGradientFillCopy(const KwGradientFill* gradient);
void KwGradientFillFree(KwGradientFill* gradient);

// The key of a name, compared without regard to case; an unknown one is error 664.
bool KwGradientFillLookupKey(KwExecContext& ctxt, KwNameRef name, KwGradientFillKey& r_key);
// One key's value, a new reference: the empty string without a gradient.
bool KwGradientFillGetKey(KwExecContext& ctxt, const KwGradientFill* gradient,
                          KwGradientFillKey key, KwValueRef& r_value);
// The nine keys and their values, or the empty array without a gradient.
bool KwGradientFillGetArray(KwExecContext& ctxt, const KwGradientFill* gradient,
                            KwArrayRef& r_array);
// Sets one key of the gradient in the slot, making the default one for the rectangle when the
// slot has none. A value that does not convert changes nothing more and leaves its error in the
// context; ramp text that does not read is still taken, but is error 661, and a gradient made for
// this set is then dropped. False on every error.
bool KwGradientFillSetKey(KwExecContext& ctxt, KwGradientFill*& x_gradient, KwRectangle rect,
                          KwGradientFillKey key, KwValueRef value, bool& r_changed);
// An empty value, one that is no array or an empty array removes the gradient. Otherwise each of
// the nine keys the array holds is set, a key that fails leaving the others to apply.
bool KwGradientFillSetArray(KwExecContext& ctxt, KwGradientFill*& x_gradient, KwRectangle rect,
                            KwValueRef value, bool& r_changed);

// The ramp text: a line "offset,red,green,blue" for each opaque stop, with ",alpha" after the
// others, the offset with five decimals.
bool KwGradientRampFormat(const KwGradientStop* stops, uint32_t count, KwStringRef& r_text);
// Stops from ramp text (at most 255), sorted by offset, every number clamped to its range; r_stops
// comes from new[] (null for none). False when some number did not read: the stops read are still
// handed out. r_stops is null and the answer false only when memory runs out.
bool KwGradientRampParse(KwStringRef text, KwGradientStop*& r_stops, uint32_t& r_count);
// Recomputes the steps from the offsets.
void KwGradientRampComputeSteps(KwGradientStop* stops, uint32_t count);

// The stored form: flags, repeat, stop count, the three points, then each stop's offset and
// colour, big-endian.
uint32_t KwGradientFillRecordSize(const KwGradientFill& gradient);
KwIOStatus KwGradientFillSave(const KwGradientFill& gradient, KwObjectOutputStream& stream);
// Into a gradient the caller made (the default), whose ramp it replaces; on an error the gradient
// is kept as it was.
KwIOStatus KwGradientFillLoad(KwGradientFill& x_gradient, KwObjectInputStream& stream);

// Follows a graphic from its rectangle to a new one: moved along when the size is kept, else
// scaled from its relative points within the inner rectangles (taken now when they are not).
void KwGradientFillScale(KwGradientFill& x_gradient, KwRectangle rect, KwRectangle inner,
                         KwRectangle new_rect, KwRectangle new_inner);
// Mirror the relative points within the reference rectangle, when they are taken.
void KwGradientFillFlipHorizontal(KwGradientFill& x_gradient);
void KwGradientFillFlipVertical(KwGradientFill& x_gradient);
