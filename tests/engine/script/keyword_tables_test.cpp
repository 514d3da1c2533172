// Tests of the keyword sub-tables and the built-in constants: rows, ids, order and lookup.
#include "script/keyword-lookup.h"
#include "script/keyword-tables.h"
#include "script/script-constants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

struct ExpectedRow {
    uint32_t sub_table;
    const char* name;
    uint32_t token_type;
    uint32_t id;
};

// Rows drawn from every sub-table, with the distinct token types each uses.
constexpr ExpectedRow kExpectedRows[] = {
    {0, "secure", 0, 2},          {0, "datagrams", 0, 1},      {1, "returnid", 0, 6},
    {2, "application", 0, 10},    {2, "hint", 0, 22},          {3, "_internal", 4, 55},
    {3, "put", 4, 83},            {3, "clear", 4, 26},         {3, "delete", 4, 26},
    {3, "release", 4, 115},       {3, "stop", 4, 115},         {3, "on", 4, 104},
    {3, "dehilite", 4, 126},      {3, "write", 4, 133},        {3, "case", 5, 0},
    {3, "catch", 6, 0},           {3, "default", 7, 0},        {3, "then", 8, 0},
    {3, "else", 9, 0},            {3, "end", 10, 0},           {3, "finally", 14, 0},
    {4, "abbr", 13, 2},           {4, "english", 13, 1000},    {4, "system", 13, 2000},
    {5, "passphrase", 0, 12},     {6, "hypercard", 0, 1},      {6, "repeat", 0, 2},
    {6, "supercard", 0, 1},       {6, "switch", 0, 3},         {6, "tesselon", 0, 1},
    {6, "to", 0, 4},              {6, "top", 0, 1},            {7, "bmp", 0, 27},
    {8, "the", 12, 0},            {8, "there", 17, 5},         {8, "&&", 18, 13},
    {8, "<>", 18, 19},            {8, "\xe2\x89\xa0", 18, 19}, {8, "\xe2\x89\xa4", 18, 15},
    {8, "\xe2\x89\xa5", 18, 16},  {8, "-", 19, 11},            {8, "(", 20, 1},
    {8, ")", 21, 0},              {8, "newest", 23, 21},       {8, "on", 24, 9},
    {8, "in", 25, 6},             {8, "relative", 26, 10},     {8, "to", 26, 11},
    {8, "from", 27, 5},           {8, "url", 13, 30},          {8, "tenth", 13, 20},
    {8, "marked", 28, 47},        {8, "abs", 15, 1},           {8, "mean", 15, 6},
    {8, "wordoffset", 15, 258},   {8, "templatebutton", 15, 221}, {8, "cursormovement", 22, 641},
    {8, "scriptstatus", 22, 738}, {8, "zoombox", 22, 322},     {9, "whole", 13, 2},
    {10, "vertical", 0, 2},       {11, "recent", 13, 9},       {12, "after", 3, 6},
    {12, "constant", 29, 17},     {12, "variable", 29, 60},    {13, "front", 0, 1},
    {14, "clipboard", 0, 10},     {15, "where", 0, 5},         {16, "binary", 0, 7},
    {17, "waiting", 0, 2},        {18, "stdout", 0, 10},       {19, "videoclip", 0, 12},
    {20, "sound", 0, 6},          {21, "times", 0, 8},         {22, "templatevideoclip", 0, 15},
    {23, "window", 0, 14},        {24, "descending", 0, 13},   {25, "verification", 0, 2},
    {26, "using", 0, 8},          {27, "callback", 13, 0},     {27, "without", 23, 12},
    {27, "value", 0, 45},         {28, "url", 0, 4},           {29, "can", 16, 0},
    {29, "tool", 10, 0},          {29, "text", 16, 26},        {30, "uint8s", 0, 21},
    {30, "key", 0, 23},           {31, "rectangle", 0, 8},     {32, "flip", 30, 48},
    {33, "httponly", 31, 6},      {33, "binary", 23, 19},
};

TEST(KeywordTables, RowCountsOfEverySubTable) {
    constexpr uint16_t kCounts[kKwKeywordSubTableCount] = {6,  7, 25, 145, 14, 13, 7,  30, 1219,
                                                           7,  6, 9,  13,  2,  11, 6,  11, 2,
                                                           13, 15, 7, 8,   15, 22, 15, 2,  10,
                                                           50, 5,  32, 48, 14, 45, 9};
    for (uint32_t table = 0; table < kKwKeywordSubTableCount; ++table)
        EXPECT_EQ(kKwKeywordSubTableCounts[table], kCounts[table]) << "sub-table " << table;
}

