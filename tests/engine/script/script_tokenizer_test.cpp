// The script tokenizer: token kinds, comments, positions, stepping back, lookups, parse errors.
#include "base/script-error-globals.h"
#include "base/script-error-list.h"
#include "engine_test_support.h"
#include "exec/exec-context.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A tokenizer over a script as the handler-list parser makes it (line 1, column 1).
struct Script {
    // The member initialisers run in declaration order, so the string exists before the tokenizer
    // is built from it.
    explicit Script(const std::u16string& text)
        : string(MakeUnicodeString(text)), tokenizer(nullptr, nullptr, string) {}
    // The release runs before the tokenizer member is destroyed, because members go after the
    // destructor body. It gives up the reference that MakeUnicodeString handed to this struct.
    ~Script() { KwValueRelease(string); }

    // The texts of the tokens up to the first result other than a token, which ends the list as
    // "<2>", "<3>" or "<0>".
    std::vector<std::u16string> tokens() {
        // Reading starts at the cursor, not at the start of the script, so a second call carries
        // on where the first stopped. After "<2>" the cursor still stands before the line end, and
        // skipToEndOfLine() has to be called first to reach the next statement.
        std::vector<std::u16string> texts;
        uint32_t type;
        KwParseStatus status;
        while ((status = tokenizer.next(type)) == kKwParseOk)
            texts.push_back(UnitsOf(tokenizer.tokenString()));
        // The status becomes one digit: an end of line, status 2, gives u'0' + 2 and so "<2>". The
        // end of the script gives "<3>" and an error "<0>". The list is therefore never empty,
        // which lets callers use back() on it.
        texts.push_back(u"<" + std::u16string(1, char16_t(u'0' + status)) + u">");
        return texts;
    }

    // Must stay declared before the tokenizer, which takes it in its constructor.
    KwStringRef string;
    KwScriptTokenizer tokenizer;
};

using Tokens = std::vector<std::u16string>;

// The expected tokens include the closing marker, so each case also fixes why reading stopped.
struct SplitCase {
    std::u16string text;
    Tokens tokens;
};

// The cases pin where runs of characters join or break. "<=" is one token but "<-" is two, so
// "a<-1" compares with minus one. A sign after an "e" stays in the number, even when the "e" is a
// hex digit: "0xffe+1" is a single token. A "#" right after a letter or digit starts a comment,
// while in "$#" it belongs to the word. A ";" ends a statement with the same status as a line end,
// and an open quote fails whether a line end or the script's end follows.
TEST(ScriptTokenizer, SplitsTextIntoTokens) {
    const SplitCase kCases[] = {
        {u"a<=b", {u"a", u"<=", u"b", u"<3>"}},
        {u"a<-1", {u"a", u"<", u"-", u"1", u"<3>"}},
        {u"a =< b <> c", {u"a", u"=<", u"b", u"<>", u"c", u"<3>"}},
        {u"0x1F 1e3 1.5 1e+5 1.5e-3 0xffe+1 3abc",
         {u"0x1F", u"1e3", u"1.5", u"1e+5", u"1.5e-3", u"0xffe+1", u"3abc", u"<3>"}},
        {u"$# $HOME a.b don't @x x? ?y",
         {u"$#", u"$HOME", u"a.b", u"don't", u"@x", u"x?", u"?y", u"<3>"}},
        {u"x#y", {u"x", u"<3>"}},
        {u"put \"hello, world\" & x", {u"put", u"hello, world", u"&", u"x", u"<3>"}},
        {u"f(a[1], {b})",
         {u"f", u"(", u"a", u"[", u"1", u"]", u",", u"{", u"b", u"}", u")", u"<3>"}},
        {u"a\u2260b \u2264 \u2265", {u"a", u"\u2260", u"b", u"\u2264", u"\u2265", u"<3>"}},
        {u"caf\u00e9 \u03c0r \u00d7", {u"caf\u00e9", u"\u03c0r", u"\u00d7", u"<3>"}},
        {u"put 1 -- note\nx", {u"put", u"1", u"<2>"}},
        // a comment right after a number ends its run
        {u"1--c\nx", {u"1", u"<2>"}},
        {u"1#c", {u"1", u"<3>"}},
        {u"2//c", {u"2", u"<3>"}},
        {u"1/*c*/+2", {u"1", u"+", u"2", u"<3>"}},
        // and one right after an operator ends the operator's
        {u"1+/*c*/2", {u"1", u"+", u"2", u"<3>"}},
        {u"a<>//c\nx", {u"a", u"<>", u"<2>"}},
        {u"a <=/* c */ b", {u"a", u"<=", u"b", u"<3>"}},
        {u"put 1 # note\nx", {u"put", u"1", u"<2>"}},
        {u"put 1 // note\nx", {u"put", u"1", u"<2>"}},
        {u"a / b", {u"a", u"/", u"b", u"<3>"}},
        {u"put 1; put 2", {u"put", u"1", u"<2>"}},
        {u"", {u"<3>"}},
        {u"  \t ", {u"<3>"}},
        {u"put \"open\nx", {u"put", u"<0>"}},
        {u"put \"open", {u"put", u"<0>"}},
    };
    for (const SplitCase& c : kCases) {
        Script script(c.text);
        // Copying the UTF-16 units into a std::string keeps only their low bytes. That is enough
        // here, since the text is just a label for a failed case.
        EXPECT_EQ(script.tokens(), c.tokens) << std::string(c.text.begin(), c.text.end());
    }
}

