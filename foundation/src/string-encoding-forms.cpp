// Form changes of strings (to native, to UTF-16) and their normalised copies.
#include "foundation-memory.h"
#include "foundation-string-encoding.h"
#include "foundation-string-index.h"
#include "foundation-unicode-text.h"
#include "string-encoding-internal.h"

// Replaces the units of a direct UTF-16 string by the bytes, which hold its new text.
static void TakeNativeBytes(KwStringRecord* string, char_t* bytes, uindex_t length) {
    KwStringForgetRemembered(string);
    KwStringFreeChars(string);
    string->chars = bytes;
    string->length = length;
    string->capacity = 0;
    KwStringClearFlags(string, kKwStringFlagUtf16 | kKwStringFlagAnalysed | kKwStringFlagHasNumber);
    KwStringSetFlags(string, kKwStringFlagsNativeFacts);
}

// The storage of a direct UTF-16 string turned native when every unit has a native form: the text,
// and so its hash and equality, stay the same. False with nothing pending when a unit has none.
static bool NativizeLosslessly(KwStringRecord* string, bool& r_lossless) {
    char_t* bytes;
    if (!KwMemoryNewArray(string->length + 1, bytes))
        return false;
    r_lossless = KwStringUnitsToNativeChars(KwStringUnicodeChars(string), string->length, bytes);
    if (!r_lossless) {
        KwMemoryDeleteArray(bytes);
        return true;
    }
    TakeNativeBytes(string, bytes, string->length);
    return true;
}

// The text of the NFC form, one byte per grapheme: the native form of a one-unit grapheme, "?"
// for any other.
static bool NativizeLossily(KwStringRecord* string) {
    KwStringRef normalized;
    if (!KwStringNormalizedCopyNFC(string, normalized))
        return false;
    const KwStringRecord* nfc = KwStringResolve(normalized);
    char_t* bytes;
    if (!KwMemoryNewArray(nfc->length + 1, bytes)) {
        KwValueRelease(normalized);
        return false;
    }
    uindex_t count = 0;
    if (KwStringRecordIsNative(nfc)) {
        for (uindex_t i = 0; i < nfc->length; i++)
            bytes[count++] = KwStringNativeChars(nfc)[i];
    } else {
        const unichar_t* units = KwStringUnicodeChars(nfc);
        for (uindex_t start = 0; start < nfc->length;) {
            uindex_t end = KwStringNextGraphemeBoundary(normalized, start);
            if (end == kKwStringNoGraphemeBoundary || end <= start || end > nfc->length)
                end = nfc->length;
            char_t native;
            bool single = end - start == 1 && KwStringUnitToNativeChar(units[start], native);
            bytes[count++] = single ? native : char_t('?');
            start = end;
        }
    }
    KwValueRelease(normalized);
    bytes[count] = 0;
    TakeNativeBytes(string, bytes, count);
    return true;
}

// Native in place as far as that leaves shared strings alone: any string may change its storage,
// only a mutable one its text. False with nothing pending for an immutable string that would lose
// characters.
static bool NativizeInPlace(KwStringRef string_ref, bool& r_lossless) {
    KwStringRecord* string = KwStringRecordOf(string_ref);
    r_lossless = true;
    if (KwStringRecordIsNative(KwStringResolve(string_ref)))
        return true;
    if (KwStringHasFlag(string, kKwStringFlagIndirect) && !KwStringMakeDirect(string))
        return false;
    if (!NativizeLosslessly(string, r_lossless))
        return false;
    if (r_lossless || !KwStringHasFlag(string, kKwStringFlagMutable))
        return true;
    r_lossless = true; // a mutable string takes the changed text
    return NativizeLossily(string);
}

extern "C" bool KwStringNativize(KwStringRef& x_string) {
    bool done;
    if (!NativizeInPlace(x_string, done))
        return false;
    if (done)
        return true;
    // A name, a key or an interned string must keep its text: the caller gets a native copy.
    KwStringRef copy;
    if (!KwStringNativeCopy(x_string, copy))
        return false;
    KwValueRelease(x_string);
    x_string = copy;
    return true;
}

