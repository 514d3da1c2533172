// The parameter forms of function classes: "(a, b)" lists, the "the ... of x" form and the rest.

#include "script/expression.h"
#include "script/keyword-tables.h"
#include "script/parameter.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"

// Reads the parameters that follow a function's name and hands them out as expression nodes or as
// a linked parameter list. The fixed forms go through ParseListOf, which has parseParamArray
// collect the nodes in a local array, checks their number and only then fills the caller's outs.
// The the-forms need no parentheses and take one expression after "of". parseParamList instead
// builds a chain of parameter objects with no upper limit. Both list readers let ReadListSeparator
// decide after a parameter whether to stop, go on or fail.
static bool IsRightParen(const KwScriptTokenizer& sp) {
    const KwKeywordRow* row;
    return sp.lookup(kKwKeywordSubTableFactor, row) == kKwParseOk &&
           row->token_type == kKwTokenTypeRightParen;
}

static KwParseStatus SkipLeftParen(KwScriptTokenizer& sp) {
    return sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeLeftParen, 0) == kKwParseOk
               ? kKwParseOk
               : KwParseFail(sp, kKwParseErrorNoLeftParen);
}

// A missing ")" is no error here: the callers use this to probe for an empty list or a trailing
// comma, and read on when it is false.
static bool SkipRightParen(KwScriptTokenizer& sp) {
    return sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeRightParen, 0) == kKwParseOk;
}

// After a parameter of a list: ")" ends it (kKwParseOk), a comma asks for another
// (kKwParseNotFound); anything else is refused. at_capacity: no further parameter is allowed.
static KwParseStatus ReadListSeparator(KwScriptTokenizer& sp, bool at_capacity) {
    uint32_t type;
    KwParseStatus status = sp.next(type);
    if (status == kKwParseError)
        return kKwParseError;
    // Tested before the capacity, so that a full list can still be closed.
    if (status == kKwParseOk && IsRightParen(sp))
        return kKwParseOk;
    // Having no further token and having a parameter too many both count as a missing ")": at
    // capacity even a comma is refused this way.
    if (at_capacity || status != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorNoRightParen);
    if (type != kKwCharClassComma)
        return KwParseFail(sp, kKwParseErrorBadParamSeparator);
    return kKwParseNotFound;
}

// "()" gives a count of 0. On failure the nodes parsed so far stay in r_params, with r_count
// telling how many, and the caller must free them, as ParseListOf does.
KwParseStatus KwExpression::parseParamArray(KwScriptTokenizer& sp,
                                            KwExpression* (&r_params)[kKwParamArrayCapacity],
                                            uint32_t& r_count) {
    r_count = 0;
    if (SkipLeftParen(sp) != kKwParseOk)
        return kKwParseError;
    if (SkipRightParen(sp))
        return kKwParseOk;
    for (;;) {
        if (KwParseClauseExpression(sp, false, false, kKwParseErrorBadParam, r_params[r_count]) !=
            kKwParseOk)
            return kKwParseError;
        r_count += 1;
        // Once the count equals the capacity the separator can no longer ask for another
        // parameter, which keeps r_params[r_count] inside the array.
        KwParseStatus status = ReadListSeparator(sp, r_count == kKwParamArrayCapacity);
        if (status != kKwParseNotFound)
            return status;
    }
}

// The list form with between minimum and outs.size() parameters. Outs past the parsed count are
// set to none when clear_rest, else left as they are; on failure nothing is stored.
static KwParseStatus ParseListOf(KwScriptTokenizer& sp, uint32_t minimum,
                                 std::initializer_list<KwExpression**> outs, bool clear_rest) {
    KwExpression* params[kKwParamArrayCapacity] = {};
    uint32_t count = 0;
    KwParseStatus status = KwExpression::parseParamArray(sp, params, count);
    // The array can hold more nodes than there are outs: "(a, b)" for parseOneParam gives count 2
    // against one out, so both nodes are freed and the parse fails.
    if (status != kKwParseOk || count < minimum || count > outs.size()) {
        KwExpression::freeExpressions(params, count);
        return kKwParseError;
    }
    uint32_t index = 0;
    // Nodes pass to the caller in list order. For parseTwoOrThreeParams and "(a, b)", the third
    // out has index 2, not below count 2, and is left alone because clear_rest is false.
    for (KwExpression** out : outs) {
        if (index < count)
            *out = params[index];
        else if (clear_rest)
            *out = nullptr;
        index += 1;
    }
    return kKwParseOk;
}

// The the-form of one parameter: "of" and a single factor, so that "the length of x & y" takes x.
static KwParseStatus ParseOfFactor(KwScriptTokenizer& sp, KwExpression*& r_param) {
    if (sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeOf, 0) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorNoOf);
    return KwParseClauseExpression(sp, true, false, kKwParseErrorBadParam, r_param);
}

// With no outs, a single parameter already makes the count too large and fails, yet the
// parentheses themselves are still required.
KwParseStatus KwExpression::parseNoParams(KwScriptTokenizer& sp) {
    return ParseListOf(sp, 0, {}, false);
}

