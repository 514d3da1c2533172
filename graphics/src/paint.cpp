// Patterns, gradients, dash records, coverage masks and their mask images.
#include "paint-internal.h"

#include "foundation.h"
#include "graphics-image.h"

#include <cstdlib>
#include <cstring>

// A plain-count retain and release shared by the three paint records.
template <typename Record> static Record* KwGRecordRetain(Record* record) {
    if (record != nullptr)
        record->references++;
    // Null passes straight through, so a caller may retain an optional reference without testing
    // it first.
    return record;
}

// Answers true just once, when the last reference goes; the caller must then free what the record
// owns and the record itself. Null answers false, so the release functions return before touching
// a field. The count drops as a side effect, so call it once per release.
template <typename Record> static bool KwGRecordDropReference(Record* record) {
    return record != nullptr && --record->references == 0;
}

// A new array holding a copy of count elements; false when memory runs out.
template <typename Element> static bool KwGCopyArray(const Element* p_source, uint32_t count, Element*& r_copy) {
    Element* copy;
    if (!KwMemoryNewArray(count, copy))
        return false;
    // memcpy must not be given a null pointer even for zero bytes, so this test lets a caller pass
    // no array with a count of 0.
    if (count != 0)
        std::memcpy(copy, p_source, sizeof(Element) * count);
    r_copy = copy;
    return true;
}

