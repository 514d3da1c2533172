// Copies, mutable copies and substrings, and the moves of characters between mutable strings and
// the immutable strings they share.
#include "foundation-memory.h"
#include "string-internal.h"

// The flags of a new record that holds a string's characters, or some of them: the same form, and
// for UTF-16 what is known about native forms; the analysis runs again when asked.
static uint32_t FormFlagsOf(const KwStringRecord* string) {
    if (KwStringRecordIsNative(string))
        return kKwStringFlagsNativeFacts;
    return kKwStringFlagUtf16 | (KwStringFlagsOf(string) & kKwStringFlagCanBeNative);
}

// Gives the buffer back its unused room, so that it holds exactly the length.
// Frozen text keeps the spare room of its growth, so that a string read between appends takes its
// buffer back without reallocating; only room beyond the text's own size again is given back.
static bool TrimLargeWaste(KwStringRecord* string) {
    if (string->capacity <= uint64_t(string->length) * 2 + 64)
        return true;
    if (!KwStringResizeChars(string, (size_t(string->length) + 1) * KwStringUnitSize(string)))
        return false;
    string->capacity = 0;
    return true;
}

bool KwStringMakeIndirect(KwStringRecord* string) {
    assert(KwStringHasFlag(string, kKwStringFlagMutable) &&
           !KwStringHasFlag(string, kKwStringFlagIndirect));
    KwStringRecord* target;
    if (string->length == 0) {
        target = KwStringRecordOf(KwValueRetain(kKwEmptyString));
        KwStringFreeChars(string);
    } else {
        if (!KwStringCreateRecord(FormFlagsOf(string), nullptr, string->length, 0, target))
            return false;
        if (!TrimLargeWaste(string)) {
            KwValueRelease(target);
            return false;
        }
        KwStringMoveChars(string, target);
    }
    string->chars = nullptr;
    string->length = 0;
    string->capacity = 0;
    string->target = target;
    KwStringClearFlags(string, kKwStringFlagMask & ~kKwStringFlagMutable);
    KwStringSetFlags(string, kKwStringFlagIndirect);
    return true;
}

bool KwStringMakeDirect(KwStringRecord* string) {
    assert(KwStringHasFlag(string, kKwStringFlagIndirect));
    KwStringRecord* target = string->target;
    uint32_t flags;
    // An interned target is never emptied: the unique table finds it again by its hash.
    if (KwValueIsSolelyOwned(target)) {
        KwStringMoveChars(target, string);
        string->length = target->length;
        string->numeric_value = target->numeric_value; // known when the flags say so
        flags = KwStringFlagsOf(target);
        target->length = 0;
    } else {
        void* chars;
        if (!KwMemoryAllocateCopy(target->chars,
                                  (size_t(target->length) + 1) * KwStringUnitSize(target), chars))
            return false;
        string->chars = chars;
        string->length = target->length;
        string->capacity = target->length;
        flags = FormFlagsOf(target);
    }
    KwValueRelease(target);
    string->target = nullptr;
    KwStringClearFlags(string, kKwStringFlagMask & ~kKwStringFlagMutable);
    KwStringSetFlags(string, flags);
    return true;
}

extern "C" bool KwStringCopy(KwStringRef string_ref, KwStringRef& r_copy) {
    KwStringRecord* string = KwStringRecordOf(string_ref);
    if (!KwStringHasFlag(string, kKwStringFlagMutable)) {
        r_copy = KwValueRetain(string_ref);
        return true;
    }
    // The characters move to the immutable copy, which the mutable string then shows.
    if (!KwStringHasFlag(string, kKwStringFlagIndirect) && !KwStringMakeIndirect(string))
        return false;
    r_copy = KwValueRetain(string->target);
    return true;
}

