// The lock, unlock, save and compact commands.
#include "syntax/stack-commands.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "objects/exec-engine.h"
#include "objects/exec-interface-locks.h"
#include "objects/visual-effect-queue.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "stacks/exec-interface-saving.h"
#include "stacks/stack.h"
#include "syntax/chunk.h"
#include "syntax/visual-effect-command.h"

namespace {
// The lock targets (sub-table 14).
enum : uint32_t {
    // These ids come straight from the lock target table and are stored in what_, so the switches
    // in both exec methods depend on them matching the rows of that table.
    kLockColormap = 1,
    kLockCursor = 2,
    kLockErrors = 3,
    kLockMenus = 4,
    kLockMessages = 5,
    kLockMoves = 6,
    kLockRecent = 7,
    kLockScreen = 8,
    kLockScreenForEffect = 9, // made by the parse of lock screen for visual effect
    kLockClipboard = 10,
};

enum : uint32_t {
    kPrepositionAs = 2,
    // Has the same value as kPrepositionAs but is looked up in the repeat sub-table, as
    // kRepeatWith is, so the two must not be swapped.
    kPrepositionFor = 2, // sub-table 21
    kPrepositionNewest = 21,
    kFunctionFormat = 78,
    kRepeatWith = 7,
    kCommandVisual = 131,
    kPropertyRectangle = 263,
};

// The target after an optional "the": a lock word, and after the error word another one (as
// "dialogs" after "error"). The colour map and the clipboard have no lock in this build.
uint32_t parseTarget(KwScriptTokenizer& sp, uint16_t missing, uint16_t bad, uint32_t& r_what) {
    // Shared by lock and unlock, which differ only in the two error codes they pass: missing when
    // the statement ends before a target, bad when the word is no target or is a refused one.
    // r_what is written only on success.
    KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeThe, 0);
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return KwParseFail(sp, missing);
    const KwKeywordRow* row;
    if (sp.lookup(kKwKeywordSubTableLockTarget, row) != kKwParseOk || row->id == kLockColormap ||
        row->id == kLockClipboard)
        return KwParseFail(sp, bad);
    r_what = row->id;
    // The second word has the same id as the first, so "error dialogs" takes both words and
    // "errors" alone is just as good. Without this step the second word would be left over after
    // the statement.
    if (r_what == kLockErrors)
        KwParseAccepts(sp, kKwKeywordSubTableLockTarget, kKwTokenTypePlain, kLockErrors);
    return kKwParseOk;
}

// The stack a chunk names: no object is the first code, an object that is no stack the second.
KwStack* stackOf(KwExecContext& ctxt, KwChunk* chunk, uint16_t no_object, uint16_t not_stack) {
    // Used by save and compact. The error has already been thrown when this returns null, so
    // callers need only return.
    KwObjectAndPart object;
    if (!chunk->getObjectOrThrow(ctxt, object, true)) {
        ctxt.throwError(no_object);
        return nullptr;
    }
    // This check is what makes the cast below valid, so it has to stay ahead of it.
    if (object.object->getType() != kKwObjectTypeStack) {
        ctxt.throwError(not_stack);
        return nullptr;
    }
    return static_cast<KwStack*>(object.object);
}
} // namespace

// --- lock and unlock ---

KwLock::~KwLock() {
    delete effect_rect_;
}

// Just the screen target can go on past its own word. "lock screen for visual effect in rect r"
// moves what_ from 8 to 9 and fills effect_rect_, while "lock messages" returns straight after the
// target.
uint32_t KwLock::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (parseTarget(sp, kKwParseErrorLockNoTarget, kKwParseErrorLockTarget, what_) != kKwParseOk)
        return kKwParseError;
    if (what_ != kLockScreen ||
        !KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kPrepositionFor))
        return kKwParseOk;
    // Once "for" has been read, both "visual" and "effect" must follow, as there is no other
    // clause that starts with "for" here.
    if (!KwParseAccepts(sp, kKwKeywordSubTableCommand, kKwTokenTypeCommand, kCommandVisual) ||
        !KwParseAccepts(sp, kKwKeywordSubTableVisualEffect, kKwTokenTypeVisualEffect,
                        kKwVisualEffectWordEffect))
        return KwParseFail(sp, kKwParseErrorLockTarget);
    // Set before the optional "in", so that a statement without a rectangle is still an effect
    // lock, with effect_rect_ left null.
    what_ = kLockScreenForEffect;
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeIn, 0))
        return kKwParseOk;
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeProperty, kPropertyRectangle))
        return KwParseFail(sp, kKwParseErrorLockEffectIn);
    return KwParseClauseExpression(sp, false, false, kKwParseErrorLockEffectRect, effect_rect_);
}

void KwLock::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    switch (what_) {
    case kLockCursor:
        return KwInterfaceExecLockCursor(ctxt);
    case kLockErrors:
        return KwEngineExecLockErrors(ctxt);
    case kLockMenus:
        return KwInterfaceExecLockMenus(ctxt);
    case kLockMessages:
        return KwEngineExecLockMessages(ctxt);
    case kLockMoves:
        return KwInterfaceExecLockMoves(ctxt);
    case kLockRecent:
        return KwInterfaceExecLockRecent(ctxt);
    case kLockScreen:
        return KwInterfaceExecLockScreen(ctxt);
    case kLockScreenForEffect: {
        KwRectangle storage;
        // The rectangle lives in this block and is reached through a pointer, so that null can
        // stand for a statement without one: nullptr is the default handed over for a missing
        // expression. The storage lasts only until the call below returns.
        KwRectangle* rect = &storage;
        if (ctxt.evalOptionalExprAsRect(effect_rect_, nullptr, kKwExecErrorLockEffectRect, rect))
            KwInterfaceExecLockScreenForEffect(ctxt, rect);
        return;
    }
    default:
        return;
    }
}

