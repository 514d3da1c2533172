// The interface module's theme and control-type enumerations.
#include "exec/exec-interface-enums.h"

#include <iterator>

namespace {
// Pairs the words of interface properties with the numbers that stand for them. The row tables are
// private to this file; other code reaches them through the KwEnumTypeInfo records at the end,
// which each hold a type name, a row count and a pointer to the rows. The counts are taken with
// std::size, so a new row needs no second edit. A number belongs to its row and not to the row's
// position, since several tables are out of order or have gaps.
constexpr KwEnumTypeRow kThemeRows[] = {
    {"", 0, false},
    {"native", 1, false},
    {"legacy", 2, false},
};

// In the interface module's own order, which is not the order of the values.
constexpr KwEnumTypeRow kControlTypeRows[] = {
    {"", 0, false},          {"button", 1, false},       {"checkbox", 2, false},
    {"radiobutton", 3, false}, {"tabbutton", 4, false},  {"tabpane", 5, false},
    {"label", 6, false},     {"inputfield", 7, false},   {"list", 8, false},
    {"menu", 9, false},      {"menuitem", 10, false},    {"optionmenu", 11, false},
    {"pulldownmenu", 12, false}, {"combobox", 13, false}, {"popupmenu", 14, false},
    {"progressbar", 15, false}, {"scrollbar", 17, false}, {"slider", 18, false},
    {"spinarrows", 19, false}, {"window", 21, false},    {"messagebox", 22, false},
    {"richtext", 16, false}, {"tooltip", 20, false},
};

// Only three of the sixteen blend codes that drawing knows have a name.
constexpr KwEnumTypeRow kBitmapEffectBlendModeRows[] = {
    {"normal", 0, false},
    {"multiply", 1, false},
    {"colordodge", 6, false},
};

// Here position and number agree, 0 to 3; a row put in the middle must not renumber the ones after
// it if stored numbers are to keep their meaning.
constexpr KwEnumTypeRow kBitmapEffectFilterRows[] = {
    {"gaussian", 0, false},
    {"box1pass", 1, false},
    {"box2pass", 2, false},
    {"box3pass", 3, false},
};

constexpr KwEnumTypeRow kBitmapEffectSourceRows[] = {
    {"edge", 0, false},
    {"center", 1, false},
};

// Kind 0 reads as "none" and is written so.
constexpr KwEnumTypeRow kGradientFillKindRows[] = {
    {"linear", 3, false}, {"radial", 4, false}, {"conical", 5, false},
    {"diamond", 6, false}, {"spiral", 7, false}, {"xy", 8, false},
    {"sqrtxy", 9, false}, {"none", 0, false},   {"0", 0, false},
};

// The first row has number 0, so a zeroed quality reads as "normal".
constexpr KwEnumTypeRow kGradientFillQualityRows[] = {
    {"normal", 0, false},
    {"good", 1, false},
};

constexpr KwEnumTypeRow kProcessTypeRows[] = {
    {"background", 0, false},
    {"foreground", 1, false},
};

constexpr KwEnumTypeRow kSelectionModeRows[] = {
    {"surround", 0, false},
    {"intersect", 1, false},
};

// Neither sorted nor starting at 0: "png" is the first row but has number 7, so a number cannot
// serve as an index into the table.
constexpr KwEnumTypeRow kPaintCompressionRows[] = {
    {"png", 7, false},
    {"jpeg", 5, false},
    {"gif", 4, false},
    {"rle", 6, false},
};
} // namespace

// A const at namespace scope is private to its file unless declared extern first; the included
// header does that, so a new record needs its declaration there to be linkable.
const KwEnumTypeInfo kKwInterfaceThemeEnum = {"Interface.Theme", uint32_t(std::size(kThemeRows)),
                                           kThemeRows};
// The 23 rows cover the numbers 0 to 22 without a gap or a repeat, though "richtext" (16) and
// "tooltip" (20) stand last.
const KwEnumTypeInfo kKwInterfaceControlTypeEnum = {"Interface.ControlType",
                                                 uint32_t(std::size(kControlTypeRows)),
                                                 kControlTypeRows};
// The count is 3 while the highest number is 6, so the count is no bound for the numbers: 2 to 5
// have no row.
const KwEnumTypeInfo kKwInterfaceBitmapEffectBlendModeEnum = {
    "Interface.BitmapEffectBlendMode", uint32_t(std::size(kBitmapEffectBlendModeRows)),
    kBitmapEffectBlendModeRows};
const KwEnumTypeInfo kKwInterfaceBitmapEffectFilterEnum = {
    "Interface.BitmapEffectFilter", uint32_t(std::size(kBitmapEffectFilterRows)),
    kBitmapEffectFilterRows};
const KwEnumTypeInfo kKwInterfaceBitmapEffectSourceEnum = {
    "Interface.BitmapEffectSource", uint32_t(std::size(kBitmapEffectSourceRows)),
    kBitmapEffectSourceRows};
// Nine rows give eight different numbers, because "none" and "0" share 0. A search from the front
// for number 0 meets "none" first, so those two rows must keep their order. The numbers 1 and 2
// have no row.
const KwEnumTypeInfo kKwInterfaceGradientFillKindEnum = {
    "Interface.GradientFillKind", uint32_t(std::size(kGradientFillKindRows)),
    kGradientFillKindRows};
const KwEnumTypeInfo kKwInterfaceGradientFillQualityEnum = {
    "Interface.GradientFillQuality", uint32_t(std::size(kGradientFillQualityRows)),
    kGradientFillQualityRows};
const KwEnumTypeInfo kKwInterfaceProcessTypeEnum = {
    "Interface.ProcessType", uint32_t(std::size(kProcessTypeRows)), kProcessTypeRows};
const KwEnumTypeInfo kKwInterfaceSelectionModeEnum = {
    "Interface.ProcessType", uint32_t(std::size(kSelectionModeRows)), kSelectionModeRows};
const KwEnumTypeInfo kKwInterfacePaintCompressionEnum = {
    "Interface.PaintCompression", uint32_t(std::size(kPaintCompressionRows)),
    kPaintCompressionRows};
