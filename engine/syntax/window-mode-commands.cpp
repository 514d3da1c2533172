// The window-mode commands and revert: their grammar, and the Interface routine each form calls.
#include "syntax/window-mode-commands.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "base/script-error-list.h"
#include "controls/button.h"
#include "controls/exec-interface-popup.h"
#include "exec/exec-context.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "stacks/exec-interface-windows.h"
#include "stacks/stack.h"
#include "syntax/chunk.h"
#include "syntax/window-mode-words.h"

namespace {
enum : uint32_t {
    kPrepositionAt = 3,
    kPrepositionAligned = 14,
    kChunkTypeWidget = 59,
    kPropertyProperties = 364,
};

bool acceptsStackWord(KwScriptTokenizer& sp) {
    return KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kKwChunkTypeStack);
}

// The drawer's edge and alignment words; anything else is the default edge and the centre.
constexpr struct {
    const char* word;
    int32_t value;
} kPositionWords[] = {
    {"right", kKwWindowPositionRight},
    {"left", kKwWindowPositionLeft},
    {"top", kKwWindowPositionTop},
    {"bottom", kKwWindowPositionBottom},
};
constexpr struct {
    const char* word;
    int32_t value;
} kAlignmentWords[] = {
    {"right", kKwWindowAlignmentRight},
    {"bottom", kKwWindowAlignmentBottom},
    {"top", kKwWindowAlignmentTop},
    {"left", kKwWindowAlignmentLeft},
};

// The whole text must equal a word, apart from case: "LEFT" finds the left row, while " left" with
// a space gives the fallback. The text must not be null, which the callers test first.
template <typename Words>
int32_t lookUpWord(const Words& words, KwStringRef text, int32_t otherwise) {
    for (const auto& row : words)
        if (KwStringIsEqualToCString(text, row.word, kKwStringOptionCaseless))
            return row.value;
    return otherwise;
}
} // namespace

// The command word settles the mode once, for the life of the statement. The result is null when
// memory runs out, and otherwise belongs to the caller.
KwStatement* KwSubwindow::make(uint32_t command) {
    return new (std::nothrow) KwSubwindow(KwWindowModeOfCommandWord(command));
}

KwSubwindow::~KwSubwindow() {
    delete stack_;
    delete parent_window_;
    delete location_;
    delete alignment_;
    delete widget_;
    delete properties_;
}

// The clauses are optional but come in a fixed order: "at", "in", "aligned", "with". After a
// successful parse either widget_ or stack_ is set, and exec relies on this when it uses stack_
// without a test.
uint32_t KwSubwindow::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kChunkTypeWidget)) {
        if (KwParseClauseExpression(sp, false, false, kKwParseErrorSubwindow, widget_) != kKwParseOk)
            return kKwParseError;
    } else if (KwChunkParseClause(sp, false, kKwParseErrorSubwindow, stack_) != kKwParseOk) {
        return kKwParseError;
    }
    // The error return is taken only when "at" was read and its expression then failed; without
    // "at" the parse goes on.
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kPrepositionAt) &&
        KwParseClauseExpression(sp, false, true, kKwParseErrorSubwindow, location_) != kKwParseOk)
        return kKwParseError;
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeIn, 0)) {
        if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kKwChunkFormThis)) {
            acceptsStackWord(sp);
            // this_window_ and parent_window_ are never both set, since this branch returns before
            // a parent could be read.
            this_window_ = true;
            sp.skipToEndOfLine(); // the window is this one: nothing after it counts
            return kKwParseOk;
        }
        // The filler words are each optional, so "in stack X" and "in stack of stack X" both leave
        // X as the parent.
        if (acceptsStackWord(sp)) {
            KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeOf, 0);
            acceptsStackWord(sp);
            if (KwParseClauseExpression(sp, false, false, kKwParseErrorSubwindow, parent_window_) !=
                kKwParseOk)
                return kKwParseError;
        }
    }
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition,
                       kPrepositionAligned)) {
        // "to" may be left out, as may the word "properties" after "with" below.
        KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, 0);
        if (KwParseClauseExpression(sp, false, false, kKwParseErrorSubwindow, alignment_) !=
            kKwParseOk)
            return kKwParseError;
    }
    if (KwParseAcceptsWord(sp, "with")) {
        KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeProperty, kPropertyProperties);
        if (KwParseClauseExpression(sp, false, false, kKwParseErrorSubwindow, properties_) != kKwParseOk)
            return kKwParseError;
    }
    return kKwParseOk;
}

