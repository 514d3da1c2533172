// The built-in function families and the is and there-is operators: their forms, codes and results.
#include "engine_test_support.h"
#include "expression_outcome.h"
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "script/expression.h"
#include "script/handler.h"
#include "script/parameter.h"
#include "script/script-tokenizer.h"
#include "system/system-interface.h"
#include "syntax/is-operator.h"
#include "syntax/one-param-functions.h"
#include "syntax/statistics-functions.h"
#include "syntax/there-is-operator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The clock and the file tests read the system layer, which these tests start and stop.
class Builtins : public testing::Test {
  protected:
    // A fatal failure here makes gtest skip the test body, so no expression runs on a system layer
    // that did not start.
    void SetUp() override { ASSERT_TRUE(KwS_initialize()); }
    void TearDown() override { KwS_finalize(); }
};

TEST_F(Builtins, OneParamFunctionsFormsAndTheirCodes) {
    // Each row pairs an expression with its outcome: the value as text, or "parse" or "exec" and
    // the error codes. In the second row from the "the" form, "the length of" stops after "abc",
    // giving 3, and "de" is then joined on: "3de". With parentheses the join comes first, hence 5.
    // Failures of the "the" form end in 110, which the call form abs(1,2) lacks.
    ExpectAll({
        {"abs(-2)", "2"},
        {"the sqrt of 16", "4"},
        {"the length of \"abc\" & \"de\"", "3de"}, // the-form takes one factor
        {"length(\"abc\" & \"de\")", "5"},
        {"abs(1,2)", "parse 3"},
        {"the abs 2", "parse 123,3,110"},
        {"the abs of", "parse 114,122,3,110"},
        {"upper(\"ab\")", "AB"},
        {"toLower(\"AB\")", "ab"},
    });
}

TEST_F(Builtins, OneParamFunctionsArgumentsThatDoNotConvertStopWithTheirCode) {
    // The code before 9999 belongs to the function, so the same bad text "x" gives 554, 3 or 341.
    // In contrast, -1 does convert to a number and fails only in the square root itself, hence 555
    // instead of 554.
    ExpectAll({
        {"sqrt(\"x\")", "exec 554,9999"},
        {"abs(\"x\")", "exec 3,9999"},
        {"numToNativeChar(\"x\")", "exec 341,9999"},
        {"sqrt(-1)", "exec 555,9999"}, // the routine's own code, and no second one
    });
}

TEST_F(Builtins, OneParamFunctionsCharacterCodes) {
    // The rows sit at the edges of the ranges. 300 does not fit one byte and becomes "?". 1114112
    // is 0x110000, one past the last Unicode code point, and gives the replacement character
    // U+FFFD (65533). 128512 lies above 0xFFFF, where UTF-16 needs two units, yet it counts as one
    // character. nativeCharToNum wants exactly one character: none or two give 0.
    ExpectAll({
        {"numToNativeChar(65)", "A"},
        {"numToNativeChar(300)", "?"},
        {"numToCodepoint(1114112) = numToCodepoint(65533)", "true"},
        {"the length of numToCodepoint(128512)", "1"},
        {"nativeCharToNum(\"A\")", "65"},
        {"nativeCharToNum(\"ab\")", "0"},
        {"nativeCharToNum(\"\")", "0"},
        {"codepointToNum(\"a\")", "97"},
        {"charToNum(\"a\")", "97"},
    });
}

TEST_F(Builtins, OneParamFunctionsFilters) {
    // The URL pair treats line ends specially. Encoding turns character 10 into %0D%0A, and
    // decoding turns both that pair and a lone carriage return into one newline. A cut-off escape
    // still decodes: "%2" comes out as a space, as %20 would. The digest lengths, 16 and 20, show
    // that the functions return raw bytes, not hex digits.
    ExpectAll({
        {"base64Encode(\"hello\")", "aGVsbG8="},
        {"base64Decode(\"aGVsbG8=\")", "hello"},
        {"decompress(compress(\"xyz\"))", "xyz"},
        {"decompress(\"not gzip data\")", "exec 141,9999"},
        {"urlEncode(\"a b*-._~\" & numToNativeChar(10))", "a+b*-._%7E%0D%0A"},
        {"urlDecode(\"a%2\")", "a "},
        {"urlDecode(\"%41+%0D%0Ab\" & numToNativeChar(13) & \"c\")", "A \nb\nc"},
        {"the length of md5Digest(\"\")", "16"},
        {"the length of sha1Digest(\"abc\")", "20"},
        {"macToIso(isoToMac(\"caf\" & numToNativeChar(233)))", "caf\xE9"},
    });
}

