// Splitting strings into arrays, proper lists, two halves and the ranges of their pieces.
#include "foundation-array.h"
#include "foundation-memory.h"
#include "foundation-name.h"
#include "foundation-proper-list.h"
#include "foundation-string-compare.h"
#include "foundation-string-edit.h"
#include "string-internal.h"

namespace {
// One piece between delimiters and where the search goes on after it.
struct Piece {
    KwRange range;
    uindex_t next;
};
} // namespace

// The piece starting at the position: up to the next delimiter, or to the end without one. An
// empty delimiter is found nowhere, so it gives the whole rest; a match that covers nothing is
// taken as none, so that the walk always moves on.
static Piece NextPiece(KwStringRef string, uindex_t position, KwStringRef delimiter, KwStringOptions option) {
    uindex_t length = KwStringGetLength(string);
    KwRange found;
    if (KwStringFind(string, position, UINT32_MAX, delimiter, option, &found) && found.length != 0)
        return {{position, found.offset - position}, found.offset + found.length};
    return {{position, length - position}, length};
}

// Walks the pieces in order; a trailing delimiter opens no empty last piece.
template <typename Visit>
static bool ForEachPiece(KwStringRef string, KwStringRef delimiter, KwStringOptions option, Visit visit) {
    uindex_t length = KwStringGetLength(string);
    for (uindex_t position = 0; position < length;) {
        Piece piece = NextPiece(string, position, delimiter, option);
        if (!visit(piece.range))
            return false;
        position = piece.next;
    }
    return true;
}

static bool StoreElement(KwArrayRef array, KwStringRef string, KwRange range, index_t index) {
    KwStringRef element;
    if (!KwStringCopySubstring(string, range.offset, range.length, element))
        return false;
    bool stored = KwArrayStoreValueAtIndex(array, index, element);
    KwValueRelease(element);
    return stored;
}

// The piece up to its first key delimiter is the key, the rest the value.
static bool StoreKeyAndValue(KwArrayRef array, KwStringRef string, KwRange range, KwStringRef key_delimiter,
                             KwStringOptions option) {
    KwRange key = range;
    KwRange value = {range.offset + range.length, 0};
    KwRange found;
    if (KwStringFind(string, range.offset, range.length, key_delimiter, option, &found)) {
        key.length = found.offset - range.offset;
        value.offset = found.offset + found.length;
        value.length = range.offset + range.length - value.offset;
    }
    KwStringRef key_string = nullptr;
    KwNameRef name = nullptr;
    KwStringRef value_string = nullptr;
    bool stored = KwStringCopySubstring(string, key.offset, key.length, key_string) &&
                  KwNameCreate(key_string, name) &&
                  KwStringCopySubstring(string, value.offset, value.length, value_string) &&
                  KwArrayStoreValue(array, option < kKwStringOptionCaseless, name, value_string);
    KwValueRelease(value_string);
    KwValueRelease(name);
    KwValueRelease(key_string);
    return stored;
}

extern "C" bool KwStringSplit(KwStringRef string, KwStringRef element_delimiter, KwStringRef key_delimiter,
                              KwStringOptions option, KwArrayRef& r_array) {
    if (KwStringIsEmpty(string)) {
        r_array = KwValueRetain(kKwEmptyArray);
        return true;
    }
    KwArrayRef array;
    if (!KwArrayCreateMutable(array))
        return false;
    index_t index = 0;
    bool split = ForEachPiece(string, element_delimiter, option, [&](KwRange range) {
        if (key_delimiter == nullptr)
            return StoreElement(array, string, range, ++index);
        return StoreKeyAndValue(array, string, range, key_delimiter, option);
    });
    if (!split || !KwArrayCopyAndRelease(array, r_array)) {
        KwValueRelease(array);
        return false;
    }
    return true;
}

extern "C" bool KwStringSplitByDelimiter(KwStringRef string, KwStringRef delimiter, KwStringOptions option,
                                         KwProperListRef& r_list) {
    if (KwStringIsEmpty(string)) {
        r_list = KwValueRetain(kKwEmptyProperList);
        return true;
    }
    KwProperListRef list;
    if (!KwProperListCreateMutable(list))
        return false;
    bool split = ForEachPiece(string, delimiter, option, [&](KwRange range) {
        KwStringRef element;
        if (!KwStringCopySubstring(string, range.offset, range.length, element))
            return false;
        bool pushed = KwProperListPushElementOntoBack(list, element);
        KwValueRelease(element);
        return pushed;
    });
    if (!split || !KwProperListCopyAndRelease(list, r_list)) {
        KwValueRelease(list);
        return false;
    }
    return true;
}

extern "C" bool KwStringDivideAtIndex(KwStringRef string, uindex_t index, KwStringRef& r_before,
                                      KwStringRef& r_after) {
    KwStringRef before;
    if (!KwStringCopySubstring(string, 0, index, before))
        return false;
    // The unit at the index is the divider; past the end there is nothing after.
    uindex_t after_start = index < KwStringGetLength(string) ? index + 1 : index;
    if (!KwStringCopySubstring(string, after_start, UINT32_MAX, r_after)) {
        KwValueRelease(before);
        return false;
    }
    r_before = before;
    return true;
}

extern "C" bool KwStringDivideAtChar(KwStringRef string, codepoint_t codepoint, KwStringOptions option,
                                     KwStringRef& r_before, KwStringRef& r_after) {
    uindex_t offset;
    if (KwStringFirstIndexOfChar(string, codepoint, 0, option, offset))
        return KwStringDivideAtIndex(string, offset, r_before, r_after);
    if (!KwStringCopy(string, r_before))
        return false;
    r_after = KwValueRetain(kKwEmptyString);
    return true;
}

// Walks the chunks between occurrences of the character; the same walk counts them and then
// records them, so the ranges always fit. An empty string is one empty chunk.
template <typename Visit>
static void ForEachChunk(KwStringRef string, codepoint_t codepoint, KwStringOptions option, Visit visit) {
    uindex_t length = KwStringGetLength(string);
    if (length == 0)
        return visit(KwRange{0, 0});
    for (uindex_t position = 0; position < length;) {
        uindex_t found;
        if (!KwStringFirstIndexOfCharInRange(string, codepoint, position, UINT32_MAX, option, found)) {
            visit(KwRange{position, length - position});
            return;
        }
        visit(KwRange{position, found - position});
        // A match is at least one unit long (two for a code point beyond the basic plane).
        position = found + (codepoint >= 0x10000 ? 2 : 1);
    }
}

extern "C" bool KwStringBreakIntoChunks(KwStringRef string, codepoint_t codepoint, KwStringOptions option,
                                        KwRange*& r_ranges, uindex_t& r_count) {
    uindex_t count = 0;
    ForEachChunk(string, codepoint, option, [&](KwRange) { count++; });
    KwRange* ranges;
    if (!KwMemoryNewArray(count, ranges))
        return false;
    uindex_t written = 0;
    ForEachChunk(string, codepoint, option, [&](KwRange range) { ranges[written++] = range; });
    r_ranges = ranges;
    r_count = count;
    return true;
}
