// Steps that parse functions share: failing with a reported error, and one expression of a clause.
#pragma once

#include "base/script-error-globals.h"
#include "script/expression.h"
#include "script/keyword-tables.h"
#include "script/script-tokenizer.h"

// Reports the error at the token just read and answers the failed status, so that a step can
// fail in one statement.
inline KwParseStatus KwParseFail(const KwScriptTokenizer& sp, uint16_t code) {
    Kwparsingerrors.addAtTokenizer(code, sp);
    return kKwParseError;
}

// One expression into r_expression; when it does not parse, the clause's own error is added to
// the expression's and r_expression is left as it was.
inline KwParseStatus KwParseClauseExpression(KwScriptTokenizer& sp, bool single_factor,
                                             bool commas_as_operators, uint16_t code,
                                             KwExpression*& r_expression) {
    KwExpression* expression = nullptr;
    if (sp.parseExpression(single_factor, commas_as_operators, expression) != kKwParseOk) {
        delete expression;
        return KwParseFail(sp, code);
    }
    r_expression = expression;
    return kKwParseOk;
}

// Whether the next token is the keyword of the sub-table with that token type and id (id 0: any),
// reading it if it is.
inline bool KwParseAccepts(KwScriptTokenizer& sp, uint32_t sub_table, uint32_t token_type,
                           uint32_t id) {
    return sp.skipToken(sub_table, token_type, id) == kKwParseOk;
}

// Whether the next token is the word (a word of no keyword table), reading it if it is.
inline bool KwParseAcceptsWord(KwScriptTokenizer& sp, const char* word) {
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return false;
    if (sp.tokenIs(word))
        return true;
    sp.backup();
    return false;
}

// Whether the token just read is "else", which ends a clause that runs to the end of the line.
inline bool KwParseIsElse(const KwScriptTokenizer& sp) {
    const KwKeywordRow* row;
    return sp.lookup(kKwKeywordSubTableCommand, row) == kKwParseOk &&
           row->token_type == kKwTokenTypeElse;
}

inline bool KwParseIsLineEnd(KwParseStatus status) {
    return status == kKwParseEndOfLine || status == kKwParseEndOfScript;
}

// Reads the next token and answers its row in the sub-table: null when it is no word of the
// sub-table (the token stays read), and null with r_none set when no token follows.
inline const KwKeywordRow* KwParseNextWord(KwScriptTokenizer& sp, uint32_t sub_table,
                                           bool& r_none) {
    uint32_t type;
    r_none = sp.next(type) != kKwParseOk;
    const KwKeywordRow* row;
    return !r_none && sp.lookup(sub_table, row) == kKwParseOk ? row : nullptr;
}
