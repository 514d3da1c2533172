// Unicode property queries by the library's property index, classification predicates, grapheme
// cluster boundaries and surrogate arithmetic, over ICU's uchar interface, and the
// Unicode module's initialise and finalise.

#include "foundation-unicode.h"
#include "modules.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The ICU property a property index stands for; UCHAR_INVALID_CODE for an index outside 0-94.
UProperty MapProperty(KwUnicodeProperty property) {
    // Binary properties carry the same number here as in ICU, so the index is cast directly. The
    // range tests rely on their order: once this one fails, the next only has to check its upper
    // bound.
    if (property <= kKwUnicodePropertyLastBinary)
        return static_cast<UProperty>(property);
    // Enumerated properties are numbered from UCHAR_INT_START (0x1000) in ICU, so the index is
    // rebased: the fourth enumerated property, 3 past the first, becomes 0x1003.
    if (property <= kKwUnicodePropertyLastEnumerated)
        return static_cast<UProperty>(UCHAR_INT_START +
                                      (property - kKwUnicodePropertyFirstEnumerated));
    // From here on the ICU numbers follow no common offset, so each index is mapped by name.
    switch (property) {
    case kKwUnicodePropertyGeneralCategoryMask:
        return UCHAR_GENERAL_CATEGORY_MASK; // 0x2000
    case kKwUnicodePropertyNumericValue:
        return UCHAR_NUMERIC_VALUE; // 0x3000
    case kKwUnicodePropertyBidiMirroringGlyph:
        return UCHAR_BIDI_MIRRORING_GLYPH; // 0x4001
    case kKwUnicodePropertySimpleCaseFolding:
        return UCHAR_SIMPLE_CASE_FOLDING; // 0x4006
    case kKwUnicodePropertySimpleLowercaseMapping:
        return UCHAR_SIMPLE_LOWERCASE_MAPPING; // 0x4007
    case kKwUnicodePropertySimpleTitlecaseMapping:
        return UCHAR_SIMPLE_TITLECASE_MAPPING; // 0x4008
    case kKwUnicodePropertySimpleUppercaseMapping:
        return UCHAR_SIMPLE_UPPERCASE_MAPPING; // 0x4009
    case kKwUnicodePropertyBidiPairedBracket:
        return UCHAR_BIDI_PAIRED_BRACKET; // 0x400D
    case kKwUnicodePropertyAge:
        return UCHAR_AGE; // 0x4000
    case kKwUnicodePropertyCaseFolding:
        return UCHAR_CASE_FOLDING; // 0x4002
    case kKwUnicodePropertyIsoComment:
        return static_cast<UProperty>(0x4003); // UCHAR_ISO_COMMENT (deprecated in ICU)
    case kKwUnicodePropertyLowercaseMapping:
        return UCHAR_LOWERCASE_MAPPING; // 0x4004
    case kKwUnicodePropertyName:
        return UCHAR_NAME; // 0x4005
    case kKwUnicodePropertyTitlecaseMapping:
        return UCHAR_TITLECASE_MAPPING; // 0x400A
    case kKwUnicodePropertyUnicode1Name:
        return static_cast<UProperty>(0x400B); // UCHAR_UNICODE_1_NAME (deprecated in ICU)
    case kKwUnicodePropertyUppercaseMapping:
        return UCHAR_UPPERCASE_MAPPING; // 0x400C
    default:
        // ICU answers queries for this code without failing: a binary query gives false, an
        // integer query gives 0 and a value name lookup gives null.
        return UCHAR_INVALID_CODE;
    }
}

// UChar32 is a signed 32-bit type. No range check happens here; MapFully, which writes UTF-16 from
// the value, does its own check first.
UChar32 ToIcu(codepoint_t codepoint) {
    return static_cast<UChar32>(codepoint);
}

// U_GET_GC_MASK yields one bit, 1 << category, so a caller can OR several categories together and
// test them at once. A decimal digit has category 9, hence the bit 0x200.
bool HasCategory(codepoint_t codepoint, uint32_t mask) {
    return (U_GET_GC_MASK(ToIcu(codepoint)) & mask) != 0;
}