// Digests against Python's hashlib: md5(b"abc") and sha1(b"abc").
TEST_F(Builtins, OneParamFunctionsDigestsMatchAnIndependentReader) {
    // Base64 makes the raw digest bytes printable, so that they can be compared as text.
    ExpectAll({
        {"base64Encode(md5Digest(\"abc\"))", "kAFQmDzST7DWlj99KOF/cg=="},
        {"base64Encode(sha1Digest(\"abc\"))", "qZk+NkcGgWq6PiVxeFDCbJzQ2J0="},
    });
}

TEST_F(Builtins, NoParamFunctionsFormsAndTheirCodes) {
    // Clock values differ from run to run, so those rows test a relation that yields true, not a
    // fixed number. The values in the other rows are fixed for a run without a screen and outside
    // a handler.
    ExpectAll({
        {"the ticks > 0", "true"},
        {"ticks() > 0", "true"},
        {"ticks(1)", "parse 141"},
        {"ticks(", "parse 114,122,141"},
        {"the me", "parse 242,110"},
        {"the seconds = trunc(the milliseconds / 1000)", "true"},
        {"the buildNumber", "14052"},
        {"the shiftKey && the eventCommandKey", "up up"},
        {"the screenColors", "1"}, // no screen: depth 0
        {"the heapSpace + the stackSpace", "2000000"},
        {"the paramCount", "0"},
        {"the params", ""},
    });
}

// The engine's facts, the target before any message has one, and value.
TEST_F(Builtins, EngineInformationFormsAndTheirCodes) {
#ifdef _WIN32
    const char* const platform = "Win32";
#else
    const char* const platform = "Linux";
#endif
    // The square brackets make empty results and lone newlines visible. value parses its text only
    // when it runs: "3+" is therefore an exec error that carries the parse code 114, while a
    // malformed argument list, as in value("1" 2), already fails as a parse error. In "the value
    // of "2*3" & 1" only the quoted text is evaluated, so 6 joined with 1 gives 61.
    ExpectAll({
        {"the version", "8.1.8"},
        {"the platform", platform},
        {"environment()", "installer"},
        {"the number of lines of the functionNames > 200", "true"},
        {"line 1 of the constantNames", "arrow"},
        {"\"go\" is among the lines of the commandNames", "true"},
        {"\"itemdelimiter\" is among the lines of the propertyNames", "true"},
        {"\"[\" & the target & target() & target & \"]\"", "[]"},
        {"target(1)", "parse 125"},
        // Outside a handler: the script's locals, and a second line of its globals.
        {"\"[\" & the localNames & \"][\" & the variableNames & \"]\"", "[][\n]"},
        {"the name of the target", "exec 92,456,9999"},
        {"the name of the menuObject", "exec 92,456,9999"},
        {"value(\"3+4\")", "7"},
        {"the value of \"2*3\" & 1", "61"},
        {"value(\"\") & value(\"1\",)", "1"},
        {"value(\"1\" 2)", "parse 125"},
        {"value(\"3+\")", "exec 114,618,9999"},
        {"value()", "parse 114,440"},
    });
}

// Without a screen to read the pixel from, the colour is black.
TEST_F(Builtins, MouseColorWithoutAScreenIsBlack) {
    EXPECT_EQ(Outcome("the mouseColor"), "0,0,0");
    EXPECT_EQ(Outcome("mouseColor()"), "0,0,0");
}

TEST_F(Builtins, FunctionWordsWithoutTheFormTheyAreWordsOrVariables) {
    // With neither "the" in front nor an argument list behind, a function name is read as an
    // ordinary word and yields its own text, in parentheses too.
    ExpectAll({{"length", "length"}, {"ticks", "ticks"}, {"sum", "sum"}, {"(length)", "length"}});
    KwHandler handler;
    EXPECT_EQ(Outcome("length", &handler), "length"); // no variable of that name: the word
    // A handler made for text run on its own has no name and no parameters.
    EXPECT_EQ(Outcome("the params & param(0) & param(1) & the paramCount", &handler), " 0");
    // This flag is global and would leak into later tests. The outcome is therefore stored and the
    // flag cleared before anything is checked. While it is set, the undeclared name that gave its
    // own text above is refused at parse time.
    Kwexplicitvariables = true;
    std::string refused = Outcome("length", &handler);
    Kwexplicitvariables = false;
    EXPECT_EQ(refused, "parse 118");
}

