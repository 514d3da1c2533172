// The constant type records of property rows, and the text forms of the custom types.
#include "exec/exec-type-records.h"

#include "base/exec-errors.h"
#include "base/number-format.h"
#include "base/number-parse.h"
#include "exec/exec-context.h"

namespace {
// The values number the categories 0 to 9 and are not bit masks: 3 is registryRead alone, not a
// combination of 1 and 2.
constexpr KwSetTypeRow kSecurityCategoryRows[] = {
    {"disk", 0},     {"network", 1}, {"process", 2},     {"registryRead", 3}, {"registryWrite", 4},
    {"printing", 5}, {"privacy", 6}, {"applescript", 7}, {"doalternate", 8},  {"external", 9},
};

// The values are 0 to 3 times 512, a two-bit number in bits 9 and 10. "justify", 1536, has both
// the bit of "center" and the bit of "right", so an alignment must be compared whole, not bit by
// bit. Two rows share 0, and a search by value from the top meets "left" first.
constexpr KwEnumTypeRow kTextAlignRows[] = {
    {"left", 0, false},     {"", 0, false},           {"center", 512, false},
    {"right", 1024, false}, {"justify", 1536, false},
};
// The third field is true in each of these rows, while the other enum tables here have false.
constexpr KwEnumTypeRow kEncodingRows[] = {
    {"native", 0, true},
    {"unicode", 1, true},
    {"mixed", 2, true},
};
constexpr KwEnumTypeRow kScriptStatusRows[] = {
    {"compiled", 0, false},
    {"uncompiled", 1, false},
    {"warning", 2, false},
    {"error", 3, false},
};

// In the order of their values, 0 to 49.
constexpr KwEnumTypeRow kInkRows[] = {
    {"clear", 0, false},          {"srcAnd", 1, false},        {"srcAndReverse", 2, false},
    {"srcCopy", 3, false},        {"notSrcAnd", 4, false},     {"noop", 5, false},
    {"srcXor", 6, false},         {"srcOr", 7, false},         {"notSrcAndReverse", 8, false},
    {"notSrcXor", 9, false},      {"reverse", 10, false},      {"srcOrReverse", 11, false},
    {"notSrcCopy", 12, false},    {"notSrcOr", 13, false},     {"notSrcOrReverse", 14, false},
    {"set", 15, false},           {"srcBic", 16, false},       {"notSrcBic", 17, false},
    {"blend", 18, false},         {"addpin", 19, false},       {"addOver", 20, false},
    {"subPin", 21, false},        {"transparent", 22, false},  {"addMax", 23, false},
    {"subOver", 24, false},       {"adMin", 25, false},        {"blendClear", 26, false},
    {"blendSrc", 27, false},      {"blendDst", 28, false},     {"blendSrcOver", 29, false},
    {"blendDstOver", 30, false},  {"blendSrcIn", 31, false},   {"blendDstIn", 32, false},
    {"blendSrcOut", 33, false},   {"blendDstOut", 34, false},  {"blendSrcAtop", 35, false},
    {"blendDstAtop", 36, false},  {"blendXor", 37, false},     {"blendPlus", 38, false},
    {"blendMultiply", 39, false}, {"blendScreen", 40, false},  {"blendOverlay", 41, false},
    {"blendDarken", 42, false},   {"blendLighten", 43, false}, {"blendDodge", 44, false},
    {"blendBurn", 45, false},     {"blendHardLight", 46, false}, {"blendSoftLight", 47, false},
    {"blendDifference", 48, false}, {"blendExclusion", 49, false},
};

// Raises no error of its own, so the context goes unused. r_record must point to a KwNumberFormat,
// the type whose size kKwCustomNumberFormat states.
void parseNumberFormat(KwExecContext&, KwStringRef text, void* r_record) {
    *static_cast<KwNumberFormat*>(r_record) = KwNumberFormatParse(text);
}

void formatNumberFormat(KwExecContext& ctxt, const void* record, KwStringRef& r_text) {
    if (!KwNumberFormatToString(*static_cast<const KwNumberFormat*>(record), r_text))
        ctxt.setStatus(kKwExecStatusError);
}

// The record is written only when one of the three words matches; any other text, empty included,
// raises the error and leaves the record as it was. Mixed carries 2, so its value differs from
// that of both booleans.
void parseTriState(KwExecContext& ctxt, KwStringRef text, void* r_record) {
    auto& state = *static_cast<KwTriState*>(r_record);
    if (KwStringIsEqualToCString(text, "mixed", kKwStringOptionFolded))
        state = {kKwTriStateMixed, 2};
    else if (KwStringIsEqualToCString(text, "true", kKwStringOptionFolded))
        state = {kKwTriStateBoolean, 1};
    else if (KwStringIsEqualToCString(text, "false", kKwStringOptionFolded))
        state = {kKwTriStateBoolean, 0};
    else
        ctxt.throwError(kKwExecErrorBadTriState, text);
}

void formatTriState(KwExecContext& ctxt, const void* record, KwStringRef& r_text) {
    const auto& state = *static_cast<const KwTriState*>(record);
    // The kind decides first, so the value stored beside a mixed state is not read: mixed with 2
    // gives "mixed", boolean with 1 gives "true", and so does a boolean with any other nonzero
    // value.
    const char* word = state.kind != kKwTriStateBoolean ? "mixed" : state.value != 0 ? "true" : "false";
    if (!KwStringCreateWithCString(word, r_text))
        ctxt.setStatus(kKwExecStatusError);
}

// number is read only after its conversion succeeded. A negative number wraps in the unsigned
// record, -1 becoming 4294967295, and the signed cast in formatLayer turns it back. The words do
// not come back: "top" is stored as 32767 and formats as "32767".
void parseLayer(KwExecContext& ctxt, KwStringRef text, void* r_record) {
    auto& layer = *static_cast<uint32_t*>(r_record);
    int32_t number;
    if (KwStringIsEqualToCString(text, "top", kKwStringOptionFolded))
        layer = 32767;
    else if (KwStringIsEqualToCString(text, "bottom", kKwStringOptionFolded))
        layer = 1;
    else if (KwStringToInteger(text, number))
        layer = uint32_t(number);
    else
        ctxt.throwError(kKwExecErrorBadLayer);
}

void formatLayer(KwExecContext& ctxt, const void* record, KwStringRef& r_text) {
    if (!KwStringFormat(r_text, "%d", int32_t(*static_cast<const uint32_t*>(record))))
        ctxt.setStatus(kKwExecStatusError);
}

// The length is deduced from the array's type, so a record's count follows its table when rows are
// added or removed; a plain pointer would not compile here.
template <typename Row, size_t N> constexpr uint32_t countOf(const Row (&)[N]) {
    return uint32_t(N);
}
} // namespace

