// The char module: strings as sequences of characters (grapheme clusters), and character codes.
#include "unit-chunks.h"

namespace {

using Chunks = KwUnitChunks<KwCharUnits>;

// Handles text as characters in the reader's sense, each of which may take several stored code
// units. Fetch, store and delete go to Chunks with character indexes, while searches convert a
// character range to code units, look for the needle there and convert the match back to a
// character position. Iteration and the membership test walk the text with a chunk iterator made
// by CharactersOf. The code handlers are narrower: they accept one code point, not a whole
// cluster.
constexpr const char* kStore = "(in Value String, in Index Int32, inout Target String)";
constexpr const char* kTest = "(in Needle String, in Target String, out Result CBool)";
constexpr const char* kOffsetFrom =
    "(in IsLast CBool, in Needle String, in Index Int32, in Target String, out Offset UInt32)";

constexpr KwScriptImageHandler kHandlers[] = {
    {"KwCharEvalNumberOfCharsIn", "(in Target String, out Count UInt32)"},
    {"KwCharFetchCharOf", "(in Index Int32, in Target String, out Value String)"},
    {"KwCharFetchCharRangeOf",
     "(in Start Int32, in Finish Int32, in Target String, out Value String)"},
    {"KwCharFetchFirstCharOf", "(in Target String, out Value String)"},
    {"KwCharFetchLastCharOf", "(in Target String, out Value String)"},
    {"KwCharStoreCharOf", kStore},
    {"KwCharStoreCharRangeOf",
     "(in Value String, in Start Int32, in Finish Int32, inout Target String)"},
    {"KwCharStoreFirstCharOf", "(in Value String, inout Target String)"},
    {"KwCharStoreLastCharOf", "(in Value String, inout Target String)"},
    {"KwCharExecDeleteCharOf", "(in Index Int32, inout Target String)"},
    {"KwCharExecDeleteCharRangeOf", "(in Start Int32, in Finish Int32, inout Target String)"},
    {"KwCharExecDeleteFirstCharOf", "(inout Target String)"},
    {"KwCharExecDeleteLastCharOf", "(inout Target String)"},
    {"KwCharEvalOffsetOfChars",
     "(in IsLast CBool, in Needle String, in Target String, out Offset UInt32)"},
    {"KwCharEvalOffsetOfCharsAfter", kOffsetFrom},
    {"KwCharEvalOffsetOfCharsBefore", kOffsetFrom},
    {"KwCharRepeatForEachChar",
     "(inout Iterator optional Pointer, out Iterand String, in Container String) returns CBool"},
    {"KwCharEvalIsAmongTheCharsOf", kTest},
    {"KwCharEvalContains", kTest},
    {"KwCharEvalBeginsWith", kTest},
    {"KwCharEvalEndsWith", kTest},
    {"KwCharEvalNewlineCharacter", "(out Value String)"},
    {"KwStringEvalCodeOfChar", "(in pChar String, out pCode UInt32)"},
    {"KwStringEvalCharWithCode", "(in pCode UInt32, out pChar String)"},
    // Declared for compilers; the program has no such functions.
    {"KwCharStoreBeforeCharOf", kStore},
    {"KwCharStoreAfterCharOf", kStore},
};

// Paired names give the fetch and then the store for the same chunk. CharOffset and CharIndex
// share their handlers, as do their After and Before forms.
constexpr KwScriptImageSyntax kSyntax[] = {
    {"CountCharsOf", "KwCharEvalNumberOfCharsIn"},
    {"SingletonCharOf", "KwCharFetchCharOf KwCharStoreCharOf"},
    {"RangeCharOf", "KwCharFetchCharRangeOf KwCharStoreCharRangeOf"},
    {"FirstCharOf", "KwCharFetchFirstCharOf KwCharStoreFirstCharOf"},
    {"LastCharOf", "KwCharFetchLastCharOf KwCharStoreLastCharOf"},
    {"DeleteSingletonCharOf", "KwCharExecDeleteCharOf"},
    {"DeleteRangeCharOf", "KwCharExecDeleteCharRangeOf"},
    {"DeleteFirstCharOf", "KwCharExecDeleteFirstCharOf"},
    {"DeleteLastCharOf", "KwCharExecDeleteLastCharOf"},
    {"CharIsInString", "KwCharEvalIsAmongTheCharsOf"},
    {"CharOffset", "KwCharEvalOffsetOfChars"},
    {"CharOffsetAfter", "KwCharEvalOffsetOfCharsAfter"},
    {"CharOffsetBefore", "KwCharEvalOffsetOfCharsBefore"},
    {"RepeatForEachChar", "KwCharRepeatForEachChar"},
    {"CharIndex", "KwCharEvalOffsetOfChars"},
    {"CharIndexAfter", "KwCharEvalOffsetOfCharsAfter"},
    {"CharIndexBefore", "KwCharEvalOffsetOfCharsBefore"},
    {"ContainsChars", "KwCharEvalContains"},
    {"StringBeginsWithString", "KwCharEvalBeginsWith"},
    {"StringEndsWithString", "KwCharEvalEndsWith"},
    {"NewLineCharacter", "KwCharEvalNewlineCharacter"},
    {"CodeOfChar", "KwStringEvalCodeOfChar"},
    {"CharWithCode", "KwStringEvalCharWithCode"},
};

// Makes a new iterator over the characters of the text. The caller owns it and has to delete it,
// and takes null to mean that memory ran out.
KwTextChunkIterator* CharactersOf(KwStringRef text) {
    return KwTextChunkIteratorCreate(text, nullptr, kKwTextUnitCharacter, kKwStringNewLine,
                                     kKwStringComma, kKwStringOptionExact);
}

} // namespace

