// The Strings module's conversions: numbers and characters or bytes, Unicode normal forms, text
// encodings by name, and the properties of a code point.
#include "exec/exec-context.h"
#include "exec/exec-strings.h"

#include <cctype>
#include <string>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace {

constexpr uint32_t kCodepointLimit = 0x110000; // one past the last code point
constexpr unichar_t kReplacementCharacter = 0xFFFD;

// For a text of exactly one UTF-16 unit; code points from 0x10000 up need a pair and are built by
// the caller.
bool CreateOneUnitString(unichar_t unit, KwStringRef& r_string) {
    return KwStringCreateWithChars(&unit, 1, r_string);
}

// Encoding names reduce to their letters and digits, lower-cased; a "0" counts only after another
// digit, so that "ISO-8859-1" is "iso88591" and "UTF-16" is "utf16".
std::string ReduceEncodingName(KwStringRef name) {
    std::string reduced;
    bool after_digit = false;
    for (uindex_t i = 0; i < KwStringGetLength(name); i++) {
        unichar_t unit = KwStringGetCharAtIndex(name, i);
        // Units past the ASCII range add nothing to the name, and they also end a run of digits.
        // ASCII punctuation is dropped too but leaves after_digit alone, so a "0" behind "1-" is
        // still kept.
        if (unit >= 129) {
            after_digit = false;
            continue;
        }
        char c = char(std::tolower(unit));
        if (c >= 'a' && c <= 'z') {
            reduced += c;
            after_digit = false;
        } else if (c >= '1' && c <= '9') {
            reduced += c;
            after_digit = true;
        } else if (c == '0' && after_digit) {
            // A zero directly after letters is dropped: "UTF-08" reduces to "utf8" just as "UTF-8"
            // does, while the zero of "10" stays because the 1 has set after_digit.
            reduced += c;
        }
    }
    return reduced;
}

struct EncodingName {
    // Must be written in the reduced form, lower-case letters and digits only, since it is
    // compared with the output of ReduceEncodingName; a row spelled "utf-8" would match nothing.
    const char* name;
    KwStringEncoding encoding;
};

// "macroman" and "iso88591" keep their codes although the foundation refuses them: a script
// that names them gets the conversion error, not the unknown-name error.
constexpr EncodingName kKwTextEncodingNames[] = {
    {"ascii", kKwStringEncodingAscii},     {"native", kKwStringEncodingNative},
    {"macroman", KwStringEncoding(2)},     {"iso88591", KwStringEncoding(3)},
    {"utf8", kKwStringEncodingUTF8},       {"utf16le", kKwStringEncodingUTF16LE},
    {"utf16be", kKwStringEncodingUTF16BE}, {"utf32le", kKwStringEncodingUTF32LE},
    {"utf32be", kKwStringEncodingUTF32BE}, {"utf16", kKwStringEncodingUTF16},
    {"utf32", kKwStringEncodingUTF32},     {"cp1252", kKwStringEncodingNative},
};


// The kinds of code point property, by the ranges of their ids.
enum : uint32_t {
    // These bounds are tested in rising order by CreatePropertyValue, so the table of names must
    // keep each kind of property in one unbroken range of ids.
    kLastBinaryProperty = 56,
    kLastEnumeratedProperty = 79,
    kNumericValueProperty = 80,
    kLastMappingProperty = 86,
};

// Ties a script's property name to the id on which the functions below branch. An id is more than
// a position in the table: several are turned into library constants by arithmetic or matched by
// number in a switch.
struct CodepointPropertyName {
    uint32_t id;
    const char* name;
};

