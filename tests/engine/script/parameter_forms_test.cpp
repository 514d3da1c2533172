// Tests of the parameter forms of function classes and of the actual-parameter record.
#include "engine_test_support.h"

#include "script/expression.h"
#include "script/container.h"
#include "script/parameter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The text of an expression, evaluated in a context of no object.
std::string ValueOf(KwExpression* expr) {
    if (expr == nullptr)
        return "<none>";
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    Owned<__KwString> value;
    if (!ctxt.evalExprAsString(expr, 1, value.out()))
        return "<error>";
    return TextOf(value.get());
}

// Runs parseParamArray over the text after a function word: the values of what it stored, or
// the parse error codes.
Strings ParseArray(const char* script) {
    ScriptLine line(script);
    KwExpression* params[kKwParamArrayCapacity] = {};
    uint32_t count = 99;
    KwParseStatus status = KwExpression::parseParamArray(line.sp, params, count);
    Strings result;
    for (uint32_t i = 0; i < count; ++i)
        result.push_back(ValueOf(params[i]));
    KwExpression::freeExpressions(params, count);
    return status == kKwParseOk ? result : ParseErrors();
}

TEST(ParameterForms, ArrayOfUpToSevenParameters) {
    const struct {
        const char* script;
        Strings expected;
    } kCases[] = {
        {"()", {}},
        {"(1)", {"1"}},
        {"(\"a\", 2)", {"a", "2"}},
        {"(1,2,3,4,5,6,7)", {"1", "2", "3", "4", "5", "6", "7"}},
        {"(,2)", {"", "2"}},                      // an empty first parameter
        {"(1,2,3,4,5,6,7,8)", {"125"}},           // an eighth does not fit
        {"1)", {"124"}},                          // no "("
        {"", {"124"}},
        {"(1 2)", {"126"}},                       // no comma between parameters
        {"(1", {"125"}},                          // the line ends inside the list
        {"(1,", {"114", "122"}},                  // the parser's own code first
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ParseArray(c.script), c.expected) << c.script;
}

// The outcome of one form: "ok" with the values of the outs, or the parse error codes; an out the
// form left alone reads "<untouched>".
struct FormRun {
    std::function<KwParseStatus(KwScriptTokenizer&, KwExpression** outs)> form;
    uint32_t outs;
};

KwExpression* const kUntouched = reinterpret_cast<KwExpression*>(8);

Strings RunForm(const FormRun& run, const char* script, std::string* rest = nullptr) {
    ScriptLine line(script);
    KwExpression* outs[kKwParamArrayCapacity];
    for (KwExpression*& out : outs)
        out = kUntouched;
    KwParseStatus status = run.form(line.sp, outs);
    Strings result;
    for (uint32_t i = 0; i < run.outs; ++i) {
        if (outs[i] == kUntouched) {
            result.push_back("<untouched>");
            continue;
        }
        result.push_back(ValueOf(outs[i]));
        delete outs[i];
    }
    if (rest != nullptr)
        *rest = line.nextToken();
    if (status != kKwParseOk)
        return ParseErrors().empty() ? Strings{"fails"} : ParseErrors();
    return result;
}

const FormRun kOneParamThe{[](KwScriptTokenizer& sp, KwExpression** o) {
                               return KwExpression::parseOneParam(sp, o[0], true);
                           },
                           1};
const FormRun kOneParam{[](KwScriptTokenizer& sp, KwExpression** o) {
                            return KwExpression::parseOneParam(sp, o[0], false);
                        },
                        1};
const FormRun kOptionalThe{[](KwScriptTokenizer& sp, KwExpression** o) {
                               return KwExpression::parseOptionalParam(sp, o[0], true);
                           },
                           1};
const FormRun kOptional{[](KwScriptTokenizer& sp, KwExpression** o) {
                            return KwExpression::parseOptionalParam(sp, o[0], false);
                        },
                        1};
const FormRun kOneOrTwoThe{[](KwScriptTokenizer& sp, KwExpression** o) {
                               return KwExpression::parseOneOrTwoParams(sp, o[0], o[1], true);
                           },
                           2};
const FormRun kOneOrTwo{[](KwScriptTokenizer& sp, KwExpression** o) {
                            return KwExpression::parseOneOrTwoParams(sp, o[0], o[1], false);
                        },
                        2};
