// The script error list: line formats, the first position, the size limit and the error lock.
#include "base/script-error-list.h"
#include "engine_test_support.h"
#include "script/parse-errors.h"
#include "script/script-tokenizer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ScriptErrorList, LinesWithAndWithoutTokens) {
    KwScriptErrorList list;
    list.addAt(219, 0, 0);
    list.add(87, 3, 14, KwSTR("put\nmore"));
    list.addCString(5, 4, 1, "foo");
    list.addUnsigned(6, 5, 2, 4000000000u);
    list.add(7, 6, 3, KwSTR("")); // an empty token writes no fourth item
    EXPECT_EQ(ErrorListText(list), "219,0,0\n87,3,14,put\n5,4,1,foo\n6,5,2,4000000000\n7,6,3");
    EXPECT_EQ(list.getCount(), 5);
    uint32_t line, column;
    list.getPosition(line, column);
    EXPECT_EQ(line, 3); // the first error with a line, not the line-0 one
    EXPECT_EQ(column, 14);
}

TEST(ScriptErrorList, ValueTokensTakeTheirLegacyStringForm) {
    KwNumberRef real, whole;
    ASSERT_TRUE(KwNumberCreateWithReal(3.14159265, real));
    ASSERT_TRUE(KwNumberCreateWithInteger(12, whole));
    KwDataRef data;
    ASSERT_TRUE(KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>("by\ntes"), 6, data));
    KwScriptErrorList list;
    list.addValue(1, 1, 1, real); // the default number format, trailing zeros dropped
    list.addValue(2, 1, 1, whole);
    list.addValue(3, 1, 1, kKwTrue);
    list.addValue(4, 1, 1, KwNAME("Field"));
    list.addValue(5, 1, 1, data); // cut at its line feed like any token
    list.addValue(6, 1, 1, kKwEmptyArray);
    list.addValue(7, 1, 1, nullptr);
    EXPECT_EQ(ErrorListText(list),
              "1,1,1,3.141593\n2,1,1,12\n3,1,1,true\n4,1,1,Field\n5,1,1,by\n6,1,1\n7,1,1");
    KwValueRelease(real);
    KwValueRelease(whole);
    KwValueRelease(data);
}

TEST(ScriptErrorList, HoldsAtMost1025LinesAndKeepsThePosition) {
    KwScriptErrorList list;
    for (int i = 0; i < 1100; i++)
        list.addAt(1, uint32_t(i + 1), 2);
    EXPECT_EQ(list.getCount(), 1025);
    std::string text = ErrorListText(list);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1024);
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "1,1025,2");
    uint32_t line, column;
    list.getPosition(line, column);
    EXPECT_EQ(line, 1);
}

TEST(ScriptErrorList, TakenLinesFollowTheListsOwnAndEmptyTheOther) {
    KwScriptErrorList parsed, executed;
    parsed.addAt(223, 4, 9);
    parsed.addCString(114, 4, 11, "+");
    executed.addAt(618, 0, 0);
    executed.takeLinesOf(parsed);
    EXPECT_EQ(ErrorListText(executed), "618,0,0\n223,4,9\n114,4,11,+");
    EXPECT_EQ(executed.getCount(), 3);
    EXPECT_EQ(parsed.getCount(), 0);
    EXPECT_EQ(ErrorListText(parsed), "");
    uint32_t line, column;
    executed.getPosition(line, column); // the first error with a line came from the other list
    EXPECT_EQ(line, 4);
    EXPECT_EQ(column, 9);

    // A list near its limit takes only the lines it has room for.
    KwScriptErrorList full;
    for (int i = 0; i < 1023; i++)
        full.addAt(1, 1, 1);
    for (int i = 0; i < 5; i++)
        parsed.addAt(uint16_t(100 + i), 2, 2);
    full.takeLinesOf(parsed);
    EXPECT_EQ(full.getCount(), 1025);
    std::string text = ErrorListText(full);
    EXPECT_EQ(text.substr(text.size() - 15), "100,2,2\n101,2,2");
}