// The one buffer that holds the text of the last KwUnicodeGetStringProperty.
void* s_string_property = nullptr;

// Ends the life of the pointer last returned by KwUnicodeGetStringProperty. The reset to null
// keeps a second call, or one after the buffer was handed over, from freeing it twice.
void ReleaseStringProperty() {
    std::free(s_string_property);
    s_string_property = nullptr;
}

// The texts of the last KwUnicodeGetPropertiesOfChars of kind 7, one buffer per code point, so that
// every element of its result stays valid together.
std::vector<void*> s_string_properties_of_chars;

// Invalidates every string pointer that the last string batch wrote into its caller's array.
void ReleaseStringPropertiesOfChars() {
    for (void* text : s_string_properties_of_chars)
        std::free(text);
    s_string_properties_of_chars.clear();
}

// Takes over the buffer of the last KwUnicodeGetStringProperty, so the next call leaves it alone.
void KeepStringPropertyForChars() {
    // A null buffer means the code point had no text for the property; its element in the result
    // is null and there is nothing to own.
    if (s_string_property == nullptr)
        return;
    // Ownership moves to the list. Clearing the single slot afterwards is what stops the next
    // KwUnicodeGetStringProperty from freeing a text the batch has already handed out.
    s_string_properties_of_chars.push_back(s_string_property);
    s_string_property = nullptr;
}

// Full case mappings of one code point: at most 16 UTF-16 units, NUL-terminated.
enum class FullMapping { Fold, Lower, Upper };

// Returns a malloc'ed text that s_string_property owns, or null on failure. The slot is
// overwritten without a free, so the caller must have run ReleaseStringProperty before.
const void* MapFully(codepoint_t codepoint, FullMapping mapping) {
    UChar source[2];
    int32_t source_length = 0;
    // U16_APPEND_UNSAFE does no checking of its own; a value above 0x10FFFF would not encode as a
    // valid surrogate pair in the two units of source.
    if (codepoint > 0x10FFFF)
        return nullptr;
    U16_APPEND_UNSAFE(source, source_length, ToIcu(codepoint));
    constexpr int32_t kCapacity = 16;
    // The extra unit is for the terminator: ICU is told the capacity is 16, so a mapping of
    // exactly 16 units still leaves units[16] free for the zero written below.
    auto* units = static_cast<UChar*>(std::malloc((kCapacity + 1) * sizeof(UChar)));
    if (units == nullptr)
        return nullptr;
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = 0;
    switch (mapping) {
    case FullMapping::Fold:
        length =
            u_strFoldCase(units, kCapacity, source, source_length, U_FOLD_CASE_DEFAULT, &error);
        break;
    case FullMapping::Lower:
        length = u_strToLower(units, kCapacity, source, source_length, "", &error);
        break;
    case FullMapping::Upper:
        length = u_strToUpper(units, kCapacity, source, source_length, "", &error);
        break;
    }
    // A longer mapping makes ICU report a buffer overflow, which counts as a failure, so a text is
    // never returned truncated.
    if (U_FAILURE(error) || length > kCapacity) {
        std::free(units);
        return nullptr;
    }
    units[length] = 0;
    s_string_property = units;
    return units;
}

// Asks ICU for the length first and then fetches the name into a buffer of that size. Like
// MapFully, it stores the result in s_string_property and expects the slot to be released already.
const void* NameOf(codepoint_t codepoint, UCharNameChoice choice) {
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = u_charName(ToIcu(codepoint), choice, nullptr, 0, &error);
    // An overflow is the normal outcome of the sizing call with no buffer, so only other failures
    // end here. For 'A' the length is 22 (LATIN CAPITAL LETTER A) and 23 bytes are allocated. A
    // code point without a name gives length 0 and so an empty text, not null.
    if (error != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(error))
        return nullptr;
    auto* name = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (name == nullptr)
        return nullptr;
    // ICU functions return at once when the status they receive already holds a failure, so the
    // overflow from the sizing call must be cleared before the second one.
    error = U_ZERO_ERROR;
    u_charName(ToIcu(codepoint), choice, name, length + 1, &error);
    if (U_FAILURE(error)) {
        std::free(name);
        return nullptr;
    }
    name[length] = '\0';
    s_string_property = name;
    return name;
}