TEST_F(Builtins, StatisticsFunctionsListsOfNumbers) {
    // A single text parameter is split at its commas, and an empty item counts as 0:
    // average("1,,5") is (1+0+5)/3 = 2. An even count takes the mean of the middle two, so 4,1,3,2
    // sorts to 1,2,3,4 and gives 2.5. For the eight deviation numbers the mean is 5 and the
    // squares sum to 32: stdDev divides by 7 (root about 2.138), popStdDev by 8 (root 2). Bad text
    // is reported with 36 as a parameter but 306 as a list item.
    ExpectAll({
        {"sum()", "0"},
        {"median()", "0"},
        {"sum(1, 2, 3)", "6"},
        {"average(\"1,,5\")", "2"},
        {"average(2)", "2"},
        {"median(4,1,3,2)", "2.5"},
        {"median(5,1,4,2,3)", "3"},
        {"min(3, -1, 2) & \",\" & max(3, -1, 2)", "-1,3"},
        {"sum(1,)", "1"}, // the empty last parameter is 0
        {"average(1, \"x\")", "exec 220,36,9999"},
        {"max(\"1,x\")", "exec 220,306,9999"},
        {"the sum of 3", "parse 124,408,110"},
        {"sum(1", "parse 125,408"},
        {"stdDev(2, 4, 4, 4, 5, 5, 7, 9) > 2.13", "true"},
        {"popStdDev(2, 4, 4, 4, 5, 5, 7, 9)", "2"},
    });
}

TEST_F(Builtins, StatisticsFunctionsAnArrayIsTakenElementByElement) {
    KwHandler handler;
    ScriptLine line("max(x)");
    line.sp.setHandler(&handler);
    KwExpression* tree = nullptr;
    ASSERT_EQ(line.sp.parseExpression(false, false, tree), kKwParseOk);
    // The parser hands back a raw pointer. Taking it over at once frees the tree even when a later
    // ASSERT returns early; function, below, only borrows it.
    std::unique_ptr<KwExpression> owned(tree);
    auto* function = dynamic_cast<KwListFunction*>(tree);
    ASSERT_NE(function, nullptr);
    // The parameter holds the array itself, as a bound value would.
    Owned<__KwArray> array;
    ASSERT_TRUE(KwArrayCreateMutable(array.out()));
    const double numbers[] = {3, 9, 4};
    for (int i = 0; i < 3; ++i) {
        Owned<__KwNumber> number(MakeNumber(numbers[i]));
        // Array indices start at 1, so 3, 9 and 4 go to 1, 2 and 3. The largest sits in the
        // middle, so a result taken from just the first or last element would fail the test.
        ASSERT_TRUE(KwArrayStoreValueAtIndex(array.get(), i + 1, number.get()));
    }
    function->getParams()->setValueRef(array.get());
    KwExecContext ctxt(nullptr, nullptr, &handler);
    double max = 0;
    EXPECT_TRUE(ctxt.evalExprAsDouble(tree, 1, max));
    EXPECT_EQ(max, 9);
}

TEST_F(Builtins, IsOperatorParseCodes) {
    // The codes tell how far the parser got. Nothing after "is" gives 205, and a missing article
    // or type gives 206. After "strictly", a missing article gives 562, "binary" without "string"
    // 563, and a kind the exact test does not offer 564.
    ExpectAll({
        {"1 is a foo", "parse 204"},
        {"1 is number", "parse 206"},
        {"1 is a", "parse 206"},
        {"1 is", "parse 205"},
        {"1 is an ascii", "parse 204"},
        {"1 is among the cards of 2", "parse 203"},
        {"1 is among the elements of 2", "parse 203"},
        {"1 is strictly", "parse 562"},
        {"1 is strictly a binary", "parse 563"},
        {"1 is strictly a number", "parse 564"},
    });
}

TEST_F(Builtins, IsOperatorForms) {
    // "is in" looks for a substring, while "is among the lines" compares whole lines: "ab" is a
    // single line, so "b" is not among them. Plain "is" compares numbers by value and text without
    // regard to case. "not" has to stand before "strictly". In the last row x has no value, so it
    // is the word "x", which is not empty.
    ExpectAll({
        {"\"x\" is not a number", "true"},
        {"\"\" is a number", "false"},
        {"(1+1) is strictly a string", "false"},
        {"\"a\" is strictly a string", "true"},
        {"\"\" is strictly nothing", "false"},
        {"1 is strictly not a string", "parse 562"},
        {"1 is not strictly an array", "true"},
        {"1 is 1.0", "true"},
        {"\"a\" is not \"A\"", "false"},
        {"\"b\" is in \"abc\" and \"d\" is not in \"abc\"", "true"},
        {"\"bc\" is among the chars of \"abc\"", "true"},
        {"\"b\" is among the items of \"a,b,c\"", "true"},
        {"\"b\" is among the lines of \"ab\"", "false"},
        {"\"b\" is not among the words of \"a b\"", "false"},
        {"\"x\" is among the keys of \"x\"", "false"}, // no array: none of its keys
        {"\"1,2\" is a point and \"1,2,3,4\" is a rect and \"red\" is a color", "true"},
        {"\"1,2,3\" is not a point", "true"},
        {"\"0,0\" is within \"0,0,10,10\"", "true"},
        {"\"10,5\" is within \"0,0,10,10\"", "false"}, // the right edge lies outside
        {"3 is an integer and 3.5 is not an integer", "true"},
        {"\"TRUE\" is a boolean", "true"},
        {"\"abc\" is an ascii string", "true"},
        {"1 + 1 is 2", "true"},     // below the arithmetic
        {"\"a\" is a number or 2 is a number", "true"},
        {"x is empty", "false"},
    });
}