// Binary ids are the library's own property numbers; there is no row 17 (Ideographic).
constexpr CodepointPropertyName kKwCodepointPropertyNames[] = {
    {0, "Alphabetic"},
    {1, "ASCII Hex Digit"},
    {2, "Bidi Control"},
    {3, "Bidi Mirrored"},
    {4, "Dash"},
    {5, "Default Ignorable Codepoint"},
    {6, "Deprecated"},
    {7, "Diacritic"},
    {8, "Extender"},
    {9, "Full Composition Exclusion"},
    {10, "Grapheme Base"},
    {11, "Grapheme Extend"},
    {12, "Grapheme Link"},
    {13, "Hex Digit"},
    {14, "Hyphen"},
    {15, "ID Continue"},
    {16, "ID Start"},
    {18, "IDS Binary Operator"},
    {19, "IDS Trinary Operator"},
    {20, "Join Control"},
    {21, "Logical Order Exception"},
    {22, "Lowercase"},
    {23, "Math"},
    {24, "Noncharacter Codepoint"},
    {25, "Quotation Mark"},
    {26, "Radical"},
    {27, "Soft Dotted"},
    {28, "Terminal Punctuation"},
    {29, "Unified Ideograph"},
    {30, "Uppercase"},
    {31, "White Space"},
    {32, "XID Continue"},
    {33, "XID Start"},
    {34, "CASE SENSITIVE"},
    {35, "STerm"},
    {36, "Variation Selector"},
    {37, "NFD INERT"},
    {38, "NFKD INERT"},
    {39, "NFC INERT"},
    {40, "NFKC INERT"},
    {41, "SEGMENT STARTER"},
    {42, "Pattern Syntax"},
    {43, "Pattern White Space"},
    {44, "POSIX ALNUM"},
    {45, "POSIX BLANK"},
    {46, "POSIX GRAPH"},
    {47, "POSIX PRINT"},
    {48, "POSIX HEX DIGIT"},
    {49, "Cased"},
    {50, "Case Ignorable"},
    {51, "Changes When Lowercased"},
    {52, "Changes When Uppercased"},
    {53, "Changes When Titlecased"},
    {54, "Changes When Casefolded"},
    {55, "Changes When Casemapped"},
    {56, "Changes When NFKC Casefolded"},
    {57, "Bidi Class"},
    {58, "Block"},
    {59, "Canonical Combining Class"},
    {60, "Decomposition Type"},
    {61, "East Asian Width"},
    {62, "General Category"},
    {63, "Joining Group"},
    {64, "Joining Type"},
    {65, "Line Break"},
    {66, "Numeric Type"},
    {67, "Script"},
    {68, "Hangul Syllable Type"},
    {69, "NFD Quick Check"},
    {70, "NFKD Quick Check"},
    {71, "NFC Quick Check"},
    {72, "NFKC Quick Check"},
    {73, "LEAD CANONICAL COMBINING CLASS"},
    {74, "TRAIL CANONICAL COMBINING CLASS"},
    {75, "Grapheme Cluster Break"},
    {76, "Sentence Break"},
    {77, "Word Break"},
    {78, "Bidi Paired Bracket Type"},
    {79, "GENERAL CATEGORY MASK"},
    {80, "Numeric Value"},
    {81, "Bidi Mirroring Glyph"},
    {82, "Simple Case Folding"},
    {83, "Simple Lowercase Mapping"},
    {84, "Simple Titlecase Mapping"},
    {85, "Simple Uppercase Mapping"},
    {86, "Bidi Paired Bracket"},
    {87, "Age"},
    {88, "Case Folding"},
    {89, "ISO Comment"},
    {90, "Lowercase Mapping"},
    {91, "Name"},
    {92, "Titlecase Mapping"},
    {93, "Unicode 1 Name"},
    {94, "Uppercase Mapping"},
};

// Names match without regard to case, and underscores count as spaces: "general_category" becomes
// "general category" and finds id 62. Other differences in spacing are not forgiven.
bool LookUpCodepointProperty(KwStringRef name, uint32_t& r_id) {
    KwStringRef spaced;
    // The underscores are replaced in a private copy, because the script's own string must not
    // change.
    if (!KwStringMutableCopy(name, spaced))
        return false;
    bool found = false;
    if (KwStringFindAndReplaceChar(spaced, '_', ' ', kKwStringOptionExact))
        for (const CodepointPropertyName& row : kKwCodepointPropertyNames)
            if (KwStringIsEqualToCString(spaced, row.name, kKwStringOptionFolded)) {
                r_id = row.id;
                found = true;
                break;
            }
    // The copy is released whether or not a row matched, so the loop above leaves with break and
    // not with return.
    KwValueRelease(spaced);
    return found;
}