// Grapheme_Cluster_Break values as the boundary rules see them: ICU's values beyond
// Regional_Indicator (E_Base, E_Base_GAZ, E_Modifier, Glue_After_Zwj, ZWJ) count as Extend.
int32_t GraphemeBreakOf(codepoint_t codepoint) {
    int32_t value = u_getIntPropertyValue(ToIcu(codepoint), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return value > U_GCB_REGIONAL_INDICATOR ? U_GCB_EXTEND : value;
}

bool IsHangul(int32_t value) {
    return value == U_GCB_L || value == U_GCB_LV || value == U_GCB_LVT || value == U_GCB_T ||
           value == U_GCB_V;
}

// One element of KwUnicodeGetPropertiesOfChars; false when the value does not fit the kind.
bool StoreProperty(codepoint_t codepoint, KwUnicodeProperty property,
                   KwUnicodePropertyValueKind kind, void* r_values, uindex_t index) {
    // The kind fixes the element type of r_values, and index counts elements of that type, not
    // bytes. The caller's array must match the kind, as nothing here can check it.
    switch (kind) {
    case kKwUnicodePropertyValueKindBool:
        static_cast<uint8_t*>(r_values)[index] = KwUnicodeHasProperty(codepoint, property) ? 1 : 0;
        return true;
    case kKwUnicodePropertyValueKindByte: {
        int32_t value = KwUnicodeGetIntProperty(codepoint, property);
        // The value is refused rather than cut. The general category mask of a digit, 0x200 (512),
        // fails for this kind but fits the 16-bit one.
        if (value < 0 || value > 0xFF)
            return false;
        static_cast<uint8_t*>(r_values)[index] = static_cast<uint8_t>(value);
        return true;
    }
    case kKwUnicodePropertyValueKindUInt16: {
        int32_t value = KwUnicodeGetIntProperty(codepoint, property);
        if (value < 0 || value > 0xFFFF)
            return false;
        static_cast<uint16_t*>(r_values)[index] = static_cast<uint16_t>(value);
        return true;
    }
    case kKwUnicodePropertyValueKindUInt32: {
        int32_t value = KwUnicodeGetIntProperty(codepoint, property);
        if (value < 0)
            return false;
        static_cast<uint32_t*>(r_values)[index] = static_cast<uint32_t>(value);
        return true;
    }
    case kKwUnicodePropertyValueKindFloat:
        static_cast<float*>(r_values)[index] =
            static_cast<float>(KwUnicodeGetNumericProperty(codepoint, property));
        return true;
    case kKwUnicodePropertyValueKindDouble:
        static_cast<double*>(r_values)[index] = KwUnicodeGetNumericProperty(codepoint, property);
        return true;
    case kKwUnicodePropertyValueKindCodepoint:
        static_cast<codepoint_t*>(r_values)[index] =
            KwUnicodeGetCodepointMapping(codepoint, property);
        return true;
    // The stored pointer refers to the single shared buffer until KeepStringPropertyForChars takes
    // that buffer over, which has to happen before the next element is asked for.
    case kKwUnicodePropertyValueKindString:
        static_cast<const void**>(r_values)[index] =
            KwUnicodeGetStringProperty(codepoint, property);
        return true;
    }
    return true; // any other kind leaves the element untouched
}

} // namespace