// The type reported for a token follows the class of its first character, so "12" gives 8 and a
// quoted literal gives 17, the class of the quote. The last entry is the exception: "?" begins a
// word and reports 15, although its own class is 21 in the class test at the end.
TEST(ScriptTokenizer, TokenTypesAreCharClasses) {
    Script script(u"x 12 + - ( ) [ ] , \"q\" { } \u00d7 ?");
    const uint32_t kTypes[] = {15, 8, 6, 7, 9, 10, 11, 12, 13, 17, 18, 19, 0, 15};
    for (uint32_t expected : kTypes) {
        // The value 99 is not among the expected types, so a call that left the type unset could
        // not pass by keeping the value of the round before.
        uint32_t type = 99;
        ASSERT_EQ(script.tokenizer.next(type), kKwParseOk);
        EXPECT_EQ(type, expected);
        EXPECT_EQ(script.tokenizer.tokenType(), expected);
    }
}

// An empty literal still counts as a token: the status is kKwParseOk although the length is 0.
// Code that reads tokens must go by the status, not by the length, to know whether it got one.
TEST(ScriptTokenizer, QuotedLiteralTextExcludesQuotes) {
    Script script(u"\"\" \"ab\"");
    uint32_t type;
    ASSERT_EQ(script.tokenizer.next(type), kKwParseOk);
    EXPECT_EQ(script.tokenizer.tokenLength(), 0u);
    EXPECT_EQ(script.tokenizer.tokenName(), kKwEmptyName);
    ASSERT_EQ(script.tokenizer.next(type), kKwParseOk);
    EXPECT_EQ(UnitsOf(script.tokenizer.tokenString()), u"ab");
    // The opening quote is in column 4, the letters in 5 and 6 and the closing quote in 7, which
    // leaves the cursor at 8.
    EXPECT_EQ(script.tokenizer.getColumn(), 8u); // past the closing quote
}

// Half of a surrogate pair must neither stop the tokenizer nor merge with its neighbours. A full
// pair is read as one code point, so it is not cut in two and also ends the word "x" before it.
TEST(ScriptTokenizer, LoneSurrogateIsATokenOfItsOwn) {
    Script script(u"a \xD800 b \xDC00");
    EXPECT_EQ(script.tokens(), (Tokens{u"a", u"\xD800", u"b", u"\xDC00", u"<3>"}));
    Script pair(u"x\U0001F600y");
    uint32_t type;
    EXPECT_EQ(pair.tokenizer.next(type), kKwParseOk);
    EXPECT_EQ(pair.tokenizer.next(type), kKwParseOk);
    // Type 0 is the class of code points that belong to no other class, such as U+1F600.
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(pair.tokenizer.tokenLength(), 2u); // one code point of two units
}

