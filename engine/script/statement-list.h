// Statement lists: building them while parsing, and running one with its completion status.
#pragma once

#include <cstdint>

#include "base/exec-status.h"
#include "base/main-loop-services.h"
#include "base/pending-updates.h"
#include "base/run-hooks.h"
#include "exec/debugger-hooks.h"
#include "exec/exec-context.h"
#include "exec/exec-failures.h"
#include "script/parse-status.h"
#include "script/statement.h"

class KwScriptTokenizer;
struct KwKeywordRow;

// Appends statements to a list through its tail, so that building a long body stays linear.
class KwStatementListBuilder {
  public:
    // The list starts at r_first, which must be empty or a list this builder continues.
    explicit KwStatementListBuilder(KwStatement*& r_first);
    // Takes the statement over.
    void append(KwStatement* statement);
    uint32_t getCount() const { return count_; }

  private:
    KwStatement*& first_;
    KwStatement* last_;
    uint32_t count_ = 0;
};

// The unparsed statement a line starts with: the command of its row (token type command), else a
// handler call named by the tokenizer's word. Null when memory runs out.
KwStatement* KwStatementListNew(const KwScriptTokenizer& sp, const KwKeywordRow* command_row);

// How deep the statement lists of if, repeat, switch and try may nest in one another. Parsing,
// running and deleting a structure each recurse once per level, so this bounds the native stack
// they need, beside the expressions' own depth: a script nesting thousands of blocks is a parse
// error, not a stack overflow.
inline constexpr uint32_t kKwStatementMaxDepth = 256;

// Parses a statement of a structure's list one level deeper than the structure; beyond the
// deepest level it fails without parsing, and the enclosing structures report their codes.
KwParseStatus KwParseNestedStatement(KwScriptTokenizer& sp, KwStatement& statement);

// The codes one nested structure reports while reading its statements.
struct KwNestedListCodes {
    uint16_t bad_token; // a token that is no command and no identifier
    uint16_t statement; // a statement failed to parse
    uint16_t token;     // the tokenizer failed
    uint16_t line_end;  // skipping to the next line ran into the end of the script
};

// One step of reading a nested list (repeat, switch): line ends are skipped; a command or
// identifier is parsed into a statement; a control keyword of the command sub-table (token types
// case to end, finally) is left read and given as its row.
enum class KwNestedStep {
    kStatement, // r_statement is the caller's
    kKeyword,   // r_row is the keyword's row
    kEndOfScript,
    kFailed, // reported
};
KwNestedStep KwParseNestedStep(KwScriptTokenizer& sp, const KwNestedListCodes& codes,
                               KwStatement*& r_statement, const KwKeywordRow*& r_row);

// What follows a statement's exec: its failure for memory that ran out, its status taken and the
// context's reset to normal, the pending actions.
inline KwExecStatus KwCompleteStatement(KwExecContext& ctxt) {
    if (KwErrorIsPendingInline())
        KwExecReportPendingFailure(ctxt);
    KwExecStatus status = ctxt.getStatus();
    ctxt.setStatus(kKwExecStatusNormal);
    if (Kwpendingupdates != 0 && Kwmainloopservices.runPendingActions != nullptr)
        Kwmainloopservices.runPendingActions();
    return status;
}

// Runs one statement at its position and answers its status, the context's reset to normal;
// pending actions run after it. Memory that ran out while it ran fails it. Inline: every
// statement of every loop pass comes through here.
inline KwExecStatus KwRunStatement(KwExecContext& ctxt, KwStatement& statement) {
    ctxt.setLineAndColumn(statement.getLine(), statement.getColumn());
    statement.exec(ctxt);
    return KwCompleteStatement(ctxt);
}

// Lets an engaged debugger stop before the statement; false when that ended everything (exit to
// top).
bool KwStopBeforeStatement(KwExecContext& ctxt, KwStatement& statement);
// After a statement failed: true when a retry asked for by the debugger completed; else false,
// after adding the level's code unless everything is exiting to top.
bool KwGoOnAfterFailedStatement(KwExecContext& ctxt, KwStatement& statement, uint16_t error);

// Runs the statements from first on and answers the completion status of the list: 1 after the
// last, the first other status a statement ends with, or 0 after adding error (the level's own
// code) at the context's position. The context's status is normal again afterwards. Inline, its
// rare ways out apart, so that a loop pass over a short body costs no call but the statements'.
inline KwExecStatus KwExecuteStatementList(KwStatement* first, KwExecContext& ctxt,
                                           uint16_t error) {
    KwExecStatus status = kKwExecStatusNormal;
    for (KwStatement* statement = first; statement != nullptr; statement = statement->getNext()) {
        if (KwDebuggerIsEngaged() && !KwStopBeforeStatement(ctxt, *statement))
            return status;
        status = KwRunStatement(ctxt, *statement);
        if (status == kKwExecStatusNormal) {
            if (Kwexitall)
                return kKwExecStatusNormal;
            continue;
        }
        if (status != kKwExecStatusError)
            return status; // the caller's to interpret
        if (!KwGoOnAfterFailedStatement(ctxt, *statement, error))
            return Kwexitall ? kKwExecStatusNormal : kKwExecStatusError;
        status = kKwExecStatusNormal;
    }
    return status;
}

// Runs a list of one statement, first, with what KwExecuteStatementList answers left as the
// context's status. A statement that does not fail keeps its own status there, which the caller's
// statement (whose exec this is) completes: the list's loop and a second completion are saved on
// the one-line "if ... then return ...". The debugger, when engaged, needs the list's way.
inline void KwExecuteSingleStatement(KwStatement& first, KwExecContext& ctxt, uint16_t error) {
    ctxt.setLineAndColumn(first.getLine(), first.getColumn());
    first.exec(ctxt);
    if (!KwErrorIsPendingInline() && ctxt.getStatus() != kKwExecStatusError)
        return;
    KwExecStatus status = KwCompleteStatement(ctxt);
    if (status == kKwExecStatusError)
        status = KwGoOnAfterFailedStatement(ctxt, first, error) || Kwexitall ? kKwExecStatusNormal
                                                                             : kKwExecStatusError;
    ctxt.setStatus(status);
}

// A failed statement offered to the debugger (when it may be) with the level's code; true when a
// retry asked for by the debugger completed normally.
bool KwRetryFailedStatement(KwExecContext& ctxt, KwStatement& statement, uint16_t error);
// The same offer whatever the try depth, for the catch and finally parts of a try, whose errors
// the debugger sees although a try is running.
bool KwOfferFailedStatement(KwExecContext& ctxt, KwStatement& statement, uint16_t error);