TEST(KeywordTables, RowsHaveTheirTokenTypesAndIds) {
    for (const ExpectedRow& expected : kExpectedRows) {
        const KwKeywordRow* row = KwKeywordFind(expected.sub_table, expected.name);
        ASSERT_NE(row, nullptr) << expected.sub_table << " " << expected.name;
        EXPECT_STREQ(row->name, expected.name);
        EXPECT_EQ(row->token_type, expected.token_type) << expected.name;
        EXPECT_EQ(row->id, expected.id) << expected.name;
    }
}

// Every row is found by the search (which catches rows out of order) and names are unique,
// lower case and short enough for the tokenizer's buffer.
TEST(KeywordTables, SortedUniqueLowerCaseAndFindable) {
    for (uint32_t table = 0; table < kKwKeywordSubTableCount; ++table) {
        const KwKeywordRow* rows = kKwKeywordSubTables[table];
        for (uint16_t i = 0; i < kKwKeywordSubTableCounts[table]; ++i) {
            const char* name = rows[i].name;
            if (i > 0) {
                EXPECT_LT(std::strcmp(rows[i - 1].name, name), 0) << table << ": " << name;
            }
            EXPECT_LE(std::strlen(name), kKwKeywordMaxLength) << name;
            for (const char* c = name; *c != 0; ++c)
                EXPECT_FALSE(*c >= 'A' && *c <= 'Z') << name;
            EXPECT_EQ(KwKeywordFind(table, name), &rows[i]) << table << ": " << name;
        }
    }
}

TEST(KeywordTables, FactorTableKindsAndDistinctIds) {
    const KwKeywordRow* rows = kKwKeywordSubTables[kKwKeywordSubTableFactor];
    std::set<uint32_t> function_ids, property_ids;
    unsigned functions = 0, properties = 0;
    for (uint16_t i = 0; i < kKwKeywordSubTableCounts[kKwKeywordSubTableFactor]; ++i) {
        if (rows[i].token_type == kKwTokenTypeFunction) {
            ++functions;
            function_ids.insert(rows[i].id);
        } else if (rows[i].token_type == kKwTokenTypeProperty) {
            ++properties;
            property_ids.insert(rows[i].id);
        }
    }
    EXPECT_EQ(functions, 319u);
    EXPECT_EQ(function_ids.size(), 274u);
    EXPECT_EQ(properties, 733u);
    EXPECT_EQ(property_ids.size(), 636u);
    // The comparison symbols sort after every other row.
    uint16_t count = kKwKeywordSubTableCounts[kKwKeywordSubTableFactor];
    EXPECT_STREQ(rows[count - 3].name, "\xe2\x89\xa0");
    EXPECT_STREQ(rows[count - 1].name, "\xe2\x89\xa5");
}

TEST(KeywordLookup, CaselessAndPrefixesAreNotWords) {
    EXPECT_NE(KwKeywordFind(kKwKeywordSubTableCommand, "PUT"), nullptr);
    EXPECT_NE(KwKeywordFind(kKwKeywordSubTableFactor, "CursorMovement"), nullptr);
    for (const char* word : {"abbr", "abbrev", "abbreviated", "ABBREV"})
        EXPECT_NE(KwKeywordFind(kKwKeywordSubTableFactor, word), nullptr) << word;
    for (const char* word : {"abbrevi", "abbreviatedx", "ab", "", "zzzz", "_"})
        EXPECT_EQ(KwKeywordFind(kKwKeywordSubTableFactor, word), nullptr) << word;
    EXPECT_EQ(KwKeywordFind(kKwKeywordSubTableCount, "put"), nullptr);
}