// The single code point of a one-unit text or of a valid surrogate pair.
bool GetOnlyCodepoint(KwStringRef string, UChar32& r_codepoint) {
    uindex_t length = KwStringGetLength(string);
    // A one-unit text is taken as it is, even when the unit is half of a surrogate pair. Two units
    // count only as a valid pair, so a letter with a combining accent, being two code points, is
    // refused.
    if (length == 1 || (length == 2 && KwStringIsValidSurrogatePair(string, 0))) {
        r_codepoint = UChar32(KwStringGetCodepointAtIndex(string, 0));
        return true;
    }
    return false;
}

// Ids from 57 to 78 run parallel to the library's integer properties: 57 gives UCHAR_INT_START +
// 0, the bidi class, and 62 gives + 5, the general category. Id 79 lies outside that run in the
// library and is mapped by hand. Moving a row within this range would silently select another
// property.
UProperty EnumeratedProperty(uint32_t id) {
    if (id == kLastEnumeratedProperty)
        return UCHAR_GENERAL_CATEGORY_MASK;
    return UProperty(UCHAR_INT_START + int32_t(id - (kLastBinaryProperty + 1)));
}

// The value's long name, or its number when it has none.
bool CreateEnumeratedValue(UChar32 codepoint, uint32_t id, KwValueRef& r_value) {
    UProperty property = EnumeratedProperty(id);
    int32_t value = u_getIntPropertyValue(codepoint, property);
    // The library returns null for a value without a long name, as with many canonical combining
    // classes. The script then gets the number, so the type of the result depends on the value.
    const char* name = u_getPropertyValueName(property, value, U_LONG_PROPERTY_NAME);
    if (name != nullptr) {
        KwStringRef string;
        if (!KwStringCreateWithCString(name, string))
            return false;
        r_value = string;
        return true;
    }
    KwNumberRef number;
    if (!KwNumberCreateWithInteger(value, number))
        return false;
    r_value = number;
    return true;
}

// Handles ids 81 to 86, the one-to-one mappings. A code point without a mapping comes back
// unchanged from these library functions, so the result is still one code point.
UChar32 MappedCodepoint(UChar32 codepoint, uint32_t id) {
    switch (id) {
    case 81:
        return u_charMirror(codepoint);
    case 82:
        return u_foldCase(codepoint, U_FOLD_CASE_DEFAULT);
    case 83:
        return u_tolower(codepoint);
    case 84:
        return u_totitle(codepoint);
    case 85:
        return u_toupper(codepoint);
    // Reached with id 86 only, since the caller sends no other id outside the cases above.
    default:
        return u_getBidiPairedBracket(codepoint);
    }
}

