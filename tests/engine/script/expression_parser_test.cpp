// Tests of the expression parser: precedence, operands, groups, commas, errors and the depth limit.
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "engine_test_support.h"
#include "exec/exec-context.h"
#include "script/expression.h"
#include "script/handler.h"
#include "script/literals.h"
#include "script/parameter.h"
#include "script/script-tokenizer.h"
#include "script/variable-ref.h"
#include "syntax/function-call.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The first line of an error list: its code, line and column.
struct FirstError {
    int code = 0;
    uint32_t line = 0;
    uint32_t column = 0;
};

FirstError firstError(const KwScriptErrorList& list) {
    Owned<__KwString> text;
    EXPECT_TRUE(list.copyAsString(text.out()));
    FirstError error;
    if (sscanf(TextOf(text.get()).c_str(), "%d,%u,%u", &error.code, &error.line, &error.column) < 3)
        error.code = -1;
    return error;
}

// Every code of an error list, innermost first.
std::vector<int> errorCodes(const KwScriptErrorList& list) {
    Owned<__KwString> text;
    EXPECT_TRUE(list.copyAsString(text.out()));
    std::istringstream lines(TextOf(text.get()));
    std::vector<int> codes;
    for (std::string line; std::getline(lines, line);)
        codes.push_back(std::stoi(line));
    return codes;
}

// The tree of one expression of a script line (line 1, column 1), null on a parse error.
struct Parsed {
    std::unique_ptr<KwExpression> tree;
    FirstError error;
    std::vector<int> codes; // the whole parse error list
    std::string rest;       // the token left unread, when one is
};

// Parsed inside the handler when one is given, where words can name variables.
Parsed parse(const char* script, bool single_factor = false, bool commas = false,
             KwHandler* handler = nullptr) {
    Kwparsingerrors.clear();
    Owned<__KwString> text(MakeString(script));
    KwScriptTokenizer sp(nullptr, nullptr, text.get());
    sp.setHandler(handler);
    KwExpression* tree = reinterpret_cast<KwExpression*>(1); // must come back null on failure
    Parsed parsed;
    if (sp.parseExpression(single_factor, commas, tree) != kKwParseOk) {
        EXPECT_EQ(tree, nullptr);
        parsed.error = firstError(Kwparsingerrors);
        parsed.codes = errorCodes(Kwparsingerrors);
        return parsed;
    }
    parsed.tree.reset(tree);
    uint32_t type;
    if (sp.next(type) == kKwParseOk)
        parsed.rest = TextOf(sp.tokenString());
    return parsed;
}

// The expression's value as text, or "parse N" / "exec N" for the first error.
std::string evaluate(const char* script, bool commas = false) {
    Parsed parsed = parse(script, false, commas);
    if (parsed.tree == nullptr)
        return "parse " + std::to_string(parsed.error.code);
    Kwexecutionerrors.clear();
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    ctxt.setLineAndColumn(1, 1);
    Owned<__KwString> value;
    if (!ctxt.evalExprAsString(parsed.tree.get(), 1, value.out()))
        return "exec " + std::to_string(firstError(Kwexecutionerrors).code);
    return TextOf(value.get());
}

struct Case {
    const char* script;
    const char* expected;
};

void expectAll(std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(evaluate(c.script), c.expected) << c.script;
}

TEST(ExpressionParser, PrecedenceAndAssociativity) {
    expectAll({
        {"2 + 3 * 4", "14"},
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"2 ^ 3 ^ 2", "512"},
        {"2 ^ 3 ^ 1 ^ 2", "8"}, // right-associative however long: 2 ^ (3 ^ (1 ^ 2))
        {"2 ^ -3 ^ 2 * 2", "1024"},
        {"8 / 2 / 2", "2"},
        {"10 - 4 - 3", "3"},
        {"- 2 ^ 2", "4"},
        {"3 - -1", "4"},
        {"2 * -3", "-6"},
        {"-(2 + 3)", "-5"},
        {"+5", "5"},
        {"not true = false", "true"},
        {"1 + 2 = 3", "true"},
        {"1 < 2 and 2 < 1", "false"},
        {"true or false and false", "true"},
        {"\"a\" & 1 + 2", "a3"},
        {"((((7))))", "7"},
    });
}

