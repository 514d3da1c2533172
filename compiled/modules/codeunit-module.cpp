// The code unit module: strings as sequences of UTF-16 code units.
#include "unit-chunks.h"

namespace {

using Chunks = KwUnitChunks<KwCodeunitUnits>;

constexpr const char* kStore = "(in Value String, in Index Int32, inout Target String)";
constexpr const char* kTest = "(in Needle String, in Target String, out Result CBool)";

constexpr KwScriptImageHandler kHandlers[] = {
    {"KwCodeunitEvalNumberOfCodeunitsIn", "(in Target String, out Count UInt32)"},
    {"KwCodeunitFetchCodeunitOf", "(in Index Int32, in Target String, out Value String)"},
    {"KwCodeunitFetchCodeunitRangeOf",
     "(in Start Int32, in Finish Int32, in Target String, out Value String)"},
    {"KwCodeunitFetchFirstCodeunitOf", "(in Target String, out Value String)"},
    {"KwCodeunitFetchLastCodeunitOf", "(in Target String, out Value String)"},
    {"KwCodeunitStoreCodeunitOf", kStore},
    {"KwCodeunitStoreCodeunitRangeOf",
     "(in Value String, in Start Int32, in Finish Int32, inout Target String)"},
    {"KwCodeunitStoreFirstCodeunitOf", "(in Value String, inout Target String)"},
    {"KwCodeunitStoreLastCodeunitOf", "(in Value String, inout Target String)"},
    {"KwCodeunitExecDeleteCodeunitOf", "(in Index Int32, inout Target String)"},
    {"KwCodeunitExecDeleteCodeunitRangeOf",
     "(in Start Int32, in Finish Int32, inout Target String)"},
    {"KwCodeunitExecDeleteFirstCodeunitOf", "(inout Target String)"},
    {"KwCodeunitExecDeleteLastCodeunitOf", "(inout Target String)"},
    {"KwCodeunitEvalOffsetOfCodeunits",
     "(in IsLast CBool, in Needle String, in Target String, out Offset UInt32)"},
    {"KwCodeunitEvalOffsetOfCodeunitsAfter",
     "(in IsLast CBool, in Needle String, in Index Int32, in Target String, out Offset UInt32)"},
    {"KwCodeunitEvalOffsetOfCodeunitsBefore",
     "(in IsLast CBool, in Needle String, in Index Int32, in Target String, out Offset UInt32)"},
    {"KwCodeunitRepeatForEachCodeunit",
     "(inout Iterator optional Pointer, out Iterand String, in Container String) returns CBool"},
    {"KwCodeunitEvalIsAmongTheCodeunitsOf", kTest},
    {"KwCodeunitEvalContains", kTest},
    {"KwCodeunitEvalBeginsWith", kTest},
    {"KwCodeunitEvalEndsWith", kTest},
    // Declared for compilers; the program has no such functions.
    {"KwCodeunitStoreBeforeCodeunitOf", kStore},
    {"KwCodeunitStoreAfterCodeunitOf", kStore},
};

constexpr KwScriptImageSyntax kSyntax[] = {
    {"CountCodeunitsOf", "KwCodeunitEvalNumberOfCodeunitsIn"},
    {"SingletonCodeunitOf", "KwCodeunitFetchCodeunitOf KwCodeunitStoreCodeunitOf"},
    {"RangeCodeunitOf", "KwCodeunitFetchCodeunitRangeOf KwCodeunitStoreCodeunitRangeOf"},
    {"FirstCodeunitOf", "KwCodeunitFetchFirstCodeunitOf KwCodeunitStoreFirstCodeunitOf"},
    {"LastCodeunitOf", "KwCodeunitFetchLastCodeunitOf KwCodeunitStoreLastCodeunitOf"},
    {"DeleteSingletonCodeunitOf", "KwCodeunitExecDeleteCodeunitOf"},
    {"DeleteRangeCodeunitOf", "KwCodeunitExecDeleteCodeunitRangeOf"},
    {"DeleteFirstCodeunitOf", "KwCodeunitExecDeleteFirstCodeunitOf"},
    {"DeleteLastCodeunitOf", "KwCodeunitExecDeleteLastCodeunitOf"},
    {"CodeunitIsInString", "KwCodeunitEvalIsAmongTheCodeunitsOf"},
    {"CodeunitOffset", "KwCodeunitEvalOffsetOfCodeunits"},
    {"CodeunitOffsetAfter", "KwCodeunitEvalOffsetOfCodeunitsAfter"},
    {"CodeunitOffsetBefore", "KwCodeunitEvalOffsetOfCodeunitsBefore"},
    {"RepeatForEachCodeunit", "KwCodeunitRepeatForEachCodeunit"},
};

} // namespace