// The string properties, as the library gives them (ISO comments and Unicode 1 names are empty
// in current Unicode data).
bool CreateStringPropertyValue(UChar32 codepoint, uint32_t id, KwStringRef& r_string) {
    UErrorCode status = U_ZERO_ERROR;
    // The age is the Unicode version in which the code point was assigned, turned into dotted text
    // such as "1.1".
    if (id == 87) {
        UVersionInfo age;
        u_charAge(codepoint, age);
        char text[U_MAX_VERSION_STRING_LENGTH];
        u_versionToString(age, text);
        return KwStringCreateWithCString(text, r_string);
    }
    if (id == 89 || id == 91 || id == 93) {
        // The buffer starts out empty, so ids 89 and 93, which make no library call, yield the
        // empty string. Id 91 also does for a code point that has no name.
        char name[256] = "";
        if (id == 91)
            u_charName(codepoint, U_UNICODE_CHAR_NAME, name, sizeof name, &status);
        return U_SUCCESS(status) && KwStringCreateWithCString(name, r_string);
    }
    // One code point takes one or two UTF-16 units. The macro writes them and advances
    // source_length, which must therefore start at 0.
    UChar source[2];
    int32_t source_length = 0;
    U16_APPEND_UNSAFE(source, source_length, codepoint);
    UChar mapped[32]; // full case mappings of one code point are at most three code points
    int32_t length;
    // These are the full mappings, which may lengthen the text: upper-casing U+00DF gives the two
    // letters "SS". The simple mappings of ids 82 to 85 can't do that, as they return a single
    // code point.
    switch (id) {
    case 88:
        length = u_strFoldCase(mapped, 32, source, source_length, U_FOLD_CASE_DEFAULT, &status);
        break;
    case 90:
        length = u_strToLower(mapped, 32, source, source_length, "", &status);
        break;
    case 92:
        length = u_strToTitle(mapped, 32, source, source_length, nullptr, "", &status);
        break;
    default:
        length = u_strToUpper(mapped, 32, source, source_length, "", &status);
        break;
    }
    // The status is tested before length is used, because after an error the length need not match
    // what is in the buffer.
    return U_SUCCESS(status) && KwStringCreateWithChars(mapped, uindex_t(length), r_string);
}

// Chooses the kind of value by id: a boolean, a name or number, a real, a one-code-point string or
// a longer string. Each test relies on the ones before it having removed the smaller ids. On
// success the caller receives a reference that it owns.
bool CreatePropertyValue(UChar32 codepoint, uint32_t id, KwValueRef& r_value) {
    if (id <= kLastBinaryProperty) {
        // The two booleans are shared constants, so one is retained here. That way the caller can
        // release it just like the values newly created in the other branches.
        r_value = KwValueRetain(u_hasBinaryProperty(codepoint, UProperty(id)) ? kKwTrue : kKwFalse);
        return true;
    }
    if (id <= kLastEnumeratedProperty)
        return CreateEnumeratedValue(codepoint, id, r_value);
    if (id == kNumericValueProperty) {
        KwNumberRef number;
        // For a code point without a numeric value the library returns its constant
        // U_NO_NUMERIC_VALUE, which is passed on as an ordinary number.
        if (!KwNumberCreateWithReal(u_getNumericValue(codepoint), number))
            return false;
        r_value = number;
        return true;
    }
    KwStringRef string = nullptr;
    bool made;
    if (id <= kLastMappingProperty) {
        UChar32 mapped = MappedCodepoint(codepoint, id);
        // The code point is laid out as four bytes, lowest first, to match the UTF-32LE encoding
        // named below. The decoder then makes a surrogate pair where one is needed.
        uint8_t utf32[4] = {uint8_t(mapped), uint8_t(mapped >> 8), uint8_t(mapped >> 16),
                            uint8_t(mapped >> 24)};
        made = KwStringCreateWithBytes(utf32, 4, kKwStringEncodingUTF32LE, false, string);
    } else {
        made = CreateStringPropertyValue(codepoint, id, string);
    }
    if (!made)
        return false;
    r_value = string;
    return true;
}

} // namespace

// Used by both encoding and decoding, so the two accept the same names. r_encoding is written only
// on success; callers must test the return value before they use it.
bool KwStringsLookUpTextEncoding(KwStringRef name, KwStringEncoding& r_encoding) {
    std::string reduced = ReduceEncodingName(name);
    for (const EncodingName& row : kKwTextEncodingNames)
        if (reduced == row.name) {
            r_encoding = row.encoding;
            return true;
        }
    return false;
}

void KwStringsEvalNumToNativeChar(KwExecContext& ctxt, uint32_t n, KwStringRef& r_result) {
    // Numbers above 255 have no native character and become "?" instead of being cut to their low
    // byte.
    char_t c = n <= 255 ? char_t(n) : char_t('?');
    if (!KwStringCreateWithNativeChars(&c, 1, r_result))
        ctxt.setStatus(kKwExecStatusError);
}