// Works out what the target is before looking at the mode: a widget, a button, an existing stack,
// or just a name. Each mode then evaluates only the clauses it uses, so a clause can parse and
// still have no effect.
void KwSubwindow::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    // The widget form leaves before the result is emptied, so that step applies only to the other
    // targets.
    if (widget_ != nullptr) {
        execPopupWidget(ctxt);
        return;
    }
    ctxt.setTheResultToEmpty();
    KwObject* object = nullptr;
    {
        // A chunk that names no object is a stack's name: its errors are not the script's.
        KwExecContext trial(ctxt);
        // The lookup runs in a copy of the context with error recording held off, so a failed try
        // leaves no error behind. Kwerrorlock is a counter, so each increment needs its decrement.
        KwObjectAndPart found;
        Kwerrorlock++;
        stack_->evalObjectReference(trial, found, true);
        Kwerrorlock--;
        // An object of another type is treated as if nothing was found, and the expression is then
        // evaluated as a name.
        if (found.object != nullptr && (found.object->getType() == kKwObjectTypeButton ||
                                        found.object->getType() == kKwObjectTypeStack))
            object = found.object;
    }
    KwNameRef name = nullptr;
    // name is set only when no button or stack was found. The branches below rely on this: a null
    // stack there means that name is to be used.
    if (object == nullptr && !ctxt.evalExprAsName(stack_, kKwExecErrorSubwindowStack, name))
        return;
    KwStack* stack = object != nullptr && object->getType() == kKwObjectTypeStack
                         ? KwStackFromObject(object)
                         : nullptr;
    // point is the storage that at starts on; nullptr is handed over as the default for a command
    // without an "at" clause.
    KwPoint point;
    KwPoint* at = &point;
    KwNameRef parent = nullptr;
    if (object != nullptr && stack == nullptr) { // a button
        // A button can only be popped up. Every other mode raises an error that carries the
        // button's name.
        if (mode_ != kKwWindowModePopup)
            ctxt.throwError(kKwExecErrorSubwindowButton, KwNameGetString(object->getName()));
        else if (ctxt.evalOptionalExprAsPoint(location_, nullptr, kKwExecErrorSubwindowStack, at))
            KwInterfaceExecPopupButton(ctxt, static_cast<KwButton*>(object), at);
    } else if (mode_ == kKwWindowModeTopLevel || mode_ == kKwWindowModeModeless ||
               mode_ == kKwWindowModePalette || mode_ == kKwWindowModeModal) {
        // These four modes use the stack or its name alone; a location, parent or alignment that
        // was parsed is not evaluated.
        if (stack != nullptr)
            KwInterfaceExecOpenStack(ctxt, stack, mode_);
        else
            KwInterfaceExecOpenStackByName(ctxt, name, mode_);
    } else if (mode_ == kKwWindowModeSheet) {
        if (ctxt.evalOptionalExprAsName(parent_window_, kKwExecErrorSubwindowStack, parent)) {
            if (stack != nullptr)
                KwInterfaceExecSheetStack(ctxt, stack, parent, this_window_);
            else
                KwInterfaceExecSheetStackByName(ctxt, name, parent, this_window_);
        }
    } else if (mode_ == kKwWindowModeDrawer) {
        // A drawer reads its location as edge and alignment words, not as a point, so it evaluates
        // its clauses itself.
        execDrawer(ctxt, stack, name);
    } else if (mode_ == kKwWindowModePulldown || mode_ == kKwWindowModePopup ||
               mode_ == kKwWindowModeOption) {
        if (ctxt.evalOptionalExprAsPoint(location_, nullptr, kKwExecErrorSubwindowStack, at)) {
            if (stack != nullptr)
                KwInterfaceExecPopupStack(ctxt, stack, at, mode_);
            else
                KwInterfaceExecPopupStackByName(ctxt, name, at, mode_);
        }
    } else {
        fputs("Subwindow: ERROR bad mode\n", stderr);
    }
    // Either may still be null: name when an object was found, parent in every mode but sheet.
    for (KwNameRef held : {name, parent})
        if (held != nullptr)
            KwValueRelease(held);
}