extern "C" {

bool KwGPatternCreate(KwGImageRef image, KwGAffineTransform transform, KwGImageFilter filter,
                      KwGPatternRef& r_pattern) {
    KwGPatternRef pattern;
    if (!KwMemoryNew(pattern))
        return false;
    *pattern = {KwGImageRetain(image), transform, filter, 1};
    // Written last, so a failed create leaves the caller's variable as it was.
    r_pattern = pattern;
    return true;
}

KwGPatternRef KwGPatternRetain(KwGPatternRef pattern) { return KwGRecordRetain(pattern); }

void KwGPatternRelease(KwGPatternRef pattern) {
    if (!KwGRecordDropReference(pattern))
        return;
    // Gives back the image reference taken at creation; it must come before the delete, since the
    // pointer is read from the record.
    KwGImageRelease(pattern->image);
    KwMemoryDelete(pattern);
}

// Both arrays are copied, so the caller keeps its own and may free them afterwards. The one count
// covers stops and colours alike, so each array must hold at least that many elements.
bool KwGGradientCreate(KwGGradientKind kind, const float* p_stops, const uint32_t* p_colors, uint32_t count,
                       bool mirror, bool wrap, uint32_t repeat, KwGAffineTransform transform,
                       KwGImageFilter filter, KwGGradientRef& r_gradient) {
    KwGGradientRef gradient;
    if (!KwMemoryNew(gradient))
        return false;
    uint32_t* colors;
    float* stops;
    if (!KwGCopyArray(p_colors, count, colors)) {
        KwMemoryDelete(gradient);
        return false;
    }
    // The second copy can fail after the first succeeded, so this branch also frees the colours;
    // nothing outlives a failed create.
    if (!KwGCopyArray(p_stops, count, stops)) {
        KwMemoryDeleteArray(colors);
        KwMemoryDelete(gradient);
        return false;
    }
    *gradient = {kind, colors, stops, count, mirror, wrap, repeat, transform, filter, 1};
    r_gradient = gradient;
    return true;
}

KwGGradientRef KwGGradientRetain(KwGGradientRef gradient) { return KwGRecordRetain(gradient); }

void KwGGradientRelease(KwGGradientRef gradient) {
    if (!KwGRecordDropReference(gradient))
        return;
    KwMemoryDeleteArray(gradient->colors);
    KwMemoryDeleteArray(gradient->stops);
    KwMemoryDelete(gradient);
}

bool KwGDashesCreate(float phase, const float* p_lengths, uint32_t count, KwGDashesRef& r_dashes) {
    KwGDashesRef dashes;
    if (!KwMemoryNew(dashes))
        return false;
    float* lengths;
    // The lengths are copied as given, even an odd count or none; KwGDashEffectCreate deals with
    // both cases later.
    if (!KwGCopyArray(p_lengths, count, lengths)) {
        KwMemoryDelete(dashes);
        return false;
    }
    *dashes = {phase, lengths, count, 1};
    r_dashes = dashes;
    return true;
}

KwGDashesRef KwGDashesRetain(KwGDashesRef dashes) { return KwGRecordRetain(dashes); }

void KwGDashesRelease(KwGDashesRef dashes) {
    if (!KwGRecordDropReference(dashes))
        return;
    KwMemoryDeleteArray(dashes->lengths);
    KwMemoryDelete(dashes);
}

size_t KwGMaskImageSize(int32_t height, uint32_t row_bytes) {
    if (height <= 0)
        return 0;
    uint64_t size = uint64_t(height) * row_bytes; // 64 bits: the product passes 32 bits early
    // 70,000 rows of 70,000 bytes make 4,900,000,000: returned whole where size_t has 64 bits, 0
    // where it has 32, so the cast cannot cut the number short.
    return size > SIZE_MAX / 2 ? 0 : size_t(size);
}

// Size 0 is how KwGMaskImageSize reports an empty or oversized image, so it gives null here
// instead of whatever malloc(0) would return.
void* KwGMaskImageAllocate(size_t size) { return size == 0 ? nullptr : std::malloc(size); }

void KwGMaskImageRelease(void* image) { std::free(image); }

bool KwGMaskCreate(const KwGMaskDescription& description, KwGMaskRef& r_mask) {
    // A negative size, or a far edge past the 32-bit range, describes no mask: its bounds and
    // row bytes would wrap. The caller keeps the pixels, as when memory runs out.
    const KwGMaskDescription& d = description;
    // The sums are made in 64 bits so that they cannot wrap before the test. With x = 2147483000
    // and width 1000 the far edge is 2147484000, past 2147483647, and the mask is refused; an edge
    // of exactly 2147483647 passes.
    if (d.width < 0 || d.height < 0 || int64_t(d.x) + d.width > INT32_MAX || int64_t(d.y) + d.height > INT32_MAX)
        return false;
    KwGMaskRef mask;
    if (!KwMemoryNew(mask))
        return false;
    static const KwGMaskBackendFormat kFormats[] = {KwGMaskBackendFormat::k1, KwGMaskBackendFormat::k8,
                                                    KwGMaskBackendFormat::k32};
    bool wide = description.format == kKwGMaskFormat32;
    // The pixels are taken over, not copied: from here KwGMaskRelease frees them with std::free,
    // so they must come from KwGMaskImageAllocate.
    mask->pixels = description.pixels;
    mask->bounds = {description.x, description.y, description.x + description.width,
                    description.y + description.height};
    mask->row_bytes = uint32_t(description.width) * (wide ? 4 : 1);
    // The back end's values are 0, 1 and 5, so a table maps the format rather than a cast. A
    // format above kKwGMaskFormat32 is treated as 8-bit, which keeps the index inside the table.
    mask->format = kFormats[description.format <= kKwGMaskFormat32 ? description.format : kKwGMaskFormat8];
    r_mask = mask;
    return true;
}

// A mask has no reference count: one call frees the image and the record, so it must have a single
// owner.
void KwGMaskRelease(KwGMaskRef mask) {
    if (mask == nullptr)
        return;
    KwGMaskImageRelease(mask->pixels);
    KwMemoryDelete(mask);
}
}

bool KwGDashEffectCreate(KwGDashesRef dashes, KwGDashEffect& r_effect) {
    // A count of 0 must stop here, because the loop below takes a remainder by it.
    if (dashes == nullptr || dashes->count == 0)
        return false;
    // Lengths {4, 2, 1} become {4, 2, 1, 4, 2, 1}: on 4, off 2, on 1, then off 4, on 2, off 1. The
    // remainder in the loop makes the second round.
    uint32_t count = dashes->count % 2 == 0 ? dashes->count : dashes->count * 2;
    float* intervals;
    if (!KwMemoryNewArray(count, intervals))
        return false;
    for (uint32_t i = 0; i < count; i++)
        intervals[i] = dashes->lengths[i % dashes->count];
    r_effect = {intervals, count, dashes->phase};
    return true;
}

void KwGDashEffectRelease(KwGDashEffect& x_effect) {
    KwMemoryDeleteArray(x_effect.intervals);
    // Cleared so that the struct keeps no pointer to the freed array and reads as no effect.
    x_effect = {nullptr, 0, 0};
}