void KwStringsEvalNumToCodepoint(KwExecContext& ctxt, uint32_t n, KwStringRef& r_result) {
    bool made;
    // Numbers past the last code point give U+FFFD and not an error. The test comes first, so the
    // pair arithmetic below sees only 0x10000 to 0x10FFFF.
    if (n >= kCodepointLimit) {
        made = CreateOneUnitString(kReplacementCharacter, r_result);
    } else if (n < 0x10000) {
        made = CreateOneUnitString(unichar_t(n), r_result);
    } else {
        // The high unit combines 0xD800 with the subtraction of 0x10000, which is 0x40 after the
        // shift: 0xD800 - 0x40 = 0xD7C0. For 0x1F600 the shift gives 0x7D and so 0xD83D; the low
        // ten bits are 0x200 and give 0xDE00.
        unichar_t pair[2] = {unichar_t(0xD7C0 + (n >> 10)), unichar_t(0xDC00 + (n & 0x3FF))};
        made = KwStringCreateWithChars(pair, 2, r_result);
    }
    if (!made)
        ctxt.setStatus(kKwExecStatusError);
}

// The useUnicode setting decides even the type of the result: two bytes of data when it is on, a
// one-character native string when it is off.
void KwStringsEvalNumToChar(KwExecContext& ctxt, uint32_t n, KwValueRef& r_result) {
    bool made;
    if (ctxt.getUseUnicode()) {
        // The low byte comes first, the order in which KwStringsEvalCharToNum reads them: 0x263A
        // is stored as 3A 26. Bits above the sixteenth are dropped.
        uint8_t bytes[2] = {uint8_t(n), uint8_t(n >> 8)};
        KwDataRef data;
        made = KwDataCreateWithBytes(bytes, 2, data);
        if (made)
            r_result = data;
    } else {
        // Only the low eight bits count, so 321 gives the same character as 65.
        // KwStringsEvalNumToNativeChar treats large numbers differently.
        char_t c = char_t(n);
        KwStringRef string;
        made = KwStringCreateWithNativeChars(&c, 1, string);
        if (made)
            r_result = string;
    }
    if (!made)
        ctxt.setStatus(kKwExecStatusError);
}

void KwStringsEvalNumToByte(KwExecContext& ctxt, int32_t n, KwDataRef& r_result) {
    // The conversion wraps modulo 256: -1 becomes 255 and 256 becomes 0.
    uint8_t byte = uint8_t(n);
    if (!KwDataCreateWithBytes(&byte, 1, r_result))
        ctxt.setStatus(kKwExecStatusError);
}

void KwStringsEvalNativeCharToNum(KwExecContext&, KwStringRef string, uint32_t& r_result) {
    // Anything but a text of one unit gives 0 and raises no error, which makes it look the same as
    // the character 0.
    r_result = KwStringGetLength(string) == 1 ? KwStringGetNativeCharAtIndex(string, 0) : 0;
}