TEST(ScriptTokenizer, LinesAndColumns) {
    Script script(u"put x\r\n  get yy\rz");
    uint32_t type;
    struct Step {
        KwParseStatus status;
        uint32_t line, column;
    };
    ASSERT_EQ(script.tokenizer.getLine(), 1u);
    ASSERT_EQ(script.tokenizer.getColumn(), 1u);
    EXPECT_EQ(script.tokenizer.next(type), kKwParseOk); // put
    EXPECT_EQ(script.tokenizer.getColumn(), 4u);
    EXPECT_EQ(script.tokenizer.next(type), kKwParseOk); // x
    EXPECT_EQ(script.tokenizer.getColumn(), 6u);
    EXPECT_EQ(script.tokenizer.errorColumn(), 1u); // from "put": 6 - 5 is 1
    // Meeting the line end does not consume it: the line number changes only when
    // skipToEndOfLine() passes it.
    EXPECT_EQ(script.tokenizer.next(type), kKwParseEndOfLine);
    EXPECT_EQ(script.tokenizer.skipToEndOfLine(), kKwParseOk); // CR LF is one line end
    EXPECT_EQ(script.tokenizer.getLine(), 2u);
    EXPECT_EQ(script.tokenizer.getColumn(), 1u);
    EXPECT_EQ(script.tokenizer.next(type), kKwParseOk); // get
    EXPECT_EQ(script.tokenizer.getColumn(), 6u);
    EXPECT_EQ(script.tokenizer.next(type), kKwParseOk); // yy
    EXPECT_EQ(script.tokenizer.getColumn(), 9u);
    // errorColumn() points at the token before the current one. The cursor is at 9 and "get"
    // starts 6 units back, so the result is 3.
    EXPECT_EQ(script.tokenizer.errorColumn(), 3u);                      // the start of "get"
    EXPECT_EQ(script.tokenizer.nextSkippingLineEnds(type), kKwParseOk); // z after a lone CR
    EXPECT_EQ(UnitsOf(script.tokenizer.tokenString()), u"z");
    EXPECT_EQ(script.tokenizer.getLine(), 3u);
    EXPECT_EQ(script.tokenizer.getColumn(), 2u);
}

// Number and operator tokens are scanned as runs of units: the cursor lands after each run, and
// the column counts every unit of it.
TEST(ScriptTokenizer, ColumnsAfterNumberAndOperatorRuns) {
    // The minus in "7-1e" splits the text because it does not follow an "e", and "1e" stays one
    // token even with no exponent digits. The columns add up the unit counts: 7 units of "12.5e+3"
    // lead from 1 to 8, and "<=" leads on to 10.
    Script script(u"12.5e+3<=0x1F \u2260 7-1e");
    const struct {
        std::u16string token;
        uint32_t column;
    } kSteps[] = {{u"12.5e+3", 8}, {u"<=", 10}, {u"0x1F", 14}, {u"\u2260", 16},
                  {u"7", 18},      {u"-", 19},  {u"1e", 21}};
    uint32_t type;
    for (const auto& step : kSteps) {
        SCOPED_TRACE(std::string(step.token.begin(), step.token.end()));
        ASSERT_EQ(script.tokenizer.next(type), kKwParseOk);
        EXPECT_EQ(UnitsOf(script.tokenizer.tokenString()), step.token);
        EXPECT_EQ(script.tokenizer.getColumn(), step.column);
    }
    EXPECT_EQ(script.tokenizer.next(type), kKwParseEndOfScript);
}

