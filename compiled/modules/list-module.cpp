// The list module: ordered lists of values, their elements, ranges, searches and splices.
#include "unit-chunks.h"

namespace {

using Chunks = KwUnitChunks<KwElementUnits>;

// Signatures used by several handlers are written once here. They have to agree with the C++
// functions in parameter order, direction and type, since the tables below are plain text that the
// compiler can't check against them.
constexpr const char* kTest = "(in Target List, in Needle List, out Result CBool)";
constexpr const char* kSplice = "(in Source List, in Index Int32, inout Target List)";
constexpr const char* kInsert = "(in Value optional any, in Index Int32, inout Target List)";
constexpr const char* kIndexFrom =
    "(in IsLast CBool, in Needle any, in After Int32, in Haystack List, out Index UInt32)";
constexpr const char* kOffsetFrom =
    "(in IsLast CBool, in Needle List, in After Int32, in Haystack List, out Index UInt32)";

// Each entry pairs the name of an exported function with its signature. An out or inout parameter
// is a reference in the function, and a returns clause is its C++ return value, so a changed
// function needs its entry changed too.
constexpr KwScriptImageHandler kHandlers[] = {
    {"KwListEvalHeadOf", "(in Target List, out Value optional any)"},
    {"KwListEvalTailOf", "(in Target List, out Value optional any)"},
    {"KwListExecPushSingleElementOnto",
     "(in Value optional any, in IsFront CBool, inout Target List)"},
    {"KwListExecPopElement", "(in IsFront CBool, inout Source List) returns optional any"},
    {"KwListEvalNumberOfElementsIn", "(in Target List, out Count UInt32)"},
    {"KwListEvalIsAmongTheElementsOf",
     "(in Needle optional any, in Target List, out Result CBool)"},
    {"KwListEvalContainsElements", kTest},
    {"KwListEvalBeginsWith", kTest},
    {"KwListEvalEndsWith", kTest},
    {"KwListEvalIsEqualTo", kTest},
    {"KwListEvalIsNotEqualTo", kTest},
    {"KwListFetchElementOf", "(in Index Int32, in Target List, out Value any)"},
    {"KwListFetchIndexOf", "(in Target List, in Index Int32, out Value optional any)"},
    {"KwListFetchElementRangeOf",
     "(in Start Int32, in Finish Int32, in Target List, out Value List)"},
    {"KwListFetchFirstElementOf", "(in Target List, out Value any)"},
    {"KwListFetchLastElementOf", "(in Target List, out Value any)"},
    {"KwListStoreElementOf", "(in Value any, in Index Int32, inout Target List)"},
    {"KwListStoreIndexOf", "(in Value optional any, inout Target List, in Index Int32)"},
    {"KwListStoreElementRangeOf",
     "(in Value optional any, in Start Int32, in Finish Int32, inout Target List)"},
    {"KwListStoreFirstElementOf", "(in Value any, inout Target List)"},
    {"KwListStoreLastElementOf", "(in Value any, inout Target List)"},
    {"KwListStoreBeforeElementOf", kInsert},
    {"KwListStoreAfterElementOf", kInsert},
    {"KwListSpliceIntoElementRangeOf",
     "(in Source List, in Start Int32, in Finish Int32, inout Target List)"},
    {"KwListSpliceIntoElementOf", kSplice},
    {"KwListSpliceBeforeElementOf", kSplice},
    {"KwListSpliceAfterElementOf", kSplice},
    {"KwListSpliceBefore", "(in Source List, inout Target List)"},
    {"KwListSpliceAfter", "(in Source List, inout Target List)"},
    {"KwListExecDeleteElementOf", "(in Index Int32, inout Target List)"},
    {"KwListExecDeleteElementRangeOf", "(in Start Int32, in Finish Int32, inout Target List)"},
    {"KwListExecDeleteFirstElementOf", "(inout Target List)"},
    {"KwListExecDeleteLastElementOf", "(inout Target List)"},
    {"KwListEvalEmpty", "(out Value List)"},
    {"KwListRepeatForEachElement",
     "(inout Iterator optional Pointer, out Iterand optional any, in Container List) returns "
     "CBool"},
    {"KwListEvalIndexOfElement",
     "(in IsLast CBool, in Needle any, in Haystack List, out Index UInt32)"},
    {"KwListEvalIndexOfElementAfter", kIndexFrom},
    {"KwListEvalIndexOfElementBefore", kIndexFrom},
    {"KwListEvalOffsetOfList",
     "(in IsLast CBool, in Needle List, in Haystack List, out Index UInt32)"},
    {"KwListEvalOffsetOfListAfter", kOffsetFrom},
    {"KwListEvalOffsetOfListBefore", kOffsetFrom},
    {"KwListEvalConcatenate", "(in Left List, in Right List, out Result List)"},
};

// Each entry ties a syntax rule to handlers named in the table above. Where a phrase can be both
// read and assigned, the string holds two names separated by a space, the fetch handler first and
// the store handler second.
constexpr KwScriptImageSyntax kSyntax[] = {
    {"HeadOfList", "KwListEvalHeadOf"},
    {"TailOfList", "KwListEvalTailOf"},
    {"PushOntoList", "KwListExecPushSingleElementOnto"},
    {"PopList", "KwListExecPopElement"},
    {"CountElementsOfList", "KwListEvalNumberOfElementsIn"},
    {"ElementIsInList", "KwListEvalIsAmongTheElementsOf"},
    {"ListContainsElements", "KwListEvalContainsElements"},
    {"ListBeginsWithList", "KwListEvalBeginsWith"},
    {"ListEndsWithList", "KwListEvalEndsWith"},
    {"ListIsList", "KwListEvalIsEqualTo"},
    {"ListIsNotList", "KwListEvalIsNotEqualTo"},
    {"SingletonElementOfList", "KwListFetchElementOf KwListStoreElementOf"},
    {"IndexedElementOfList", "KwListFetchIndexOf KwListStoreIndexOf"},
    {"RangeElementsOfList", "KwListFetchElementRangeOf KwListStoreElementRangeOf"},
    {"FirstElementOf", "KwListFetchFirstElementOf KwListStoreFirstElementOf"},
    {"LastElementOf", "KwListFetchLastElementOf KwListStoreLastElementOf"},
    {"DeleteSingletonElementOf", "KwListExecDeleteElementOf"},
    {"DeleteRangeElementOf", "KwListExecDeleteElementRangeOf"},
    {"DeleteFirstElementOf", "KwListExecDeleteFirstElementOf"},
    {"DeleteLastElementOf", "KwListExecDeleteLastElementOf"},
    {"SpliceIntoRangeOfList", "KwListSpliceIntoElementRangeOf"},
    {"SpliceIntoElementOfList", "KwListSpliceIntoElementOf"},
    {"SpliceBeforeElementOfList", "KwListSpliceBeforeElementOf"},
    {"SpliceAfterElementOfList", "KwListSpliceAfterElementOf"},
    {"EmptyList", "KwListEvalEmpty"},
    {"RepeatForEachElementInList", "KwListRepeatForEachElement"},
    {"ListIndex", "KwListEvalIndexOfElement"},
    {"ListIndexAfter", "KwListEvalIndexOfElementAfter"},
    {"ListIndexBefore", "KwListEvalIndexOfElementBefore"},
    {"ListOffset", "KwListEvalOffsetOfList"},
    {"ListOffsetAfter", "KwListEvalOffsetOfListAfter"},
    {"ListOffsetBefore", "KwListEvalOffsetOfListBefore"},
    {"ConcatenateLists", "KwListEvalConcatenate"},
};

// An absent value is kept as the null value.
KwValueRef ElementValue(KwValueRef value) { return value != nullptr ? value : kKwNull; }

// A list of the one element, or null with the error pending.
KwProperListRef Single(KwValueRef value) {
    // List creation takes the address of an array of elements, so the value is put in a local that
    // serves as an array of one. The caller owns the new list and has to release it.
    KwValueRef element = ElementValue(value);
    KwProperListRef list;
    return KwProperListCreate(&element, 1, list) ? list : nullptr;
}

// The element at the index (another reference), by the single-index rule.
void FetchElement(int32_t index, KwProperListRef target, KwValueRef& r_value) {
    // An index that doesn't resolve leaves r_value untouched. Otherwise start is the 0-based
    // position, so index 1 reads position 0, and the retain gives the caller a reference that
    // outlives the list.
    uindex_t start, count;
    if (KwLibraryResolveIndex(KwProperListGetLength(target), index, start, count))
        r_value = KwValueRetain(KwProperListFetchElementAtIndex(target, start));
}

// The one element replaces the range.
void StoreElement(KwValueRef value, int32_t first, int32_t last, KwProperListRef& x_target) {
    // Wrapping the value lets the range store do the work, whatever the length of the range:
    // storing x over 2 to 4 of a five-element list leaves three elements, the first, x and the
    // fifth. The temporary list is released whether or not the store worked.
    if (KwProperListRef single = Single(value)) {
        Chunks::Store(single, first, last, x_target);
        KwValueRelease(single);
    }
}

// The elements go in at the position, the target replaced only when that worked.
void Insert(KwProperListRef elements, uindex_t at, KwProperListRef& x_target) {
    // A range of length 0 removes nothing, so the replacement is a pure insertion at that
    // position. The result is built as a separate list, and x_target keeps its old list if that
    // fails.
    KwProperListRef edited;
    if (KwElementUnits::Replace(x_target, {at, 0}, elements, edited))
        KwLibraryAssign(x_target, edited);
}

// Before the index-th element (1 up to length + 1), or after it (0 up to the length).
void InsertBefore(KwProperListRef elements, int32_t index, KwProperListRef& x_target) {
    // The part before the index begins at 0, so its length is also the insertion position and
    // start goes unused. In a list of 4, index 3 gives position 2, and index 5, where no element
    // lies, gives position 4, which appends. Passing false withholds the reading of index 0 as the
    // whole list that searches allow.
    uindex_t start, at;
    if (KwLibraryResolveSearchBefore(KwProperListGetLength(x_target), index, false, start, at))
        Insert(elements, at, x_target);
}
void InsertAfter(KwProperListRef elements, int32_t index, KwProperListRef& x_target) {
    // The part after the index begins where the new elements belong, so its start is the insertion
    // position and its count goes unused. In a list of 4, index 0 gives position 0, index 2 gives
    // position 2 and index 4 gives position 4, the end.
    uindex_t at, count;
    if (KwLibraryResolveSearchAfter(KwProperListGetLength(x_target), index, at, count))
        Insert(elements, at, x_target);
}

// Shared by the two single-element inserts. The function passed in decides on which side of the
// index the element lands, and the temporary list is released after it returns, even if the index
// was out of range.
void InsertElement(KwValueRef value, int32_t index, KwProperListRef& x_target,
                   void (*insert)(KwProperListRef, int32_t, KwProperListRef&)) {
    if (KwProperListRef single = Single(value)) {
        insert(single, index, x_target);
        KwValueRelease(single);
    }
}

// Searches: the part of the haystack searched, and where its match lies, as a 1-based index
// in the whole list (0 when none).
enum class From { Whole, After, Before };

// In a list of 5, searching after 2 covers offset 2 and length 3, and searching before 4 covers
// offset 0 and length 3. Before index 0 the whole list is searched, which is why true is passed
// there. A false result means the index didn't resolve, and r_part must not be used.
bool SearchedPart(From from, int32_t index, KwProperListRef haystack, KwRange& r_part) {
    uindex_t length = KwProperListGetLength(haystack);
    switch (from) {
    case From::Whole:
        r_part = {0, length};
        return true;
    case From::After:
        return KwLibraryResolveSearchAfter(length, index, r_part.offset, r_part.length);
    case From::Before:
        return KwLibraryResolveSearchBefore(length, index, true, r_part.offset, r_part.length);
    }
    // The switch handles each value of the enumeration, so this is reached only by a value outside
    // it.
    return false;
}

// Before a position the nearest match, the last of the part, is wanted unless is_last.
template <typename Find>
void Search(From from, bool is_last, int32_t index, KwProperListRef haystack, uint32_t& r_index,
            Find find) {
    KwRange part;
    // An empty haystack answers 0 before the index is looked at, so a search in it can't fail with
    // an index out of range, whatever index is given.
    if (KwProperListIsEmpty(haystack)) {
        r_index = 0;
        return;
    }
    // On a bad index r_index is left as it was, which differs from the 0 written for a search
    // without a match.
    if (!SearchedPart(from, index, haystack, part))
        return;
    uindex_t found;
    // The find callback reports a position relative to the part, so the part's offset is added,
    // then 1 for the 1-based result. Searching after 2 with a match at 1 inside the part gives 2 +
    // 1 + 1 = 4. The value of found is read only when the callback returned true.
    r_index = find(from == From::Before ? !is_last : is_last, part, found)
                  ? part.offset + found + 1
                  : 0;
}

void SearchElement(From from, bool is_last, KwValueRef needle, int32_t index,
                   KwProperListRef haystack, uint32_t& r_index) {
    // The needle goes through the same null mapping as stored elements, so an absent needle finds
    // elements that were stored from absent values. The captures by reference are sound because
    // Search calls the function before it returns.
    Search(from, is_last, index, haystack, r_index, [&](bool last, KwRange part, uindex_t& r_found) {
        return last ? KwProperListLastIndexOfElementInRange(haystack, ElementValue(needle),
                                                             part.offset, part.length, r_found)
                    : KwProperListFirstIndexOfElementInRange(haystack, ElementValue(needle),
                                                              part.offset, part.length, r_found);
    });
}

void SearchList(From from, bool is_last, KwProperListRef needle, int32_t index,
                KwProperListRef haystack, uint32_t& r_index) {
    // The same frame as for single elements, but the needle is itself a list and is passed as it
    // stands, so it is matched as a list rather than as one element.
    Search(from, is_last, index, haystack, r_index, [&](bool last, KwRange part, uindex_t& r_found) {
        return last ? KwProperListLastOffsetOfListInRange(haystack, needle, part.offset,
                                                           part.length, r_found)
                    : KwProperListFirstOffsetOfListInRange(haystack, needle, part.offset,
                                                            part.length, r_found);
    });
}

} // namespace