extern "C" {

// A property that is not binary, or an index that is not mapped, gives false.
bool KwUnicodeHasProperty(codepoint_t codepoint, KwUnicodeProperty property) {
    return u_hasBinaryProperty(ToIcu(codepoint), MapProperty(property)) != 0;
}

// Binary properties work here too and give 0 or 1. An index that is not mapped gives 0, which
// cannot be told from a real value of 0.
int32_t KwUnicodeGetIntProperty(codepoint_t codepoint, KwUnicodeProperty property) {
    return u_getIntPropertyValue(ToIcu(codepoint), MapProperty(property));
}

// NaN means the wrong property was asked for. A code point without a numeric value gives ICU's
// U_NO_NUMERIC_VALUE instead, so callers have two cases to tell apart.
double KwUnicodeGetNumericProperty(codepoint_t codepoint, KwUnicodeProperty property) {
    if (property != kKwUnicodePropertyNumericValue)
        return std::numeric_limits<double>::quiet_NaN();
    return u_getNumericValue(ToIcu(codepoint));
}

// These are the simple mappings, one code point to one code point; a character without a mapping
// comes back as itself. U+00DF therefore stays U+00DF when folded here, while its full folding in
// MapFully is the two units "ss".
codepoint_t KwUnicodeGetCodepointMapping(codepoint_t codepoint, KwUnicodeProperty property) {
    UChar32 c = ToIcu(codepoint);
    switch (property) {
    case kKwUnicodePropertyBidiMirroringGlyph:
        return static_cast<codepoint_t>(u_charMirror(c));
    case kKwUnicodePropertySimpleCaseFolding:
        return static_cast<codepoint_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT));
    case kKwUnicodePropertySimpleLowercaseMapping:
        return static_cast<codepoint_t>(u_tolower(c));
    case kKwUnicodePropertySimpleTitlecaseMapping:
        return static_cast<codepoint_t>(u_totitle(c));
    case kKwUnicodePropertySimpleUppercaseMapping:
        return static_cast<codepoint_t>(u_toupper(c));
    case kKwUnicodePropertyBidiPairedBracket:
        return static_cast<codepoint_t>(u_getBidiPairedBracket(c));
    default:
        return kKwUnicodeNoCodepointMapping;
    }
}

// The name belongs to ICU and must not be freed. It is null when the property has no such value.
const char* KwUnicodeGetPropertyValueName(KwUnicodeProperty property, int32_t value) {
    return u_getPropertyValueName(MapProperty(property), value, U_LONG_PROPERTY_NAME);
}

const void* KwUnicodeGetStringProperty(codepoint_t codepoint, KwUnicodeProperty property) {
    // Released before the property is looked at, so every call ends the life of the previous
    // pointer, even a call that returns null.
    ReleaseStringProperty();
    switch (property) {
    case kKwUnicodePropertyCaseFolding:
        return MapFully(codepoint, FullMapping::Fold);
    case kKwUnicodePropertyLowercaseMapping:
        return MapFully(codepoint, FullMapping::Lower);
    case kKwUnicodePropertyUppercaseMapping:
        return MapFully(codepoint, FullMapping::Upper);
    case kKwUnicodePropertyName:
        return NameOf(codepoint, U_UNICODE_CHAR_NAME);
    case kKwUnicodePropertyUnicode1Name:
        return NameOf(codepoint, U_UNICODE_10_CHAR_NAME);
    // Other properties have no text here, including some that MapProperty knows, such as the
    // titlecase mapping and the age.
    default:
        return nullptr;
    }
}