TEST(ScriptTokenizer, RunTimeTextStartsAtLineZero) {
    KwStringRef string = MakeUnicodeString(u"a b");
    KwScriptTokenizer tokenizer(string);
    KwValueRelease(string); // the tokenizer keeps its own copy
    EXPECT_EQ(tokenizer.getLine(), 0u);
    EXPECT_EQ(tokenizer.getColumn(), 0u);
    uint32_t type;
    EXPECT_EQ(tokenizer.next(type), kKwParseOk);
    EXPECT_EQ(tokenizer.next(type), kKwParseOk);
    // Counted from 0, the three units of "a b" end at 3, where a script's tokenizer would report
    // 4.
    EXPECT_EQ(tokenizer.getColumn(), 3u);
    EXPECT_EQ(tokenizer.object(), nullptr);
    EXPECT_EQ(tokenizer.handler(), nullptr);
}

TEST(ScriptTokenizer, BlockCommentSpansLinesWithinOneStatement) {
    // The line end inside the comment raises the line number but does not end the statement, so "+
    // 2" still follows "1" without a "<2>" between them. CR LF counts once here too, or the line
    // would be 3.
    Script script(u"put 1 /* a\r\nb */ + 2\nz");
    EXPECT_EQ(script.tokens(), (Tokens{u"put", u"1", u"+", u"2", u"<2>"}));
    EXPECT_EQ(script.tokenizer.getLine(), 2u);
    EXPECT_EQ(script.tokenizer.getColumn(), 9u); // "b */ + 2" consumed on line 2
}

TEST(ScriptTokenizer, UnclosedBlockCommentStopsAtItsStart) {
    Script script(u"put\n  x /* never\nclosed");
    uint32_t type;
    script.tokenizer.next(type);
    script.tokenizer.next(type);
    script.tokenizer.skipToEndOfLine();
    ASSERT_EQ(script.tokenizer.next(type), kKwParseOk); // x
    EXPECT_EQ(script.tokenizer.next(type), kKwParseError);
    EXPECT_EQ(script.tokenizer.getLine(), 2u);
    EXPECT_EQ(script.tokenizer.getColumn(), 5u);
    // A failed read leaves the cursor at the comment's start, so reading again fails again. A loop
    // over tokens has to end on an error, since it would make no progress by retrying.
    EXPECT_EQ(script.tokenizer.next(type), kKwParseError); // and stays there
}

TEST(ScriptTokenizer, ContinuationJoinsLines) {
    // Everything after the backslash up to the line end is dropped, including the ";" and the
    // "--", which would otherwise end the statement. The next line then continues it, and its
    // number is still counted.
    Script script(u"put 1 + \\ anything; -- here\n  2\nz");
    EXPECT_EQ(script.tokens(), (Tokens{u"put", u"1", u"+", u"2", u"<2>"}));
    EXPECT_EQ(script.tokenizer.getLine(), 2u);
    // With no line left to join, a continuation simply ends the script and is not an error.
    Script at_end(u"put \\ rest");
    EXPECT_EQ(at_end.tokens(), (Tokens{u"put", u"<3>"}));
}

TEST(ScriptTokenizer, SkipToEndOfLinePassesQuotedSemicolons) {
    Script script(u"put \"a;b\" ; get x\ny");
    uint32_t type;
    ASSERT_EQ(script.tokenizer.next(type), kKwParseOk);
    // The first ";" lies inside the quotes and is passed over; the skip stops behind the second,
    // so "get" is read next. Stopping at the first would resume in the middle of the literal.
    EXPECT_EQ(script.tokenizer.skipToEndOfLine(), kKwParseOk);
    EXPECT_EQ(script.tokenizer.getLine(), 1u); // a ";" does not change the line
    ASSERT_EQ(script.tokenizer.next(type), kKwParseOk);
    EXPECT_EQ(UnitsOf(script.tokenizer.tokenString()), u"get");
    EXPECT_EQ(script.tokenizer.skipToEndOfLine(), kKwParseOk);
    EXPECT_EQ(script.tokenizer.getLine(), 2u);
    // The last line has no line end to pass, so the skip reports the end of the script instead of
    // kKwParseOk.
    EXPECT_EQ(script.tokenizer.skipToEndOfLine(), kKwParseEndOfScript);
}