void KwSubwindow::execPopupWidget(KwExecContext& ctxt) {
    KwNameRef kind = nullptr;
    KwPoint point;
    KwPoint* at = &point;
    KwArrayRef properties = nullptr;
    // The chain stops at the first evaluation that fails, so the popup opens only when all three
    // succeed. The releases below run either way and skip what was never set.
    if (ctxt.evalExprAsName(widget_, kKwExecErrorSubwindowStack, kind) &&
        ctxt.evalOptionalExprAsPoint(location_, nullptr, kKwExecErrorSubwindowStack, at) &&
        ctxt.evalOptionalExprAsArrayWithDefault(properties_, kKwEmptyArray, kKwExecErrorSubwindowStack,
                                                properties))
        KwInterfaceExecPopupWidget(ctxt, kind, at, properties);
    for (KwValueRef held : {static_cast<KwValueRef>(kind), static_cast<KwValueRef>(properties)})
        if (held != nullptr)
            KwValueRelease(held);
}

// Evaluates the parent, location and alignment, turns the last two into position values, and opens
// the drawer by stack or by name. The caller keeps ownership of name.
void KwSubwindow::execDrawer(KwExecContext& ctxt, KwStack* stack, KwNameRef name) {
    KwNameRef parent = nullptr;
    if (!ctxt.evalOptionalExprAsName(parent_window_, kKwExecErrorSubwindowStack, parent))
        return;
    int32_t position = kKwWindowPositionDefault, alignment = kKwWindowAlignmentCenter;
    KwStringRef location = nullptr, aligned = nullptr;
    bool evaluated =
        ctxt.evalOptionalExprAsString(location_, kKwExecErrorSubwindowStack, location) &&
        ctxt.evalOptionalExprAsString(alignment_, kKwExecErrorSubwindowStack, aligned);
    // The alignment is looked up only inside this block, so without a location both defaults stand
    // even when an "aligned" clause was given.
    if (evaluated && location != nullptr) {
        // Without an alignment clause the location may hold both: "edge,alignment".
        uindex_t comma;
        // With nothing to split, the whole location is the edge. The extra reference lets edge be
        // released apart from location.
        KwStringRef edge = KwValueRetain(location);
        // For "left,top" the comma is at 4: the edge takes 4 characters from 0, "left", and the
        // alignment takes 8 - 4 - 1 = 3 from 5, "top". When an alignment clause is present the
        // text is not split, so the same location matches no edge word and gives the default edge.
        if (aligned == nullptr &&
            KwStringFirstIndexOfChar(location, ',', 0, kKwStringOptionExact, comma)) {
            KwValueRelease(edge);
            evaluated = KwStringCopySubstring(location, 0, comma, edge) &&
                        KwStringCopySubstring(location, comma + 1,
                                              KwStringGetLength(location) - comma - 1, aligned);
        }
        if (evaluated) {
            position = lookUpWord(kPositionWords, edge, kKwWindowPositionDefault);
            if (aligned != nullptr)
                alignment = lookUpWord(kAlignmentWords, aligned, kKwWindowAlignmentCenter);
        }
        if (edge != nullptr)
            KwValueRelease(edge);
    }
    // Covers both a clause that failed to evaluate and a split that failed; no drawer opens in
    // either case.
    if (!evaluated)
        ctxt.setStatus(kKwExecStatusError);
    else if (stack != nullptr)
        KwInterfaceExecDrawerStack(ctxt, stack, parent, this_window_, position, alignment);
    else
        KwInterfaceExecDrawerStackByName(ctxt, name, parent, this_window_, position, alignment);
    for (KwValueRef held : {KwValueRef(parent), KwValueRef(location), KwValueRef(aligned)})
        if (held != nullptr)
            KwValueRelease(held);
}

// --- revert ---

KwRevert::~KwRevert() {
    delete stack_;
}

uint32_t KwRevert::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    // A copy of the tokenizer looks ahead, so sp still stands before the stack when there is one
    // to parse. At the line's end stack_ stays null, which exec takes as a revert without a named
    // target.
    KwScriptTokenizer ahead(sp);
    uint32_t type;
    if (KwParseIsLineEnd(ahead.next(type)))
        return kKwParseOk;
    return KwChunkParseClause(sp, false, kKwParseErrorRevertStack, stack_);
}

void KwRevert::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    if (stack_ == nullptr) {
        KwInterfaceExecRevert(ctxt);
        return;
    }
    KwObjectAndPart found;
    // Errors from the lookup itself are not recorded; a target that is not found gives the single
    // revert error below instead.
    Kwerrorlock++;
    stack_->evalObjectReference(ctxt, found, true);
    Kwerrorlock--;
    if (found.object == nullptr) {
        ctxt.throwError(kKwExecErrorRevertStack);
        return;
    }
    // The object's type is not tested here, so whatever the chunk named is passed on.
    KwInterfaceExecRevertStack(ctxt, found.object);
}