TEST(ScriptErrorList, NothingIsAddedUnderTheLockOrWhenSuppressed) {
    KwScriptErrorList list;
    Kwerrorlock += 1;
    list.addAt(1, 2, 3);
    list.addCString(1, 2, 3, "x");
    Kwerrorlock -= 1;
    EXPECT_EQ(list.getCount(), 0);
    EXPECT_EQ(ErrorListText(list), "");

    list.setText(KwSTR("old"), true);
    list.addAt(1, 2, 3);
    EXPECT_EQ(ErrorListText(list), "old");
    list.clear();
    EXPECT_FALSE(list.isSuppressed());
    list.addAt(1, 2, 3);
    EXPECT_EQ(ErrorListText(list), "1,2,3");
}

TEST(ScriptErrorList, TokenPositionIsTheColumnBeforeTheToken) {
    KwScriptErrorList list;
    list.addAfterToken(10, 2, 9, KwSTR("word")); // the token ended at column 9
    list.addAfterToken(11, 3, 2, KwSTR("longword"));
    EXPECT_EQ(ErrorListText(list), "10,2,5,word\n11,3,1,longword");
}

TEST(ScriptErrorList, PositionsPast65535DoNotWrap) {
    KwScriptErrorList list;
    list.addAt(1, 0, 70000); // no line: not the first position
    list.addCString(2, 70001, 65536, "x");
    list.addAt(3, 1, 1);
    EXPECT_EQ(ErrorListText(list), "1,0,70000\n2,70001,65536,x\n3,1,1");
    uint32_t line, column;
    list.getPosition(line, column);
    EXPECT_EQ(line, 70001u);
    EXPECT_EQ(column, 65536u);
}

// The tokenizer over a script as the handler-list parser makes it, after `reads` calls of next
// that skip line ends.
struct TokenizerAt {
    TokenizerAt(const std::u16string& text, int reads)
        : string(MakeUnicodeString(text)), tokenizer(nullptr, nullptr, string) {
        uint32_t type;
        for (int i = 0; i < reads; i++)
            last_status = tokenizer.nextSkippingLineEnds(type);
    }
    ~TokenizerAt() { KwValueRelease(string); }
    KwStringRef string;
    KwScriptTokenizer tokenizer;
    KwParseStatus last_status = kKwParseOk;
};

TEST(ScriptErrorList, AtTokenizerPlacesTheErrorAtThePreviousTokenWithTheTokenAsHint) {
    const struct {
        std::u16string text;
        int reads;
        const char* line;
    } kCases[] = {
        {u"put x + yy", 4, "5,1,7,yy"},   // from "+" (column 7) to the cursor
        {u"put x + yy", 1, "5,1,1,put"},  // the previous start is the text's start
        {u"put \"a b\"", 2, "5,1,1,a b"}, // a literal's hint leaves out its quotes
        {u"a\n  bc d", 3, "5,2,3,d"},     // the second line's "bc"
        {u"ab\nc", 2, "5,2,1,c"},         // a previous start on the line before gives 1
        {u"one two", 0, "5,1,1"},         // no token yet: no hint
    };
    for (const auto& c : kCases) {
        TokenizerAt at(c.text, c.reads);
        KwScriptErrorList list;
        list.addAtTokenizer(5, at.tokenizer);
        EXPECT_EQ(ErrorListText(list), c.line) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(ScriptErrorList, AtTokenizerPast65535Lines) {
    std::u16string text;
    for (int i = 0; i < 70000; i++)
        text += u"x\n";
    text += u"put \"open";
    TokenizerAt at(text, 70002); // every "x", "put", then the unclosed literal
    ASSERT_EQ(at.last_status, kKwParseError);
    KwScriptErrorList list;
    list.addAtTokenizer(kKwParseErrorUnclosedQuote, at.tokenizer);
    EXPECT_EQ(ErrorListText(list), "268,70001,1,open");
    uint32_t line, column;
    list.getPosition(line, column);
    EXPECT_EQ(line, 70001u);
    EXPECT_EQ(column, 1u);
}

} // namespace