// An empty text counts as 0, but a text of several code points is an error, unlike in
// KwStringsEvalNativeCharToNum.
void KwStringsEvalCodepointToNum(KwExecContext& ctxt, KwStringRef string, uint32_t& r_result) {
    uindex_t length = KwStringGetLength(string);
    if (length == 0) {
        r_result = 0;
        return;
    }
    UChar32 codepoint;
    if (!GetOnlyCodepoint(string, codepoint)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    r_result = uint32_t(codepoint);
}

// Works on the bytes of the value, whatever its type, and so reverses KwStringsEvalNumToChar under
// the same useUnicode setting. Bytes beyond those needed are ignored.
void KwStringsEvalCharToNum(KwExecContext& ctxt, KwValueRef value, KwValueRef& r_result) {
    KwDataRef data;
    if (!ctxt.convertToData(value, data)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    uindex_t length = KwDataGetLength(data);
    const uint8_t* bytes = KwDataGetBytePtr(data);
    bool made = true;
    if (length == 0) {
        // Empty input gives back the empty string, not a number, which is why the result is a
        // general value.
        r_result = KwValueRetain(kKwEmptyString);
    } else {
        uint32_t n;
        if (!ctxt.getUseUnicode())
            n = bytes[0];
        else if (length < 2)
            n = UINT32_MAX; // what -1 reads as unsigned
        else
            n = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
        KwNumberRef number;
        made = KwNumberCreateWithUnsignedInteger(n, number);
        if (made)
            r_result = number;
    }
    // The bytes pointer reaches into data, so the release has to wait until the number has been
    // computed.
    KwValueRelease(data);
    if (!made)
        ctxt.setStatus(kKwExecStatusError);
}

void KwStringsEvalByteToNum(KwExecContext& ctxt, KwStringRef string, int32_t& r_result) {
    uindex_t length = KwStringGetLength(string);
    // A longer text raises its own error here and leaves r_result unset, while the empty text
    // counts as 0.
    if (length > 1) {
        ctxt.throwError(kKwExecErrorByteToNumTooLong);
        return;
    }
    r_result = length == 0 ? 0 : KwStringGetNativeCharAtIndex(string, 0);
}

void KwStringsEvalNormalizeText(KwExecContext& ctxt, KwStringRef text, KwStringRef form,
                                KwStringRef& r_result) {
    using Normalization = bool (*)(KwStringRef, KwStringRef&);
    // Each row pairs a form's name with the function that makes it, so a new form needs only a new
    // row. The names are compared without regard to case, and "nfc" works as well.
    static constexpr struct {
        const char* name;
        Normalization normalize;
    } kForms[] = {
        {"NFC", KwStringNormalizedCopyNFC},
        {"NFD", KwStringNormalizedCopyNFD},
        {"NFKC", KwStringNormalizedCopyNFKC},
        {"NFKD", KwStringNormalizedCopyNFKD},
    };
    for (const auto& row : kForms)
        if (KwStringIsEqualToCString(form, row.name, kKwStringOptionCaseless)) {
            if (!row.normalize(text, r_result))
                ctxt.setStatus(kKwExecStatusError);
            return;
        }
    // Reached only when no row matched, since a matching row returns whether its conversion worked
    // or not.
    ctxt.throwError(kKwExecErrorUnknownNormalForm);
}

void KwStringsEvalTextDecode(KwExecContext& ctxt, KwStringRef encoding, KwDataRef data,
                             KwStringRef& r_result) {
    KwStringEncoding code;
    // A name that isn't in the table and data that won't convert are thrown as separate errors, so
    // a script can tell them apart. Encoding keeps the same split with two codes of its own.
    if (!KwStringsLookUpTextEncoding(encoding, code)) {
        ctxt.throwError(kKwExecErrorDecodeUnknownEncoding);
        return;
    }
    if (!KwStringDecode(data, code, false, r_result))
        ctxt.throwError(kKwExecErrorDecodeFailed);
}

void KwStringsEvalTextEncode(KwExecContext& ctxt, KwStringRef encoding, KwStringRef string,
                             KwDataRef& r_result) {
    KwStringEncoding code;
    if (!KwStringsLookUpTextEncoding(encoding, code)) {
        ctxt.throwError(kKwExecErrorEncodeUnknownEncoding);
        return;
    }
    if (!KwStringEncode(string, code, false, r_result))
        ctxt.throwError(kKwExecErrorEncodeFailed);
}

void KwStringsEvalCodepointProperty(KwExecContext& ctxt, KwStringRef character,
                                    KwStringRef property, KwValueRef& r_result) {
    UChar32 codepoint;
    // The character is checked before the property name, so when both are wrong the script sees
    // the error about the character.
    if (!GetOnlyCodepoint(character, codepoint)) {
        ctxt.throwError(kKwExecErrorNotOneCodepoint);
        return;
    }
    uint32_t id;
    if (!LookUpCodepointProperty(property, id)) {
        ctxt.throwError(kKwExecErrorUnknownProperty);
        return;
    }
    if (!CreatePropertyValue(codepoint, id, r_result))
        ctxt.setStatus(kKwExecStatusError);
}
