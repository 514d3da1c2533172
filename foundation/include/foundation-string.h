// String values: creation, copying, mutable sharing, character access and exact comparison.
#pragma once

#include "foundation-types.h"

// A string holds 16-bit code units, stored as native (Windows-1252) bytes whenever every character
// has a native form and as UTF-16 otherwise. Strings are immutable unless made mutable; a mutable
// copy shares its source's characters until its first change. Ranges (start, count) are clamped to
// the string, so a count of 0xFFFFFFFF reaches the end.

// The longest string: one unit short of 2^31, so unit counts and UTF-16 byte sizes stay in range.
constexpr uindex_t kKwStringMaxLength = 0x7FFFFFFE;

extern "C" {

// Made by the library's initialisation; callers use them without retaining them unless they keep
// them.
extern KwStringRef kKwEmptyString;
extern KwStringRef kKwTrueString;
extern KwStringRef kKwFalseString;
extern KwStringRef kKwStringMixed;
extern KwStringRef kKwStringComma;
extern KwStringRef kKwStringNewLine;
extern KwStringRef kKwStringTab;
extern KwStringRef kKwStringNul; // one character, the zero byte

// Creation. Empty results from characters, bytes and C strings are a new reference to
// kKwEmptyString. The AndRelease forms take over the caller's buffer only when they succeed.
bool KwStringCreateWithChars(const unichar_t* chars, uindex_t char_count, KwStringRef& r_string);
bool KwStringCreateWithCharsAndRelease(unichar_t* chars, uindex_t char_count,
                                       KwStringRef& r_string); // free()
bool KwStringCreateWithWString(const unichar_t* wstring, KwStringRef& r_string);
bool KwStringCreateWithWStringAndRelease(unichar_t* wstring, KwStringRef& r_string); // free()
bool KwStringCreateWithNativeChars(const char_t* chars, uindex_t char_count, KwStringRef& r_string);
// Takes the buffer (from the foundation allocator) as the string's own characters.
bool KwStringCreateWithNativeCharBufferAndRelease(char_t* buffer, uindex_t char_count,
                                                  uindex_t buffer_capacity, KwStringRef& r_string);
bool KwStringCreateWithNativeCharsAndRelease(char_t* chars, uindex_t char_count,
                                             KwStringRef& r_string);
bool KwStringCreateWithCString(const char* cstring, KwStringRef& r_string);
bool KwStringCreateWithCStringAndRelease(char* cstring, KwStringRef& r_string); // delete[]
// Only the empty string can be made this way: any other fails with no pending error.
bool KwStringCreateWithPascalString(const uint8_t* pascal_string, KwStringRef& r_string);
bool KwStringCreateWithStrings(KwStringRef& r_string, KwStringRef left, KwStringRef right);
// The count strings one after another, in one new string.
bool KwStringCreateWithStringList(const KwStringRef* strings, uindex_t count,
                                  KwStringRef& r_string);
bool KwStringCreateWithStringsAndSeparator(KwStringRef& r_string, unichar_t separator,
                                           KwStringRef left, KwStringRef right);
// The interned string of the literal. Callers never release it; it lives as long as the interning
// table keeps it. Null when memory runs out.
KwStringRef KwSTR(const char* literal);
// An empty mutable native string with room for at least the given number of units.
bool KwStringCreateMutable(uindex_t initial_capacity, KwStringRef& r_string);
// A string the caller holds the only reference to takes the native characters as its text, as
// though it were released and a string made of them, only the record is kept: no allocation and
// no release. A number given (else null) becomes its numeric value, as KwStringSetNumericValue
// would make it, in the same writes. False, the string unchanged, when it is shared, interned or
// mutable, or when the text is empty or too long for the record's own room.
bool KwStringReuseWithNativeChars(KwStringRef string, const char_t* chars, uindex_t char_count,
                                  const double* number);

// Copying. Copies are immutable; mutable copies share characters until their first change.
bool KwStringCopy(KwStringRef string, KwStringRef& r_copy);
bool KwStringCopyAndRelease(KwStringRef string, KwStringRef& r_copy);
bool KwStringMutableCopy(KwStringRef string, KwStringRef& r_copy);
bool KwStringMutableCopyAndRelease(KwStringRef string, KwStringRef& r_copy);
bool KwStringCopySubstring(KwStringRef string, uindex_t start, uindex_t count,
                           KwStringRef& r_substring);
bool KwStringCopySubstringAndRelease(KwStringRef string, uindex_t start, uindex_t count,
                                     KwStringRef& r_substring);
bool KwStringMutableCopySubstring(KwStringRef string, uindex_t start, uindex_t count,
                                  KwStringRef& r_substring);
bool KwStringMutableCopySubstringAndRelease(KwStringRef string, uindex_t start, uindex_t count,
                                            KwStringRef& r_substring);

// Access. Indices are code-unit indices; an index at or past the end reads as 0.
uindex_t KwStringGetLength(KwStringRef string);
bool KwStringIsEmpty(KwStringRef string); // also true for null
bool KwStringIsMutable(KwStringRef string);
bool KwStringIsNative(KwStringRef string);
bool KwStringCanBeNative(KwStringRef string);
bool KwStringIsBasic(KwStringRef string);   // no surrogate pairs
bool KwStringIsTrivial(KwStringRef string); // one code unit per grapheme
unichar_t KwStringGetCharAtIndex(KwStringRef string, uindex_t index);
char_t KwStringGetNativeCharAtIndex(KwStringRef string,
                                    uindex_t index); // "?" without a native form
codepoint_t KwStringGetCodepointAtIndex(KwStringRef string, uindex_t index);
// Copy the clamped range into the buffer; answer the number of units copied.
uindex_t KwStringGetChars(KwStringRef string, uindex_t start, uindex_t count, unichar_t* r_chars);
uindex_t KwStringGetNativeChars(KwStringRef string, uindex_t start, uindex_t count,
                                char_t* r_chars);
// The string's own zero-terminated units, converting it to UTF-16 in place; null on failure.
const unichar_t* KwStringGetCharPtr(KwStringRef string);
// The string's own zero-terminated bytes; null for a UTF-16 string or on failure.
const char_t* KwStringGetNativeCharPtr(KwStringRef string);
bool KwStringSetNumericValue(KwStringRef string, double value); // false for a mutable string
bool KwStringGetNumericValue(KwStringRef string, double& r_value);
bool KwStringIsValidSurrogatePair(KwStringRef string, uindex_t index);
codepoint_t KwStringSurrogatesToCodepoint(unichar_t high, unichar_t low);
uindex_t KwStringCodepointToSurrogates(codepoint_t codepoint, unichar_t (&r_units)[2]); // 1 or 2
bool KwStringCodepointIsWordPart(codepoint_t codepoint);
// True unless the first strong character (outside isolates) of a text that has characters without
// native forms is right to left.
bool KwStringResolvesLeftToRight(KwStringRef string);

// Comparison and hashing under a compare option.
bool KwStringIsEqualTo(KwStringRef left, KwStringRef right, KwStringOptions option);
hash_t KwStringHash(KwStringRef string, KwStringOptions option);
}
