// Tests of chunk expressions: their parse, their value, puts into a variable's chunk, objects.
#include "syntax/chunk.h"

#include "base/number-format.h"
#include "base/script-error-globals.h"
#include "engine_test_support.h"
#include "script/handler.h"
#include "script/script-tokenizer.h"
#include "script/variable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A handler with one local, v, that a destination chunk names.
class ChunkTest : public ::testing::Test, public ExecContextFixture {
  protected:
    // Both error lists are globals that outlive a test, so they are emptied here and again in the
    // destructor; otherwise codes from one test would show up in the next.
    ChunkTest() {
        KwVariableCreateWithName(KwNAME("v"), local);
        Kwexecutionerrors.clear();
        Kwparsingerrors.clear();
    }
    ~ChunkTest() override {
        local->destroy();
        Kwexecutionerrors.clear();
        Kwparsingerrors.clear();
    }

    // The chunk parsed from the script, or null with the parse errors in errors.
    std::unique_ptr<KwChunk> parse(const char* script, bool destination = false,
                                   bool after_the = false) {
        // Emptied on each call so that a failure copies only this script's codes into errors. On
        // success errors keeps whatever it held before, so callers read it only after a null
        // result.
        Kwparsingerrors.clear();
        Owned<__KwString> text(MakeString(script));
        KwScriptTokenizer sp(text.get());
        // The handler is what lets a word such as v resolve to a variable, so it must be set
        // before the chunk is parsed.
        sp.setHandler(&handler);
        auto chunk = std::make_unique<KwChunk>(destination);
        if (chunk->parse(sp, after_the) != kKwParseOk) {
            errors = ErrorLines(Kwparsingerrors);
            return nullptr;
        }
        uint32_t type;
        // Reads one token past the chunk, which shows where the chunk parser stopped: "button 1 to
        // 2" leaves "to". At the end of the script rest is empty.
        rest = sp.next(type) == kKwParseOk ? TextOf(sp.tokenString()) : "";
        return chunk;
    }

    // The first parse error of the script as a chunk, or "ok".
    std::string parseError(const char* script, bool after_the = false) {
        errors.clear();
        // Codes are listed in the order they were added, so back() is the one added last by the
        // outermost step. value() and putInto() report front(), the one added first.
        return parse(script, false, after_the) != nullptr ? "ok" : errors.back();
    }

    // Gives the chunk's text, or "parse N" or "exec N" when it fails, so that one table of
    // expected strings can hold values and failures alike.
    std::string value(const char* script) {
        std::unique_ptr<KwChunk> chunk = parse(script);
        if (chunk == nullptr)
            return "parse " + errors.front();
        return evalText(*chunk);
    }

    std::string evalText(KwExpression& node) {
        // The context and the error list are shared by every case of a test. Without this reset a
        // failing case would leave its error status and codes for the next evaluation.
        Kwexecutionerrors.clear();
        ctxt.setStatus(kKwExecStatusNormal);
        Owned<__KwString> text;
        if (!ctxt.evalExprAsString(&node, 1, text.out()))
            return "exec " + ErrorLines(Kwexecutionerrors).front();
        return TextOf(text.get());
    }

    // v after putting the value into (after, before) the destination chunk.
    std::string putInto(const char* start, const char* script, uint32_t preposition,
                        const char* text) {
        ctxt.setStatus(kKwExecStatusNormal);
        Owned<__KwString> initial(MakeString(start));
        local->setValueRef(initial.get());
        std::unique_ptr<KwChunk> chunk = parse(script, true);
        if (chunk == nullptr)
            return "parse " + errors.front();
        // The running slots tell the handler which variables its names stand for while the chunk
        // runs. The array lives on this stack frame, so it is detached right after the put and
        // before the failure return, and the handler never keeps a dangling pointer on either
        // path.
        KwVariable* slots[] = {local};
        handler.setRunningSlots(slots, 1, nullptr, 0);
        Owned<__KwString> put_value(MakeString(text));
        bool put = chunk->put(ctxt, preposition, put_value.get());
        handler.setRunningSlots(nullptr, 0, nullptr, 0);
        if (!put)
            return "exec " + ErrorLines(Kwexecutionerrors).front();
        Owned<__KwString> result;
        if (!ctxt.convertToString(local->getValueRef(), result.out()))
            return "<no text>";
        return TextOf(result.get());
    }

