// Editing mutable strings in place: inserting, appending, prepending, removing and replacing.
#include "foundation-error.h"
#include "foundation-memory.h"
#include "foundation-string-edit.h"
#include "string-edit-internal.h"

#include <cstring>

KwStringRecord* KwStringBeginEdit(KwStringRef string_ref) {
    KwStringRecord* string = KwStringRecordOf(string_ref);
    if (string == nullptr || !KwStringHasFlag(string, kKwStringFlagMutable))
        return nullptr;
    if (KwStringHasFlag(string, kKwStringFlagIndirect) && !KwStringMakeDirect(string))
        return nullptr;
    KwStringForgetRemembered(string);
    return string;
}

void KwStringFinishUnicodeEdit(KwStringRecord* string, bool known_native_capable, bool units_removed) {
    KwStringClearFlags(string, kKwStringFlagAnalysed | kKwStringFlagHasNumber);
    if (known_native_capable) {
        KwStringSetFlags(string, kKwStringFlagsNativeFacts);
        return;
    }
    KwStringClearFlags(string, kKwStringFlagsNativeFacts);
    if (units_removed)
        KwStringAnalyse(string);
}

void KwStringTakeBuffer(KwStringRecord* string, void* chars, uindex_t length, uindex_t buffer_units, bool utf16) {
    KwStringFreeChars(string);
    string->chars = chars;
    string->length = length;
    string->capacity = buffer_units - 1 == length ? 0 : buffer_units - 1;
    if (utf16)
        KwStringSetFlags(string, kKwStringFlagUtf16);
    else
        KwStringClearFlags(string, kKwStringFlagUtf16);
}

namespace {
// The characters an edit puts in: UTF-16 units or native bytes.
struct EditSource {
    const void* chars;
    uindex_t count;
    bool native;
};
} // namespace

static bool AllHaveNativeForms(const unichar_t* units, uindex_t count) {
    char_t native;
    for (uindex_t i = 0; i < count; i++)
        if (!KwStringUnitToNativeChar(units[i], native))
            return false;
    return true;
}

// Makes the range exactly count units long, moving the tail; the range's units are left to fill.
static bool ResizeRange(KwStringRecord* string, KwRange range, uindex_t count) {
    if (count > range.length)
        return KwStringOpenGap(string, range.offset + range.length, count - range.length);
    KwStringCloseGap(string, range.offset + count, range.length - count);
    return true;
}

static bool ReplaceInNative(KwStringRecord* string, KwRange range, const EditSource& source) {
    if (!ResizeRange(string, range, source.count))
        return false;
    char_t* gap = KwStringNativeChars(string) + range.offset;
    if (source.native) {
        if (source.count != 0)
            std::memcpy(gap, source.chars, source.count);
    } else
        KwStringUnitsToNativeChars(static_cast<const unichar_t*>(source.chars), source.count, gap);
    KwStringFinishNativeEdit(string);
    return true;
}

static bool ReplaceInUnicode(KwStringRecord* string, KwRange range, const EditSource& source) {
    bool was_native_capable = KwStringHasFlag(string, kKwStringFlagCanBeNative);
    if (!ResizeRange(string, range, source.count))
        return false;
    unichar_t* gap = KwStringUnicodeChars(string) + range.offset;
    bool source_native_capable;
    if (source.native) {
        KwStringNativeCharsToUnits(static_cast<const char_t*>(source.chars), source.count, gap);
        source_native_capable = true;
    } else {
        if (source.count != 0)
            std::memcpy(gap, source.chars, size_t(source.count) * sizeof(unichar_t));
        source_native_capable = AllHaveNativeForms(gap, source.count);
    }
    // Without a native form among the new units the result certainly has one. Taking units out
    // can leave native text alone, or join a grapheme, so the analysis looks again.
    bool removed = range.length != 0;
    KwStringFinishUnicodeEdit(string, !removed && was_native_capable && source_native_capable, removed);
    return true;
}

// The one edit every insertion, replacement and removal comes down to: the range of the string
// (clamped) becomes the source's characters. A native string turns UTF-16 only when a unit without
// a native form arrives; it is checked before anything moves, so a failure leaves the text whole.
static bool ReplaceRange(KwStringRef string_ref, uindex_t start, uindex_t count, const EditSource& source) {
    KwStringRecord* string = KwStringBeginEdit(string_ref);
    if (string == nullptr)
        return false;
    KwRange range = KwStringClampRange(string->length, start, count);
    if (KwStringRecordIsNative(string)) {
        if (source.native || AllHaveNativeForms(static_cast<const unichar_t*>(source.chars), source.count))
            return ReplaceInNative(string, range, source);
        if (!KwStringConvertToUnicode(string))
            return false;
    }
    return ReplaceInUnicode(string, range, source);
}

