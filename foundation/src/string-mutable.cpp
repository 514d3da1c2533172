// Mutable strings: creation and the growth rule that opens and closes gaps for edits.
#include "foundation-error.h"
#include "foundation-memory.h"
#include "string-internal.h"

#include <algorithm>
#include <cstring>

static char* UnitAddress(const KwStringRecord* string, uindex_t index) {
    return static_cast<char*>(string->chars) + size_t(index) * KwStringUnitSize(string);
}

bool KwStringOpenGap(KwStringRecord* string, uindex_t at, uindex_t count) {
    assert(KwStringHasFlag(string, kKwStringFlagMutable) &&
           !KwStringHasFlag(string, kKwStringFlagIndirect));
    if (uint64_t(string->length) + count > kKwStringMaxLength)
        return KwErrorThrowOutOfMemory();
    if (at > string->length)
        at = string->length;

    uindex_t new_length = string->length + count;
    if (string->capacity == 0 || string->capacity < new_length) {
        // Half as much again as the room held, so that n appends copy O(n) units in all; whole
        // steps of 64 units, short of the longest string. The capacity excludes the terminator.
        uint64_t room = string->capacity != 0 ? string->capacity : string->length;
        uint64_t buffer_units = std::max<uint64_t>(uint64_t(new_length) + 1, room + room / 2 + 1);
        buffer_units = std::min<uint64_t>((buffer_units + 63) & ~uint64_t(63), kKwStringMaxLength + 1);
        if (!KwStringResizeChars(string, size_t(buffer_units) * KwStringUnitSize(string)))
            return false;
        string->capacity = uindex_t(buffer_units - 1);
    }
    // The tail moves with its terminator.
    std::memmove(UnitAddress(string, at + count), UnitAddress(string, at),
                 (size_t(string->length - at) + 1) * KwStringUnitSize(string));
    string->length = new_length;
    return true;
}

void KwStringCloseGap(KwStringRecord* string, uindex_t at, uindex_t count) {
    assert(KwStringHasFlag(string, kKwStringFlagMutable) &&
           !KwStringHasFlag(string, kKwStringFlagIndirect));
    KwRange gap = KwStringClampRange(string->length, at, count);
    uindex_t tail_start = gap.offset + gap.length;
    std::memmove(UnitAddress(string, gap.offset), UnitAddress(string, tail_start),
                 (size_t(string->length - tail_start) + 1) * KwStringUnitSize(string));
    string->length -= gap.length;
}

extern "C" bool KwStringCreateMutable(uindex_t initial_capacity, KwStringRef& r_string) {
    void* chars;
    if (!KwStringAllocateChars(0, sizeof(char_t), chars))
        return false;
    KwStringRecord* string;
    if (!KwStringCreateRecord(kKwStringFlagMutable | kKwStringFlagsNativeFacts, chars, 0, 0,
                              string)) {
        KwMemoryDeallocate(chars);
        return false;
    }
    // Growing the empty buffer by the capacity asked for gives it the room that growth would.
    if (!KwStringOpenGap(string, 0, initial_capacity)) {
        KwValueRelease(string);
        return false;
    }
    string->length = 0;
    KwStringNativeChars(string)[0] = 0;
    r_string = string;
    return true;
}