    // Shared by all chunks of a test, so slots attached for one evaluation must be detached before
    // the frame that holds them ends.
    KwHandler handler;
    KwVariable* local = nullptr;
    std::vector<std::string> errors;
    std::string rest;
};

constexpr uint32_t kAfter = 1, kBefore = 4, kInto = 7;

// Text levels must grow strictly outward: char, word, line is accepted, while line of word and
// line of line both give 37. Objects do not follow that rule, since a stack of a stack parses.
TEST_F(ChunkTest, ParseErrors) {
    struct Case {
        const char* script;
        const char* expected;
    } cases[] = {
        {"char 2 of word 3 of line 1 of \"x\"", "ok"},
        {"line 1 of word 3 of \"x\"", "37"},
        {"line 1 of line 2 of \"x\"", "37"},
        {"line 3 to 5 to 6 of \"x\"", "39"},
        {"owner", "297"},
        {"line 1 of", "41"},
        {"line 1 into x", "38"},
        {"stack \"A\" of stack \"B\"", "ok"},
        {"card field 1", "ok"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseError(c.script), c.expected) << c.script;
    // The same word fails with another code here because after_the tells the parser that "the" has
    // already been read: 290 instead of 297.
    EXPECT_EQ(parseError("owner", true), "290"); // "the owner" followed by nothing
}

TEST_F(ChunkTest, AChunkThatDoesNotParseInAnExpressionAddsItsFactorCodeLast) {
    Owned<__KwString> text(MakeString("1 + line 1 of word 2 of \"x\""));
    KwScriptTokenizer sp(text.get());
    KwExpression* tree = nullptr;
    // The chunk adds 37 for its level order, then the expression parser adds 109 for the factor
    // that failed. The tree comes back null, so there is nothing to free.
    EXPECT_EQ(sp.parseExpression(false, false, tree), kKwParseError);
    EXPECT_EQ(tree, nullptr);
    EXPECT_EQ(ErrorLines(Kwparsingerrors), (std::vector<std::string>{"37", "109"}));
    Kwparsingerrors.clear();
    Owned<__KwString> good(MakeString("1 + char 2 of \"x5\""));
    KwScriptTokenizer good_sp(good.get());
    ASSERT_EQ(good_sp.parseExpression(false, false, tree), kKwParseOk);
    // The parsed tree belongs to the caller. The chunk is the right operand of the sum: char 2 of
    // "x5" is "5", and 1 + 5 gives 6.
    std::unique_ptr<KwExpression> owned(tree);
    EXPECT_EQ(evalText(*tree), "6");
}

TEST_F(ChunkTest, ReferencesKeepTheirFormsAndQualifiers) {
    std::unique_ptr<KwChunk> range = parse("line 3 to 5 of \"x\"");
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->getTextLevel(kKwChunkTypeLine)->form, kKwChunkFormRange);
    std::unique_ptr<KwChunk> field = parse("card field 1");
    ASSERT_NE(field, nullptr);
    // Objects and text levels are recorded separately, so a field reference has an object part and
    // yet no text chunk.
    EXPECT_FALSE(field->hasNoObjectPart());
    EXPECT_TRUE(field->hasNoTextChunk());
    std::unique_ptr<KwChunk> buttons = parse("button 1 to 2");
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(rest, "to"); // an object reference ends before "to"
}

TEST_F(ChunkTest, OwnerNestingIsBoundedLikeExpressions) {
    std::string script;
    // Each "owner of" nests one level deeper. Twenty thousand of them must end in a parse error
    // and not use up the native stack, while the two levels below still parse.
    for (int i = 0; i < 20000; i++)
        script += "owner of ";
    script += "button 1";
    EXPECT_EQ(parseError(script.c_str()), "290");
    EXPECT_EQ(parseError("owner of owner of button 1"), "ok");
}