TEST(ScriptTokenizer, BackupReturnsTheSameTokenAgain) {
    Script script(u"one two three");
    uint32_t type;
    script.tokenizer.next(type);
    script.tokenizer.next(type);
    script.tokenizer.next(type); // three
    uint32_t column = script.tokenizer.getColumn();
    EXPECT_EQ(script.tokenizer.backup(), kKwParseOk);
    // After a step back there is no current token, hence the length 0, until next() is called
    // again.
    EXPECT_EQ(script.tokenizer.tokenLength(), 0u);
    // The cursor returns to the token's own start, 14 - 5 = 9, and not to the space before it.
    EXPECT_EQ(script.tokenizer.getColumn(), column - 5);
    ASSERT_EQ(script.tokenizer.next(type), kKwParseOk);
    EXPECT_EQ(UnitsOf(script.tokenizer.tokenString()), u"three");
    EXPECT_EQ(script.tokenizer.getColumn(), column);

    // Reading "three" again renews the record of the token before it, so two steps back are
    // possible once more.
    script.tokenizer.backup(); // to "three"
    script.tokenizer.backup(); // to "two"
    ASSERT_EQ(script.tokenizer.next(type), kKwParseOk);
    EXPECT_EQ(UnitsOf(script.tokenizer.tokenString()), u"two");
}

// Two steps back are the most a caller can take. The first goes to the start of "two" and the
// second to the start of "one", but a third moves forward to "two" again instead of further back.
TEST(ScriptTokenizer, ThirdBackupReturnsToTheTokenStart) {
    Script script(u"one two");
    uint32_t type;
    script.tokenizer.next(type);
    script.tokenizer.next(type);
    script.tokenizer.backup();
    script.tokenizer.backup();
    script.tokenizer.backup();
    ASSERT_EQ(script.tokenizer.next(type), kKwParseOk);
    EXPECT_EQ(UnitsOf(script.tokenizer.tokenString()), u"two");
    EXPECT_EQ(script.tokenizer.getColumn(), 8u);
}

// Reading again after two steps back leaves the previous token start past the cursor: the error
// column is then that later position's, not a wrapped distance clamped to 1.
TEST(ScriptTokenizer, ErrorColumnAfterTwoStepsBack) {
    // After "ab" is read again the cursor is in column 3, while the remembered start, that of
    // "cd", is in column 4. The distance would be 3 - 4, which an unsigned number cannot hold.
    Script script(u"ab cd");
    uint32_t type;
    script.tokenizer.next(type);
    script.tokenizer.next(type);
    script.tokenizer.backup();
    script.tokenizer.backup();
    ASSERT_EQ(script.tokenizer.next(type), kKwParseOk);
    EXPECT_TRUE(script.tokenizer.tokenIs("ab"));
    EXPECT_EQ(script.tokenizer.getColumn(), 3u);
    EXPECT_EQ(script.tokenizer.errorColumn(), 4u); // the column of "cd"
}

// Stepping back over a line end must take the line count back with it, or the line end is
// counted again when it is read a second time.
TEST(ScriptTokenizer, BackupAcrossALineEndKeepsTheLineTrue) {
    Script script(u"a\nb\nc");
    uint32_t type;
    script.tokenizer.next(type);                                        // a
    EXPECT_EQ(script.tokenizer.nextSkippingLineEnds(type), kKwParseOk); // b, line 2
    script.tokenizer.backup();
    script.tokenizer.backup(); // back to "a", on line 1
    EXPECT_EQ(script.tokenizer.getLine(), 1u);
    EXPECT_EQ(script.tokenizer.getColumn(), 1u);
    EXPECT_EQ(script.tokens(), (Tokens{u"a", u"<2>"}));
    script.tokenizer.skipToEndOfLine();
    script.tokenizer.skipToEndOfLine();
    uint32_t line = script.tokenizer.getLine();
    ASSERT_EQ(script.tokenizer.next(type), kKwParseOk);
    EXPECT_EQ(UnitsOf(script.tokenizer.tokenString()), u"c");
    EXPECT_EQ(line, 3u);
}

