// Replacing every occurrence of a pattern or a character in a mutable string.
#include "foundation-error.h"
#include "foundation-memory.h"
#include "foundation-string-compare.h"
#include "foundation-string-edit.h"
#include "string-edit-internal.h"

#include <cstring>

namespace {
// A buffer of units that grows geometrically from 4096 units; it always has room for the
// terminator after what was written.
template <typename Unit> class ReplacementBuffer {
  public:
    ~ReplacementBuffer() { KwMemoryDeallocate(m_units); }

    bool Append(const Unit* units, uindex_t count) {
        if (!Reserve(uint64_t(m_length) + count))
            return false;
        if (count != 0)
            std::memcpy(m_units + m_length, units, size_t(count) * sizeof(Unit));
        m_length += count;
        return true;
    }

    bool AppendNative(const char_t* chars, uindex_t count) {
        if constexpr (sizeof(Unit) == sizeof(char_t)) {
            return Append(chars, count);
        } else {
            if (!Reserve(uint64_t(m_length) + count))
                return false;
            KwStringNativeCharsToUnits(chars, count, m_units + m_length);
            m_length += count;
            return true;
        }
    }

    // Hands the terminated buffer to the string.
    void GiveTo(KwStringRecord* string) {
        m_units[m_length] = 0;
        KwStringTakeBuffer(string, m_units, m_length, m_capacity, sizeof(Unit) == sizeof(unichar_t));
        m_units = nullptr;
    }

  private:
    bool Reserve(uint64_t length) {
        if (length > kKwStringMaxLength)
            return KwErrorThrowOutOfMemory();
        if (m_units != nullptr && length + 1 <= m_capacity)
            return true;
        uint64_t capacity = m_capacity == 0 ? 4096 : m_capacity;
        while (capacity < length + 1)
            capacity *= 2;
        void* units;
        if (!KwMemoryReallocate(m_units, size_t(capacity) * sizeof(Unit), units))
            return false;
        m_units = static_cast<Unit*>(units);
        m_capacity = uindex_t(capacity < UINT32_MAX ? capacity : UINT32_MAX);
        return true;
    }

    Unit* m_units = nullptr;
    uindex_t m_length = 0;
    uindex_t m_capacity = 0; // in units, the terminator's included
};
} // namespace

// The replacement's text appended in the buffer's form.
template <typename Unit> static bool AppendString(ReplacementBuffer<Unit>& buffer, const KwStringRecord* text) {
    if (KwStringRecordIsNative(text))
        return buffer.AppendNative(KwStringNativeChars(text), text->length);
    if constexpr (sizeof(Unit) == sizeof(unichar_t))
        return buffer.Append(KwStringUnicodeChars(text), text->length);
    return false; // a native buffer only ever takes native replacements
}

// Builds the replaced text in a new buffer, searching the string as it stands, and gives it the
// buffer. The string's units are of the buffer's form.
template <typename Unit>
static bool ReplaceAll(KwStringRecord* string, KwStringRef pattern, KwStringRef replacement,
                       KwStringOptions option) {
    const KwStringRecord* replacement_text = KwStringResolve(replacement);
    const Unit* units = static_cast<const Unit*>(string->chars);
    ReplacementBuffer<Unit> buffer;
    uindex_t position = 0;
    KwRange found;
    while (position < string->length &&
           KwStringFind(string, position, UINT32_MAX, pattern, option, &found) && found.length != 0) {
        if (!buffer.Append(units + position, found.offset - position) || !AppendString(buffer, replacement_text))
            return false;
        position = found.offset + found.length;
    }
    if (!buffer.Append(units + position, string->length - position))
        return false;
    buffer.GiveTo(string);
    return true;
}

// One byte for one byte works in place: caseless options compare the lower-case forms.
static void ReplaceNativeByte(KwStringRecord* string, char_t from, char_t to, KwStringOptions option) {
    char_t* chars = KwStringNativeChars(string);
    bool caseless = option == kKwStringOptionCaseless || option == kKwStringOptionFolded;
    char_t lower_from = kKwStringNativeLowercase[from];
    for (uindex_t i = 0; i < string->length; i++)
        if (chars[i] == from || (caseless && kKwStringNativeLowercase[chars[i]] == lower_from))
            chars[i] = to;
}

