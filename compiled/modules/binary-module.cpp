// The binary module: concatenation and comparison of whole data.
#include "library-modules.h"

namespace {

// Joins and compares whole blocks of data. Both put handlers and the concatenation build their
// result in Join, which creates new data and leaves its operands alone. The put handlers then
// replace the target, and only if the join worked; the comparisons just turn the answer of a
// library call into a bool.
constexpr const char* kPut = "(in Source Data, inout Target Data)";
constexpr const char* kCompare = "(in Left Data, in Right Data, out Result CBool)";

constexpr KwScriptImageHandler kHandlers[] = {
    {"KwBinaryExecPutBytesBefore", kPut},
    {"KwBinaryExecPutBytesAfter", kPut},
    {"KwBinaryEvalConcatenateBytes", "(in Left Data, in Right Data, out Result Data)"},
    {"KwBinaryEvalIsEqualTo", kCompare},
    {"KwBinaryEvalIsNotEqualTo", kCompare},
    {"KwBinaryEvalIsLessThan", kCompare},
    {"KwBinaryEvalIsGreaterThan", kCompare},
    {"KwDataEvalEmpty", "(out Value Data)"},
    // Declared for compilers; the program has no such function.
    {"KwBinaryEvalContainsBytes", kCompare},
};

constexpr KwScriptImageSyntax kSyntax[] = {
    {"PutBytesBefore", "KwBinaryExecPutBytesBefore"},
    {"PutBytesAfter", "KwBinaryExecPutBytesAfter"},
    {"ConcatenateBytes", "KwBinaryEvalConcatenateBytes"},
    {"DataIsData", "KwBinaryEvalIsEqualTo"},
    {"DataIsNotData", "KwBinaryEvalIsNotEqualTo"},
    {"DataIsLessThanData", "KwBinaryEvalIsLessThan"},
    {"DataIsGreaterThanData", "KwBinaryEvalIsGreaterThan"},
    {"EmptyData", "KwDataEvalEmpty"},
};

// A target that holds nothing counts as empty data.
KwDataRef BytesOf(KwDataRef target) {
    // The null test has to come first, because the type code is then read from the target itself.
    // A target of another type is also treated as empty, so putting onto it yields just the
    // source.
    return target == nullptr || KwValueGetTypeCode(target) != kKwValueTypeCodeData ? kKwEmptyData
                                                                                  : target;
}

void Join(KwDataRef first, KwDataRef second, KwDataRef& r_result) {
    KwDataRef joined;
    // The result is written only on success, which lets callers detect failure by starting from
    // null.
    if (KwDataCreateWithData(joined, first, second))
        r_result = joined;
}

} // namespace

extern "C" {

const KwScriptModuleImage kKwBinaryModuleImage = {"com.orvane.binary", {}, kHandlers, {},
                                                  kSyntax};

void KwBinaryExecPutBytesBefore(KwDataRef source, KwDataRef& x_target) {
    KwDataRef joined = nullptr;
    // The source goes first here: putting "ab" before "cd" gives "abcd", while the handler for
    // after swaps the operands and gives "cdab".
    Join(source, BytesOf(x_target), joined);
    if (joined != nullptr)
        KwLibraryAssign(x_target, joined);
}
void KwBinaryExecPutBytesAfter(KwDataRef source, KwDataRef& x_target) {
    KwDataRef joined = nullptr;
    Join(BytesOf(x_target), source, joined);
    if (joined != nullptr)
        KwLibraryAssign(x_target, joined);
}

void KwBinaryEvalConcatenateBytes(KwDataRef left, KwDataRef right, KwDataRef& r_result) {
    Join(left, right, r_result);
}

void KwBinaryEvalIsEqualTo(KwDataRef left, KwDataRef right, bool& r_result) {
    r_result = KwDataIsEqualTo(left, right);
}
void KwBinaryEvalIsNotEqualTo(KwDataRef left, KwDataRef right, bool& r_result) {
    r_result = !KwDataIsEqualTo(left, right);
}
void KwBinaryEvalIsLessThan(KwDataRef left, KwDataRef right, bool& r_result) {
    // Only the sign of the comparison counts; equal data gives 0 and so is neither less nor
    // greater.
    r_result = KwDataCompareTo(left, right) < 0;
}
void KwBinaryEvalIsGreaterThan(KwDataRef left, KwDataRef right, bool& r_result) {
    r_result = KwDataCompareTo(left, right) > 0;
}

void KwDataEvalEmpty(KwDataRef& r_value) { r_value = KwValueRetain(kKwEmptyData); }
}
