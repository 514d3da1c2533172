// The byte module: data as sequences of bytes, byte codes and random bytes.
#include "unit-chunks.h"

namespace {

using Chunks = KwUnitChunks<KwByteUnits>;

// Treats data as a sequence of bytes addressed by signed indexes, and adds searching, iteration
// and conversion between bytes and codes. Fetch, store and delete each reduce to one Chunks call
// with a start and a finish index. The offset handlers first settle which part of the data to
// search and then share KwByteEvalOffsetOfBytesInRange, which reports positions in the whole data.
// Handlers that demand a single byte check the length before they do anything else.
constexpr const char* kTest = "(in Needle Data, in Target Data, out Result CBool)";
constexpr const char* kOffsetFrom =
    "(in IsLast CBool, in Needle Data, in Index Int32, in Target Data, out Offset UInt32)";

// The signature text repeats the C++ parameter list in the same order: an out or inout parameter
// is a reference, and "returns CBool" is a bool return value. A change to a function below has to
// be made here as well.
constexpr KwScriptImageHandler kHandlers[] = {
    {"KwByteEvalNumberOfBytesIn", "(in Target Data, out Count UInt32)"},
    {"KwByteFetchByteOf", "(in Index Int32, in Target Data, out Value Data)"},
    {"KwByteFetchByteRangeOf", "(in Start Int32, in Finish Int32, in Target Data, out Value Data)"},
    {"KwByteFetchFirstByteOf", "(in Target Data, out Value Data)"},
    {"KwByteFetchLastByteOf", "(in Target Data, out Value Data)"},
    {"KwByteStoreByteOf", "(in Value Data, in Index Int32, inout Target Data)"},
    {"KwByteStoreByteRangeOf",
     "(in Value Data, in Start Int32, in Finish Int32, inout Target Data)"},
    {"KwByteStoreFirstByteOf", "(in Value Data, inout Target Data)"},
    {"KwByteStoreLastByteOf", "(in Value Data, inout Target Data)"},
    {"KwByteExecDeleteByteOf", "(in Index Int32, inout Target Data)"},
    {"KwByteExecDeleteByteRangeOf", "(in Start Int32, in Finish Int32, inout Target Data)"},
    {"KwByteExecDeleteFirstByteOf", "(inout Target Data)"},
    {"KwByteExecDeleteLastByteOf", "(inout Target Data)"},
    {"KwByteEvalOffsetOfBytes",
     "(in IsLast CBool, in Needle Data, in Target Data, out Offset UInt32)"},
    {"KwByteEvalOffsetOfBytesAfter", kOffsetFrom},
    {"KwByteEvalOffsetOfBytesBefore", kOffsetFrom},
    {"KwByteRepeatForEachByte",
     "(inout Iterator optional Pointer, out Iterand Data, in Container Data) returns CBool"},
    {"KwByteEvalIsAmongTheBytesOf",
     "(in Needle Data, in Target Data, in IsNot CBool, out Value CBool)"},
    {"KwByteEvalContainsBytes", kTest},
    {"KwByteEvalBeginsWithBytes", kTest},
    {"KwByteEvalEndsWithBytes", kTest},
    {"KwByteEvalByteWithCode", "(in Count UInt32, out Value Data)"},
    {"KwByteEvalCodeOfByte", "(in Target Data, out Count UInt32)"},
    {"KwDataExecRandomBytes", "(in Count UInt32, out Value Data)"},
    // Declared for compilers; the program has no such function.
    {"KwByteEvalIsInBytes", "(in Needle Data, in Target Data, in IsNot CBool, out Value CBool)"},
};

// The ByteOffset and ByteIndex entries are bound to the same handlers, so a change to one of those
// handlers alters both forms.
constexpr KwScriptImageSyntax kSyntax[] = {
    {"CountBytesOf", "KwByteEvalNumberOfBytesIn"},
    {"SingletonByteOf", "KwByteFetchByteOf KwByteStoreByteOf"},
    {"RangeByteOf", "KwByteFetchByteRangeOf KwByteStoreByteRangeOf"},
    {"FirstByteOf", "KwByteFetchFirstByteOf KwByteStoreFirstByteOf"},
    {"LastByteOf", "KwByteFetchLastByteOf KwByteStoreLastByteOf"},
    {"DeleteSingletonByteOf", "KwByteExecDeleteByteOf"},
    {"DeleteRangeByteOf", "KwByteExecDeleteByteRangeOf"},
    {"DeleteFirstByteOf", "KwByteExecDeleteFirstByteOf"},
    {"DeleteLastByteOf", "KwByteExecDeleteLastByteOf"},
    {"ByteOffset", "KwByteEvalOffsetOfBytes"},
    {"ByteOffsetAfter", "KwByteEvalOffsetOfBytesAfter"},
    {"ByteOffsetBefore", "KwByteEvalOffsetOfBytesBefore"},
    {"ByteIndex", "KwByteEvalOffsetOfBytes"},
    {"ByteIndexAfter", "KwByteEvalOffsetOfBytesAfter"},
    {"ByteIndexBefore", "KwByteEvalOffsetOfBytesBefore"},
    {"ByteIsInData", "KwByteEvalIsInBytes"},
    {"ContainsBytes", "KwByteEvalContainsBytes"},
    {"BeginsWithBytes", "KwByteEvalBeginsWithBytes"},
    {"EndsWithBytes", "KwByteEvalEndsWithBytes"},
    {"RepeatForEachByte", "KwByteRepeatForEachByte"},
    {"RandomBytes", "KwDataExecRandomBytes"},
    {"ByteWithCode", "KwByteEvalByteWithCode"},
    {"CodeOfByte", "KwByteEvalCodeOfByte"},
};

} // namespace

