// Character spans: non-owning runs of native characters, their searches and their conversions to
// and from foundation strings and names.
#include "base/char-span.h"

#include "base/cstring.h"

#include <cstring>
#include <new>

// Turns C strings and foundation strings into borrowed pointer-and-length runs, and searches,
// splits, compares and copies such runs. Nothing here takes ownership of the characters, so a span
// or a split line is good only while the text it points into stays in place. Lengths count bytes
// throughout; the search for one character and the line splitter can also step through 16-bit
// units. New memory comes only from the C string copy and the line array, and the caller frees
// both.
void KwCharSpan::setCString(const char* s) {
    chars = s;
    length = KwCStringLength(s);
}

KwCharSpan KwCharSpanFromString(KwStringRef string) {
    KwCharSpan span;
    uindex_t length = 0;
    const char_t* chars = KwStringGetNativeCharPtrAndLength(string, length);
    if (chars != nullptr) {
        span.chars = reinterpret_cast<const char*>(chars);
        span.length = length;
    }
    return span;
}

bool KwStringCreateWithCharSpan(KwCharSpan span, KwStringRef& r_string) {
    return KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(span.chars), span.length,
                                         r_string);
}

bool KwNameCreateWithCharSpan(KwCharSpan span, KwNameRef& r_name) {
    return KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(span.chars), span.length,
                                       r_name);
}

KwNameRef KwNameCreateWithCString(const char* s) {
    KwCharSpan span;
    span.setCString(s);
    KwNameRef name;
    return KwNameCreateWithCharSpan(span, name) ? name : nullptr;
}

char* KwCStringFromSpan(KwCharSpan span) {
    // The length is widened before the 1 is added, so that with a 64-bit size_t a length of
    // 0xFFFFFFFF does not wrap to an allocation of 0 bytes.
    char* copy = new (std::nothrow) char[size_t(span.length) + 1];
    if (copy == nullptr)
        return nullptr;
    // An empty span may hold a null pointer, which memcpy must not be given.
    if (span.length != 0)
        memcpy(copy, span.chars, span.length);
    copy[span.length] = '\0';
    return copy;
}

bool KwCharSpanEqualsCaseless(KwCharSpan a, KwCharSpan b) {
    if (a.length != b.length)
        return false;
    // The same pointer with the same length needs no comparison; this also settles two empty spans
    // whose pointers are both null.
    return a.chars == b.chars || KwCStringCompareCaseless(a.chars, b.chars, a.length) == 0;
}

static uint16_t WideUnitAt(const char* bytes, uint32_t index) {
    uint16_t unit;
    memcpy(&unit, bytes + 2 * size_t(index), 2); // the bytes need not be aligned
    return unit;
}

bool KwCharSpanFindChar(const char*& x_cursor, uint32_t& x_length, uint16_t c, bool wide) {
    uint32_t unit_size = wide ? 2 : 1;
    uint32_t count = x_length / unit_size;
    for (uint32_t i = 0; i < count; i++) {
        // The cast keeps a byte above 0x7F from being sign-extended: 0xE9 must compare as 0x00E9,
        // not 0xFFE9.
        uint16_t unit = wide ? WideUnitAt(x_cursor, i) : uint8_t(x_cursor[i]);
        if (unit == c) {
            x_cursor += i * unit_size;
            x_length -= i * unit_size;
            return true;
        }
    }
    return false;
}

bool KwCharSpanSplitLines(KwCharSpan span, bool wide, KwCharSpan*& r_lines, uint32_t& r_count) {
    if (wide)
        span.length &= ~1u;
    uint32_t unit_size = wide ? 2 : 1;
    uint32_t units = span.length / unit_size;
    auto is_line_feed = [&](uint32_t i) {
        return (wide ? WideUnitAt(span.chars, i) : uint8_t(span.chars[i])) == '\n';
    };
    uint32_t count = 0;
    // A line ends at a line feed or at the last unit. "a\nb" and "a\nb\n" both count 2: in the
    // second the last unit is itself the feed and counts once. The filling loop below tests the
    // same condition, so it writes exactly count entries.
    for (uint32_t i = 0; i < units; i++)
        if (is_line_feed(i) || i + 1 == units)
            count += 1;
    KwCharSpan* lines;
    if (!KwMemoryNewArray(count, lines))
        return false;
    uint32_t line = 0, start = 0;
    for (uint32_t i = 0; i < units; i++) {
        bool feed = is_line_feed(i);
        if (!feed && i + 1 != units)
            continue;
        // The feed is left out of its line, but a last unit that is no feed belongs to it. Two
        // feeds in a row give an empty line.
        uint32_t end = feed ? i : i + 1;
        lines[line].chars = span.chars + start * unit_size;
        lines[line].length = (end - start) * unit_size;
        line += 1;
        start = i + 1;
    }
    r_lines = lines;
    r_count = count;
    return true;
}

bool KwCharSpanFind(KwCharSpan needle, KwCharSpan haystack, bool case_sensitive,
                    uint32_t& r_offset) {
    if (needle.length == 0 || haystack.length == 0 || needle.length > haystack.length)
        return false;
    for (uint32_t at = 0; at + needle.length <= haystack.length; at++) {
        const char* here = haystack.chars + at;
        bool found = case_sensitive
                         ? memcmp(here, needle.chars, needle.length) == 0
                         : KwCStringCompareCaseless(here, needle.chars, needle.length) == 0;
        if (found) {
            r_offset = at;
            return true;
        }
    }
    return false;
}

void KwCharSpanLowerInto(KwCharSpan span, char* r_buffer) {
    for (uint32_t i = 0; i < span.length; i++)
        r_buffer[i] = KwCharToLower(span.chars[i]);
}

void KwCharSpanSkipSpace(const char*& x_cursor, uint32_t& x_length) {
    // strchr also finds the terminating NUL of its set, so a NUL character has to be ruled out
    // separately or it would be skipped as space.
    while (x_length != 0 && strchr(" \t\n\v\f\r", *x_cursor) != nullptr && *x_cursor != '\0') {
        x_cursor += 1;
        x_length -= 1;
    }
}