// Writes one element per UTF-16 unit, so r_values needs room for char_count elements. On false,
// the elements before the failing one are already written.
bool KwUnicodeGetPropertiesOfChars(const unichar_t* chars, uindex_t char_count,
                                   KwUnicodeProperty property, KwUnicodePropertyValueKind kind,
                                   void* r_values) {
    bool keeps_texts = kind == kKwUnicodePropertyValueKindString;
    // The pointers of the previous string batch die here, even when char_count is 0. Batches of
    // other kinds leave them alive.
    if (keeps_texts)
        ReleaseStringPropertiesOfChars();
    uindex_t index = 0;
    while (index < char_count) {
        unichar_t unit = chars[index];
        // The bounds test comes before the read of the second unit, so a lead surrogate at the end
        // of the text is handled as a single unit below.
        if (KwUnicodeIsLeadSurrogate(unit) && index + 1 < char_count &&
            KwUnicodeIsTrailSurrogate(chars[index + 1])) {
            codepoint_t codepoint = KwUnicodeSurrogatesToCodepoint(unit, chars[index + 1]);
            if (!StoreProperty(codepoint, property, kind, r_values, index))
                return false;
            if (keeps_texts)
                KeepStringPropertyForChars();
            // The pair's second position gets the same value (copied, so that a string property is
            // not asked for twice and both positions hold the same pointer).
            switch (kind) {
            case kKwUnicodePropertyValueKindBool:
            case kKwUnicodePropertyValueKindByte:
                static_cast<uint8_t*>(r_values)[index + 1] = static_cast<uint8_t*>(r_values)[index];
                break;
            case kKwUnicodePropertyValueKindUInt16:
                static_cast<uint16_t*>(r_values)[index + 1] =
                    static_cast<uint16_t*>(r_values)[index];
                break;
            case kKwUnicodePropertyValueKindUInt32:
            case kKwUnicodePropertyValueKindCodepoint:
                static_cast<uint32_t*>(r_values)[index + 1] =
                    static_cast<uint32_t*>(r_values)[index];
                break;
            case kKwUnicodePropertyValueKindFloat:
                static_cast<float*>(r_values)[index + 1] = static_cast<float*>(r_values)[index];
                break;
            case kKwUnicodePropertyValueKindDouble:
                static_cast<double*>(r_values)[index + 1] = static_cast<double*>(r_values)[index];
                break;
            case kKwUnicodePropertyValueKindString:
                static_cast<const void**>(r_values)[index + 1] =
                    static_cast<const void**>(r_values)[index];
                break;
            }
            index += 2;
        } else {
            // A lone surrogate is looked up under its own value, as a code point between 0xD800
            // and 0xDFFF.
            if (!StoreProperty(unit, property, kind, r_values, index))
                return false;
            if (keeps_texts)
                KeepStringPropertyForChars();
            index += 1;
        }
    }
    return true;
}

bool KwUnicodeIsAlphabetic(codepoint_t codepoint) {
    return u_hasBinaryProperty(ToIcu(codepoint), UCHAR_ALPHABETIC);
}

bool KwUnicodeIsLowercase(codepoint_t codepoint) {
    return u_hasBinaryProperty(ToIcu(codepoint), UCHAR_LOWERCASE);
}

bool KwUnicodeIsUppercase(codepoint_t codepoint) {
    return u_hasBinaryProperty(ToIcu(codepoint), UCHAR_UPPERCASE);
}

// Only the category Lt counts, such as U+01C5; an ordinary capital like 'A' is uppercase and gives
// false.
bool KwUnicodeIsTitlecase(codepoint_t codepoint) {
    return HasCategory(codepoint, U_GC_LT_MASK);
}

bool KwUnicodeIsWhitespace(codepoint_t codepoint) {
    return u_hasBinaryProperty(ToIcu(codepoint), UCHAR_WHITE_SPACE);
}

// Covers the seven punctuation categories. Symbols are not among them, so '$' and '+' give false.
bool KwUnicodeIsPunctuation(codepoint_t codepoint) {
    return HasCategory(codepoint, U_GC_PC_MASK | U_GC_PD_MASK | U_GC_PS_MASK | U_GC_PE_MASK |
                                      U_GC_PI_MASK | U_GC_PF_MASK | U_GC_PO_MASK);
}

// Decimal digits of every script count, such as U+0663, but fractions like U+00BD do not. Do not
// subtract '0' from an accepted character without checking its range.
bool KwUnicodeIsDigit(codepoint_t codepoint) {
    return HasCategory(codepoint, U_GC_ND_MASK);
}

// Wider than ASCII: decimal digits of other scripts and the fullwidth letters A to F are accepted
// as well.
bool KwUnicodeIsHexDigit(codepoint_t codepoint) {
    return u_hasBinaryProperty(ToIcu(codepoint), UCHAR_POSIX_XDIGIT);
}

bool KwUnicodeIsAlphanumeric(codepoint_t codepoint) {
    return u_hasBinaryProperty(ToIcu(codepoint), UCHAR_POSIX_ALNUM);
}

// Tab and the space separators; line breaks are whitespace but not blank.
bool KwUnicodeIsBlank(codepoint_t codepoint) {
    return u_hasBinaryProperty(ToIcu(codepoint), UCHAR_POSIX_BLANK);
}

bool KwUnicodeIsControl(codepoint_t codepoint) {
    return HasCategory(codepoint, U_GC_CC_MASK);
}

