// Tests of the clauses commands share, and of the handler-call and function-call nodes.
#include "engine_test_support.h"
#include "syntax/chunk.h"

#include "script/expression.h"
#include "script/parameter.h"
#include "script/statement.h"
#include "syntax/function-call.h"
#include "syntax/handler-call.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Each row expects either the parameter count and the next token, or the error codes, and the
// return value of the parse decides which is compared. The next token shows that the clause leaves
// the word that ended it unread: "1, "a", 3 else" gives 3 and then "else". No parameters at all is
// a valid clause with count 0.
TEST(StatementClauses, ParametersOfAStatement) {
    const struct {
        const char* script;
        Strings expected; // the count and the token left, or the error codes
    } kCases[] = {
        {"", {"0", ""}},
        {"1, 2", {"2", ""}},
        {"1, \"a\", 3 else", {"3", "else"}},
        {"else", {"0", "else"}},
        {"1,", {"394"}},
        {"1 2", {"396"}},
        {"1, \"open", {"268", "399"}},
    };
    for (const auto& c : kCases) {
        ScriptLine line(c.script);
        KwParameter* first = nullptr;
        Strings result;
        if (KwStatement::parseParameters(line.sp, first) == kKwParseOk) {
            result = {std::to_string(KwParameter::count(first)), line.nextToken()};
            // On success the list belongs to the caller, so it is freed here, after the count has
            // been taken from it.
            KwParameter::deleteList(first);
        } else {
            // A failed parse hands back no list, even for "1 2", where a good parameter stands
            // before the error, so this branch has nothing to free.
            EXPECT_EQ(first, nullptr);
            result = ParseErrors();
        }
        EXPECT_EQ(result, c.expected) << c.script;
    }
}

// The names are gathered into one set of bits: shiftkey alone gives 1, and cmdkey with optionkey
// adds 6 to make 7, the same two bits that ctrlkey with altkey give. Unlike a parameter list, this
// clause may not be empty: "" and "else" both fail with 397.
TEST(StatementClauses, ModifierKeys) {
    const struct {
        const char* script;
        Strings expected; // the bits and the token left, or the error codes
    } kCases[] = {
        {"shiftkey", {"1", ""}},
        {"ShiftKey, cmdkey, optionkey", {"7", ""}},
        {"ctrlkey, altkey else", {"6", "else"}},
        {"", {"397"}},
        {"else", {"397"}},
        {"foo", {"393"}},
        {"shiftkey,", {"393"}},
        {"shiftkey foo", {"396"}},
    };
    for (const auto& c : kCases) {
        ScriptLine line(c.script);
        uint32_t bits = 0;
        // The condition is evaluated before either arm, so the bits are read only once the parse
        // has filled them, and the next token is taken only after a success.
        Strings result = KwStatement::parseModifierKeys(line.sp, bits) == kKwParseOk
                             ? Strings{std::to_string(bits), line.nextToken()}
                             : ParseErrors();
        EXPECT_EQ(result, c.expected) << c.script;
    }
}

// A delay without a unit gets the same unit as one in ticks, 236. The unit may be missing because
// another word follows, and that word stays unread: "in 5 with" gives 236 and then "with". A line
// that doesn't start with "in" succeeds without setting anything.
TEST(StatementClauses, DelayAndItsUnit) {
    const struct {
        const char* script;
        Strings expected; // the unit and the token left, or the error codes
    } kCases[] = {
        {"in 2", {"236", ""}},           {"in 2 ticks", {"236", ""}},
        {"in 2 seconds", {"191", ""}},   {"in 2 second", {"191", ""}},
        {"in 2 sec", {"191", ""}},       {"in 5 millisecs", {"129", ""}},
        {"in 5 with", {"236", "with"}},  {"in", {"114", "392"}},
        {"with", {"untouched", "with"}},
    };
    for (const auto& c : kCases) {
        ScriptLine line(c.script);
        KwExpression* delay = nullptr;
        uint32_t unit = 0;
        Strings result;
        if (KwStatement::parseDelay(line.sp, delay, unit) == kKwParseOk) {
            result = {unit == 0 ? "untouched" : std::to_string(unit), line.nextToken()};
            // The two results go together: either both are set, or both keep the null and 0 they
            // started with. A caller can therefore test the delay alone to learn whether the
            // clause was there.
            EXPECT_EQ(delay == nullptr, unit == 0) << c.script;
            // Deleting null does nothing, so the row without a delay needs no check of its own.
            delete delay;
        } else {
            result = ParseErrors();
        }
        EXPECT_EQ(result, c.expected) << c.script;
    }
}

TEST(StatementClauses, ChunkListsStopAtTheirEnds) {
    for (const char* script : {"", "else", "to"}) {
        ScriptLine line(script);
        // The pointer starts as a value that is neither null nor usable, so the null check below
        // passes only if the parser itself wrote the null. It must never be followed or freed.
        KwChunk* first = reinterpret_cast<KwChunk*>(8);
        EXPECT_EQ(KwStatement::parseChunkList(line.sp, first, false), kKwParseOk) << script;
        EXPECT_EQ(first, nullptr);
        EXPECT_EQ(line.nextToken(), script);
    }
}