const FormRun kTwo{[](KwScriptTokenizer& sp, KwExpression** o) {
                       return KwExpression::parseTwoParams(sp, o[0], o[1]);
                   },
                   2};
const FormRun kThree{[](KwScriptTokenizer& sp, KwExpression** o) {
                         return KwExpression::parseThreeParams(sp, o[0], o[1], o[2]);
                     },
                     3};
const FormRun kTwoOrThree{[](KwScriptTokenizer& sp, KwExpression** o) {
                              return KwExpression::parseTwoOrThreeParams(sp, o[0], o[1], o[2]);
                          },
                          3};
const FormRun kFourOrFive{[](KwScriptTokenizer& sp, KwExpression** o) {
                              return KwExpression::parseFourOrFiveParams(sp, o[0], o[1], o[2],
                                                                         o[3], o[4]);
                          },
                          5};
const FormRun kSix{[](KwScriptTokenizer& sp, KwExpression** o) {
                       return KwExpression::parseSixParams(sp, o[0], o[1], o[2], o[3], o[4],
                                                           o[5]);
                   },
                   6};
const FormRun kNoParams{[](KwScriptTokenizer& sp, KwExpression**) {
                            return KwExpression::parseNoParams(sp);
                        },
                        0};
const FormRun kParamsOneToThree{[](KwScriptTokenizer& sp, KwExpression** o) {
                                    return KwExpression::parseParams(sp, 1, {&o[0], &o[1], &o[2]});
                                },
                                3};

TEST(ParameterForms, TheFormReadsOneFactorAfterOf) {
    std::string rest;
    EXPECT_EQ(RunForm(kOneParamThe, "of 5 & 6", &rest), Strings{"5"});
    EXPECT_EQ(rest, "&"); // "the length of x & y" is (the length of x) & y
    EXPECT_EQ(RunForm(kOneParamThe, "5"), Strings{"123"});
    EXPECT_EQ(RunForm(kOneParamThe, "of"), (Strings{"114", "122"}));
    EXPECT_EQ(RunForm(kOneOrTwoThe, "of 5"), (Strings{"5", "<untouched>"}));
    // The optional the-form takes nothing, or "of" and a whole expression.
    EXPECT_EQ(RunForm(kOptionalThe, "", &rest), Strings{"<untouched>"});
    EXPECT_EQ(RunForm(kOptionalThe, "of 5 & 6", &rest), Strings{"56"}); // a whole expression
    EXPECT_EQ(rest, "");
    EXPECT_EQ(RunForm(kOptionalThe, "of"), (Strings{"114", "122"}));
}