static bool ReplaceRangeWithUnits(KwStringRef string, uindex_t start, uindex_t count, const unichar_t* units,
                                  uindex_t unit_count) {
    return ReplaceRange(string, start, count, {units, unit_count, false});
}

static bool ReplaceRangeWithNativeChars(KwStringRef string, uindex_t start, uindex_t count, const char_t* chars,
                                        uindex_t char_count) {
    return ReplaceRange(string, start, count, {chars, char_count, true});
}

// A range of another string, in its own form. When the other string is the one being edited, the
// text inserted is the text before the edit, so the range is copied first.
static bool ReplaceRangeWithSubstring(KwStringRef string_ref, uindex_t start, uindex_t count, KwStringRef other,
                                      uindex_t other_start, uindex_t other_count) {
    if (other == nullptr)
        return false;
    // Direct first: an indirect string shares its target's text without being it.
    KwStringRecord* string = KwStringBeginEdit(string_ref);
    if (string == nullptr)
        return false;
    if (KwStringResolve(other) == string) {
        KwStringRef copy;
        if (!KwStringCopySubstring(other, other_start, other_count, copy))
            return false;
        bool replaced = ReplaceRangeWithSubstring(string, start, count, copy, 0, UINT32_MAX);
        KwValueRelease(copy);
        return replaced;
    }
    const KwStringRecord* source = KwStringResolve(other);
    KwRange range = KwStringClampRange(source->length, other_start, other_count);
    if (KwStringRecordIsNative(source))
        return ReplaceRangeWithNativeChars(string, start, count, KwStringNativeChars(source) + range.offset,
                                           range.length);
    return ReplaceRangeWithUnits(string, start, count, KwStringUnicodeChars(source) + range.offset, range.length);
}

// Insertions replace the empty range at the index; the clamp takes an index past the end as the end.
extern "C" bool KwStringInsertChars(KwStringRef string, uindex_t index, const unichar_t* chars, uindex_t count) {
    return ReplaceRangeWithUnits(string, index, 0, chars, count);
}

extern "C" bool KwStringInsertChar(KwStringRef string, uindex_t index, unichar_t char_) {
    return KwStringInsertChars(string, index, &char_, 1);
}

extern "C" bool KwStringInsertCodepoint(KwStringRef string, uindex_t index, codepoint_t codepoint) {
    unichar_t units[2];
    uindex_t count = KwStringCodepointToSurrogates(codepoint, units);
    return KwStringInsertChars(string, index, units, count);
}

extern "C" bool KwStringInsertNativeChars(KwStringRef string, uindex_t index, const char_t* chars, uindex_t count) {
    return ReplaceRangeWithNativeChars(string, index, 0, chars, count);
}

extern "C" bool KwStringInsertNativeChar(KwStringRef string, uindex_t index, char_t char_) {
    return KwStringInsertNativeChars(string, index, &char_, 1);
}

extern "C" bool KwStringInsert(KwStringRef string, uindex_t index, KwStringRef other) {
    return ReplaceRangeWithSubstring(string, index, 0, other, 0, UINT32_MAX);
}

extern "C" bool KwStringInsertSubstring(KwStringRef string, uindex_t index, KwStringRef other, uindex_t start,
                                        uindex_t count) {
    return ReplaceRangeWithSubstring(string, index, 0, other, start, count);
}

extern "C" bool KwStringAppendChars(KwStringRef string, const unichar_t* chars, uindex_t count) {
    return KwStringInsertChars(string, UINT32_MAX, chars, count);
}

extern "C" bool KwStringAppendChar(KwStringRef string, unichar_t char_) {
    return KwStringInsertChar(string, UINT32_MAX, char_);
}

extern "C" bool KwStringAppendCodepoint(KwStringRef string, codepoint_t codepoint) {
    return KwStringInsertCodepoint(string, UINT32_MAX, codepoint);
}

// The usual append, native text onto native text with room for it, copies the characters
// straight in; false, nothing done, for everything the general edit must take.
static bool AppendNativeCharsInPlace(KwStringRecord* string, const char_t* chars, uindex_t count) {
    constexpr uint32_t kFlags = kKwStringFlagMutable | kKwStringFlagIndirect | kKwStringFlagUtf16;
    if (string == nullptr || (KwStringFlagsOf(string) & kFlags) != kKwStringFlagMutable)
        return false;
    uindex_t length = string->length + count; // both below 2^31
    if (string->capacity == 0 || length > string->capacity)
        return false;
    KwStringForgetRemembered(string);
    char_t* text = KwStringNativeChars(string);
    if (count == 1) // the usual piece of a loop building a text
        text[string->length] = chars[0];
    else
        std::memcpy(text + string->length, chars, count);
    text[length] = 0;
    string->length = length;
    KwStringFinishNativeEdit(string);
    return true;
}