// A 16-bit line count would show 70001 - 65536 = 4465 here.
TEST(ScriptTokenizer, LineCountDoesNotWrapAfter65535Lines) {
    std::u16string text;
    for (int i = 0; i < 70000; ++i)
        text += u"x\n";
    text += u"last";
    Script script(text);
    uint32_t type;
    // The loop also ends on an error or at the end of the script, so the check for "last" below is
    // needed to show that it got there.
    while (script.tokenizer.nextSkippingLineEnds(type) == kKwParseOk &&
           !script.tokenizer.tokenIs("last")) {
    }
    EXPECT_TRUE(script.tokenizer.tokenIs("last"));
    EXPECT_EQ(script.tokenizer.getLine(), 70001u);
}

TEST(ScriptTokenizer, ColumnDoesNotWrapOnLongLines) {
    Script script(std::u16string(70000, u' ') + u"x");
    uint32_t type;
    ASSERT_EQ(script.tokenizer.next(type), kKwParseOk);
    // The "x" stands in column 70001, and the cursor is one past it. A 16-bit column would show
    // 4466.
    EXPECT_EQ(script.tokenizer.getColumn(), 70002u);
}

TEST(ScriptTokenizer, CopiesShareTheTextAndRestoreState) {
    Script script(u"one two");
    uint32_t type;
    script.tokenizer.next(type);
    KwScriptTokenizer saved(script.tokenizer);
    script.tokenizer.next(type);
    EXPECT_TRUE(script.tokenizer.tokenIs("two"));
    // Assigning the copy back brings back the current token as well as the cursor: "one" is
    // current again without another read, and the next read gives "two". This allows reading ahead
    // and then undoing it, however many tokens were read.
    script.tokenizer = saved;
    EXPECT_TRUE(script.tokenizer.tokenIs("one"));
    ASSERT_EQ(script.tokenizer.next(type), kKwParseOk);
    // tokenIs() ignores case.
    EXPECT_TRUE(script.tokenizer.tokenIs("TWO"));
}

TEST(ScriptTokenizer, LookupFindsWordsOfASubTable) {
    Script script(u"PUT \"put\" abbrevi \u2260 \u2264 \u2265 caf\u00e9");
    uint32_t type;
    // Set only by a successful lookup as far as this test relies on it, which is why an ASSERT
    // guards each first use of the row.
    const KwKeywordRow* row = nullptr;
    script.tokenizer.next(type);
    // The word is matched without regard to case and within the given sub-table only. The quoted
    // "put" that follows has the same letters but is a literal, so it must not be found as a
    // command.
    ASSERT_EQ(script.tokenizer.lookup(kKwKeywordSubTableCommand, row), kKwParseOk);
    EXPECT_EQ(row->id, 83u);
    script.tokenizer.next(type);
    EXPECT_EQ(script.tokenizer.lookup(kKwKeywordSubTableCommand, row), kKwParseNotFound); // quoted
    script.tokenizer.next(type);
    EXPECT_EQ(script.tokenizer.lookup(kKwKeywordSubTableFactor, row), kKwParseNotFound);
    // The signs for not equal, less or equal and greater or equal are keywords too, in the order
    // they have in the script, and resolve to binary operators.
    for (uint32_t id : {19u, 15u, 16u}) {
        script.tokenizer.next(type);
        ASSERT_EQ(script.tokenizer.lookup(kKwKeywordSubTableFactor, row), kKwParseOk);
        EXPECT_EQ(row->token_type, kKwTokenTypeBinaryOperator);
        EXPECT_EQ(row->id, id);
    }
    script.tokenizer.next(type);
    EXPECT_EQ(script.tokenizer.lookup(kKwKeywordSubTableFactor, row), kKwParseNotFound);
}