TEST(StatementClauses, ChunkListsJoinChunksWithAnd) {
    {
        ScriptLine line("line 2 of x and char 3 of y else");
        KwChunk* first = nullptr;
        // The assertions stop the test here on failure, because the lines below follow both
        // pointers.
        ASSERT_EQ(KwStatement::parseChunkList(line.sp, first, false), kKwParseOk);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(first->getNextChunk(), nullptr);
        EXPECT_EQ(first->getNextChunk()->getNextChunk(), nullptr);
        // The chunks keep the order of the script: the line chunk comes first and the char chunk
        // after "and" is linked behind it.
        EXPECT_NE(first->getTextLevel(kKwChunkTypeLine), nullptr);
        EXPECT_NE(first->getNextChunk()->getTextLevel(kKwChunkTypeChar), nullptr);
        EXPECT_EQ(line.nextToken(), "else");
        KwChunk::deleteList(first);
    }
    struct Case {
        const char* script;
        Strings expected;
    } cases[] = {
        {"line 1 of x and", {"391"}},
        {"line 1 of x or y", {"398"}},
        {"line 1 of", {"41", "391"}},
    };
    for (const Case& c : cases) {
        ScriptLine line(c.script);
        KwChunk* first = nullptr;
        EXPECT_EQ(KwStatement::parseChunkList(line.sp, first, false), kKwParseError) << c.script;
        EXPECT_EQ(first, nullptr);
        EXPECT_EQ(ParseErrors(), c.expected) << c.script;
    }
}

TEST(StatementBase, ListsFreeWithoutRecursion) {
    KwStatement* first = nullptr;
    for (int i = 0; i < 100000; ++i) {
        KwStatement* statement = new KwStatement;
        // Each statement is linked to the old head before it becomes the head, which builds a
        // chain of 100000. Freeing it by one nested call for each statement could exhaust the
        // stack.
        statement->setNext(first);
        first = statement;
    }
    KwStatement::deleteList(first); // the sanitizer catches anything left
    ScriptLine line("beep");
    line.nextToken();
    KwStatement statement;
    EXPECT_EQ(statement.parse(line.sp), kKwParseOk);
    EXPECT_EQ(statement.getColumn(), 1u);
}

TEST(HandlerCall, ParsesItsParameters) {
    Owned<__KwName> name(MakeName("myCommand"));
    {
        ScriptLine line("myCommand 1, 2");
        line.nextToken();
        KwHandlerCall call(name.get());
        ASSERT_EQ(call.parse(line.sp), kKwParseOk);
        EXPECT_EQ(KwParameter::count(call.getParameters()), 2u);
    }
    const struct {
        const char* script;
        // The call adds its own 395 after the parameter list's code: "1," alone gives 394, and
        // here 394 followed by 395.
        Strings errors;
    } kCases[] = {
        {"myCommand 1,", {"394", "395"}},
        {"myCommand 1 2", {"396", "395"}},
    };
    for (const auto& c : kCases) {
        ScriptLine line(c.script);
        line.nextToken();
        KwHandlerCall call(name.get());
        EXPECT_EQ(call.parse(line.sp), kKwParseError);
        EXPECT_EQ(ParseErrors(), c.errors) << c.script;
    }
}

// Without an object or a script to take them, both calls fail with their own error, naming the
// handler, rather than doing nothing.
TEST(HandlerCall, CallsNothingTakesFail) {
    Owned<__KwName> name(MakeName("myCommand"));
    ScriptLine line("myCommand");
    line.nextToken();
    KwHandlerCall call(name.get());
    ASSERT_EQ(call.parse(line.sp), kKwParseOk);
    ExecContextFixture fixture;
    call.exec(fixture.ctxt);
    EXPECT_EQ(fixture.ctxt.getStatus(), kKwExecStatusError);
    EXPECT_EQ(ErrorLines(Kwexecutionerrors, true), Strings{"573:myCommand"});

    Kwexecutionerrors.clear();
    // The status is put back to normal because the failed handler call left it at error, and the
    // check after the function call would otherwise hold without that call doing anything.
    fixture.ctxt.setStatus(kKwExecStatusNormal);
    ScriptLine args("(1)");
    KwFunctionCall function(name.get());
    ASSERT_EQ(function.parse(args.sp, false), kKwParseOk);
    KwExecValue value;
    function.eval(fixture.ctxt, value);
    EXPECT_EQ(value.type, kKwExecTypeNone);
    EXPECT_EQ(fixture.ctxt.getStatus(), kKwExecStatusError);
    EXPECT_EQ(ErrorLines(Kwexecutionerrors, true), Strings{"219:myCommand"});
}

TEST(FunctionCall, ParsesAParameterList) {
    Owned<__KwName> name(MakeName("f"));
    // Inside brackets a trailing comma counts as one more, empty parameter, so "(1,)" has two,
    // while the same comma in a statement's list is error 394.
    ScriptLine line("(1,)");
    KwFunctionCall call(name.get());
    ASSERT_EQ(call.parse(line.sp, false), kKwParseOk);
    EXPECT_EQ(KwParameter::count(call.getParameters()), 2u);

    ScriptLine bare("");
    KwFunctionCall without(name.get());
    EXPECT_EQ(without.parse(bare.sp, false), kKwParseError);
    EXPECT_EQ(ParseErrors(), (Strings{"124", "143"}));
}

} // namespace