KwUnlock::~KwUnlock() {
    delete effect_;
}

uint32_t KwUnlock::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (parseTarget(sp, kKwParseErrorUnlockNoTarget, kKwParseErrorUnlockTarget, what_) !=
        kKwParseOk)
        return kKwParseError;
    if (what_ != kLockScreen ||
        !KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, 0))
        return kKwParseOk;
    // "visual" is optional, so the result is ignored. The effect itself is read by the clause
    // parser into effect_, which this object owns and deletes.
    KwParseAccepts(sp, kKwKeywordSubTableCommand, kKwTokenTypeCommand, kCommandVisual);
    return KwVisualParseClause(sp, kKwParseErrorUnlockEffect, effect_);
}

void KwUnlock::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    switch (what_) {
    case kLockCursor:
        return KwInterfaceExecUnlockCursor(ctxt);
    case kLockErrors:
        return KwEngineExecUnlockErrors(ctxt);
    case kLockMenus:
        return KwInterfaceExecUnlockMenus(ctxt);
    case kLockMessages:
        return KwEngineExecUnlockMessages(ctxt);
    case kLockMoves:
        return KwInterfaceExecUnlockMoves(ctxt);
    case kLockRecent:
        return KwInterfaceExecUnlockRecent(ctxt);
    case kLockScreen:
        // effect_ can be set only for the screen target, because the parse returns early for the
        // others, so no other case has to look at it.
        if (effect_ != nullptr)
            return KwInterfaceExecUnlockScreenWithEffect(ctxt, *effect_);
        return KwInterfaceExecUnlockScreen(ctxt);
    default:
        return;
    }
}

// --- save ---

KwSave::~KwSave() {
    delete stack_;
    delete file_;
    delete format_;
}

// The clauses have a fixed order: the stack, then "as", then "with". Each optional clause that is
// absent leaves its member at its default, and exec picks the routine from those members alone.
uint32_t KwSave::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (KwChunkParseClause(sp, false, kKwParseErrorSaveStack, stack_) != kKwParseOk)
        return kKwParseError;
    // The file expression is parsed only after "as" was found. From then on it is required, and a
    // bad one fails the whole statement.
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kPrepositionAs) &&
        KwParseClauseExpression(sp, false, false, kKwParseErrorSaveFile, file_) != kKwParseOk)
        return kKwParseError;
    if (!KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWith))
        return kKwParseOk;
    // "newest" is tried first because it stands before "format". This path returns without
    // touching format_, so newest_format_ and a format expression can never both be set.
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kPrepositionNewest)) {
        if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeFunction, kFunctionFormat))
            return KwParseFail(sp, kKwParseErrorSaveWith);
        newest_format_ = true;
        return kKwParseOk;
    }
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeFunction, kFunctionFormat))
        return KwParseFail(sp, kKwParseErrorSaveWith);
    return KwParseClauseExpression(sp, false, false, kKwParseErrorSaveWith, format_);
}

// Resolves the stack first, then the file and the format, and calls one of six routines: with or
// without a file, each with the newest format, a named format or none. For "save this stack as f
// with format v" that is the routine taking stack, file and format.
void KwSave::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    KwStack* stack = stackOf(ctxt, stack_, kKwExecErrorSaveNoObject, kKwExecErrorSaveNotAStack);
    if (stack == nullptr)
        return;
    KwStringRef file = nullptr, format = nullptr;
    if (file_ != nullptr && !ctxt.evalExprAsString(file_, kKwExecErrorSaveFileName, file))
        return;
    // The file string is already held at this point, so this exit has to release it before
    // returning. The exit above it holds nothing yet.
    if (format_ != nullptr && !ctxt.evalExprAsString(format_, kKwExecErrorSaveFormat, format)) {
        if (file != nullptr)
            KwValueRelease(file);
        return;
    }
    // A null file here means there was no "as" clause, since a file name that failed to evaluate
    // has already returned.
    if (file == nullptr) {
        if (newest_format_)
            KwInterfaceExecSaveStackWithNewestVersion(ctxt, stack);
        else if (format != nullptr)
            KwInterfaceExecSaveStackWithVersion(ctxt, stack, format);
        else
            KwInterfaceExecSaveStack(ctxt, stack);
    } else if (newest_format_) {
        KwInterfaceExecSaveStackAsWithNewestVersion(ctxt, stack, file);
    } else if (format != nullptr) {
        KwInterfaceExecSaveStackAsWithVersion(ctxt, stack, file, format);
    } else {
        KwInterfaceExecSaveStackAs(ctxt, stack, file);
    }
    // The strings are released only after the save routine has returned, because it works with
    // them. Either may be null when its clause was left out.
    if (file != nullptr)
        KwValueRelease(file);
    if (format != nullptr)
        KwValueRelease(format);
}

// --- compact ---

KwCompact::~KwCompact() {
    delete stack_;
}

uint32_t KwCompact::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    return KwChunkParseClause(sp, false, kKwParseErrorCompactStack, stack_);
}

void KwCompact::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    // A null result needs no further step, because stackOf has thrown the matching error by then.
    if (KwStack* stack =
            stackOf(ctxt, stack_, kKwExecErrorCompactNoObject, kKwExecErrorCompactNotAStack))
        KwLegacyExecCompactStack(ctxt, stack);
}