// Single characters, the operators above all, are answered from a table filled as they are asked:
// the row the search finds, in either case, the second time as the first, and none for a
// character no row names.
TEST(KeywordLookup, SingleCharactersAnswerAsTheSearchDoes) {
    for (uint32_t table = 0; table < kKwKeywordSubTableCount; ++table)
        for (int pass = 0; pass < 2; ++pass)
            for (int c = 1; c < 128; ++c) {
                const char word = char(c);
                const KwKeywordRow* searched = KwKeywordSearch(
                    kKwKeywordSubTables[table], kKwKeywordSubTableCounts[table], {&word, 1});
                EXPECT_EQ(KwKeywordFind(table, {&word, 1}), searched) << table << ": " << c;
            }
    EXPECT_NE(KwKeywordFind(kKwKeywordSubTableFactor, "+"), nullptr);
    EXPECT_EQ(KwKeywordFind(kKwKeywordSubTableFactor, "#"), nullptr);
}

TEST(KeywordLookup, CompareOrdersAsTheTablesAreSorted) {
    EXPECT_LT(KwKeywordCompare("abbrev", "abbreviated"), 0);
    EXPECT_GT(KwKeywordCompare("abbreviated", "abbrev"), 0);
    EXPECT_EQ(KwKeywordCompare("ABS", "abs"), 0);
    EXPECT_LT(KwKeywordCompare("_internal", "accept"), 0); // "_" sorts before the lower-case letters
}

TEST(KeywordTables, TheTableNamesTheUrlProperty) {
    ASSERT_EQ(std::size(kKwTheTableRows), 1u);
    EXPECT_STREQ(kKwTheTableRows[0].name, "url");
    EXPECT_EQ(kKwTheTableRows[0].token_type, kKwTokenTypeChunk);
    EXPECT_EQ(kKwTheTableRows[0].id, 30u);
    EXPECT_EQ(kKwTheTableRows[0].property_id, 659u);
}

TEST(ScriptConstants, SortedAndFindable) {
    for (size_t i = 0; i < kKwScriptConstantCount; ++i) {
        if (i > 0) {
            EXPECT_LT(std::strcmp(kKwScriptConstants[i - 1].name, kKwScriptConstants[i].name), 0);
        }
        EXPECT_EQ(KwScriptConstantFind(kKwScriptConstants[i].name), &kKwScriptConstants[i]);
    }
    EXPECT_EQ(KwScriptConstantFind("CR"), KwScriptConstantFind("cr"));
    EXPECT_EQ(KwScriptConstantFind("crl"), nullptr);
    EXPECT_EQ(KwScriptConstantFind(""), nullptr);
}

struct ExpectedConstant {
    const char* name;
    std::u16string string;
    double number; // kKwScriptConstantNoNumber when the constant evaluates to its string
};

TEST(ScriptConstants, ValuesOfTheConstants) {
    const ExpectedConstant kCases[] = {
        {"empty", u"", kKwScriptConstantNoNumber},
        {"null", std::u16string(1, u'\0'), kKwScriptConstantNoNumber},
        {"quote", u"\"", kKwScriptConstantNoNumber},
        {"comma", u",", kKwScriptConstantNoNumber},
        {"crlf", u"\r\n", kKwScriptConstantNoNumber},
        {"return", u"\n", kKwScriptConstantNoNumber},
        {"eof", u"\x04", kKwScriptConstantNoNumber},
        {"backslash", u"\\", kKwScriptConstantNoNumber},
        {"formfeed", u"\f", kKwScriptConstantNoNumber},
        {"true", u"true", kKwScriptConstantNoNumber},
        {"pi", u"3.14159265358979323846", 3.141592653589793},
        {"scrollbarfactor", u"65535", 65535},
        {"none", u"0", 0},
        {"watch", u"14", 14},
        {"ten", u"10", 10},
    };
    for (const ExpectedConstant& expected : kCases) {
        const KwScriptConstant* constant = KwScriptConstantFind(expected.name);
        ASSERT_NE(constant, nullptr) << expected.name;
        KwStringRef string;
        ASSERT_TRUE(KwScriptConstantCopyString(*constant, string));
        EXPECT_EQ(KwStringGetLength(string), expected.string.size()) << expected.name;
        std::u16string units(KwStringGetLength(string), u' ');
        KwStringGetChars(string, 0, uindex_t(units.size()), units.data());
        EXPECT_EQ(units, expected.string) << expected.name;
        KwValueRelease(string);
        EXPECT_EQ(constant->number, expected.number) << expected.name;
        EXPECT_EQ(KwScriptConstantHasNumber(*constant), expected.number != kKwScriptConstantNoNumber);
    }
}

} // namespace
