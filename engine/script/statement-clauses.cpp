// The clauses commands share: chunk lists, modifier keys, delays, parameters and optional operands.
#include "base/script-error-globals.h"
#include "base/syntax-services.h"
#include "script/expression.h"
#include "script/keyword-tables.h"
#include "script/parameter.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"
#include "script/statement.h"

#include <new>

// What follows an item of a comma-separated clause list. The list ends at the line end or at an
// "else", which stays unread for the statement that holds the clause.
enum class ListContinuation { kEnd, kComma, kTokenError, kBadSeparator };

// Reads one token past the item. A comma is consumed, so the caller goes straight on to the next
// item. A bad separator is not stepped back over, and reporting it is left to the caller.
static ListContinuation AfterListItem(KwScriptTokenizer& sp) {
    uint32_t type;
    KwParseStatus status = sp.next(type);
    if (status == kKwParseError)
        return ListContinuation::kTokenError;
    if (KwParseIsLineEnd(status))
        return ListContinuation::kEnd;
    // Tested only once a token was really read; stepping back then leaves the "else" as the next
    // token for the enclosing statement.
    if (KwParseIsElse(sp)) {
        sp.backup();
        return ListContinuation::kEnd;
    }
    return type == kKwCharClassComma ? ListContinuation::kComma : ListContinuation::kBadSeparator;
}

KwParseStatus KwStatement::parseChunkList(KwScriptTokenizer& sp, KwChunk*& r_first,
                                          bool chunk_flag) {
    return Kwsyntaxservices.parseChunkList(sp, r_first, chunk_flag);
}

// Answers 0 for any word that is no modifier key, which the caller takes as an error. The id is
// compared only after the row's token type is known to be function.
static uint32_t ModifierKeyBit(const KwScriptTokenizer& sp) {
    const KwKeywordRow* row;
    if (sp.lookup(kKwKeywordSubTableFactor, row) != kKwParseOk ||
        row->token_type != kKwTokenTypeFunction)
        return 0;
    switch (row->id) {
    case 204: // "shiftkey"
        return kKwModifierKeyShift;
    // Command and control keys share one bit, so naming both in a list gives the same result as
    // naming either.
    case 41: // "cmdkey", "commandkey"
    case 47: // "controlkey", "ctrlkey"
        return kKwModifierKeyControl;
    case 158: // "altkey", "optionkey"
        return kKwModifierKeyOption;
    default:
        return 0;
    }
}

// Collects the bits in a local and writes r_bits only on success. For example, "shiftkey,
// optionkey" gives the shift bit in the first pass and adds the option bit in the second; a key
// named twice changes nothing.
KwParseStatus KwStatement::parseModifierKeys(KwScriptTokenizer& sp, uint32_t& r_bits) {
    uint32_t bits = 0;
    for (bool first = true;; first = false) {
        uint32_t type;
        KwParseStatus status = sp.next(type);
        if (status == kKwParseError)
            return kKwParseError;
        // Only the first pass can find the list missing altogether. A line end after a comma, as
        // in "shiftkey,", falls through to the bad-key code below instead.
        if (first && (KwParseIsLineEnd(status) || KwParseIsElse(sp))) {
            // A line end is left unread by the tokenizer, so there is a token to step back over
            // only for "else".
            if (!KwParseIsLineEnd(status))
                sp.backup();
            return KwParseFail(sp, kKwParseErrorNoModifierKey);
        }
        // At a line end no new word was read, so the lookup is skipped and 0 stands for the
        // missing key.
        uint32_t bit = KwParseIsLineEnd(status) ? 0 : ModifierKeyBit(sp);
        if (bit == 0)
            return KwParseFail(sp, kKwParseErrorBadModifierKey);
        bits |= bit;
        ListContinuation after = AfterListItem(sp);
        if (after == ListContinuation::kTokenError)
            return kKwParseError;
        if (after == ListContinuation::kEnd)
            break;
        if (after == ListContinuation::kBadSeparator)
            return KwParseFail(sp, kKwParseErrorBadListSeparator);
    }
    r_bits = bits;
    return kKwParseOk;
}

// The unit word after a delay, as its function-word id; the ordinal "second" counts too.
static bool DelayUnit(const KwScriptTokenizer& sp, uint32_t& r_unit) {
    const KwKeywordRow* row;
    if (sp.lookup(kKwKeywordSubTableFactor, row) != kKwParseOk)
        return false;
    // This word's row has the chunk type, so it must be caught before the function test below.
    // Otherwise "1 second" would count as one tick, with the word left unread.
    if (row->token_type == kKwTokenTypeChunk && row->id == 12) { // "second"
        r_unit = kKwDelayUnitSeconds;
        return true;
    }
    if (row->token_type != kKwTokenTypeFunction)
        return false;
    // Other function words are no units; r_unit then keeps the value the caller gave it.
    if (row->id != kKwDelayUnitMilliseconds && row->id != kKwDelayUnitSeconds &&
        row->id != kKwDelayUnitTicks)
        return false;
    r_unit = row->id;
    return true;
}