TEST(ExpressionParser, Arithmetic) {
    expectAll({
        {"-7 div 2", "-3"},
        {"7 mod 3", "1"},
        {"1/0", "exec 379"},
        {"1 div 0", "exec 159"},
        {"1 mod 0", "exec 322"},
        {"0.1 + 0.2 = 0.3", "true"},
        {"1 = 1.0000001", "false"},
        {"007 + 1", "8"},
        {"0x10 + 0", "16"},
    });
}

TEST(ExpressionParser, TextComparisonAndLogic) {
    expectAll({
        {"\"ab\" & \"cd\"", "abcd"},
        {"\"ab\" && \"cd\"", "ab cd"},
        {"\"abc\" = \"ABC\"", "true"},
        {"\"abc\" <> \"abd\"", "true"},
        {"\"abc\" < \"abd\"", "true"},
        {"\"10\" > \"9\"", "true"},
        {"2 <= 2", "true"},
        {"3 >= 4", "false"},
        {"\"hello\" contains \"ELL\"", "true"},
        {"true and false", "false"},
        {"false or true", "true"},
        {"not false", "true"},
        {"5 bitand 3", "1"},
        {"5 bitor 3", "7"},
        {"5 bitxor 3", "6"},
        {"bitnot 0", "4294967295"},
    });
}

TEST(ExpressionParser, LiteralsConstantsAndBareWords) {
    expectAll({
        {"007", "007"},
        {"\"quoted text\"", "quoted text"},
        {"hello", "hello"},
        {"date", "date"}, // a function word without "the" or "(" is a bare word
        {"pi", "3.141593"},
        {"two + two", "4"},
        {"empty", ""},
        {"quote & \"x\" & quote", "\"x\""},
        {"(1, 2)", "1,2"},
        {"(1, 2) & \",3\"", "1,2,3"},
    });
}

TEST(ExpressionParser, NumberKeepsItsTextAndCarriesItsValue) {
    // Held across the parse, so that the tokenizer interns this very name for the token.
    Owned<__KwName> name;
    ASSERT_TRUE(KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>("007"), 3, name.out()));
    Parsed parsed = parse("007");
    ASSERT_NE(parsed.tree, nullptr);
    ExecContextFixture fixture;
    ExpectTextCarryingNumber(fixture.ctxt, *parsed.tree, "007", 7);
    // The value sits on the literal's own string, not on the shared name of the same text.
    double number = 0;
    EXPECT_FALSE(KwStringGetNumericValue(KwNameGetString(name.get()), number));
}

TEST(ExpressionParser, ParseErrors) {
    expectAll({
        {"(1 + 2", "parse 116"},
        {"1 +", "parse 114"},
        {"", "parse 114"},
        {")", "parse 114"},
        {"()", "parse 114"},
        {"(1 + )", "parse 114"},
        {"* 2", "parse 112"},
        {"not -1", "parse 112"},
        {"- -1", "parse 112"},
        {"(1 2)", "parse 119"},
        {"12abc", "parse 118"},
        {"1 not 2", "parse 113"}, // a prefix operator after a whole operand
        {"(1 + 2) not 3", "parse 113"},
        {"of", "parse 117"},
        {"[", "parse 117"},
        {"line", "parse 114"},    // the chunk's number is missing
        {"the url", "parse 294"}, // a property of an object, and no object follows
        {"the templatebutton", "parse 110"},
    });
}