// Having no parameter is fine in both forms, and r_param then keeps what it held, so the caller
// must set it beforehand. Unlike in ParseOfFactor, a missing "of" is not an error, and the
// expression after it is not limited to a single factor.
KwParseStatus KwExpression::parseOptionalParam(KwScriptTokenizer& sp, KwExpression*& r_param,
                                               bool the_flag) {
    if (!the_flag)
        return ParseListOf(sp, 0, {&r_param}, false);
    if (sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeOf, 0) != kKwParseOk)
        return kKwParseOk;
    return KwParseClauseExpression(sp, false, false, kKwParseErrorBadParam, r_param);
}

KwParseStatus KwExpression::parseOneParam(KwScriptTokenizer& sp, KwExpression*& r_param,
                                          bool the_flag) {
    if (the_flag)
        return ParseOfFactor(sp, r_param);
    return ParseListOf(sp, 1, {&r_param}, false);
}

// The the-form fills r_first alone; r_second is untouched there, as it is for a list of one.
KwParseStatus KwExpression::parseOneOrTwoParams(KwScriptTokenizer& sp, KwExpression*& r_first,
                                                KwExpression*& r_second, bool the_flag) {
    if (the_flag)
        return ParseOfFactor(sp, r_first);
    return ParseListOf(sp, 1, {&r_first, &r_second}, false);
}

KwParseStatus KwExpression::parseTwoParams(KwScriptTokenizer& sp, KwExpression*& r_first,
                                           KwExpression*& r_second) {
    return ParseListOf(sp, 2, {&r_first, &r_second}, false);
}

KwParseStatus KwExpression::parseTwoOrThreeParams(KwScriptTokenizer& sp, KwExpression*& r_first,
                                                  KwExpression*& r_second,
                                                  KwExpression*& r_third) {
    return ParseListOf(sp, 2, {&r_first, &r_second, &r_third}, false);
}

KwParseStatus KwExpression::parseThreeParams(KwScriptTokenizer& sp, KwExpression*& r_first,
                                             KwExpression*& r_second, KwExpression*& r_third) {
    return ParseListOf(sp, 3, {&r_first, &r_second, &r_third}, false);
}

KwParseStatus KwExpression::parseFourOrFiveParams(KwScriptTokenizer& sp, KwExpression*& r_first,
                                                  KwExpression*& r_second,
                                                  KwExpression*& r_third,
                                                  KwExpression*& r_fourth,
                                                  KwExpression*& r_fifth) {
    return ParseListOf(sp, 4, {&r_first, &r_second, &r_third, &r_fourth, &r_fifth}, false);
}

KwParseStatus KwExpression::parseSixParams(KwScriptTokenizer& sp, KwExpression*& r_first,
                                           KwExpression*& r_second, KwExpression*& r_third,
                                           KwExpression*& r_fourth, KwExpression*& r_fifth,
                                           KwExpression*& r_sixth) {
    return ParseListOf(sp, 6, {&r_first, &r_second, &r_third, &r_fourth, &r_fifth, &r_sixth},
                       false);
}

// Unlike the fixed forms above, this sets the outs past the parsed count to none, though just on
// success; a failure leaves them all as they were.
KwParseStatus KwExpression::parseParams(KwScriptTokenizer& sp, uint32_t minimum,
                                        std::initializer_list<KwExpression**> outs) {
    if (outs.size() > kKwParamArrayCapacity)
        return kKwParseError; // a caller's mistake: no list can fill more outs
    return ParseListOf(sp, minimum, outs, true);
}

// "()" succeeds with a null r_first. The result is written only at the end, so a failure leaves
// r_first alone.
KwParseStatus KwExpression::parseParamList(KwScriptTokenizer& sp, KwParameter*& r_first) {
    if (SkipLeftParen(sp) != kKwParseOk)
        return kKwParseError;
    KwParameter* first = nullptr;
    KwParameter* last = nullptr;
    auto append = [&](KwParameter* parameter) {
        if (last == nullptr)
            first = parameter;
        else
            last->setNext(parameter);
        last = parameter;
    };
    // Frees the parameters already appended; one not yet in the chain has to be deleted separately
    // before this is called.
    auto fail = [&](KwParseStatus status) {
        KwParameter::deleteList(first);
        return status;
    };
    if (!SkipRightParen(sp)) {
        for (;;) {
            KwParameter* parameter = new (std::nothrow) KwParameter;
            if (parameter == nullptr)
                return fail(KwParseFail(sp, kKwParseErrorBadParam));
            if (parameter->parse(sp) != kKwParseOk) {
                delete parameter;
                return fail(KwParseFail(sp, kKwParseErrorBadParam));
            }
            append(parameter);
            KwParseStatus status = ReadListSeparator(sp, false);
            if (status == kKwParseOk)
                break;
            if (status != kKwParseNotFound)
                return fail(status);
            if (SkipRightParen(sp)) { // "f(a,)": one more parameter, with no expression
                KwParameter* empty = new (std::nothrow) KwParameter;
                if (empty == nullptr)
                    return fail(KwParseFail(sp, kKwParseErrorBadParam));
                append(empty);
                break;
            }
        }
    }
    r_first = first;
    return kKwParseOk;
}
