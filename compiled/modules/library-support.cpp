// What the standard library's native functions share: the chunk rules and number values.
#include "library-modules.h"

namespace {

uindex_t LengthOf(void* context, const KwRange*) { return *static_cast<uindex_t*>(context); }

bool OutOfRange() { return KwLibraryThrow("chunk index out of range"); }

} // namespace

bool KwLibraryResolveRange(uindex_t length, int32_t first, int32_t last, uindex_t& r_start,
                           uindex_t& r_count) {
    // The length reaches the resolver through a callback, with the address of the by-value
    // parameter as its context, which holds only for the duration of this call.
    return KwChunkResolveRange(true, false, false, first, last, LengthOf, &length, nullptr,
                               r_start, r_count) ||
           OutOfRange();
}

bool KwLibraryResolveSearchAfter(uindex_t length, int32_t index, uindex_t& r_start,
                                 uindex_t& r_count) {
    uindex_t start, count;
    if (!KwChunkResolveIndex(true, true, false, index, LengthOf, &length, nullptr, start, count))
        return OutOfRange();
    // With length 5, index 2 resolves to start 1, so the part begins at 2 and holds 3 units. Index
    // 5 gives start 5 and count 0, an empty part rather than an error.
    r_start = count == 0 ? 0 : start + 1; // the position before the first unit reads as count 0
    r_count = length - r_start;
    return true;
}

bool KwLibraryResolveSearchBefore(uindex_t length, int32_t index, bool whole_before_zero,
                                  uindex_t& r_start, uindex_t& r_count) {
    uindex_t start, count;
    if (!KwChunkResolveIndex(true, whole_before_zero, true, index, LengthOf, &length, nullptr,
                             start, count))
        return OutOfRange();
    r_start = 0;
    // The part stops just short of the indexed unit: index 3 gives start 2, so 2 units. A count of
    // 0 means no unit lies at the position, and the whole length is taken.
    r_count = count == 0 ? length : start;
    return true;
}

KwNumberRef KwLibraryReal(double value) {
    KwNumberRef number;
    return KwNumberCreateWithReal(value, number) ? number : nullptr;
}

KwNumberRef KwLibraryInteger(int32_t value) {
    KwNumberRef number;
    return KwNumberCreateWithInteger(value, number) ? number : nullptr;
}

// An absent slot, the null value and a value of another type all read as a null pointer, the state
// before an iteration's first step.
void* KwLibraryIteratorPointer(KwValueRef slot) {
    if (slot == nullptr || KwValueGetTypeCode(slot) != kKwValueTypeCodeForeignValue ||
        KwValueGetTypeInfo(slot) != kKwPointerTypeInfo)
        return nullptr;
    return *static_cast<void**>(KwForeignValueGetContentsPtr(static_cast<KwForeignValueRef>(slot)));
}

bool KwLibrarySetIteratorPointer(KwValueRef& x_slot, void* pointer) {
    if (pointer == nullptr) {
        // The assignment takes over the reference it is given, so the shared null value is
        // retained first.
        KwLibraryAssign(x_slot, KwValueRetain(kKwNull));
        return true;
    }
    KwForeignValueRef value;
    if (!KwForeignValueCreate(kKwPointerTypeInfo, &pointer, value))
        return false;
    KwLibraryAssign(x_slot, value);
    return true;
}