extern "C" {

const KwScriptModuleImage kKwByteModuleImage = {"com.orvane.byte", {}, kHandlers, {}, kSyntax};

void KwByteEvalNumberOfBytesIn(KwDataRef target, uint32_t& r_count) {
    r_count = KwDataGetLength(target);
}

void KwByteFetchByteOf(int32_t index, KwDataRef target, KwDataRef& r_value) {
    // A single byte is a range whose two ends are the same index.
    Chunks::Fetch(index, index, target, r_value);
}
void KwByteFetchByteRangeOf(int32_t start, int32_t finish, KwDataRef target, KwDataRef& r_value) {
    Chunks::Fetch(start, finish, target, r_value);
}
void KwByteFetchFirstByteOf(KwDataRef target, KwDataRef& r_value) {
    Chunks::Fetch(1, 1, target, r_value);
}
void KwByteFetchLastByteOf(KwDataRef target, KwDataRef& r_value) {
    // Negative indexes count from the end, so -1 is the last byte whatever the length of the data.
    Chunks::Fetch(-1, -1, target, r_value);
}

void KwByteStoreByteOf(KwDataRef value, int32_t index, KwDataRef& x_target) {
    // The value comes first in Chunks::Store, before the two indexes, unlike in Fetch and Delete.
    Chunks::Store(value, index, index, x_target);
}
void KwByteStoreByteRangeOf(KwDataRef value, int32_t start, int32_t finish, KwDataRef& x_target) {
    Chunks::Store(value, start, finish, x_target);
}
void KwByteStoreFirstByteOf(KwDataRef value, KwDataRef& x_target) {
    Chunks::Store(value, 1, 1, x_target);
}
void KwByteStoreLastByteOf(KwDataRef value, KwDataRef& x_target) {
    Chunks::Store(value, -1, -1, x_target);
}

void KwByteExecDeleteByteOf(int32_t index, KwDataRef& x_target) {
    Chunks::Delete(index, index, x_target);
}
void KwByteExecDeleteByteRangeOf(int32_t start, int32_t finish, KwDataRef& x_target) {
    Chunks::Delete(start, finish, x_target);
}
void KwByteExecDeleteFirstByteOf(KwDataRef& x_target) { Chunks::Delete(1, 1, x_target); }
void KwByteExecDeleteLastByteOf(KwDataRef& x_target) { Chunks::Delete(-1, -1, x_target); }

// Offsets are 1-based positions in the whole data.
void KwByteEvalOffsetOfBytesInRange(bool is_last, KwDataRef needle, KwDataRef target,
                                    KwRange searched, uint32_t& r_offset) {
    uindex_t found;
    // An empty needle is never searched for and gives offset 0, the same answer as no match. In
    // that case found stays unset, so it may be read only when matched is true.
    bool matched = !KwDataIsEmpty(needle) &&
                   (is_last ? KwDataLastIndexOf(target, needle, searched.offset, searched.length,
                                                found)
                            : KwDataFirstIndexOf(target, needle, searched.offset, searched.length,
                                                 found));
    // The index found counts from the start of the searched part. With a part that starts at
    // offset 3 and a match at index 2 within it, the result is 3 + 2 + 1 = 6. Since positions
    // start at 1, 0 is free to mean not found.
    r_offset = matched ? searched.offset + found + 1 : 0;
}
void KwByteEvalOffsetOfBytes(bool is_last, KwDataRef needle, KwDataRef target,
                             uint32_t& r_offset) {
    // The whole data is the part from offset 0 over the full length, so the index found needs only
    // the step to a 1-based position.
    KwByteEvalOffsetOfBytesInRange(is_last, needle, target, {0, KwDataGetLength(target)},
                                   r_offset);
}
void KwByteEvalOffsetOfBytesAfter(bool is_last, KwDataRef needle, int32_t index, KwDataRef target,
                                  uint32_t& r_offset) {
    KwRange searched;
    // When the index cannot be resolved to a part of the data, no search is made and r_offset is
    // not written.
    if (KwLibraryResolveSearchAfter(KwDataGetLength(target), index, searched.offset,
                                    searched.length))
        KwByteEvalOffsetOfBytesInRange(is_last, needle, target, searched, r_offset);
}
// Index 0 searches the whole data; the occurrence nearest to the index unless is_last.
void KwByteEvalOffsetOfBytesBefore(bool is_last, KwDataRef needle, int32_t index,
                                   KwDataRef target, uint32_t& r_offset) {
    KwRange searched;
    // The flag is reversed when passed on: the occurrence nearest to the index is the last one in
    // the part before it, so a plain search looks for the last match and is_last looks for the
    // first.
    if (KwLibraryResolveSearchBefore(KwDataGetLength(target), index, true, searched.offset,
                                     searched.length))
        KwByteEvalOffsetOfBytesInRange(!is_last, needle, target, searched, r_offset);
}

bool KwByteRepeatForEachByte(KwValueRef& x_iterator, KwDataRef& r_iterand, KwDataRef container) {
    // The position lives in the caller's iterator slot, so the same slot has to be passed for
    // every step of one repeat.
    return Chunks::Repeat(x_iterator, r_iterand, container);
}

void KwByteEvalIsAmongTheBytesOf(KwDataRef needle, KwDataRef target, bool is_not,
                                 bool& r_value) {
    // KwDataContains would also accept a longer run of bytes, so the length is checked first to
    // keep this a test for one byte. Empty data is refused as well.
    if (KwDataGetLength(needle) != 1) {
        KwLibraryThrow("needle must be a single byte");
        return;
    }
    // For a needle of one byte, containment and membership are the same thing. A byte that is
    // present gives true, or false when is_not is set.
    r_value = KwDataContains(target, needle) != is_not;
}

// The first argument is tested for the second.
void KwByteEvalContainsBytes(KwDataRef first, KwDataRef second, bool& r_value) {
    r_value = KwDataContains(first, second);
}
void KwByteEvalBeginsWithBytes(KwDataRef first, KwDataRef second, bool& r_value) {
    r_value = KwDataBeginsWith(first, second);
}
void KwByteEvalEndsWithBytes(KwDataRef first, KwDataRef second, bool& r_value) {
    r_value = KwDataEndsWith(first, second);
}

void KwByteEvalByteWithCode(uint32_t code, KwDataRef& r_value) {
    // A byte holds 0 to 255. Without this check the cast below would wrap, and 256 would quietly
    // become 0.
    if (code > 255) {
        KwLibraryThrow("overflow in byte operation");
        return;
    }
    uint8_t byte = uint8_t(code);
    // Code 0 gives data of length 1 holding a zero byte, not empty data.
    KwDataCreateWithBytes(&byte, 1, r_value);
}

void KwByteEvalCodeOfByte(KwDataRef target, uint32_t& r_code) {
    // Empty data is refused along with longer data, so reading index 0 below is within bounds.
    if (KwDataGetLength(target) != 1)
        KwLibraryThrow("not a single byte");
    else
        r_code = KwDataGetByteAtIndex(target, 0);
}

void KwDataExecRandomBytes(uint32_t count, KwDataRef& r_value) { KwSRandomData(count, r_value); }
}