// The space U+0020 is where this differs from KwUnicodeIsPrintable: it is printable but not
// graphic.
bool KwUnicodeIsGraphic(codepoint_t codepoint) {
    return u_hasBinaryProperty(ToIcu(codepoint), UCHAR_POSIX_GRAPH);
}

bool KwUnicodeIsPrintable(codepoint_t codepoint) {
    return u_hasBinaryProperty(ToIcu(codepoint), UCHAR_POSIX_PRINT);
}

bool KwUnicodeIsIdentifierStart(codepoint_t codepoint) {
    return u_hasBinaryProperty(ToIcu(codepoint), UCHAR_ID_START);
}

// Wider than the start set: digits and '_' may continue an identifier but not start one.
bool KwUnicodeIsIdentifierContinue(codepoint_t codepoint) {
    return u_hasBinaryProperty(ToIcu(codepoint), UCHAR_ID_CONTINUE);
}

// Decides from the two neighbours alone and keeps no state between calls. The rules run in order
// and the first that applies settles the answer.
bool KwUnicodeIsGraphemeClusterBoundary(codepoint_t left, codepoint_t right) {
    int32_t a = GraphemeBreakOf(left);
    int32_t b = GraphemeBreakOf(right);

    // 1. Controls, CR and LF break on both sides (CR followed by LF included).
    auto is_control = [](int32_t value) {
        return value == U_GCB_CONTROL || value == U_GCB_CR || value == U_GCB_LF;
    };
    // Must precede rule 3: a line feed followed by a combining mark would otherwise be kept
    // together because the mark is an extender.
    if (is_control(a) || is_control(b))
        return true;

    // 2. Hangul syllable sequences.
    if (IsHangul(a) && IsHangul(b)) {
        switch (a) {
        // A leading consonant joins a following leading consonant, vowel or whole syllable; only a
        // trailing consonant directly after it is split off. U+1100 followed by U+1161 gives
        // false.
        case U_GCB_L:
            return b == U_GCB_T;
        case U_GCB_LV:
        case U_GCB_V:
            if (b == U_GCB_V || b == U_GCB_T)
                return false;
            break;
        default: // LVT, T
            if (b == U_GCB_T)
                return false;
            break;
        }
    }

    // 3. Regional indicator pairs, extenders and prepended characters stay together.
    if (a == U_GCB_REGIONAL_INDICATOR && b == U_GCB_REGIONAL_INDICATOR)
        return false;
    // Keeps 'e' and U+0301 in one cluster.
    if (b == U_GCB_EXTEND || b == U_GCB_SPACING_MARK || a == U_GCB_PREPEND)
        return false;
    return true;
}

// Adding 64 before the shift adds 0x10000 to the result. For D83D DE00: 0x3D + 0x40 = 0x7D,
// shifted to 0x1F400, with 0x200 gives 0x1F600. The units are masked, not checked, so callers test
// them first.
codepoint_t KwUnicodeSurrogatesToCodepoint(unichar_t lead, unichar_t trail) {
    return ((static_cast<codepoint_t>(lead & 0x3FF) + 64) << 10) | (trail & 0x3FF);
}

// True when two units were written. On false only r_units[0] is set and r_units[1] keeps its old
// content.
bool KwUnicodeCodepointToSurrogates(codepoint_t codepoint, unichar_t (&r_units)[2]) {
    if (codepoint < 0x10000) {
        r_units[0] = static_cast<unichar_t>(codepoint);
        return false;
    }
    r_units[0] = static_cast<unichar_t>(0xD800 | ((codepoint - 0x10000) >> 10));
    // No subtraction is needed for the trail, since 0x10000 has no bits in the low ten. U+1F600
    // gives 0xF600 >> 10 = 0x3D, so D83D, and then DE00.
    r_units[1] = static_cast<unichar_t>(0xDC00 | (codepoint & 0x3FF));
    return true;
}
}

// The Unicode module (started first of all modules): nothing to set up; finalising frees the string
// property buffer.
bool KwUnicodeInitialize() {
    return true;
}

void KwUnicodeFinalize() {
    // Every text pointer handed out earlier is invalid after this. Both stores are left empty, so
    // finalising again does no harm.
    ReleaseStringProperty();
    ReleaseStringPropertiesOfChars();
}