extern "C" const char_t* KwStringGetNativeCharPtrAndLength(KwStringRef string, uindex_t& r_length) {
    bool native;
    if (string == nullptr || !NativizeInPlace(string, native) || !native)
        return nullptr;
    r_length = KwStringGetLength(string);
    return KwStringGetNativeCharPtr(string);
}

extern "C" const char* KwStringGetCString(KwStringRef string) {
    uindex_t length;
    return reinterpret_cast<const char*>(KwStringGetNativeCharPtrAndLength(string, length));
}

// A mutable copy changed to the form, handed out immutable with no room to spare.
static bool CopyInForm(KwStringRef string, bool native, KwStringRef& r_copy) {
    KwStringRef copy;
    if (!KwStringMutableCopy(string, copy))
        return false;
    KwStringRecord* record = KwStringRecordOf(copy);
    bool changed = KwStringMakeDirect(record);
    if (changed && native) {
        bool lossless;
        changed = NativizeInPlace(copy, lossless);
    } else if (changed) {
        changed = KwStringConvertToUnicode(record);
    }
    if (!changed || !KwStringCopyAndRelease(copy, r_copy)) {
        KwValueRelease(copy);
        return false;
    }
    return true;
}

extern "C" bool KwStringNativeCopy(KwStringRef string, KwStringRef& r_copy) {
    if (KwStringIsNative(string))
        return KwStringCopy(string, r_copy);
    return CopyInForm(string, true, r_copy);
}

extern "C" bool KwStringUnicodeCopy(KwStringRef string, KwStringRef& r_copy) {
    if (!KwStringIsNative(string))
        return KwStringCopy(string, r_copy);
    return CopyInForm(string, false, r_copy);
}

using Normalizer = bool (*)(const unichar_t* units, uindex_t count, unichar_t*& r_units, uindex_t& r_count);

static bool NormalizedCopy(KwStringRef string, Normalizer normalize, KwStringRef& r_copy) {
    unichar_t* units;
    uindex_t count;
    if (!KwStringCopyUnits(string, units, count))
        return false;
    unichar_t* normalized;
    uindex_t normalized_count;
    bool copied = normalize(units, count, normalized, normalized_count);
    KwMemoryDeleteArray(units);
    if (!copied)
        return false;
    copied = KwStringCreateWithChars(normalized, normalized_count, r_copy);
    KwMemoryDeallocate(normalized);
    return copied;
}

// Native text is already composed: every native character is its own NFC form.
extern "C" bool KwStringNormalizedCopyNFC(KwStringRef string, KwStringRef& r_copy) {
    if (KwStringIsNative(string))
        return KwStringCopy(string, r_copy);
    return NormalizedCopy(string, KwUnicodeNormalizeNFC, r_copy);
}

// Compatibility mappings reach native text too ("\x99" is "TM", "\xBD" is "1/2"), so every string is
// normalised.
extern "C" bool KwStringNormalizedCopyNFKC(KwStringRef string, KwStringRef& r_copy) {
    return NormalizedCopy(string, KwUnicodeNormalizeNFKC, r_copy);
}

extern "C" bool KwStringNormalizedCopyNFD(KwStringRef string, KwStringRef& r_copy) {
    return NormalizedCopy(string, KwUnicodeNormalizeNFD, r_copy);
}

extern "C" bool KwStringNormalizedCopyNFKD(KwStringRef string, KwStringRef& r_copy) {
    return NormalizedCopy(string, KwUnicodeNormalizeNFKD, r_copy);
}

extern "C" bool KwStringNormalizeAndConvertToNative(KwStringRef string, char_t*& r_chars, uindex_t& r_char_count) {
    KwStringRef normalized;
    if (!KwStringNormalizedCopyNFC(string, normalized))
        return false;
    bool converted = KwStringConvertToNative(normalized, r_chars, r_char_count);
    KwValueRelease(normalized);
    return converted;
}

extern "C" bool KwStringNormalizeAndConvertToCString(KwStringRef string, char*& r_cstring) {
    char_t* chars;
    uindex_t count;
    if (!KwStringNormalizeAndConvertToNative(string, chars, count))
        return false;
    r_cstring = reinterpret_cast<char*>(chars);
    return true;
}