TEST(ExpressionParser, ErrorsCarryLineAndColumn) {
    Parsed parsed = parse("1 + * 2");
    ASSERT_EQ(parsed.tree, nullptr);
    EXPECT_EQ(parsed.error.code, 112);
    EXPECT_EQ(parsed.error.line, 1u);
    EXPECT_EQ(parsed.error.column, 3u); // the token before the one refused

    parsed = parse("(1 + 2");
    EXPECT_EQ(parsed.error.code, 116);
    EXPECT_EQ(parsed.error.line, 1u);
    EXPECT_GE(parsed.error.column, 1u);

    Parsed division = parse("1/0");
    ASSERT_NE(division.tree, nullptr);
    Kwexecutionerrors.clear();
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    ctxt.setLineAndColumn(7, 5);
    KwExecValue value;
    division.tree->eval(ctxt, value);
    KwExecValueRelease(value);
    FirstError error = firstError(Kwexecutionerrors);
    EXPECT_EQ(error.code, 379);
    EXPECT_EQ(error.line, 7u);
    EXPECT_EQ(error.column, 5u);
}

TEST(ExpressionParser, StopsAtWhatCannotContinue) {
    Parsed parsed = parse("1 + 2 into x");
    ASSERT_NE(parsed.tree, nullptr);
    EXPECT_EQ(parsed.rest, "into");

    parsed = parse("1, 2"); // a comma outside groups ends the expression
    ASSERT_NE(parsed.tree, nullptr);
    EXPECT_EQ(parsed.rest, ",");

    parsed = parse(", 2"); // an empty operand before the comma
    ASSERT_NE(parsed.tree, nullptr);
    EXPECT_EQ(parsed.rest, ",");

    parsed = parse("2 + 3", true); // single factor
    ASSERT_NE(parsed.tree, nullptr);
    EXPECT_EQ(parsed.rest, "+");

    parsed = parse("-(1 + 2) * 3", true);
    ASSERT_NE(parsed.tree, nullptr);
    EXPECT_EQ(parsed.rest, "*");
}

uint32_t parameterCount(const KwExpression* tree) {
    auto* call = dynamic_cast<const KwFunctionCall*>(tree);
    if (call == nullptr)
        return 0xFFFFFFFF;
    uint32_t count = 0;
    for (KwParameter* parameter = call->getParameters(); parameter != nullptr;
         parameter = parameter->getNext())
        count += 1;
    return count;
}

TEST(ExpressionParser, WordBeforeParenthesisCallsAFunction) {
    Parsed parsed = parse("foo(1, 2)");
    ASSERT_NE(parsed.tree, nullptr);
    EXPECT_EQ(parameterCount(parsed.tree.get()), 2u);
    parsed = parse("foo((1, 2))"); // a group keeps its comma
    ASSERT_NE(parsed.tree, nullptr);
    EXPECT_EQ(parameterCount(parsed.tree.get()), 1u);
    parsed = parse("the foo()");
    ASSERT_NE(parsed.tree, nullptr);
    EXPECT_EQ(parameterCount(parsed.tree.get()), 0u);
}

TEST(ExpressionParser, NestedCallsCountTowardTheDepth) {
    std::string calls;
    for (int i = 0; i < 5000; ++i)
        calls += "f(";
    calls += "1";
    for (int i = 0; i < 5000; ++i)
        calls += ")";
    Parsed parsed = parse(calls.c_str());
    EXPECT_EQ(parsed.tree, nullptr);
    EXPECT_EQ(parsed.error.code, 117);
}

TEST(ExpressionParser, FailedFactorParseAddsItsOwnCodeLast) {
    struct {
        const char* script;
        int inner; // the node's own code, listed first
    } cases[] = {
        {"foo(1", 125},
        {"foo(1 2)", 126},
        {"the foo", 124}, // an unknown word after "the" can only be a call
    };
    for (const auto& c : cases) {
        Parsed parsed = parse(c.script);
        ASSERT_EQ(parsed.tree, nullptr) << c.script;
        ASSERT_GE(parsed.codes.size(), 2u) << c.script;
        EXPECT_EQ(parsed.codes.front(), c.inner) << c.script;
        EXPECT_EQ(parsed.codes.back(), 117) << c.script;
    }
}

std::string literalText(const KwExpression* tree) {
    auto* literal = dynamic_cast<const KwUnquotedLiteral*>(tree);
    return literal == nullptr ? "(not a literal)"
                              : TextOf(reinterpret_cast<KwStringRef>(literal->getValue()));
}