extern "C" bool KwStringAppendNativeChars(KwStringRef string, const char_t* chars, uindex_t count) {
    return AppendNativeCharsInPlace(KwStringRecordOf(string), chars, count) ||
           KwStringInsertNativeChars(string, UINT32_MAX, chars, count);
}

extern "C" bool KwStringAppendNativeChar(KwStringRef string, char_t char_) {
    return KwStringInsertNativeChar(string, UINT32_MAX, char_);
}

extern "C" bool KwStringAppend(KwStringRef string_ref, KwStringRef other) {
    KwStringRecord* string = KwStringRecordOf(string_ref);
    if (string != nullptr && other != nullptr) {
        const KwStringRecord* source = KwStringResolve(other);
        if (source != string && KwStringRecordIsNative(source) &&
            AppendNativeCharsInPlace(string, KwStringNativeChars(source), source->length))
            return true;
    }
    return KwStringInsert(string_ref, UINT32_MAX, other);
}

extern "C" bool KwStringAppendSubstring(KwStringRef string, KwStringRef other, uindex_t start, uindex_t count) {
    return KwStringInsertSubstring(string, UINT32_MAX, other, start, count);
}

extern "C" bool KwStringPrependChars(KwStringRef string, const unichar_t* chars, uindex_t count) {
    return KwStringInsertChars(string, 0, chars, count);
}

extern "C" bool KwStringPrependChar(KwStringRef string, unichar_t char_) {
    return KwStringInsertChar(string, 0, char_);
}

extern "C" bool KwStringPrependCodepoint(KwStringRef string, codepoint_t codepoint) {
    return KwStringInsertCodepoint(string, 0, codepoint);
}

extern "C" bool KwStringPrependNativeChars(KwStringRef string, const char_t* chars, uindex_t count) {
    return KwStringInsertNativeChars(string, 0, chars, count);
}

extern "C" bool KwStringPrependNativeChar(KwStringRef string, char_t char_) {
    return KwStringInsertNativeChar(string, 0, char_);
}

extern "C" bool KwStringPrepend(KwStringRef string, KwStringRef other) {
    return KwStringInsert(string, 0, other);
}

extern "C" bool KwStringPrependSubstring(KwStringRef string, KwStringRef other, uindex_t start, uindex_t count) {
    return KwStringInsertSubstring(string, 0, other, start, count);
}

extern "C" bool KwStringReplace(KwStringRef string, uindex_t start, uindex_t count, KwStringRef replacement) {
    return ReplaceRangeWithSubstring(string, start, count, replacement, 0, UINT32_MAX);
}

extern "C" bool KwStringRemove(KwStringRef string, uindex_t start, uindex_t count) {
    return ReplaceRangeWithNativeChars(string, start, count, nullptr, 0);
}

extern "C" bool KwStringSubstring(KwStringRef string_ref, uindex_t start, uindex_t count) {
    KwStringRecord* string = KwStringBeginEdit(string_ref);
    if (string == nullptr)
        return false;
    KwRange range = KwStringClampRange(string->length, start, count);
    bool removed = range.length != string->length;
    KwStringCloseGap(string, range.offset + range.length, UINT32_MAX);
    KwStringCloseGap(string, 0, range.offset);
    if (KwStringRecordIsNative(string))
        KwStringFinishNativeEdit(string);
    else
        KwStringFinishUnicodeEdit(string, !removed && KwStringHasFlag(string, kKwStringFlagCanBeNative), removed);
    return true;
}

extern "C" bool KwStringPad(KwStringRef string, uindex_t index, uindex_t count, KwStringRef pad) {
    if (pad == nullptr || KwStringBeginEdit(string) == nullptr)
        return false;
    uindex_t pad_length = KwStringGetLength(pad);
    uint64_t length = uint64_t(count) * pad_length;
    if (length == 0)
        return true;
    // The padded string must be a string: one that would be longer is refused before anything is
    // made.
    if (length + KwStringGetLength(string) > kKwStringMaxLength)
        return KwErrorThrowOutOfMemory();
    // The padding takes one block of its whole size, filled by doubling the copies made so far:
    // a padding that memory cannot hold fails at once, and one that fits costs a few copies.
    KwStringRef padding;
    if (!KwStringCreateMutable(uindex_t(length), padding))
        return false;
    bool padded = KwStringAppend(padding, pad);
    for (uindex_t made = 1; padded && made < count;) {
        uindex_t step = made < count - made ? made : count - made;
        KwStringRef copies;
        padded = KwStringCopySubstring(padding, 0, step * pad_length, copies);
        if (padded) {
            padded = KwStringAppend(padding, copies);
            KwValueRelease(copies);
        }
        made += step;
    }
    padded = padded && KwStringInsert(string, index, padding);
    KwValueRelease(padding);
    return padded;
}