extern "C" bool KwStringCopyAndRelease(KwStringRef string_ref, KwStringRef& r_copy) {
    KwStringRecord* string = KwStringRecordOf(string_ref);
    if (!KwStringHasFlag(string, kKwStringFlagMutable)) {
        r_copy = string_ref;
        return true;
    }
    if (!KwStringHasFlag(string, kKwStringFlagIndirect) && KwValueIsSolelyOwned(string)) {
        if (!TrimLargeWaste(string))
            return false;
        KwStringClearFlags(string, kKwStringFlagMutable);
        r_copy = string_ref;
        return true;
    }
    if (!KwStringCopy(string_ref, r_copy))
        return false;
    KwValueRelease(string_ref);
    return true;
}

extern "C" bool KwStringMutableCopy(KwStringRef string_ref, KwStringRef& r_copy) {
    KwStringRecord* string = KwStringRecordOf(string_ref);
    KwStringRecord* target = string;
    if (KwStringHasFlag(string, kKwStringFlagMutable)) {
        if (!KwStringHasFlag(string, kKwStringFlagIndirect) && !KwStringMakeIndirect(string))
            return false;
        target = string->target;
    }
    KwStringRecord* copy;
    if (!KwStringCreateRecord(kKwStringFlagMutable | kKwStringFlagIndirect, nullptr, 0, 0, copy))
        return false;
    copy->target = KwValueRetain(target);
    r_copy = copy;
    return true;
}

extern "C" bool KwStringMutableCopyAndRelease(KwStringRef string_ref, KwStringRef& r_copy) {
    KwStringRecord* string = KwStringRecordOf(string_ref);
    // An interned string is shared through the unique table even when one reference remains.
    if (KwValueIsSolelyOwned(string)) {
        KwStringForgetRemembered(string);
        KwStringSetFlags(string, kKwStringFlagMutable);
        r_copy = string_ref;
        return true;
    }
    if (!KwStringMutableCopy(string_ref, r_copy))
        return false;
    KwValueRelease(string_ref);
    return true;
}

extern "C" bool KwStringCopySubstring(KwStringRef string_ref, uindex_t start, uindex_t count,
                                      KwStringRef& r_substring) {
    const KwStringRecord* string = KwStringResolve(string_ref);
    if (start == 0 && count > string->length)
        return KwStringCopy(string_ref, r_substring);
    KwRange range = KwStringClampRange(string->length, start, count);
    if (KwStringRecordIsNative(string))
        return KwStringCreateWithNativeChars(KwStringNativeChars(string) + range.offset,
                                             range.length, r_substring);
    return KwStringCreateWithChars(KwStringUnicodeChars(string) + range.offset, range.length,
                                   r_substring);
}

extern "C" bool KwStringCopySubstringAndRelease(KwStringRef string, uindex_t start, uindex_t count,
                                                KwStringRef& r_substring) {
    if (!KwStringCopySubstring(string, start, count, r_substring))
        return false;
    KwValueRelease(string);
    return true;
}

extern "C" bool KwStringMutableCopySubstring(KwStringRef string_ref, uindex_t start, uindex_t count,
                                             KwStringRef& r_substring) {
    const KwStringRecord* string = KwStringResolve(string_ref);
    KwRange range = KwStringClampRange(string->length, start, count);
    const char* units =
        static_cast<const char*>(string->chars) + range.offset * KwStringUnitSize(string);
    KwStringRecord* substring;
    if (!KwStringCreateRecordWithUnits(kKwStringFlagMutable | FormFlagsOf(string), units,
                                       range.length, substring))
        return false;
    // A range of a string with characters lacking a native form may have none left; exact
    // comparison with native text trusts a clear canBeNative, so settle it now.
    KwStringAnalyse(substring);
    r_substring = substring;
    return true;
}

extern "C" bool KwStringMutableCopySubstringAndRelease(KwStringRef string, uindex_t start,
                                                       uindex_t count, KwStringRef& r_substring) {
    if (!KwStringMutableCopySubstring(string, start, count, r_substring))
        return false;
    KwValueRelease(string);
    return true;
}