// A token that does not match is stepped back over, so the caller can try another keyword on it.
// Here "to" matches id 4 and is consumed; "top" fails for 4, stays in place and then matches 0.
// The quoted "to" is refused although its letters match.
TEST(ScriptTokenizer, SkipTokenConsumesOnlyAMatchingWord) {
    Script script(u"to top \"to\"");
    EXPECT_EQ(script.tokenizer.skipToken(kKwKeywordSubTableExitTarget, kKwTokenTypePlain, 4),
              kKwParseOk);
    EXPECT_EQ(script.tokenizer.skipToken(kKwKeywordSubTableExitTarget, kKwTokenTypePlain, 4),
              kKwParseNotFound);
    EXPECT_EQ(script.tokenizer.skipToken(kKwKeywordSubTableExitTarget, kKwTokenTypePlain, 0),
              kKwParseOk); // top
    EXPECT_EQ(script.tokenizer.skipToken(kKwKeywordSubTableExitTarget, kKwTokenTypePlain, 0),
              kKwParseNotFound);
    uint32_t type;
    ASSERT_EQ(script.tokenizer.next(type), kKwParseOk); // the quoted "to" was stepped back over
    EXPECT_EQ(type, uint32_t(kKwCharClassQuote));
    // At the end of the script the reader's status comes through instead of kKwParseNotFound, so
    // callers have to expect both.
    EXPECT_EQ(script.tokenizer.skipToken(kKwKeywordSubTableExitTarget, kKwTokenTypePlain, 0),
              kKwParseEndOfScript);
}

TEST(ScriptTokenizer, ConstantStringOfBuiltinConstants) {
    Script script(u"Cr \"cr\" pi nothing");
    uint32_t type;
    KwStringRef string;
    script.tokenizer.next(type);
    ASSERT_TRUE(script.tokenizer.constantString(string));
    // The constant is a line feed, not a carriage return, and its name is matched in any case.
    EXPECT_EQ(UnitsOf(string), u"\n");
    // A string returned with true belongs to the caller, who releases it. After false there is
    // nothing to release.
    KwValueRelease(string);
    script.tokenizer.next(type);
    EXPECT_FALSE(script.tokenizer.constantString(string)); // a quoted "cr" is two letters
    script.tokenizer.next(type);
    ASSERT_NE(script.tokenizer.findBuiltinConstant(), nullptr);
    EXPECT_EQ(script.tokenizer.findBuiltinConstant()->number, 3.141592653589793);
    script.tokenizer.next(type);
    EXPECT_EQ(script.tokenizer.findBuiltinConstant(), nullptr);
}

// The text must be one token from its first unit to its last. A space or line end at either side,
// a comment or an empty string fails the test, and so does a quoted literal, even a closed one.
TEST(ScriptTokenizer, SingleTokenTest) {
    const std::pair<std::u16string, bool> kCases[] = {
        {u"abc", true},    {u"<=", true},     {u"0x1F", true},     {u"$#", true},
        {u"\u2260", true}, {u"x?", true},     {u"a b", false},     {u" abc", false},
        {u"abc ", false},  {u"\nabc", false}, {u"a.b", true},      {u"\"ab\"", false},
        {u"\"ab", false},  {u"", false},      {u"-- note", false}, {u"a-b", false},
    };
    for (const auto& [text, single] : kCases) {
        KwStringRef string = MakeUnicodeString(text);
        EXPECT_EQ(KwIsSingleToken(string), single) << std::string(text.begin(), text.end());
        KwValueRelease(string);
    }
    EXPECT_EQ(Kwerrorlock, 0u); // lowered again after every test
}

// The expected error is written as code, line and column, followed by the text read so far for an
// open quote.
struct ErrorCase {
    std::u16string text;
    std::string errors;
};

// Each error is recorded once, where the reader is sent to look: an unclosed comment at its start,
// an unclosed quote at the tokenizer's error column with the text read so far.
TEST(ScriptTokenizer, UnclosedCommentsAndQuotesAreRecorded) {
    const ErrorCase kCases[] = {
        {u"put\n  x /* never\nclosed", "267,2,5"},
        {u"put x /* never", "267,1,7"},
        {u"put \"open\nx", "268,1,1,open"},
        {u"put 1 &\n  \"a\" & \"b", "268,2,7,b"},
    };
    for (const ErrorCase& c : kCases) {
        // The list is global, so what one case records would otherwise show up in the next.
        Kwparsingerrors.clear();
        Script script(c.text);
        Tokens tokens = script.tokens();
        // Each skip passes one line end, so the loop finishes with "<0>" or "<3>"; the check after
        // it accepts only the failure.
        while (tokens.back() == u"<2>") { // on to the next line until the script fails or ends
            script.tokenizer.skipToEndOfLine();
            tokens = script.tokens();
        }
        EXPECT_EQ(tokens.back(), u"<0>");
        EXPECT_EQ(ErrorListText(Kwparsingerrors), c.errors)
            << std::string(c.text.begin(), c.text.end());
    }
    Kwparsingerrors.clear();
}