extern "C" {

// The order of the parts is fixed by the image type: handlers come third and syntax last, and the
// empty fourth part is where the math module places its forwarders. The functions that follow have
// C linkage, so their symbols are the plain names used in the tables.
const KwScriptModuleImage kKwListModuleImage = {"com.orvane.list", {}, kHandlers, {}, kSyntax};

// Head and tail are fetched as index 1 and index -1, so they fall under the same index rule as any
// other element fetch instead of having an empty-list check of their own.
void KwListEvalHeadOf(KwProperListRef target, KwValueRef& r_value) {
    FetchElement(1, target, r_value);
}
void KwListEvalTailOf(KwProperListRef target, KwValueRef& r_value) {
    FetchElement(-1, target, r_value);
}

void KwListExecPushSingleElementOnto(KwValueRef value, bool is_front, KwProperListRef& x_target) {
    if (KwProperListRef single = Single(value)) {
        // The position is taken straight from the length and needs no index resolution, so pushing
        // works on an empty list, where front and back are both position 0.
        Insert(single, is_front ? 0 : KwProperListGetLength(x_target), x_target);
        KwValueRelease(single);
    }
}

KwValueRef KwListExecPopElement(bool is_front, KwProperListRef& x_source) {
    // This has to come first: the code below reads the head or tail and computes length - 1,
    // neither of which makes sense for an empty list. The source is left unchanged.
    if (KwProperListIsEmpty(x_source)) {
        KwLibraryThrow("pop from empty list");
        return nullptr;
    }
    // The element is retained before the source is replaced, because giving up the old list may
    // drop the last reference to it.
    KwValueRef element = KwValueRetain(is_front ? KwProperListFetchHead(x_source)
                                                : KwProperListFetchTail(x_source));
    KwProperListRef rest;
    uindex_t length = KwProperListGetLength(x_source);
    // The sublist is given by start and count. Popping the front of a, b, c copies from 1 for 2
    // elements, leaving b, c; popping the back copies from 0 for 2, leaving a, b. A list of one
    // leaves a count of 0.
    if (!KwProperListCopySublist(x_source, is_front ? 1 : 0, length - 1, rest)) {
        // The pop is abandoned as a whole: the reference taken above is given back and the source
        // still holds its old list.
        KwValueRelease(element);
        return nullptr;
    }
    KwLibraryAssign(x_source, rest);
    // The reference retained above passes to the caller.
    return element;
}

void KwListEvalNumberOfElementsIn(KwProperListRef target, uint32_t& r_count) {
    r_count = KwProperListGetLength(target);
}

void KwListEvalIsAmongTheElementsOf(KwValueRef needle, KwProperListRef target, bool& r_result) {
    // The search has to be given somewhere to put the position, but only its true or false answer
    // is used here.
    uindex_t found;
    r_result = KwProperListFirstIndexOfElement(target, ElementValue(needle), 0, found);
}
void KwListEvalContainsElements(KwProperListRef target, KwProperListRef needle, bool& r_result) {
    uindex_t found;
    r_result = KwProperListFirstOffsetOfList(target, needle, 0, found);
}
void KwListEvalBeginsWith(KwProperListRef target, KwProperListRef needle, bool& r_result) {
    r_result = KwProperListBeginsWithList(target, needle);
}
void KwListEvalEndsWith(KwProperListRef target, KwProperListRef needle, bool& r_result) {
    r_result = KwProperListEndsWithList(target, needle);
}
void KwListEvalIsEqualTo(KwProperListRef target, KwProperListRef needle, bool& r_result) {
    r_result = KwProperListIsEqualTo(target, needle);
}
void KwListEvalIsNotEqualTo(KwProperListRef target, KwProperListRef needle, bool& r_result) {
    r_result = !KwProperListIsEqualTo(target, needle);
}

void KwListFetchElementOf(int32_t index, KwProperListRef target, KwValueRef& r_value) {
    FetchElement(index, target, r_value);
}
// Does the same as the fetch above. Only the parameter order differs, and it has to follow the
// signature in the handler table.
void KwListFetchIndexOf(KwProperListRef target, int32_t index, KwValueRef& r_value) {
    FetchElement(index, target, r_value);
}
void KwListFetchElementRangeOf(int32_t start, int32_t finish, KwProperListRef target,
                               KwProperListRef& r_value) {
    Chunks::Fetch(start, finish, target, r_value);
}
void KwListFetchFirstElementOf(KwProperListRef target, KwValueRef& r_value) {
    FetchElement(1, target, r_value);
}
void KwListFetchLastElementOf(KwProperListRef target, KwValueRef& r_value) {
    FetchElement(-1, target, r_value);
}

void KwListStoreElementOf(KwValueRef value, int32_t index, KwProperListRef& x_target) {
    StoreElement(value, index, index, x_target);
}
void KwListStoreIndexOf(KwValueRef value, KwProperListRef& x_target, int32_t index) {
    StoreElement(value, index, index, x_target);
}
// The value goes in as one element even when it is a list. Storing the list 8, 9 over 2 to 3 of 1,
// 2, 3, 4 gives three elements, with the list nested in the middle; the splice forms below put in
// its elements instead.
void KwListStoreElementRangeOf(KwValueRef value, int32_t start, int32_t finish,
                               KwProperListRef& x_target) {
    StoreElement(value, start, finish, x_target);
}
void KwListStoreFirstElementOf(KwValueRef value, KwProperListRef& x_target) {
    StoreElement(value, 1, 1, x_target);
}
void KwListStoreLastElementOf(KwValueRef value, KwProperListRef& x_target) {
    StoreElement(value, -1, -1, x_target);
}
// Unlike the stores above, this removes nothing, so the target grows by one element. An absent
// value goes in as the null value.
void KwListStoreBeforeElementOf(KwValueRef value, int32_t index, KwProperListRef& x_target) {
    InsertElement(value, index, x_target, InsertBefore);
}
void KwListStoreAfterElementOf(KwValueRef value, int32_t index, KwProperListRef& x_target) {
    InsertElement(value, index, x_target, InsertAfter);
}

// The source is passed on without being wrapped, so its elements take the place of the range one
// by one: splicing 8, 9 over 2 to 3 of 1, 2, 3, 4 gives 1, 8, 9, 4.
void KwListSpliceIntoElementRangeOf(KwProperListRef source, int32_t start, int32_t finish,
                                    KwProperListRef& x_target) {
    Chunks::Store(source, start, finish, x_target);
}
void KwListSpliceIntoElementOf(KwProperListRef source, int32_t index, KwProperListRef& x_target) {
    Chunks::Store(source, index, index, x_target);
}
void KwListSpliceIntoFirstElementOf(KwProperListRef source, KwProperListRef& x_target) {
    Chunks::Store(source, 1, 1, x_target);
}
void KwListSpliceIntoLastElementOf(KwProperListRef source, KwProperListRef& x_target) {
    Chunks::Store(source, -1, -1, x_target);
}
void KwListSpliceBeforeElementOf(KwProperListRef source, int32_t index,
                                 KwProperListRef& x_target) {
    InsertBefore(source, index, x_target);
}
void KwListSpliceAfterElementOf(KwProperListRef source, int32_t index,
                                KwProperListRef& x_target) {
    InsertAfter(source, index, x_target);
}
// Index 1 puts the elements in front. It also holds for an empty target, since positions up to
// length + 1 are accepted.
void KwListSpliceBefore(KwProperListRef source, KwProperListRef& x_target) {
    InsertBefore(source, 1, x_target);
}
// Index -1 stands for the last element, so the insertion position is the target's length: for a
// list of 3, start 2 plus 1.
void KwListSpliceAfter(KwProperListRef source, KwProperListRef& x_target) {
    InsertAfter(source, -1, x_target);
}

// Deleting one element is deleting a range whose two ends are the same index.
void KwListExecDeleteElementOf(int32_t index, KwProperListRef& x_target) {
    Chunks::Delete(index, index, x_target);
}
void KwListExecDeleteElementRangeOf(int32_t start, int32_t finish, KwProperListRef& x_target) {
    Chunks::Delete(start, finish, x_target);
}
void KwListExecDeleteFirstElementOf(KwProperListRef& x_target) { Chunks::Delete(1, 1, x_target); }
void KwListExecDeleteLastElementOf(KwProperListRef& x_target) {
    Chunks::Delete(-1, -1, x_target);
}

// The empty list is a shared constant, so the caller is given a reference of its own to release.
void KwListEvalEmpty(KwProperListRef& r_value) { r_value = KwValueRetain(kKwEmptyProperList); }

bool KwListRepeatForEachElement(KwValueRef& x_iterator, KwValueRef& r_iterand,
                                KwProperListRef container) {
    // The iterator slot holds no real address but the next position, cast to a pointer. An unset
    // slot reads as null and so as position 0, which makes the first call start at the first
    // element.
    uintptr_t position = reinterpret_cast<uintptr_t>(KwLibraryIteratorPointer(x_iterator));
    // The position is stored one ahead, so it is never 0 and never turns into the null value. For
    // a, b the calls store 1 and give a, store 2 and give b, then find 2 >= 2 and return false.
    // False also results when the new position can't be stored, and in both cases r_iterand is
    // left alone.
    if (position >= KwProperListGetLength(container) ||
        !KwLibrarySetIteratorPointer(x_iterator, reinterpret_cast<void*>(position + 1)))
        return false;
    r_iterand = KwValueRetain(KwProperListFetchElementAtIndex(container, uindex_t(position)));
    return true;
}

void KwListEvalIndexOfElement(bool is_last, KwValueRef needle, KwProperListRef haystack,
                              uint32_t& r_index) {
    // The 0 only fills the index parameter, which a whole-list search doesn't read.
    SearchElement(From::Whole, is_last, needle, 0, haystack, r_index);
}
void KwListEvalIndexOfElementAfter(bool is_last, KwValueRef needle, int32_t after,
                                   KwProperListRef haystack, uint32_t& r_index) {
    SearchElement(From::After, is_last, needle, after, haystack, r_index);
}
void KwListEvalIndexOfElementBefore(bool is_last, KwValueRef needle, int32_t before,
                                    KwProperListRef haystack, uint32_t& r_index) {
    // Without is_last this gives the match closest to the index, found by searching the part from
    // its end; with is_last it gives the one furthest from it.
    SearchElement(From::Before, is_last, needle, before, haystack, r_index);
}

void KwListEvalOffsetOfList(bool is_last, KwProperListRef needle, KwProperListRef haystack,
                            uint32_t& r_index) {
    SearchList(From::Whole, is_last, needle, 0, haystack, r_index);
}
void KwListEvalOffsetOfListAfter(bool is_last, KwProperListRef needle, int32_t after,
                                 KwProperListRef haystack, uint32_t& r_index) {
    SearchList(From::After, is_last, needle, after, haystack, r_index);
}
void KwListEvalOffsetOfListBefore(bool is_last, KwProperListRef needle, int32_t before,
                                  KwProperListRef haystack, uint32_t& r_index) {
    SearchList(From::Before, is_last, needle, before, haystack, r_index);
}

// Joining is inserting right at the end of left: the replaced range starts at left's length and is
// empty. Neither operand is changed, and r_result is written only on success.
void KwListEvalConcatenate(KwProperListRef left, KwProperListRef right, KwProperListRef& r_result) {
    KwProperListRef joined;
    if (KwElementUnits::Replace(left, {KwProperListGetLength(left), 0}, right, joined))
        r_result = joined;
}
}
