// Generates the data tables (Unicode character properties and native character
// tables) from ICU's character data and converters:
//
//   foundation/src/unicode-native-data.h  native <-> Unicode and composition tables for
//                                         Windows-1252, Mac Roman and ISO-8859-15
//   foundation/src/unicode-break-data.h   combining marks, break-anywhere and break-restriction
//                                         range tables
//
// Build and run from the repository root:
//   g++ -std=c++20 -O2 tools/gen-unicode-tables.cpp $(pkg-config --cflags --libs icu-uc) -o
//   /tmp/gen-unicode-tables /tmp/gen-unicode-tables foundation/src
//
// How each table is derived:
// - native to Unicode: the ICU converter's mapping of each byte from 0x80 (32 bytes for
//   Windows-1252, whose 0xA0-0xFF are Latin-1; 128 for the other two sets); an unmapped byte maps
//   to itself (Windows-1252's 0x81, 0x8D, 0x8F, 0x90, 0x9D).
// - Unicode to native: every byte from 0x80 whose code point is not the byte itself (callers handle
//   the identity part), sorted by code point; row = byte << 24 | code point. Mac Roman, whose upper
//   half is nothing like Latin-1, lists all 128 bytes from 0x80 instead.
// - composition: every byte whose canonical decomposition is exactly a base character below
//   U+0100 followed by one combining mark; row = byte << 24 | base << 16 | mark, sorted by key.
// - combining marks: maximal runs of consecutive code points with a non-zero canonical combining
//   class, over the characters assigned by Unicode 5.0 (the repertoire the stored table has always
//   described: its third row is U+0483 + 4, the four marks U+0483-U+0486 before U+0487 was
//   added in 5.1); row = run length (number of code points) << 24 | first code point. The lookup takes
//   first <= c <= first + length.
// - break anywhere: maximal runs of assigned BMP characters whose line-break class is one of the
//   classes UAX #14 lets break between any two characters: SA (Thai, Lao, Myanmar, Khmer, Tai
//   scripts), ID (ideographs, kana, full-width forms), CJ (small kana), and the Hangul classes
//   H2, H3, JL, JV, JT; row = first << 16 | last.
// - break restrictions: maximal runs of assigned BMP characters of one class (last = first +
//   length): 1 "no break before" for line-break classes CM, ZWJ, CL, CP and EX (combining marks and
//   the controls UAX #14 treats as such, closing punctuation, exclamation and question marks); 2
//   "no break after" for QU and for OP characters of general category Ps (quotation marks, opening
//   brackets); 3 "neither" for GL and WJ (no-break spaces, joiners). The C1 controls U+007F-U+009F
//   are left out: native text never carries them as controls (bytes 0x80-0x9F are Windows-1252
//   characters), and the stored table goes from "}" straight to U+00A0.
//   Row = first << 16 | length << 2 | class.

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "gen-unicode-tables: %s\n", what);
    std::exit(1);
}

std::string char_name(UChar32 c) {
    char name[128];
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = u_charName(c, U_UNICODE_CHAR_NAME, name, sizeof(name), &error);
    if (U_FAILURE(error) || length == 0)
        return "";
    return std::string(name, length);
}

std::string describe(UChar32 c) {
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "U+%04X", c);
    std::string name = char_name(c);
    return name.empty() ? std::string(buffer) : std::string(buffer) + " " + name;
}

// The repertoire of the combining-mark table (see the header comment).
constexpr int kMarksUnicodeMajor = 5;
constexpr int kMarksUnicodeMinor = 0;

bool assigned(UChar32 c) {
    return u_charType(c) != U_UNASSIGNED;
}

bool assigned_by(UChar32 c, int major, int minor) {
    if (!assigned(c))
        return false;
    UVersionInfo age;
    u_charAge(c, age);
    return age[0] < major || (age[0] == major && age[1] <= minor);
}

// Native character sets.

struct Charset {
    const char* icu_name;
    const char* label;
    const char* id;      // identifier stem
    int mapped_count;    // bytes from 0x80 in the native-to-Unicode table
    bool all_high_bytes; // the Unicode-to-native table holds every byte from 0x80, not only the
                         // bytes that are not their own code point
    UChar32 to_unicode[256];
};

void load_charset(Charset& set) {
    UErrorCode error = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(set.icu_name, &error);
    if (U_FAILURE(error) || converter == nullptr)
        fail("cannot open a converter");
    for (int b = 0; b < 256; b++) {
        ucnv_reset(converter);
        char byte = static_cast<char>(b);
        const char* source = &byte;
        UChar units[4];
        UChar* target = units;
        UErrorCode step = U_ZERO_ERROR;
        ucnv_toUnicode(converter, &target, units + 4, &source, &byte + 1, nullptr, true, &step);
        int32_t count = static_cast<int32_t>(target - units);
        UChar32 c = b;
        if (U_SUCCESS(step) && count >= 1) {
            int32_t i = 0;
            U16_NEXT(units, i, count, c);
            if (i != count || c == 0xFFFD || c == 0x1A)
                c = b;
        }
        set.to_unicode[b] = c;
    }
    ucnv_close(converter);
    for (int b = 0; b < 0x80; b++)
        if (set.to_unicode[b] != b)
            fail("a native set whose ASCII half is not ASCII");
    for (int b = 0x80 + set.mapped_count; b < 256; b++)
        if (set.to_unicode[b] != b)
            fail("a byte outside the mapped range that is not its own code point");
}

