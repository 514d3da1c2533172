// The transfers: exit, next repeat, pass and break, which end a loop, switch, handler or chain.
#include "syntax/control-structures.h"

#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "script/handler.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"

namespace {

// The exit targets' ids.
enum : uint32_t {
    kExitTargetTop = 1, // also "hypercard", "tesselon" and "supercard"
    kExitTargetRepeat = 2,
    kExitTargetSwitch = 3,
    kExitTargetTo = 4,
};

// Whether the token just read names the handler being parsed (caseless).
bool NamesHandler(const KwScriptTokenizer& sp) {
    // The null test comes first because the name is read through the handler; with no handler
    // being parsed nothing matches, so "exit name" and "pass name" both fail there.
    return sp.handler() != nullptr && KwNameIsEqualTo(sp.tokenName(), sp.handler()->getName());
}

} // namespace

uint32_t KwExit::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorBadTransferTarget);
    const KwKeywordRow* row;
    // The table is asked before the handler's name, so a word that is an exit target keeps that
    // meaning even in a handler of the same name.
    if (sp.lookup(kKwKeywordSubTableExitTarget, row) == kKwParseOk) {
        if (row->id == kExitTargetTo) {
            if (sp.next(type) != kKwParseOk)
                return KwParseFail(sp, kKwParseErrorNoTransferTarget);
            // After "to" only the top row will do: "exit to repeat" fails here. The lookup
            // overwrites row, so the choice of code below sees the word after "to" and not "to"
            // itself.
            if (sp.lookup(kKwKeywordSubTableExitTarget, row) != kKwParseOk ||
                row->id != kExitTargetTop)
                return KwParseFail(sp, kKwParseErrorBadTransferTarget);
        }
        code_ = row->id == kExitTargetRepeat   ? kKwExecStatusExitRepeat
                : row->id == kExitTargetSwitch ? kKwExecStatusExitSwitch
                                               : kKwExecStatusExitAll;
        return kKwParseOk;
    }
    // Not a target word, so the token still held by the tokenizer must be the name of the handler
    // being parsed; naming another handler is a parse error.
    if (!NamesHandler(sp))
        return KwParseFail(sp, kKwParseErrorBadTransferTarget);
    code_ = kKwExecStatusExitHandler;
    return kKwParseOk;
}

// Exit to top never leaves the statement as a status: the flag stops every running level.
void KwExit::exec(KwExecContext& ctxt) {
    if (code_ == kKwExecStatusExitAll) {
        Kwexitall = true;
        // The status goes back to normal because the flag alone carries this exit; the other exits
        // use the status and leave the flag as it is.
        ctxt.setStatus(kKwExecStatusNormal);
        return;
    }
    ctxt.setStatus(KwExecStatus(code_));
}

uint32_t KwNextRepeat::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorNextNoWord);
    if (!sp.tokenIs("repeat"))
        return KwParseFail(sp, kKwParseErrorNextNotRepeat);
    return kKwParseOk;
}

void KwNextRepeat::exec(KwExecContext& ctxt) {
    ctxt.setStatus(kKwExecStatusNextRepeat);
}

uint32_t KwPass::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    uint32_t type;
    // The name is compared only after a token was read, and a match also proves that the handler
    // is not null, which the private test at the end relies on.
    if (sp.next(type) != kKwParseOk || !NamesHandler(sp))
        return KwParseFail(sp, kKwParseErrorBadPass);
    // "to" and its word are optional: when no further token is read, the statement stays a plain
    // pass.
    KwParseStatus status = sp.next(type);
    if (status == kKwParseOk) {
        const KwKeywordRow* row;
        if (sp.lookup(kKwKeywordSubTableFactor, row) == kKwParseOk &&
            row->token_type == kKwTokenTypeTo) {
            if (sp.next(type) != kKwParseOk) // the word itself is not examined
                return KwParseFail(sp, kKwParseErrorBadPass);
            to_top_ = true;
        } else {
            // A word other than "to" belongs to whatever follows the statement, so it is given
            // back for the next reader.
            sp.backup();
        }
    }
    // Tested last, so it holds for both forms: neither "pass name" nor "pass name to top" parses
    // in a private handler.
    if (sp.handler()->isPrivate())
        return KwParseFail(sp, kKwParseErrorPassInPrivate);
    return kKwParseOk;
}

void KwPass::exec(KwExecContext& ctxt) {
    ctxt.setStatus(to_top_ ? kKwExecStatusPassAll : kKwExecStatusPass);
}

void KwBreak::exec(KwExecContext& ctxt) {
    // This is the status "exit switch" gives too, so whatever runs the switch needs to know only
    // one way out.
    ctxt.setStatus(kKwExecStatusExitSwitch);
}