TEST_F(Builtins, IsOperatorExactTestsLookAtTheKindOnly) {
    // Hand-built: null, empty arrays and data come from no script literal.
    struct Leaf : KwExpression {
        // The leaf keeps a reference of its own. eval retains once more for the result, which
        // leaves the leaf's reference for the destructor to release.
        explicit Leaf(KwValueRef v) : value(KwValueRetain(v)) {}
        ~Leaf() override { KwValueRelease(value); }
        void eval(KwExecContext&, KwExecValue& r_value) override {
            KwExecValueSetValueRef(r_value, KwValueRetain(value));
        }
        KwValueRef value;
    };
    // kCases stores bare pointers, so this owner has to outlive the loop below.
    Owned<__KwData> data(MakeData("ab"));
    const struct {
        KwValueRef value;
        const char* sentence;
        bool expected;
    } kCases[] = {
        {kKwNull, "is strictly nothing", true},
        {kKwEmptyString, "is strictly nothing", false},
        {kKwEmptyArray, "is strictly an array", true},
        {kKwEmptyArray, "is an array", false}, // the loose test wants an element
        {data.get(), "is strictly a binary string", true},
        {data.get(), "is strictly a string", false},
        {kKwTrue, "is strictly a boolean", true},
    };
    for (const auto& c : kCases) {
        // The sentence starts at "is", with no left operand. That word is consumed first because
        // parse expects to begin just after it.
        ScriptLine line(c.sentence);
        line.nextToken(); // "is"
        KwIsOperator node;
        ASSERT_EQ(node.parse(line.sp, false), kKwParseRightOperandRead) << c.sentence;
        // These forms have no operand expression of their own to parse, so the value under test is
        // attached here, as the right operand, before eval reads it.
        node.setRight(new Leaf(c.value));
        ExecContextFixture fixture;
        KwExecValue value;
        node.eval(fixture.ctxt, value);
        // The payload is read as a bool just below, so any other result type has to stop the test
        // first.
        ASSERT_EQ(value.type, kKwExecTypeBool) << c.sentence;
        EXPECT_EQ(value.payload.boolValue, c.expected) << c.sentence;
    }
}

TEST_F(Builtins, ThereIsOperatorParseCodes) {
    // "there" needs "is" next (417), and then an article and a kind (418). A file without a name
    // fails because the expression for it is missing, which adds 114 in front of 416.
    ExpectAll({
        {"there", "parse 417"},
        {"there 1", "parse 417"},
        {"there is", "parse 418"},
        {"there is a button", "parse 114,43,418"},
        {"there is a file", "parse 114,416"},
    });
}

TEST_F(Builtins, ThereIsOperatorFilesAndFolders) {
    // The process id keeps runs that share the temporary directory apart. create_directory returns
    // false for a folder that already exists, so leftovers stop the test instead of affecting its
    // answers.
    std::string folder = testing::TempDir() + "there-is-" + std::to_string(getpid());
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    std::string file = folder + "/f.txt";
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the first question is asked.
    std::ofstream(file) << "x";
    // The path is put in quotes, as in there is a file "/tmp/f.txt", so that the script reads it
    // as one string.
    auto sentence = [](const char* words, const std::string& path) {
        return std::string(words) + " \"" + path + "\"";
    };
    EXPECT_EQ(Outcome(sentence("there is a file", file).c_str()), "true");
    EXPECT_EQ(Outcome(sentence("there is no file", file).c_str()), "false");
    // The kinds exclude each other: an existing folder is no file, and further down the file is no
    // folder.
    EXPECT_EQ(Outcome(sentence("there is a file", folder).c_str()), "false");
    EXPECT_EQ(Outcome(sentence("there is a folder", folder).c_str()), "true");
    EXPECT_EQ(Outcome(sentence("there is a directory", folder).c_str()), "true");
    EXPECT_EQ(Outcome(sentence("there is a url", folder).c_str()), "true"); // tested as a folder
    EXPECT_EQ(Outcome(sentence("there is not a folder", file).c_str()), "true");
    EXPECT_EQ(Outcome("there is a file \"\""), "false");
    EXPECT_EQ(Outcome("there is a process \"nosuch\""), "false");
    EXPECT_EQ(Outcome(sentence("there is a file", file + "x").c_str()), "false");
    // EXPECT failures do not leave the function, so the cleanup runs even when an answer above was
    // wrong.
    std::filesystem::remove_all(folder);
}

} // namespace