TEST(ExpressionParser, WordsInAHandlerNameItsVariables) {
    KwHandler handler;
    Parsed parsed = parse("msg", false, false, &handler);
    ASSERT_NE(parsed.tree, nullptr);
    KwVariableRef* ref = parsed.tree->getVariableReference();
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->getKeyCount(), 0u);

    parsed = parse("msg[1][\"a\"] & 1", false, false, &handler);
    ASSERT_NE(parsed.tree, nullptr);
    ASSERT_NE(parsed.tree->getLeft(), nullptr);
    ref = parsed.tree->getLeft()->getVariableReference();
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->getKeyCount(), 2u);

    parsed = parse("msg(1)", false, false, &handler); // a call, though msg is a variable
    ASSERT_NE(parsed.tree, nullptr);
    EXPECT_EQ(parameterCount(parsed.tree.get()), 1u);

    // A function word that is no variable falls back to its own text, not to a new variable.
    parsed = parse("date", false, false, &handler);
    ASSERT_NE(parsed.tree, nullptr);
    EXPECT_EQ(literalText(parsed.tree.get()), "date");

    parsed = parse("msg[1", false, false, &handler); // the keys' own code, then the factor's
    ASSERT_EQ(parsed.tree, nullptr);
    EXPECT_EQ(parsed.codes, (std::vector<int>{443, 117}));
}

TEST(ExpressionParser, ExplicitVariablesInAHandlerRefuseUndeclaredWords) {
    KwHandler handler;
    Kwexplicitvariables = true;
    std::vector<Parsed> results;
    for (const char* script : {"undeclared", "undeclared[1]", "date", "msg"})
        results.push_back(parse(script, false, false, &handler));
    Kwexplicitvariables = false;
    EXPECT_EQ(results[0].error.code, 118);
    EXPECT_EQ(results[1].error.code, 118);
    EXPECT_EQ(results[2].error.code, 118);
    ASSERT_NE(results[3].tree, nullptr); // a variable is no undeclared word
    EXPECT_NE(results[3].tree->getVariableReference(), nullptr);
}

TEST(ExpressionParser, CommasAsOperators) {
    EXPECT_EQ(evaluate("1, 2 + 3", true), "1,5");
    EXPECT_EQ(evaluate(", 2", true), "parse 112");
}

TEST(ExpressionParser, ExplicitVariablesRefuseUndeclaredWords) {
    Kwexplicitvariables = true;
    std::string bare = evaluate("hello");
    std::string property = evaluate("width");
    std::string constant = evaluate("two");
    Kwexplicitvariables = false;
    EXPECT_EQ(bare, "parse 118");
    EXPECT_EQ(property, "parse 297");
    EXPECT_EQ(constant, "2");
    EXPECT_EQ(evaluate("width"), "width"); // a property word that is no property reference
}