const KwSetTypeRecord kKwSetSecurityCategories = {
    "Engine.SecurityCategories", countOf(kSecurityCategoryRows), kSecurityCategoryRows};
const KwEnumTypeInfo kKwEnumTextAlign = {"Interface.TextAlign", countOf(kTextAlignRows),
                                         kTextAlignRows};
const KwEnumTypeInfo kKwEnumEncoding = {"Interface.Encoding", countOf(kEncodingRows),
                                        kEncodingRows};
const KwEnumTypeInfo kKwEnumScriptStatus = {"Interface.ScriptStatus", countOf(kScriptStatusRows),
                                            kScriptStatusRows};
const KwEnumTypeInfo kKwEnumInkNames = {"Interface.InkNames", countOf(kInkRows), kInkRows};
// The size must be that of the type to which both functions cast the record. They take void
// pointers, so the compiler cannot notice a mismatch; a change of record type has to be made in
// all three places.
const KwCustomTypeRecord kKwCustomNumberFormat = {"Engine.NumberFormat", sizeof(KwNumberFormat),
                                                  parseNumberFormat, formatNumberFormat, nullptr};
const KwCustomTypeRecord kKwCustomLayer = {"Interface.Layer", sizeof(uint32_t), parseLayer,
                                           formatLayer, nullptr};
const KwCustomTypeRecord kKwCustomTriState = {"Interface.TriState", sizeof(KwTriState), parseTriState,
                                              formatTriState, nullptr};