// The clause is optional: without its opening word the answer is still kKwParseOk, with r_delay
// and r_unit untouched, so the caller must have set both beforehand. On success the delay
// expression is the caller's.
KwParseStatus KwStatement::parseDelay(KwScriptTokenizer& sp, KwExpression*& r_delay,
                                      uint32_t& r_unit) {
    if (sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeIn, 0) != kKwParseOk)
        return kKwParseOk;
    KwExpression* delay = nullptr;
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorBadDelay, delay) != kKwParseOk)
        return kKwParseError;
    uint32_t unit = kKwDelayUnitTicks;
    // The expression has not been handed over yet, so a failure here must delete it.
    if (parseDelayUnit(sp, unit) != kKwParseOk) {
        delete delay;
        return kKwParseError;
    }
    r_delay = delay;
    r_unit = unit;
    return kKwParseOk;
}

// Fails only when the tokenizer does. A missing unit, or a word that is no unit, means ticks:
// after a delay of "10 milliseconds" the unit is milliseconds, after a plain "10" it is ticks.
KwParseStatus KwStatement::parseDelayUnit(KwScriptTokenizer& sp, uint32_t& r_unit) {
    uint32_t type;
    KwParseStatus status = sp.next(type);
    if (status == kKwParseError)
        return kKwParseError;
    r_unit = kKwDelayUnitTicks;
    // A word that is no unit goes back for whatever parses the rest of the line; at a line end
    // nothing was consumed.
    if (status == kKwParseOk && !DelayUnit(sp, r_unit))
        sp.backup();
    return kKwParseOk;
}

// An empty list is valid and gives a null r_first. On success the caller owns the list; on failure
// r_first is not written and the parameters already linked are deleted.
KwParseStatus KwStatement::parseParameters(KwScriptTokenizer& sp, KwParameter*& r_first) {
    KwParameter* first = nullptr;
    KwParameter* last = nullptr;
    auto fail = [&](uint16_t code) {
        KwParameter::deleteList(first);
        return code == 0 ? kKwParseError : KwParseFail(sp, code);
    };
    uint32_t type;
    KwParseStatus status = sp.next(type);
    if (status == kKwParseError)
        return kKwParseError;
    if (KwParseIsLineEnd(status)) {
        r_first = nullptr;
        return kKwParseOk;
    }
    // The test looks at the last token read, so it comes before the step back. The token is
    // returned in both cases: "else" to the enclosing statement, anything else to the first
    // parameter's parse.
    bool at_else = KwParseIsElse(sp);
    sp.backup();
    if (at_else) {
        r_first = nullptr;
        return kKwParseOk;
    }
    for (;;) {
        KwParameter* parameter = new (std::nothrow) KwParameter;
        // A parameter joins the list only after it has parsed, so a failed one is deleted here and
        // the earlier ones by fail.
        if (parameter == nullptr || parameter->parse(sp) != kKwParseOk) {
            delete parameter;
            return fail(kKwParseErrorBadStatementParam);
        }
        if (last == nullptr)
            first = parameter;
        else
            last->setNext(parameter);
        last = parameter;
        ListContinuation after = AfterListItem(sp);
        if (after == ListContinuation::kTokenError)
            return fail(kKwParseErrorAfterStatementParam);
        if (after == ListContinuation::kEnd)
            break;
        if (after == ListContinuation::kBadSeparator)
            return fail(kKwParseErrorBadListSeparator);
        // This read only looks ahead: "a," at the end of a line fails here, and otherwise the
        // token is returned for the next parameter to read.
        status = sp.next(type); // a comma must be followed by a parameter
        if (status == kKwParseError)
            return fail(kKwParseErrorAfterStatementParam);
        if (KwParseIsLineEnd(status))
            return fail(kKwParseErrorBadStatementParam);
        sp.backup();
    }
    r_first = first;
    return kKwParseOk;
}

// Tries an expression and reports no failure to the caller: when none is there or it does not
// parse, the tokenizer is back where it started and r_expression is unchanged, so the caller must
// set it first.
void KwStatement::parseOptionalExpression(KwScriptTokenizer& sp, KwExpression*& r_expression) {
    KwScriptTokenizer before(sp);
    uint32_t type;
    bool absent = sp.next(type) != kKwParseOk || KwParseIsElse(sp);
    // Undoes the probing read whatever it found, so that the expression starts at its first token.
    sp = before;
    if (absent)
        return;
    // The lock is a counter, so it nests inside a caller's own lock. Each path from here must
    // reach the decrement, so don't return in between.
    Kwerrorlock++;
    KwExpression* expression = nullptr;
    if (sp.parseExpression(false, true, expression) == kKwParseOk) {
        r_expression = expression;
    } else {
        delete expression;
        sp = before;
    }
    Kwerrorlock--;
}