extern "C" bool KwStringFindAndReplace(KwStringRef string_ref, KwStringRef pattern, KwStringRef replacement,
                                       KwStringOptions option) {
    if (pattern == nullptr || replacement == nullptr)
        return false;
    KwStringRecord* string = KwStringBeginEdit(string_ref);
    if (string == nullptr)
        return false;
    // No occurrence (an empty pattern has none): nothing changes, and the string keeps its form.
    KwRange found;
    if (!KwStringFind(string, 0, UINT32_MAX, pattern, option, &found) || found.length == 0)
        return true;

    // The pattern and replacement may be the string itself: search and copy from stable copies.
    KwStringRef pattern_copy = nullptr;
    KwStringRef replacement_copy = nullptr;
    if (!KwStringCopy(pattern, pattern_copy) || !KwStringCopy(replacement, replacement_copy)) {
        KwValueRelease(pattern_copy);
        return false;
    }
    // Copying may have lent the string's characters to an immutable record; edit a direct string.
    bool replaced = KwStringBeginEdit(string_ref) != nullptr;
    if (replaced && KwStringRecordIsNative(string) && KwStringIsNative(pattern_copy) &&
        KwStringIsNative(replacement_copy)) {
        const KwStringRecord* from = KwStringResolve(pattern_copy);
        const KwStringRecord* to = KwStringResolve(replacement_copy);
        if (from->length == 1 && to->length == 1)
            ReplaceNativeByte(string, KwStringNativeChars(from)[0], KwStringNativeChars(to)[0], option);
        else
            replaced = ReplaceAll<char_t>(string, pattern_copy, replacement_copy, option);
        if (replaced)
            KwStringFinishNativeEdit(string);
    } else if (replaced) {
        bool was_native_capable = KwStringRecordCanBeNative(string);
        replaced = (!KwStringRecordIsNative(string) || KwStringConvertToUnicode(string)) &&
                   ReplaceAll<unichar_t>(string, pattern_copy, replacement_copy, option);
        if (replaced)
            KwStringFinishUnicodeEdit(string, was_native_capable && KwStringCanBeNative(replacement_copy), true);
    }
    KwValueRelease(replacement_copy);
    KwValueRelease(pattern_copy);
    return replaced;
}

// Replaces units equal to one unit in place; false when nothing was there to replace.
static bool ReplaceUnit(KwStringRecord* string, unichar_t from, unichar_t to) {
    unichar_t* units = KwStringUnicodeChars(string);
    bool any = false;
    for (uindex_t i = 0; i < string->length; i++)
        if (units[i] == from) {
            units[i] = to;
            any = true;
        }
    return any;
}

extern "C" bool KwStringFindAndReplaceChar(KwStringRef string_ref, codepoint_t from, codepoint_t to,
                                           KwStringOptions option) {
    if (option == kKwStringOptionExact && from < 0x10000 && to < 0x10000) {
        KwStringRecord* string = KwStringBeginEdit(string_ref);
        if (string == nullptr)
            return false;
        char_t native_from, native_to;
        if (!KwStringRecordIsNative(string)) {
            bool was_native_capable = KwStringHasFlag(string, kKwStringFlagCanBeNative);
            if (ReplaceUnit(string, unichar_t(from), unichar_t(to)))
                KwStringFinishUnicodeEdit(string, was_native_capable && KwStringUnitToNativeChar(unichar_t(to), native_to),
                                          true);
            return true;
        }
        if (KwStringUnitToNativeChar(unichar_t(from), native_from) &&
            KwStringUnitToNativeChar(unichar_t(to), native_to)) {
            ReplaceNativeByte(string, native_from, native_to, option);
            KwStringFinishNativeEdit(string);
            return true;
        }
    }
    unichar_t from_units[2], to_units[2];
    uindex_t from_count = KwStringCodepointToSurrogates(from, from_units);
    uindex_t to_count = KwStringCodepointToSurrogates(to, to_units);
    KwStringRef pattern = nullptr, replacement = nullptr;
    bool replaced = KwStringCreateWithChars(from_units, from_count, pattern) &&
                    KwStringCreateWithChars(to_units, to_count, replacement) &&
                    KwStringFindAndReplace(string_ref, pattern, replacement, option);
    KwValueRelease(replacement);
    KwValueRelease(pattern);
    return replaced;
}