TEST(ParameterForms, CountsTheFormsAccept) {
    const struct {
        const FormRun& form;
        const char* script;
        Strings expected;
    } kCases[] = {
        {kOneParam, "(7)", {"7"}},
        {kOneParam, "()", {"fails"}},  // a wrong count has no code of its own
        {kOneParam, "(1,2)", {"fails"}},
        {kOptional, "()", {"<untouched>"}},
        {kOptional, "(3)", {"3"}},
        {kOptional, "(3,4)", {"fails"}},
        {kNoParams, "()", {}},
        {kNoParams, "(1)", {"fails"}},
        {kNoParams, "", {"124"}},
        {kOneOrTwo, "(1)", {"1", "<untouched>"}},
        {kOneOrTwo, "(1,2)", {"1", "2"}},
        {kOneOrTwo, "(1,2,3)", {"fails"}},
        {kOneOrTwo, "of 1", {"124"}}, // the the-form only with "the"
        {kTwo, "(1,2)", {"1", "2"}},
        {kTwo, "(1)", {"fails"}},
        {kThree, "(1,2,3)", {"1", "2", "3"}},
        {kThree, "(1,2,3,4)", {"fails"}},
        {kTwoOrThree, "(1,2)", {"1", "2", "<untouched>"}},
        {kTwoOrThree, "(1,2,3)", {"1", "2", "3"}},
        {kTwoOrThree, "(1)", {"fails"}},
        {kTwoOrThree, "(1,2,3,4)", {"fails"}},
        {kFourOrFive, "(1,2,3,4)", {"1", "2", "3", "4", "<untouched>"}},
        {kFourOrFive, "(1,2,3,4,5,6)", {"fails"}},
        {kSix, "(1,2,3,4,5,6)", {"1", "2", "3", "4", "5", "6"}},
        {kSix, "(1,2,3,4,5)", {"fails"}},
        {kParamsOneToThree, "(1)", {"1", "<none>", "<none>"}}, // the rest are set to none
        {kParamsOneToThree, "()", {"fails"}},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(RunForm(c.form, c.script), c.expected) << c.script;
}

// The parameters of a list: the value of each, "<none>" for one without an expression.
Strings ParseList(const char* script) {
    ScriptLine line(script);
    KwParameter* first = reinterpret_cast<KwParameter*>(8);
    if (KwExpression::parseParamList(line.sp, first) != kKwParseOk) {
        EXPECT_EQ(first, reinterpret_cast<KwParameter*>(8));
        return ParseErrors();
    }
    Strings result;
    for (KwParameter* p = first; p != nullptr; p = p->getNext())
        result.push_back(ValueOf(p->getExpression()));
    KwParameter::deleteList(first);
    return result;
}

TEST(ParameterForms, ListOfAnyLength) {
    const struct {
        const char* script;
        Strings expected;
    } kCases[] = {
        {"()", {}},
        {"(1, \"b\")", {"1", "b"}},
        {"(1,2,3,4,5,6,7,8,9)", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {"(,2)", {"", "2"}},
        {"(1,)", {"1", "<none>"}}, // a last empty parameter
        {"1", {"124"}},
        {"(1", {"125"}},
        {"(1 2)", {"126"}},
        {"(1,,", {"114", "265", "122"}},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ParseList(c.script), c.expected) << c.script;
}

TEST(Parameter, HeldValuesAndExpressions) {
    ExecContextFixture fixture;
    KwExecContext& ctxt = fixture.ctxt;
    KwParameter parameter;
    // Nothing at all reads as empty.
    Owned<__KwValue> empty;
    ASSERT_TRUE(parameter.evalValueRef(ctxt, empty.out()));
    EXPECT_TRUE(KwValueIsEqualTo(empty.get(), kKwEmptyString));
    EXPECT_EQ(parameter.getValueRef(), nullptr);

    parameter.setNumber(2.5);
    KwValueRef number = parameter.getValueRef(); // converted in place, lent
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(parameter.getHeldValue().type, kKwExecTypeNumberRef);
    EXPECT_EQ(parameter.getValueRef(), number);

    Owned<__KwString> text(MakeString("held"));
    parameter.setValueRef(text.get());
    Owned<__KwValue> value;
    ASSERT_TRUE(parameter.evalValueRef(ctxt, value.out()));
    EXPECT_TRUE(KwValueIsEqualTo(value.get(), text.get()));
    parameter.setValueRef(parameter.getValueRef()); // replacing with itself keeps it alive
    EXPECT_TRUE(KwValueIsEqualTo(parameter.getValueRef(), text.get()));

    KwExecValue given;
    KwExecValueSetValueRef(given, KwValueRetain(text.get()));
    parameter.giveExecValue(given);
    EXPECT_EQ(given.type, kKwExecTypeNone);
    EXPECT_EQ(parameter.getHeldValue().type, kKwExecTypeValueRef);

    parameter.clear();
    EXPECT_EQ(parameter.getHeldValue().type, kKwExecTypeNone);
}

TEST(Parameter, ParsedExpressionEvaluatesUnlessAValueIsHeld) {
    ScriptLine line("\"word\"");
    KwParameter parameter;
    ASSERT_EQ(parameter.parse(line.sp), kKwParseOk);
    ExecContextFixture fixture;
    KwExecValue value;
    ASSERT_TRUE(parameter.evalExecValue(fixture.ctxt, value));
    Owned<__KwValue> first;
    ASSERT_TRUE(KwExecTypeToValueRef(fixture.ctxt, value.type, value.payload, first.out()));
    EXPECT_EQ(TextOf(reinterpret_cast<KwStringRef>(first.get())), "word");

    parameter.setNumber(3);
    ASSERT_TRUE(parameter.evalForHandler(fixture.ctxt, value));
    EXPECT_EQ(value.type, kKwExecTypeDouble);
    EXPECT_EQ(value.payload.doubleValue, 3);
}

TEST(Parameter, ParseFailureReportsAtTheParameter) {
    ScriptLine line(")");
    KwParameter parameter;
    EXPECT_EQ(parameter.parse(line.sp), kKwParseError);
    EXPECT_EQ(ParseErrors(), (Strings{"114", "265"}));
    EXPECT_EQ(parameter.getExpression(), nullptr);
}

// An expression whose evaluation fails, as a call of a missing handler does.
struct FailingNode : KwExpression {
    void eval(KwExecContext& ctxt, KwExecValue&) override { ctxt.throwError(1); }
};

TEST(Parameter, ExpressionThatFailsIsError380) {
    ExecContextFixture fixture;
    KwExecContext& ctxt = fixture.ctxt;
    KwParameter parameter;
    parameter.setExpression(new FailingNode);
    Kwexecutionerrors.clear();
    KwExecValue value;
    EXPECT_FALSE(parameter.evalExecValue(ctxt, value));
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
    EXPECT_EQ(ErrorLines(Kwexecutionerrors).back(), "380");

    Kwexecutionerrors.clear();
    ctxt.setStatus(kKwExecStatusNormal);
    KwValueRef as_value = nullptr;
    EXPECT_FALSE(parameter.evalValueRef(ctxt, as_value));
    EXPECT_EQ(ErrorLines(Kwexecutionerrors).back(), "380");

    // A held value stands in for the expression, which is then not evaluated.
    Kwexecutionerrors.clear();
    ctxt.setStatus(kKwExecStatusNormal);
    parameter.setNumber(4);
    ASSERT_TRUE(parameter.evalExecValue(ctxt, value));
    EXPECT_EQ(value.payload.doubleValue, 4);
    EXPECT_TRUE(ErrorLines(Kwexecutionerrors).empty());
}

TEST(Parameter, BoundContainerIsWhatTheHandlerSees) {
    ExecContextFixture fixture;
    KwExecContext& ctxt = fixture.ctxt;
    KwVariable* variable = nullptr;
    ASSERT_TRUE(KwVariableCreate(variable));
    Owned<__KwString> bound(MakeString("bound"));
    Owned<__KwString> held(MakeString("held"));
    KwContainer* container = nullptr;
    ASSERT_TRUE(KwContainerCreate(variable, container));
    ASSERT_TRUE(container->setValueRef(bound.get()));

    KwParameter parameter;
    Owned<__KwValue> value;
    ASSERT_TRUE(parameter.evalForHandlerAsValueRef(ctxt, value.out())); // nothing: empty
    EXPECT_TRUE(KwValueIsEqualTo(value.get(), kKwEmptyString));

    parameter.setValueRef(held.get());
    parameter.bind(container);
    KwExecValue exec_value;
    ASSERT_TRUE(parameter.evalForHandler(ctxt, exec_value));
    Owned<__KwValue> from_exec;
    ASSERT_TRUE(KwExecTypeToValueRef(ctxt, exec_value.type, exec_value.payload, from_exec.out()));
    EXPECT_TRUE(KwValueIsEqualTo(from_exec.get(), bound.get()));
    Owned<__KwValue> as_value;
    ASSERT_TRUE(parameter.evalForHandlerAsValueRef(ctxt, as_value.out()));
    EXPECT_TRUE(KwValueIsEqualTo(as_value.get(), bound.get()));

    // Replacing the value unbinds: the handler then sees the held value.
    parameter.replaceValueRef(held.get());
    EXPECT_EQ(parameter.getContainer(), nullptr);
    Owned<__KwValue> replaced;
    ASSERT_TRUE(parameter.evalForHandlerAsValueRef(ctxt, replaced.out()));
    EXPECT_TRUE(KwValueIsEqualTo(replaced.get(), held.get()));

    parameter.setNumber(7); // plain data is converted
    Owned<__KwValue> number;
    ASSERT_TRUE(parameter.evalForHandlerAsValueRef(ctxt, number.out()));
    EXPECT_EQ(KwValueGetTypeCode(number.get()), kKwValueTypeCodeNumber);
    variable->destroy();
}

} // namespace