void write_charset(FILE* out, const Charset& set, const UNormalizer2* nfd) {
    std::fprintf(
        out, "// %s: bytes 0x80-0x%02X to code points (every other byte is its own code point).\n",
        set.label, 0x80 + set.mapped_count - 1);
    std::fprintf(out, "static constexpr codepoint_t kKw%sToUnicode[%d] = {\n", set.id,
                 set.mapped_count);
    for (int b = 0x80; b < 0x80 + set.mapped_count; b++)
        std::fprintf(out, "    0x%04X, // 0x%02X %s\n", set.to_unicode[b], b,
                     describe(set.to_unicode[b]).c_str());
    std::fprintf(out, "};\n\n");

    struct Row {
        uint32_t key;
        int byte;
    };
    std::vector<Row> from;
    for (int b = 0x80; b < 256; b++)
        if (set.all_high_bytes || set.to_unicode[b] != b)
            from.push_back({static_cast<uint32_t>(set.to_unicode[b]), b});
    std::sort(from.begin(), from.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
    std::fprintf(out, "// %s: %s, sorted; row = byte << 24 | code point.\n", set.label,
                 set.all_high_bytes ? "the code points of bytes 0x80-0xFF"
                                    : "the code points that are not their own byte");
    std::fprintf(out, "static constexpr uint32_t kKw%sFromUnicode[%zu] = {\n", set.id, from.size());
    for (const Row& row : from)
        std::fprintf(out, "    0x%08X, // %s -> 0x%02X\n",
                     (static_cast<uint32_t>(row.byte) << 24) | row.key, describe(row.key).c_str(),
                     row.byte);
    std::fprintf(out, "};\n\n");

    std::vector<Row> compose;
    for (int b = 0x80; b < 256; b++) {
        UChar source[2];
        int32_t source_length = 0;
        U16_APPEND_UNSAFE(source, source_length, set.to_unicode[b]);
        UChar decomposed[16];
        UErrorCode error = U_ZERO_ERROR;
        int32_t length = unorm2_normalize(nfd, source, source_length, decomposed, 16, &error);
        if (U_FAILURE(error))
            fail("normalisation failed");
        if (length != 2 || decomposed[0] >= 0x100 || u_getCombiningClass(decomposed[1]) == 0)
            continue;
        compose.push_back({static_cast<uint32_t>(decomposed[0]) << 16 | decomposed[1], b});
    }
    std::sort(compose.begin(), compose.end(),
              [](const Row& a, const Row& b) { return a.key < b.key; });
    std::fprintf(out,
                 "// %s: base character + combining mark to a precomposed byte, sorted by key;\n"
                 "// row = byte << 24 | base << 16 | mark.\n",
                 set.label);
    std::fprintf(out, "static constexpr uint32_t kKw%sComposition[%zu] = {\n", set.id,
                 compose.size());
    for (const Row& row : compose)
        std::fprintf(out, "    0x%08X, // U+%04X + U+%04X -> 0x%02X %s\n",
                     (static_cast<uint32_t>(row.byte) << 24) | row.key, row.key >> 16,
                     row.key & 0xFFFF, row.byte, char_name(set.to_unicode[row.byte]).c_str());
    std::fprintf(out, "};\n\n");
}

void write_native(const std::string& folder) {
    UErrorCode error = U_ZERO_ERROR;
    const UNormalizer2* nfd = unorm2_getNFDInstance(&error);
    if (U_FAILURE(error))
        fail("no NFD normaliser");
    Charset sets[] = {
        {"windows-1252", "Windows-1252", "Windows1252", 32, false, {}},
        {"macintosh", "Mac Roman", "MacRoman", 128, true, {}},
        {"ISO-8859-15", "ISO-8859-15", "Iso885915", 128, false, {}},
    };
    std::string path = folder + "/unicode-native-data.h";
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        fail("cannot write unicode-native-data.h");
    std::fprintf(
        out,
        "// Generated by tools/gen-unicode-tables.cpp from ICU %s (Unicode %s); do not edit.\n"
        "// The native character tables; included by unicode-native-tables.cpp "
        "only.\n"
        "#pragma once\n\n#include \"foundation-types.h\"\n\n",
        U_ICU_VERSION, U_UNICODE_VERSION);
    for (Charset& set : sets) {
        load_charset(set);
        write_charset(out, set, nfd);
    }
    std::fclose(out);
}

// Range tables.

struct Run {
    UChar32 first, last;
    int value;
};

template <typename Classify> std::vector<Run> runs_of(UChar32 limit, Classify classify) {
    std::vector<Run> runs;
    for (UChar32 c = 0; c <= limit; c++) {
        int value = classify(c);
        if (value == 0)
            continue;
        if (!runs.empty() && runs.back().last == c - 1 && runs.back().value == value)
            runs.back().last = c;
        else
            runs.push_back({c, c, value});
    }
    return runs;
}

int break_restriction_class(UChar32 c) {
    if (!assigned(c) || (c >= 0x7F && c <= 0x9F))
        return 0;
    switch (u_getIntPropertyValue(c, UCHAR_LINE_BREAK)) {
    case U_LB_COMBINING_MARK:
    case U_LB_ZWJ:
    case U_LB_CLOSE_PUNCTUATION:
    case U_LB_CLOSE_PARENTHESIS:
    case U_LB_EXCLAMATION:
        return 1;
    case U_LB_QUOTATION:
        return 2;
    case U_LB_OPEN_PUNCTUATION:
        return u_charType(c) == U_START_PUNCTUATION ? 2 : 0;
    case U_LB_GLUE:
    case U_LB_WORD_JOINER:
        return 3;
    default:
        return 0;
    }
}

bool breaks_anywhere(UChar32 c) {
    if (!assigned(c))
        return false;
    switch (u_getIntPropertyValue(c, UCHAR_LINE_BREAK)) {
    case U_LB_COMPLEX_CONTEXT:
    case U_LB_IDEOGRAPHIC:
    case U_LB_CONDITIONAL_JAPANESE_STARTER:
    case U_LB_H2:
    case U_LB_H3:
    case U_LB_JL:
    case U_LB_JV:
    case U_LB_JT:
        return true;
    default:
        return false;
    }
}

void write_breaks(const std::string& folder) {
    std::vector<Run> marks = runs_of(0x10FFFF, [](UChar32 c) {
        return assigned_by(c, kMarksUnicodeMajor, kMarksUnicodeMinor) && u_getCombiningClass(c) != 0
                   ? 1
                   : 0;
    });
    std::vector<Run> anywhere =
        runs_of(0xFFFF, [](UChar32 c) { return breaks_anywhere(c) ? 1 : 0; });
    std::vector<Run> restrictions = runs_of(0xFFFF, break_restriction_class);

    std::string path = folder + "/unicode-break-data.h";
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        fail("cannot write unicode-break-data.h");
    std::fprintf(
        out,
        "// Generated by tools/gen-unicode-tables.cpp from ICU %s (Unicode %s); do not edit.\n"
        "// The range tables; included by unicode-break-tables.cpp only.\n"
        "#pragma once\n\n#include <cstdint>\n\n",
        U_ICU_VERSION, U_UNICODE_VERSION);

    std::fprintf(out,
                 "// Combining marks (canonical combining class not 0, Unicode %d.%d repertoire);\n"
                 "// row = run length << 24 | first code point.\n",
                 kMarksUnicodeMajor, kMarksUnicodeMinor);
    std::fprintf(out, "static constexpr uint32_t kKwUnicodeCombiningMarks[%zu] = {\n",
                 marks.size());
    for (const Run& run : marks) {
        uint32_t length = static_cast<uint32_t>(run.last - run.first + 1);
        if (length > 0xFF)
            fail("a combining-mark run longer than 255");
        std::fprintf(out, "    0x%08X, // U+%04X-U+%04X\n",
                     length << 24 | static_cast<uint32_t>(run.first), run.first, run.last);
    }
    std::fprintf(out, "};\n\n");

    std::fprintf(
        out,
        "// Characters between which a line may break without spaces; row = first << 16 | last.\n");
    std::fprintf(out, "static constexpr uint32_t kKwUnicodeBreakAnywhere[%zu] = {\n",
                 anywhere.size());
    for (const Run& run : anywhere)
        std::fprintf(out, "    0x%04X%04X, // U+%04X-U+%04X %s\n", run.first, run.last, run.first,
                     run.last,
                     u_getPropertyValueName(UCHAR_LINE_BREAK,
                                            u_getIntPropertyValue(run.first, UCHAR_LINE_BREAK),
                                            U_SHORT_PROPERTY_NAME));
    std::fprintf(out, "};\n\n");

    std::fprintf(out, "// Break restrictions: 1 no break before, 2 no break after, 3 neither;\n"
                      "// row = first << 16 | (last - first) << 2 | class.\n");
    std::fprintf(out, "static constexpr uint32_t kKwUnicodeBreakRestrictions[%zu] = {\n",
                 restrictions.size());
    for (const Run& run : restrictions) {
        uint32_t length = static_cast<uint32_t>(run.last - run.first);
        if (length > 0x3FFF)
            fail("a break-restriction run too long for 14 bits");
        std::fprintf(out, "    0x%08X, // U+%04X-U+%04X class %d\n",
                     static_cast<uint32_t>(run.first) << 16 | length << 2 |
                         static_cast<uint32_t>(run.value),
                     run.first, run.last, run.value);
    }
    std::fprintf(out, "};\n");
    std::fclose(out);
    std::fprintf(stderr,
                 "combining marks %zu rows, break anywhere %zu rows, break restrictions %zu rows\n",
                 marks.size(), anywhere.size(), restrictions.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen-unicode-tables OUTPUT_FOLDER (normally foundation/src)\n");
        return 2;
    }
    write_native(argv[1]);
    write_breaks(argv[1]);
    return 0;
}