TEST_F(ChunkTest, AVariableHoldingItsOwnOwnerIsNoEndlessReference) {
    // The text of v is itself a reference through v, so resolving it leads back to the same text
    // each time. The evaluation has to give up with an error and no object instead of recursing
    // without end.
    Owned<__KwString> text(MakeString("owner of v"));
    local->setValueRef(text.get());
    std::unique_ptr<KwChunk> chunk = parse("owner of v");
    ASSERT_NE(chunk, nullptr);
    KwVariable* slots[] = {local};
    handler.setRunningSlots(slots, 1, nullptr, 0);
    ctxt.setHandler(&handler); // the text of v is read as script of this handler
    KwObjectAndPart found;
    chunk->evalObjectReference(ctxt, found, true);
    ctxt.setHandler(nullptr);
    handler.setRunningSlots(nullptr, 0, nullptr, 0);
    EXPECT_EQ(found.object, nullptr);
    EXPECT_TRUE(ctxt.hasError());
    EXPECT_EQ(ErrorLines(Kwexecutionerrors).back(), "69");
}

// Out-of-range numbers give text, not errors: item 4 of three items is empty, and char 0 to 2
// starts at the first char and gives "ab". Negative numbers count from the end, so -2 to -1 of
// "abcd" is "cd". A number that is not numeric, or "next" on text, fails at execution.
TEST_F(ChunkTest, ValuesOfTextChunks) {
    struct Case {
        const char* script;
        const char* expected;
    } cases[] = {
        {"item 4 of \"a,b,c\"", ""},
        {"item -1 of \"a,b,c\"", "c"},
        {"char 0 to 2 of \"abcd\"", "ab"},
        {"char -2 to -1 of \"abcd\"", "cd"},
        {"word 2 of \"one two three\"", "two"},
        {"last char of first word of \"one two\"", "e"},
        {"char 2 of item 2 of \"ab,cd\"", "d"},
        {"char (1 + 1) of \"abc\"", "b"},
        {"next char of \"abc\"", "exec 810"},
        {"char \"x\" of \"abc\"", "exec 71"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value(c.script), c.expected) << c.script;
}

// Chunk numbers written as numbers are read once, not evaluated each time: evaluated again and
// again such a chunk answers as the same chunk with its numbers computed, failures included,
// and it searches with the delimiter and case option in force at each evaluation.
TEST_F(ChunkTest, LiteralChunkNumbersAnswerAsComputedOnes) {
    const char* pairs[][2] = {
        {"item 2 of \"a,b,c\"", "item (1 + 1) of \"a,b,c\""},
        {"item 2 to 3 of \"a,b,c\"", "item (1 + 1) to (2 + 1) of \"a,b,c\""},
        {"word 2 of item 2 of \"a,b c,d\"", "word (2) of item (2) of \"a,b c,d\""},
        {"char 0 to 2 of \"abcd\"", "char (0) to (2) of \"abcd\""},
        {"item 2.5 of \"a,b,c\"", "item (2.5) of \"a,b,c\""},
        {"item 1e20 of \"a,b\"", "item (1e20) of \"a,b\""},
        {"item 2 to 1e20 of \"a,b\"", "item 2 to (1e20) of \"a,b\""},
    };
    for (const auto& pair : pairs) {
        std::unique_ptr<KwChunk> literal = parse(pair[0]);
        std::unique_ptr<KwChunk> computed = parse(pair[1]);
        ASSERT_NE(literal, nullptr) << pair[0];
        ASSERT_NE(computed, nullptr) << pair[1];
        // The computed form sets the expected answer, which may be a failure string. The literal
        // form is then evaluated twice, because a number stored at the first evaluation could go
        // wrong only at the second.
        std::string expected = evalText(*computed);
        EXPECT_EQ(evalText(*literal), expected) << pair[0];
        EXPECT_EQ(evalText(*literal), expected) << pair[0] << ", again";
    }
    // One parsed chunk serves all four evaluations below, so a stored item position would show.
    // With the comma the text is a single item and item 2 is empty.
    std::unique_ptr<KwChunk> second = parse("item 2 of \"aXb;cxd\"");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(evalText(*second), "");
    Owned<__KwString> letter(MakeString("x")), semicolon(MakeString(";"));
    ctxt.setItemDelimiter(letter.get());
    EXPECT_EQ(evalText(*second), "b;c"); // the letter in both cases under the caseless default
    // Now only the lower-case x splits the text, into "aXb;c" and "d", so item 2 moves from "b;c"
    // to "d".
    ctxt.setCaseSensitive(true);
    EXPECT_EQ(evalText(*second), "d");
    ctxt.setItemDelimiter(semicolon.get());
    EXPECT_EQ(evalText(*second), "cxd");
    ctxt.setCaseSensitive(false);
    ctxt.setItemDelimiter(KwSTR(","));
}

// A chunk evaluated as a number reads a whole number where it lies; every other text, and the
// whole value (which may carry the exact number it was printed from), converts as its copy does.
TEST_F(ChunkTest, ChunksReadAsNumbers) {
    const struct {
        const char* script;
        bool octals;
        // Whether the conversion should succeed; number is compared only when it should.
        bool read;
        double number;
    } cases[] = {
        {"item 2 of \"a, 12 ,c\"", false, true, 12},
        {"item 2 of \"a,-5,c\"", false, true, -5},
        {"item 2 of \"a,010,c\"", false, true, 10},
        {"item 2 of \"a,010,c\"", true, true, 8},
        {"item 2 of \"a,0x1F,c\"", false, true, 31},
        {"item 2 of \"a,,c\"", false, true, 0},
        {"item 2 of \"a,1.5,c\"", false, true, 1.5},
        {"item 2 of \"a,2147483648,c\"", false, true, 2147483648.0},
        {"item 2 of \"a,12abc,c\"", false, false, 0},
        {"item 2 of \"a,12,\u20ac\"", false, true, 12}, // UTF-16 text
        {"byte 2 of line 1 of \"a7\"", false, true, 7},
    };
    for (const auto& c : cases) {
        std::unique_ptr<KwChunk> chunk = parse(c.script);
        ASSERT_NE(chunk, nullptr) << c.script;
        ctxt.setConvertOctals(c.octals);
        ctxt.setStatus(kKwExecStatusNormal);
        // No case expects -1, so a successful call that left the number unwritten would be caught.
        double number = -1;
        EXPECT_EQ(ctxt.evalExprAsDouble(chunk.get(), 1, number), c.read) << c.script;
        if (c.read) {
            EXPECT_EQ(number, c.number) << c.script;
        }
    }
    ctxt.setConvertOctals(false);
    ctxt.setStatus(kKwExecStatusNormal);

    Owned<__KwString> printed;
    // The printed text is "2" although the number was slightly larger. Reading only the digits
    // could therefore differ from converting the string, which may carry the exact number.
    ASSERT_TRUE(KwStringFormatReal(2.0000000001, KwNumberFormat{}, printed.out()));
    ASSERT_EQ(TextOf(printed.get()), "2");
    local->setValueRef(printed.get());
    std::unique_ptr<KwChunk> whole = parse("item 1 of v");
    ASSERT_NE(whole, nullptr);
    KwVariable* slots[] = {local};
    handler.setRunningSlots(slots, 1, nullptr, 0);
    double number = 0;
    EXPECT_TRUE(ctxt.evalExprAsDouble(whole.get(), 1, number));
    Owned<__KwString> text;
    ASSERT_TRUE(ctxt.evalExprAsString(whole.get(), 1, text.out()));
    double converted = -1;
    ASSERT_TRUE(ctxt.convertToReal(text.get(), converted));
    // Compared with the conversion of the chunk's own text and not with a fixed number: the two
    // routes must agree, whichever value that text carries.
    EXPECT_EQ(number, converted);
    handler.setRunningSlots(nullptr, 0, nullptr, 0);
}

// A variable built by appends holds a mutable text: its lines and items read as those of any
// text, also once the walk over its lines has been remembered and the text has grown since.
TEST_F(ChunkTest, ChunksOfATextBuiltByAppends) {
    auto append = [&](const char* part) {
        // Appending through the variable, and not assigning a whole new string, is what makes v
        // hold a text that grows in place.
        Owned<__KwString> text(MakeString(part));
        ASSERT_TRUE(local->set(ctxt, text.get(), kKwVariableSetAfter));
    };
    for (const char* part : {"1,a\n", "2,b\n", "3,c"})
        append(part);
    std::unique_ptr<KwChunk> third = parse("item 2 of line 3 of v");
    std::unique_ptr<KwChunk> fourth = parse("item 2 of line 4 of v");
    ASSERT_NE(third, nullptr);
    ASSERT_NE(fourth, nullptr);
    KwVariable* slots[] = {local};
    handler.setRunningSlots(slots, 1, nullptr, 0);
    EXPECT_EQ(evalText(*third), "c");
    EXPECT_EQ(evalText(*fourth), "");
    // The text now ends in "3,cx\n4,d": the last line known so far grows and a new one follows. An
    // end of line remembered from the earlier walk would give "c" and "" again.
    append("x\n4,d");
    EXPECT_EQ(evalText(*third), "cx");
    EXPECT_EQ(evalText(*fourth), "d");
    handler.setRunningSlots(nullptr, 0, nullptr, 0);
}

TEST_F(ChunkTest, PutsIntoAChunkOfAVariable) {
    struct Case {
        const char* start;
        const char* script;
        uint32_t preposition;
        const char* value;
        const char* expected;
    } cases[] = {
        {"", "line 3 of v", kInto, "1", "\n\n1"},
        {"abcde", "char 3 of v", kBefore, "x", "abxcde"},
        {"abcde", "char 3 of v", kAfter, "x", "abcxde"},
        {"abcde", "char 3 of v", kInto, "x", "abxde"},
        {"a,b", "item 2 of line 2 of v", kInto, "x", "a,b\n,x"},
        {"abc", "v", kAfter, "d", "abcd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(putInto(c.start, c.script, c.preposition, c.value), c.expected) << c.script;
}

TEST_F(ChunkTest, ADestinationWordBecomesAVariable) {
    // Nothing has created newname before this. The destination flag makes the parser take the
    // unknown word as a variable to write to.
    std::unique_ptr<KwChunk> chunk = parse("newname", true);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->getSourceKind(), kKwChunkSourceVariable);
    EXPECT_TRUE(chunk->isPlainVariable());
    std::unique_ptr<KwChunk> line = parse("line 2 of newname", true);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVariableChunk());
    EXPECT_EQ(line->getTextChunkType(), kKwChunkTypeLine);
}

TEST_F(ChunkTest, CountsOfChunks) {
    std::unique_ptr<KwChunk> chunk = parse("\"one two,three\"");
    ASSERT_NE(chunk, nullptr);
    uindex_t n = 0;
    // Words split at spaces only, giving "one" and "two,three"; items split at the comma, giving
    // "one two" and "three".
    ASSERT_TRUE(chunk->count(ctxt, kKwChunkTypeWord, 0, n));
    EXPECT_EQ(n, 2u);
    ASSERT_TRUE(chunk->count(ctxt, kKwChunkTypeItem, 0, n));
    EXPECT_EQ(n, 2u);
    // Counting elements of a text succeeds with zero and is no error; n still holds 2 from the
    // items, so the zero must really be written.
    ASSERT_TRUE(chunk->count(ctxt, kKwChunkTypeElement, 0, n));
    EXPECT_EQ(n, 0u); // not an array
}

} // namespace