extern "C" {

const KwScriptModuleImage kKwCharModuleImage = {"com.orvane.char", {}, kHandlers, {}, kSyntax};

void KwCharEvalNumberOfCharsIn(KwStringRef target, uint32_t& r_count) {
    // Counts clusters, not code units: "e" followed by a combining accent is one character stored
    // in two units.
    r_count = KwCharUnits::Count(target);
}

void KwCharFetchCharOf(int32_t index, KwStringRef target, KwStringRef& r_value) {
    // The index counts characters, so a fetch by index cannot be replaced by indexing the stored
    // code units.
    Chunks::Fetch(index, index, target, r_value);
}
void KwCharFetchCharRangeOf(int32_t start, int32_t finish, KwStringRef target,
                            KwStringRef& r_value) {
    Chunks::Fetch(start, finish, target, r_value);
}
void KwCharFetchFirstCharOf(KwStringRef target, KwStringRef& r_value) {
    Chunks::Fetch(1, 1, target, r_value);
}
void KwCharFetchLastCharOf(KwStringRef target, KwStringRef& r_value) {
    // As in the byte module, 1 and -1 stand for the first and last positions.
    Chunks::Fetch(-1, -1, target, r_value);
}

void KwCharStoreCharOf(KwStringRef value, int32_t index, KwStringRef& x_target) {
    Chunks::Store(value, index, index, x_target);
}
void KwCharStoreCharRangeOf(KwStringRef value, int32_t start, int32_t finish,
                            KwStringRef& x_target) {
    Chunks::Store(value, start, finish, x_target);
}
void KwCharStoreFirstCharOf(KwStringRef value, KwStringRef& x_target) {
    Chunks::Store(value, 1, 1, x_target);
}
void KwCharStoreLastCharOf(KwStringRef value, KwStringRef& x_target) {
    Chunks::Store(value, -1, -1, x_target);
}

void KwCharExecDeleteCharOf(int32_t index, KwStringRef& x_target) {
    Chunks::Delete(index, index, x_target);
}
void KwCharExecDeleteCharRangeOf(int32_t start, int32_t finish, KwStringRef& x_target) {
    Chunks::Delete(start, finish, x_target);
}
void KwCharExecDeleteFirstCharOf(KwStringRef& x_target) { Chunks::Delete(1, 1, x_target); }
void KwCharExecDeleteLastCharOf(KwStringRef& x_target) { Chunks::Delete(-1, -1, x_target); }

// The searched part is given in characters; the offset is the 1-based position, in the whole
// text, of the character where the match starts.
void KwCharEvalOffsetOfCharsInRange(bool is_last, KwStringRef needle, KwStringRef target,
                                    KwRange searched, uint32_t& r_offset) {
    uindex_t found;
    KwRange covered;
    // The search works on stored code units, so the character range is converted before it starts.
    KwRange stored = KwCharUnits::Stored(target, searched.offset, searched.length);
    // The index found is in code units of the whole text, and is set only if the search succeeds,
    // so that test comes first. The units from 0 up to and including the match start are mapped to
    // the characters they cover, and their number is the position. If "x" follows an "e" with a
    // combining accent, it is found at unit 2; units 0 to 2 cover two characters, so the offset is
    // 2.
    r_offset = KwTextSearchFind(is_last, needle, target, stored, found) &&
                       KwStringUnmapGraphemeIndices(target, 0, found + 1, covered)
                   ? covered.length
                   : 0;
}
void KwCharEvalOffsetOfChars(bool is_last, KwStringRef needle, KwStringRef target,
                             uint32_t& r_offset) {
    // Length is given in characters here, not in code units, because the shared search does the
    // conversion itself.
    KwCharEvalOffsetOfCharsInRange(is_last, needle, target, {0, KwCharUnits::Count(target)},
                                   r_offset);
}
void KwCharEvalOffsetOfCharsAfter(bool is_last, KwStringRef needle, int32_t index,
                                  KwStringRef target, uint32_t& r_offset) {
    KwRange searched;
    // Characters are counted first because the index is resolved against that number. If it cannot
    // be resolved, r_offset is left as it was.
    if (KwLibraryResolveSearchAfter(KwCharUnits::Count(target), index, searched.offset,
                                    searched.length))
        KwCharEvalOffsetOfCharsInRange(is_last, needle, target, searched, r_offset);
}
// Nearest to the index (the last in the part searched) unless is_last.
void KwCharEvalOffsetOfCharsBefore(bool is_last, KwStringRef needle, int32_t index,
                                   KwStringRef target, uint32_t& r_offset) {
    KwRange searched;
    // The reversed is_last turns a plain search into one for the last match. The byte module
    // passes true as the third argument, while this call passes false, so the two handlers must
    // not be assumed to treat index 0 alike.
    if (KwLibraryResolveSearchBefore(KwCharUnits::Count(target), index, false, searched.offset,
                                     searched.length))
        KwCharEvalOffsetOfCharsInRange(!is_last, needle, target, searched, r_offset);
}

// The slot holds a character iterator from the first call until the characters run out.
bool KwCharRepeatForEachChar(KwValueRef& x_iterator, KwStringRef& r_iterand,
                             KwStringRef container) {
    // An empty slot marks the first call. The iterator is made from the container seen then, while
    // later calls copy out of the container they are given, so every step of one repeat needs the
    // same text.
    auto* characters = static_cast<KwTextChunkIterator*>(KwLibraryIteratorPointer(x_iterator));
    if (characters == nullptr) {
        if ((characters = CharactersOf(container)) == nullptr)
            return KwErrorThrowOutOfMemory();
        // Until the slot holds the iterator nothing else refers to it, so it has to be deleted
        // here if storing it fails.
        if (!KwLibrarySetIteratorPointer(x_iterator, characters)) {
            delete characters;
            return false;
        }
    }
    KwStringRef character;
    // The iterator must be advanced before its chunk is read, and the substring is copied only if
    // there was a next character.
    if (!characters->next() || !KwStringCopySubstring(container, characters->chunkStart(),
                                                      characters->chunkLength(), character)) {
        // Reached both at the end of the text and when the copy fails. The slot is cleared as well
        // as the iterator deleted, since a later call with the same slot would otherwise use freed
        // memory.
        delete characters;
        KwLibrarySetIteratorPointer(x_iterator, nullptr);
        return false;
    }
    // The copied substring is passed to the caller as it is, with no further retain.
    r_iterand = character;
    return true;
}

void KwCharEvalIsAmongTheCharsOf(KwStringRef needle, KwStringRef target, bool& r_value) {
    // Counted in characters, so an accented letter stored as two code units still passes, while
    // empty text and longer text throw.
    if (KwCharUnits::Count(needle) != 1) {
        KwLibraryThrow("needle must be a single char");
        return;
    }
    // This iterator serves one test and never leaves the function, so it is deleted below whatever
    // the answer.
    KwTextChunkIterator* characters = CharactersOf(target);
    if (characters == nullptr) {
        KwErrorThrowOutOfMemory();
        return;
    }
    r_value = characters->isAmong(needle);
    delete characters;
}

// The first argument is tested for the second, code unit by code unit.
void KwCharEvalContains(KwStringRef first, KwStringRef second, bool& r_value) {
    r_value = KwStringContains(first, second, kKwStringOptionExact);
}
void KwCharEvalBeginsWith(KwStringRef first, KwStringRef second, bool& r_value) {
    r_value = KwStringBeginsWith(first, second, kKwStringOptionExact, nullptr);
}
void KwCharEvalEndsWith(KwStringRef first, KwStringRef second, bool& r_value) {
    r_value = KwStringEndsWith(first, second, kKwStringOptionExact, nullptr);
}

// The newline is a shared constant, so the caller receives a retained reference.
void KwCharEvalNewlineCharacter(KwStringRef& r_value) { r_value = KwValueRetain(kKwStringNewLine); }

// One code unit, or a surrogate pair.
void KwStringEvalCodeOfChar(KwStringRef character, uint32_t& r_code) {
    uindex_t length = KwStringGetLength(character);
    // A single unit is returned as its own value, even if it is half of a surrogate pair.
    if (length == 1)
        r_code = KwStringGetCharAtIndex(character, 0);
    else if (length == 2 && KwStringIsValidSurrogatePair(character, 0))
        r_code = KwStringGetCodepointAtIndex(character, 0);
    else
        KwLibraryThrow("not a single code character");
}

void KwStringEvalCharWithCode(uint32_t code, KwStringRef& r_character) {
    // 0x10FFFF is the highest Unicode code point, and nothing above it can be written as a
    // surrogate pair.
    if (code > 0x10FFFF) {
        KwLibraryThrow("code out of range");
        return;
    }
    unichar_t units[2];
    // Codes below 0x10000 fit in one unit, which is filled in afterwards; for higher ones the call
    // writes both units. So 0x41 takes one unit, and 0x1F600 takes D83D and DE00.
    uindex_t count = code < 0x10000 ? 1 : KwStringCodepointToSurrogates(code, units);
    if (count == 1)
        units[0] = unichar_t(code); // surrogate values too
    KwStringCreateWithChars(units, count, r_character);
}
}