extern "C" {

const KwScriptModuleImage kKwCodeunitModuleImage = {"com.orvane.codeunit", {}, kHandlers, {},
                                                    kSyntax};

void KwCodeunitEvalNumberOfCodeunitsIn(KwStringRef target, uint32_t& r_count) {
    r_count = KwStringGetLength(target);
}

void KwCodeunitFetchCodeunitOf(int32_t index, KwStringRef target, KwStringRef& r_value) {
    Chunks::Fetch(index, index, target, r_value);
}
void KwCodeunitFetchCodeunitRangeOf(int32_t start, int32_t finish, KwStringRef target,
                                    KwStringRef& r_value) {
    Chunks::Fetch(start, finish, target, r_value);
}
void KwCodeunitFetchFirstCodeunitOf(KwStringRef target, KwStringRef& r_value) {
    Chunks::Fetch(1, 1, target, r_value);
}
void KwCodeunitFetchLastCodeunitOf(KwStringRef target, KwStringRef& r_value) {
    Chunks::Fetch(-1, -1, target, r_value);
}

void KwCodeunitStoreCodeunitOf(KwStringRef value, int32_t index, KwStringRef& x_target) {
    Chunks::Store(value, index, index, x_target);
}
void KwCodeunitStoreCodeunitRangeOf(KwStringRef value, int32_t start, int32_t finish,
                                    KwStringRef& x_target) {
    Chunks::Store(value, start, finish, x_target);
}
void KwCodeunitStoreFirstCodeunitOf(KwStringRef value, KwStringRef& x_target) {
    Chunks::Store(value, 1, 1, x_target);
}
void KwCodeunitStoreLastCodeunitOf(KwStringRef value, KwStringRef& x_target) {
    Chunks::Store(value, -1, -1, x_target);
}

void KwCodeunitExecDeleteCodeunitOf(int32_t index, KwStringRef& x_target) {
    Chunks::Delete(index, index, x_target);
}
void KwCodeunitExecDeleteCodeunitRangeOf(int32_t start, int32_t finish, KwStringRef& x_target) {
    Chunks::Delete(start, finish, x_target);
}
void KwCodeunitExecDeleteFirstCodeunitOf(KwStringRef& x_target) { Chunks::Delete(1, 1, x_target); }
void KwCodeunitExecDeleteLastCodeunitOf(KwStringRef& x_target) {
    Chunks::Delete(-1, -1, x_target);
}

// Offsets count from the start of the part searched.
void KwCodeunitEvalOffsetOfCodeunitsInRange(bool is_last, KwStringRef needle, KwStringRef target,
                                            KwRange searched, uint32_t& r_offset) {
    uindex_t found;
    r_offset = KwTextSearchFind(is_last, needle, target, searched, found) ? found - searched.offset + 1
                                                                          : 0;
}
void KwCodeunitEvalOffsetOfCodeunits(bool is_last, KwStringRef needle, KwStringRef target,
                                     uint32_t& r_offset) {
    KwCodeunitEvalOffsetOfCodeunitsInRange(is_last, needle, target, {0, KwStringGetLength(target)},
                                           r_offset);
}
void KwCodeunitEvalOffsetOfCodeunitsAfter(bool is_last, KwStringRef needle, int32_t index,
                                          KwStringRef target, uint32_t& r_offset) {
    KwRange searched;
    if (KwLibraryResolveSearchAfter(KwStringGetLength(target), index, searched.offset,
                                    searched.length))
        KwCodeunitEvalOffsetOfCodeunitsInRange(is_last, needle, target, searched, r_offset);
}
// Nearest to the index (the last in the part searched) unless is_last.
void KwCodeunitEvalOffsetOfCodeunitsBefore(bool is_last, KwStringRef needle, int32_t index,
                                           KwStringRef target, uint32_t& r_offset) {
    KwRange searched;
    if (KwLibraryResolveSearchBefore(KwStringGetLength(target), index, false, searched.offset,
                                     searched.length))
        KwCodeunitEvalOffsetOfCodeunitsInRange(!is_last, needle, target, searched, r_offset);
}

bool KwCodeunitRepeatForEachCodeunit(KwValueRef& x_iterator, KwStringRef& r_iterand,
                                     KwStringRef container) {
    return Chunks::Repeat(x_iterator, r_iterand, container);
}

void KwCodeunitEvalIsAmongTheCodeunitsOf(KwStringRef needle, KwStringRef target, bool& r_value) {
    if (KwStringGetLength(needle) != 1) {
        KwLibraryThrow("needle must be a single char");
        return;
    }
    uindex_t found;
    r_value = KwStringFirstIndexOfCharInRange(target, KwStringGetCharAtIndex(needle, 0), 0,
                                              UINT32_MAX, kKwStringOptionExact, found);
}

// The first argument is tested for the second, whatever the parameters' names say.
void KwCodeunitEvalContains(KwStringRef first, KwStringRef second, bool& r_value) {
    r_value = KwStringContains(first, second, kKwStringOptionExact);
}
void KwCodeunitEvalBeginsWith(KwStringRef first, KwStringRef second, bool& r_value) {
    r_value = KwStringBeginsWith(first, second, kKwStringOptionExact, nullptr);
}
void KwCodeunitEvalEndsWith(KwStringRef first, KwStringRef second, bool& r_value) {
    r_value = KwStringEndsWith(first, second, kKwStringOptionExact, nullptr);
}
}