TEST(ScriptTokenizer, LockedErrorsAreDroppedButStillFail) {
    Kwparsingerrors.clear();
    // The lock is a count, so it is raised and lowered by one rather than set. Only EXPECT checks
    // stand in between: an ASSERT would return early and leave it raised for the tests that
    // follow.
    Kwerrorlock += 1;
    Script script(u"put \"open");
    EXPECT_EQ(script.tokens(), (Tokens{u"put", u"<0>"}));
    Script comment(u"/* open");
    EXPECT_EQ(comment.tokens(), (Tokens{u"<0>"}));
    Kwerrorlock -= 1;
    EXPECT_EQ(ErrorListText(Kwparsingerrors), "");
}

TEST(ScriptTokenizer, TokenizersMadeFromAContext) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    KwStringRef string = MakeUnicodeString(u"go next");
    KwScriptTokenizer tokenizer(ctxt, string);
    KwValueRelease(string);
    EXPECT_EQ(tokenizer.getLine(), 0u);
    uint32_t type;
    ASSERT_EQ(tokenizer.next(type), kKwParseOk);
    EXPECT_TRUE(tokenizer.tokenIs("go"));
    EXPECT_EQ(tokenizer.getColumn(), 2u);

    // A tokenizer made without text acts as one at the end of its script, and a step back on it
    // succeeds without changing that.
    KwScriptTokenizer empty(ctxt);
    EXPECT_EQ(empty.next(type), kKwParseEndOfScript);
    EXPECT_EQ(empty.skipToEndOfLine(), kKwParseEndOfScript);
    EXPECT_EQ(empty.backup(), kKwParseOk);
    EXPECT_EQ(empty.next(type), kKwParseEndOfScript);
}

// Some classes hold more than their obvious members: the point shares 8 with the digits, "$" and
// the backquote share 15 with the letters, and the no-break space shares 4 with the tab. U+0100
// gives 0 although U+00E9 gives 15, so being a letter does not by itself put a wide code point in
// class 15.
TEST(ScriptCharClasses, ClassesOfCodePoints) {
    const std::pair<codepoint_t, uint32_t> kCases[] = {
        {0, 2},       {'\n', 3},    {'\r', 3},   {'\t', 4},   {0xA0, 4},    {'#', 5},
        {'!', 6},     {'~', 6},     {'-', 7},    {'.', 8},    {'7', 8},     {'(', 9},
        {']', 12},    {',', 13},    {';', 14},   {'$', 15},   {'`', 15},    {0x7F, 15},
        {0xFF, 15},   {'\\', 16},   {0xA8, 16},  {0xAC, 16},  {'"', 17},    {'{', 18},
        {'?', 21},    {0xD7, 0},    {0x80, 0},   {0xE9, 15},  {0x2260, 6},  {0x2265, 6},
        {0x03C0, 15}, {0xFB02, 15}, {0x0100, 0}, {0xD800, 0}, {0x1F600, 0},
    };
    for (auto [codepoint, expected] : kCases)
        EXPECT_EQ(uint32_t(KwScriptCharClass(codepoint)), expected) << std::hex << codepoint;
    // The rows must rise strictly, so a duplicate code point fails as well as a misplaced one.
    // Starting at 1 gives each row checked a row before it.
    for (size_t i = 1; i < kKwWideCharClassRowCount; ++i)
        EXPECT_LT(kKwWideCharClassRows[i - 1].codepoint, kKwWideCharClassRows[i].codepoint);
}

} // namespace