std::string repeated(const char* piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

TEST(ExpressionParser, DeepNestingIsAParseError) {
    const int deep = 10000;
    std::string groups = repeated("(", deep) + "1" + repeated(")", deep);
    std::string negations = repeated("-(", deep) + "1" + repeated(")", deep);
    std::string nots = repeated("not ", deep) + "true";
    std::string powers = repeated("2 ^ ", deep) + "1"; // right-associative: nested
    std::string right_nested = repeated("1 + (", deep) + "1" + repeated(")", deep);
    // A function word tried quietly as a function still reports the depth.
    std::string word = repeated("(", 512) + "date" + repeated(")", 512);
    for (const std::string& script : {groups, negations, nots, powers, right_nested, word}) {
        Parsed parsed = parse(script.c_str());
        EXPECT_EQ(parsed.tree, nullptr) << script.substr(0, 20);
        EXPECT_EQ(parsed.error.code, 117) << script.substr(0, 20);
    }
}

// A flat chain is no nesting: it parses and evaluates whatever its length, without one level of
// native stack per operator.
TEST(ExpressionParser, FlatChainsHaveNoLengthLimit) {
    const int terms = 100000;
    std::string sums = "1" + repeated(" + 1", terms - 1);
    EXPECT_EQ(evaluate(sums.c_str()), std::to_string(terms));
    std::string mixed = "0" + repeated(" + 2 * 3 - 1", terms / 4);
    EXPECT_EQ(evaluate(mixed.c_str()), std::to_string(5 * (terms / 4)));
    std::string joins = "\"a\"" + repeated(" & \"b\"", 5000);
    EXPECT_TRUE(evaluate(joins.c_str()) == "a" + std::string(5000, 'b'));
    std::string tests = "1 = 1" + repeated(" and 2 > 1", 20000);
    EXPECT_EQ(evaluate(tests.c_str()), "true");
    // Chains inside groups and function parameters stay flat too.
    std::string grouped = "2 * (" + sums + ")";
    EXPECT_EQ(evaluate(grouped.c_str()), std::to_string(2 * terms));
}

// The same number written again is one node with several owners: it evaluates alike wherever
// the tree puts it (either side of an operator, in a group, under an operator that reads its own
// operand), and a tree that fails after sharing it releases it once.
TEST(ExpressionParser, RepeatedNumbersShareTheirNode) {
    expectAll({
        {"2 * 2 * 2 + 2 ^ 2 - 2 / 2", "11"},
        {"2 ^ 2 ^ 2 ^ 2", "65536"},
        {"(3) + 3 * (3 - 3)", "3"},
        {"3 + 3 is a number", "true"},
        {"3 is not a number or 3 < 3", "false"},
        {"1 + 1.0 + 1.0 + 1", "4"},
        {"12 + 13 + 12 + 13", "50"}, // the same length, other units: other numbers
        {"1 + 10 + 1 + 100 + 10", "122"},
        {"1 & 1.0 & 1 & 1.0", "11.011.0"}, // the same value, other texts: other nodes
    });
    for (const char* script : {"1 + 1 + (1 * )", "1 + 1 + 1 +", "(1 + 1 1)"}) {
        Parsed parsed = parse(script);
        EXPECT_EQ(parsed.tree, nullptr) << script;
        EXPECT_NE(parsed.error.code, 0) << script;
    }
    // More owners than a node counts: the next ones share a node of their own.
    const int terms = 70000;
    std::string sums = "1" + repeated(" + 1", terms - 1);
    EXPECT_EQ(evaluate(sums.c_str()), std::to_string(terms));
}

// A failing term of a chain lists the same codes as a nested evaluation would: its own, then the
// operand code of every operator above it ("&" binds last: its left operand is the sum).
TEST(ExpressionParser, AFailingTermOfAChainListsEveryEnclosingCode) {
    Parsed parsed = parse("1 + (1 / 0) + 2 * 3 & \"x\" + 4");
    ASSERT_NE(parsed.tree, nullptr);
    Kwexecutionerrors.clear();
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    ctxt.setLineAndColumn(1, 1);
    KwExecValue value;
    parsed.tree->eval(ctxt, value);
    EXPECT_TRUE(ctxt.hasError());
    EXPECT_EQ(value.type, kKwExecTypeNone);
    EXPECT_EQ(ErrorLines(Kwexecutionerrors),
              (std::vector<std::string>{"379", "239", "395", "394", "118"}));
}

TEST(ExpressionParser, NestingWithinTheLimitEvaluates) {
    std::string groups = repeated("(", 200) + "1" + repeated(")", 200);
    EXPECT_EQ(evaluate(groups.c_str()), "1");
    std::string negations = repeated("-(", 201) + "1" + repeated(")", 201);
    EXPECT_EQ(evaluate(negations.c_str()), "-1");
    std::string sums = "0" + repeated(" + 1", 300);
    EXPECT_EQ(evaluate(sums.c_str()), "300");
    // The deepest nesting of chains in groups that still parses evaluates on the native stack.
    int levels = 1;
    auto nested = [](int n) { return repeated("1 + 1 + (", n) + "0" + repeated(")", n); };
    while (parse(nested(levels + 1).c_str()).tree != nullptr)
        levels += 1;
    EXPECT_GT(levels, 100);
    EXPECT_EQ(evaluate(nested(levels).c_str()), std::to_string(2 * levels));
}

} // namespace
