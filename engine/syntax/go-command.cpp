// The go command: its grammar, and the stack, background and card its parts name.
//
// The parse reads the statement word by word. Navigation words (start, back, home ...) end it;
// ordinals wait for the object word they qualify; object words make parts (card, then
// background, then stack, each part joined to the next by "of"); "in" names a window and "as" a
// window mode. The run resolves the stack first, then the background (which narrows the cards
// counted), then the card, and calls one navigation routine.
#include "syntax/go-command.h"

#include "base/exec-errors.h"
#include "controls/exec-interface-widgets.h"
#include "base/number-parse.h"
#include "base/script-error-list.h"
#include "base/stack-services.h"
#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"
#include "stacks/card.h"
#include "stacks/exec-interface-navigation.h"
#include "stacks/stack-file.h"
#include "stacks/stack.h"
#include "syntax/chunk.h"
#include "syntax/object-description.h"
#include "syntax/window-mode-words.h"

#include <cstdio>

namespace {
// Ids of the navigation words (sub-table 11) and of the words the grammar tests.
enum : uint32_t {
    kGoStart = 1,
    kGoBack = 2,
    kGoForth = 3,
    kGoFinish = 4,
    kGoHome = 5,
    kGoHelp = 7,
    // The value 9 lies inside the ordinal range 8 to 25, so the parse holds "recent" back like an
    // ordinal and turns it into a card part at the end. The run has to test for it before it tests
    // for ordinals.
    kGoRecent = 9,
    kOrdinalFirstWord = 8, // chunk ids 8 to 25 wait for an object word
    kOrdinalLastWord = 25,
    kPropertyInvisible = 271,
    kPrepositionAs = 2,
    kDialogWord = 3, // "dialog" of sub-table 14
    kWithout = 12,   // the preposition "without" of sub-table 27
};

// The range starts at 9, not 8: a lone word with id 8 does not make a destination, while "recent"
// (9) passes here as well as the true ordinals.
bool isOrdinalKind(uint32_t kind) {
    return kind >= kGoRecent && kind <= kOrdinalLastWord;
}

// Covers ids 1 to 4, the words that become card parts. Home (5) and help (7) become stack parts
// and are handled in findStack.
bool isNavigationKind(uint32_t kind) {
    return kind >= kGoStart && kind <= kGoFinish;
}

// Reads an optional word: the callers that ignore the answer do so because the sentence is valid
// with or without it.
bool accepts(KwScriptTokenizer& sp, uint32_t sub_table, uint32_t token_type, uint32_t id) {
    return sp.skipToken(sub_table, token_type, id) == kKwParseOk;
}

// An optional stack word: "stack", "window", "wd", "project" or "proj".
bool acceptsStackWord(KwScriptTokenizer& sp) {
    return accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kKwChunkTypeStack);
}

// The next token's row in the navigation words, else in the factor table.
bool lookupWord(const KwScriptTokenizer& sp, const KwKeywordRow*& r_row) {
    // The navigation table is asked first, so a word found in both tables is taken as a navigation
    // word.
    return sp.lookup(kKwKeywordSubTableGoDestination, r_row) == kKwParseOk ||
           sp.lookup(kKwKeywordSubTableFactor, r_row) == kKwParseOk;
}

bool isStackImage(KwStringRef text) {
    uindex_t offset;
    // The "# Tesselon " mark may stand anywhere in the text, but "QRLN" must begin it and more
    // must follow. "QRLN0001" has exactly 8 characters, so it is still looked up as a name.
    return KwStringFirstIndexOf(text, KwSTR("# Tesselon "), 0, kKwStringOptionExact, offset) ||
           (KwStringGetLength(text) > 8 &&
            KwStringBeginsWithCString(text, "QRLN", kKwStringOptionExact));
}
} // namespace

KwGo::Part::~Part() {
    delete expression;
    // Each part owns the one after it, so deleting the head of a chain frees the whole chain.
    delete next;
}

KwGo::~KwGo() {
    delete background_;
    delete stacks_;
    delete card_;
    delete window_;
    delete widget_;
}

// --- the grammar ---

namespace {
// A new part in the slot, replacing what it held; false when memory runs out.
bool setPart(KwGo::Part*& x_slot, uint32_t kind, uint32_t chunk_type) {
    // The new part is allocated before the old one is deleted, so running out of memory leaves the
    // slot as it was.
    auto* part = new (std::nothrow) KwGo::Part{kind, chunk_type};
    if (part == nullptr)
        return false;
    delete x_slot;
    x_slot = part;
    return true;
}

// A new stack part at the front of the chain: the stack written last comes first.
bool pushStackPart(KwGo::Part*& x_chain, uint32_t kind) {
    auto* part = new (std::nothrow) KwGo::Part{kind, kKwChunkTypeStack};
    if (part == nullptr)
        return false;
    // For "stack a of stack b" the chain becomes b, then a. findStack relies on this order: it
    // resolves b first and looks for a inside it.
    part->next = x_chain;
    x_chain = part;
    return true;
}
} // namespace

KwParseStatus KwGo::parseNavigationWord(KwScriptTokenizer& sp, uint32_t id, bool& r_done) {
    // A navigation word ends the destination, so the main loop stops after this call and goes
    // straight to the closing checks.
    r_done = true;
    switch (id) {
    case kGoStart:
    case kGoFinish:
        if (!setPart(card_, id, kKwChunkTypeCard))
            return KwParseFail(sp, kKwParseErrorGoBadDestination);
        // Allows "start card" and "finish card"; the extra word changes nothing, since the part is
        // already a card part.
        accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kKwChunkTypeCard);
        return kKwParseOk;
    case kGoBack:
    case kGoForth:
        // The widget form leaves card_, background_ and stacks_ empty, so exec must look at
        // widget_ before it asks hasPart.
        if (accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeIn, 0)) {
            widget_direction_ = id;
            return KwChunkParseClause(sp, false, kKwParseErrorGoWidget, widget_);
        }
        if (!setPart(card_, id, kKwChunkTypeCard))
            return KwParseFail(sp, kKwParseErrorGoBadDestination);
        {
            // A count when one follows; anything else is not the go's.
            KwScriptTokenizer before(sp);
            // Trying for a count may fail in an ordinary statement such as a bare "go back", so
            // the error lock is raised during the attempt. The matching decrement below must run
            // on both outcomes.
            Kwerrorlock++;
            if (sp.parseExpression(true, false, card_->expression) != kKwParseOk) {
                // A failed attempt may have left a partial expression and moved the tokenizer.
                // Both are undone, so the part has no count, exec uses 1, and the following words
                // are read afresh.
                delete card_->expression;
                card_->expression = nullptr;
                sp = before;
            }
            Kwerrorlock--;
        }
        return kKwParseOk;
    case kGoHome:
    case kGoHelp:
        return pushStackPart(stacks_, id) ? kKwParseOk
                                          : KwParseFail(sp, kKwParseErrorGoBadDestination);
    default:
        return KwParseFail(sp, kKwParseErrorGoBadDestination);
    }
}

KwParseStatus KwGo::parseObjectWord(KwScriptTokenizer& sp, const KwKeywordRow& row,
                                    uint32_t& x_ordinal, uint32_t& x_last_type) {
    uint32_t type = row.id;
    // Chunk types must not rise from left to right: card (46), background (45), stack (41). "stack
    // a of card 1" goes from 41 to 46 and fails, while "stack a of stack b" passes because equal
    // types are allowed.
    if (x_last_type != 0 && type > x_last_type)
        return KwParseFail(sp, kKwParseErrorGoObjectOrder);
    x_last_type = type;
    auto* part = new (std::nothrow) Part{kKwChunkFormExpression, type};
    if (part == nullptr)
        return KwParseFail(sp, kKwParseErrorGoExpression);
    // The pending ordinal is used up here, so it qualifies this object word and not a later one.
    // In "next card of stack a" the card part gets the ordinal and the stack part is named by
    // expression.
    if (x_ordinal != 0) {
        part->kind = std::exchange(x_ordinal, 0);
    } else if (type >= kKwChunkTypeField || type == kKwChunkTypeUrl) {
        // A field's text or a url's contents names the card: the word begins its expression.
        sp.backup();
        part->chunk_type = kKwChunkTypeCard;
        type = kKwChunkTypeCard;
    } else {
        // "card id 3" becomes a part of kind id. Without the property word the part keeps the
        // expression kind, and the run decides what the value names.
        if (accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeProperty, 0))
            part->kind = kKwChunkFormId;
    }
    // An ordinal part takes no expression, so "first card" ends with the object word.
    if (part->kind == kKwChunkFormExpression || part->kind == kKwChunkFormId) {
        if (sp.parseExpression(true, false, part->expression) != kKwParseOk) {
            delete part;
            return KwParseFail(sp, kKwParseErrorGoExpression);
        }
    }
    switch (type) {
    case kKwChunkTypeStack:
        // Stack parts are chained, while a second background or card replaces the first. Pushing
        // at the front keeps the order that findStack expects.
        part->next = stacks_;
        stacks_ = part;
        return kKwParseOk;
    case kKwChunkTypeBackground:
        delete background_;
        background_ = part;
        return kKwParseOk;
    case kKwChunkTypeCard:
        delete card_;
        card_ = part;
        return kKwParseOk;
    default:
        // The part has not been stored in a member on this path, so it must be deleted here.
        delete part;
        return KwParseFail(sp, kKwParseErrorGoObjectType);
    }
}

// After "in": the window of this stack, a stack's window by expression, or a new window.
KwParseStatus KwGo::parseWindow(KwScriptTokenizer& sp) {
    accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeThe, 0);
    if (acceptsStackWord(sp)) {
        accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeOf, 0);
        if (accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeChunk, kKwChunkFormThis)) {
            acceptsStackWord(sp);
            // The current window is recorded as a flag alone. window_ stays null, and exec skips
            // evaluating it when the flag is set.
            this_window_ = true;
            return kKwParseOk;
        }
        acceptsStackWord(sp);
        return KwParseClauseExpression(sp, true, false, kKwParseErrorGoWindow, window_);
    }
    accepts(sp, kKwKeywordSubTableIsA, kKwTokenTypePlain, 0);
    accepts(sp, kKwKeywordSubTableModifier, kKwTokenTypeChunk, 0);
    acceptsStackWord(sp);
    return kKwParseOk;
}

// After "as": a mode word or a mode number from 1 to 15.
KwParseStatus KwGo::parseMode(KwScriptTokenizer& sp) {
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorGoMode);
    const KwKeywordRow* row;
    // A command word counts as a mode only when its window mode is not 0. Other command words fall
    // through to the number test, which rejects them because they are not number tokens.
    if (sp.lookup(kKwKeywordSubTableCommand, row) == kKwParseOk &&
        row->token_type == kKwTokenTypeCommand && KwWindowModeOfCommandWord(row->id) != 0) {
        mode_ = KwWindowModeOfCommandWord(row->id);
        return kKwParseOk;
    }
    int32_t number;
    // 16 is the value of mode_ when no mode is written, and it cannot be given as a number: "as
    // 15" is accepted, "as 16" is an error.
    if (type == kKwCharClassNumber && KwStringToInteger(sp.tokenString(), number) && number >= 1 &&
        number <= 15) {
        mode_ = number;
        return kKwParseOk;
    }
    return KwParseFail(sp, kKwParseErrorGoMode);
}

uint32_t KwGo::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (accepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeProperty, kPropertyInvisible))
        visible_ = false;
    // True while a destination is still owed: at the start and after each "of". It decides whether
    // an unknown word begins an expression or belongs to whatever follows the command.
    bool expecting = true;
    bool done = false;
    uint32_t ordinal = 0;   // a pending ordinal, waiting for its object word
    uint32_t last_type = 0; // the last object word's chunk type
    while (!done) {
        uint32_t type;
        KwParseStatus status = sp.next(type);
        // An error from the tokenizer ends the parse at once, while any other status than ok just
        // means there are no more words, and the checks after the loop decide whether the command
        // is complete.
        if (status == kKwParseError)
            return kKwParseError;
        if (status != kKwParseOk)
            break;
        const KwKeywordRow* row = nullptr;
        if (!lookupWord(sp, row)) {
            // A literal or a name: an expression naming the stack.
            if (!expecting) {
                sp.backup();
                break;
            }
            // After "of" an object word is required: in "card 1 of x" the x cannot be guessed to
            // be a stack, so a bare expression is accepted only as the first part.
            if (hasPart())
                return KwParseFail(sp, kKwParseErrorGoSecondPart);
            sp.backup();
            // A bare value is filed as a stack part even if it names a card. KwGoFindStack later
            // resolves either one and hands the card back separately.
            if (!pushStackPart(stacks_, kKwChunkFormExpression) ||
                sp.parseExpression(true, false, stacks_->expression) != kKwParseOk)
                return KwParseFail(sp, kKwParseErrorGoExpression);
            expecting = false;
            continue;
        }
        switch (row->token_type) {
        case kKwTokenTypeThe:
        case kKwTokenTypeTo:
            continue;
        case kKwTokenTypeChunk:
            if (row->id == 0 || row->id == kKwChunkFormId || row->id == kKwChunkFormExpression)
                return KwParseFail(sp, kKwParseErrorGoBadChunk);
            // Ids 1 to 7 are navigation words and 8 to 25 are held in ordinal. Higher ids are
            // object words, which take the held ordinal with them.
            if (row->id < kOrdinalFirstWord) {
                if (parseNavigationWord(sp, row->id, done) != kKwParseOk)
                    return kKwParseError;
                expecting = false;
                continue;
            }
            if (row->id <= kOrdinalLastWord) {
                // expecting stays true, since an ordinal alone is not yet a part. "go next"
                // therefore reaches the end of the loop with the ordinal pending, and the check
                // there turns it into a card part.
                ordinal = row->id;
                continue;
            }
            if (parseObjectWord(sp, *row, ordinal, last_type) != kKwParseOk)
                return kKwParseError;
            expecting = false;
            continue;
        case kKwTokenTypePreposition:
            // A preposition cannot stand where a destination is owed. After one, "as" starts the
            // mode and other prepositions are put back for the code that follows the loop, such as
            // the test for "without".
            if (expecting)
                return KwParseFail(sp, kKwParseErrorGoPreposition);
            if (row->id != kPrepositionAs) {
                sp.backup();
                done = true;
                continue;
            }
            if (parseMode(sp) != kKwParseOk)
                return kKwParseError;
            expecting = false;
            done = true;
            continue;
        case kKwTokenTypeOf:
            // A trailing "of" leaves this set, so "go to card 1 of" fails after the loop instead
            // of passing as "card 1".
            expecting = true;
            continue;
        case kKwTokenTypeIn:
            if (parseWindow(sp) != kKwParseOk)
                return kKwParseError;
            expecting = false;
            done = true;
            continue;
        case kKwTokenTypePluralChunk:
            if (row->id != kKwChunkTypeMarked)
                return KwParseFail(sp, kKwParseErrorGoSecondPart);
            // The word only narrows the choice of cards and is no destination by itself, so
            // expecting is left unchanged.
            marked_ = true;
            continue;
        default:
            // Any other word (a function, a property) begins an expression naming the card.
            if (!expecting) {
                sp.backup();
                done = true;
                continue;
            }
            if (hasPart())
                return KwParseFail(sp, kKwParseErrorGoSecondPart);
            sp.backup();
            // Unlike a literal or a name, this expression becomes a card part, so exec looks for
            // the card in the default stack.
            if (!setPart(card_, kKwChunkFormExpression, kKwChunkTypeCard) ||
                sp.parseExpression(true, false, card_->expression) != kKwParseOk)
                return KwParseFail(sp, kKwParseErrorGoExpression);
            expecting = false;
            done = true;
            continue;
        }
    }
    if (expecting) {
        // No object word followed. A pending id from 9 to 25 stands for a card, as in "go next" or
        // "go recent"; with nothing pending the statement has no destination.
        if (ordinal == 0 || !isOrdinalKind(ordinal))
            return KwParseFail(sp, kKwParseErrorGoNothing);
        if (!setPart(card_, ordinal, kKwChunkTypeCard))
            return KwParseFail(sp, kKwParseErrorGoNothing);
    }
    if (accepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePreposition, kWithout))
        accepts(sp, kKwKeywordSubTableLockTarget, kKwTokenTypePlain, kDialogWord);
    return kKwParseOk;
}

// --- the run ---

KwStack* KwGoFindStack(KwExecContext& ctxt, KwStringRef text, uint32_t kind, KwCard*& r_card) {
    // An image is tested first, because its text is the stack itself and must not be looked up as
    // a name. When it cannot be loaded, the search ends here without trying names.
    if (isStackImage(text)) {
        KwStack* stack = nullptr;
        if (KwDispatcherLoadStackFromString(text, stack) != kKwIOStatusNormal || stack == nullptr) {
            KwInterfaceSetResultUnlessSet(ctxt, "can't build stack from string");
            return nullptr;
        }
        return stack;
    }
    // findCard calls with this kind after its own card search failed. It wants only the image
    // case, so no name lookup and no result message follow.
    if (kind == kKwChunkTypeStack)
        return nullptr;
    // A stack name is preferred to an object description: the text is resolved as a description
    // only if there is no default stack or it finds no stack by that text.
    if (KwStack* from = KwDefaultStack())
        if (KwStack* stack = from->findStackByString(text))
            return stack;
    // An object reference held in the text, such as a card's long id.
    KwObjectAndPart found;
    KwInterfaceResolveObjectDescription(ctxt, text, false, found);
    if (found.object != nullptr && found.object->getType() == kKwObjectTypeStack)
        return static_cast<KwStack*>(found.object);
    if (found.object != nullptr && found.object->getType() == kKwObjectTypeCard) {
        // The card goes out beside its owning stack, so exec can go to that very card instead of
        // the stack's current one.
        r_card = static_cast<KwCard*>(found.object);
        return r_card->getOwningStack();
    }
    KwInterfaceSetResultUnlessSet(ctxt, "no such card");
    return nullptr;
}

bool KwGo::findStack(KwExecContext& ctxt, KwStack*& r_stack, KwCard*& r_card) {
    r_stack = KwDefaultStack();
    r_card = nullptr;
    // With no stack part the default stack is used, which lets "go card 2" work within the current
    // stack. The stack handed out may be null, so exec tests it before use.
    if (stacks_ == nullptr)
        return true;
    KwStack* from = r_stack;
    // The head of the chain is the stack written last, which is the outermost one. In "stack a of
    // stack b" this is b, and outer.next is a.
    const Part& outer = *stacks_;
    switch (outer.kind) {
    case kGoHome:
        r_stack =
            KwFirstMainStack();
        break;
    case kGoHelp:
        r_stack = from != nullptr ? from->findStackByName(KwNAME("help")) : nullptr;
        break;
    case kKwChunkFormThis:
        break;
    case kKwChunkFormId: {
        uint32_t id;
        if (!ctxt.evalExprAsUInt(outer.expression, kKwExecErrorGoStack, id))
            return false;
        r_stack = from != nullptr ? from->findStackById(id) : nullptr;
        break;
    }
    case kKwChunkFormExpression: {
        KwStringRef text;
        if (!ctxt.evalExprAsString(outer.expression, kKwExecErrorGoStack, text))
            return false;
        r_stack = KwGoFindStack(ctxt, text, kKwChunkFormExpression, r_card);
        KwValueRelease(text);
        break;
    }
    default:
        // The kinds above are those a stack can be named by. Another one, such as an ordinal
        // before "stack", ends the command with an error.
        ctxt.setStatus(kKwExecStatusError);
        return false;
    }
    const Part* inner = outer.next;
    // No inner part means that the outer stack is the answer. A failed outer lookup also returns
    // true with a null stack: false is kept for errors raised in the context.
    if (r_stack == nullptr || inner == nullptr)
        return true;
    // A card found while resolving the outer stack does not belong to the substack named inside
    // it, so it is dropped.
    r_card = nullptr;
    if (inner->kind == kKwChunkFormId) {
        uint32_t id;
        if (!ctxt.evalExprAsUInt(inner->expression, kKwExecErrorChunkStack, id))
            return false;
        r_stack = r_stack->findSubstackById(id);
        return true;
    }
    if (inner->kind == kKwChunkFormExpression) {
        KwNameRef name;
        if (!ctxt.evalExprAsName(inner->expression, kKwExecErrorChunkStack, name))
            return false;
        r_stack = r_stack->findSubstackByName(name);
        KwValueRelease(name);
        return true;
    }
    ctxt.throwError(kKwExecErrorChunkStack);
    return false;
}

// The card of the card part; r_recent when the part walks the recent cards instead. False when
// the command ends here.
bool KwGo::findCard(KwExecContext& ctxt, KwStack* stack, KwCard*& x_card, bool& r_recent) {
    uint32_t kind = card_->kind;
    // recent is set for ids 1 to 4 and 9. For these no card is looked up here: exec calls a
    // routine that finds its own way, and x_card is left unchanged.
    r_recent = isNavigationKind(kind) || kind == kGoRecent;
    if (isNavigationKind(kind)) {
        stack->clearBackgroundFilter();
        stack->clearOnlyMarked();
        return true;
    }
    // This test has to come before isOrdinalKind, which accepts 9 as well and would ask the stack
    // for a card by that number.
    if (kind == kGoRecent)
        return true;
    if (isOrdinalKind(kind)) {
        // The marked limit is set just before the lookup, as getCardByChunk counts under the
        // stack's current settings. exec removes it again afterwards.
        stack->setOnlyMarked(marked_);
        x_card = stack->getCardByChunk(kind, nullptr, kKwObjectTypeCard);
        return true;
    }
    if (kind != kKwChunkFormId && kind != kKwChunkFormExpression) {
        fprintf(stderr, "Go: ERROR no card type %d\n", int(kind));
        ctxt.setStatus(kKwExecStatusError);
        return false;
    }
    KwStringRef text;
    if (!ctxt.evalExprAsString(card_->expression, kKwExecErrorGoCard, text))
        return false;
    stack->setOnlyMarked(marked_);
    x_card = stack->getCardByChunk(kind, text, kKwObjectTypeCard);
    // The ordinary lookup has priority. Only a text that matches no card is tried as a stack
    // image, and then the result is the current card of the loaded stack, not of the stack passed
    // in.
    if (x_card == nullptr) {
        // The text may be a whole stack file: then its current card.
        KwCard* unused = nullptr;
        KwStack* image = KwGoFindStack(ctxt, text, kKwChunkTypeStack, unused);
        if (image != nullptr)
            x_card = image->getCardByChunk(kKwOrdinalThis, nullptr, kKwObjectTypeCard);
        else
            KwInterfaceSetResultUnlessSet(ctxt, "No such a card");
    }
    KwValueRelease(text);
    // False for a missing card stops exec without an error; the reason is left in the result. The
    // text is released before this on both outcomes.
    return x_card != nullptr;
}

void KwGo::exec(KwExecContext& ctxt) {
    // Clears what an earlier command left, because the lookups below report a missing stack or
    // card through the result rather than as an error.
    ctxt.setTheResultToEmpty();
    // This form has no parts, so it must be handled before the hasPart test, which would raise an
    // error for it.
    if (widget_ != nullptr) {
        // Widgets go back and forward themselves.
        KwObjectAndPart object;
        widget_->evalObjectReference(ctxt, object, true);
        if (object.object == nullptr)
            return; // the reference's error is in the context
        if (widget_direction_ == kGoBack)
            KwInterfaceExecGoBackInWidget(ctxt, object.object);
        else
            KwInterfaceExecGoForwardInWidget(ctxt, object.object);
        return;
    }
    if (!hasPart()) {
        ctxt.throwError(kKwExecErrorGoNowhere);
        return;
    }
    KwStack* stack = nullptr;
    KwCard* card = nullptr;
    if (!findStack(ctxt, stack, card))
        return;
    bool recent = false;
    // The number of steps for back and forth. "go back" keeps 1, and "go back 3" replaces it with
    // 3 below.
    double count = 1;
    if (stack != nullptr) {
        stack->stopEditingGroup();
        // The background is applied as a filter before the card is looked up, so in "card 2 of
        // background b" the 2 counts among that background's cards. If no such background is
        // found, no filter is set.
        if (background_ != nullptr) {
            KwStringRef value = nullptr;
            // A background given by an ordinal has no expression, so value stays null and the
            // lookup works from the kind alone.
            if (background_->expression != nullptr &&
                !ctxt.evalExprAsString(background_->expression, kKwExecErrorGoBackground, value))
                return;
            KwObject* group =
                stack->findBackgroundByChunk(background_->kind, value, kKwObjectTypeGroup);
            if (value != nullptr)
                KwValueRelease(value);
            if (group != nullptr)
                stack->setBackgroundFilter(group->getId());
        }
        bool found = true;
        if (card_ != nullptr) {
            found = findCard(ctxt, stack, card, recent);
            // Among the recent kinds only back and forth can carry an expression, and it is a
            // count. For other kinds the expression named the card and findCard has already
            // evaluated it.
            if (found && card_->expression != nullptr && recent)
                found = ctxt.evalExprAsDouble(card_->expression, kKwExecErrorGoCard, count);
        }
        // Both settings live on the stack and would otherwise affect later card lookups. They are
        // cleared before found is tested, so a failed search does not leave them behind.
        stack->clearBackgroundFilter();
        stack->clearOnlyMarked();
        if (!found)
            return;
        // A destination of a stack alone goes to its current card. A card that findStack got from
        // an object reference is kept, so the reference leads to that card.
        if (card_ == nullptr && card == nullptr)
            card = stack->getCardByChunk(kKwOrdinalThis, nullptr, kKwObjectTypeCard);
    }
    KwStringRef window = nullptr;
    // "in this window" leaves window null, so the command takes the mode branch below and passes
    // this_window_ along.
    if (!this_window_ &&
        !ctxt.evalOptionalExprAsString(window_, kKwExecErrorGoWindowNotTaken, window))
        return;
    ctxt.setLineAndColumn(line, column);
    // The order of the tests matters. Home is recognised by its stack part, while recent is set
    // only by findCard, which runs only with a card part, so the branches that test recent can
    // read card_->kind.
    if (stacks_ != nullptr && stacks_->kind == kGoHome)
        KwInterfaceExecGoHome(ctxt, card);
    else if (recent && card_->kind == kGoRecent)
        KwInterfaceExecGoRecentCard(ctxt);
    else if (recent && (card_->kind == kGoStart || card_->kind == kGoFinish))
        KwInterfaceExecGoCardEnd(ctxt, card_->kind == kGoStart);
    else if (recent)
        KwInterfaceExecGoCardRelative(ctxt, card_->kind == kGoForth, count);
    else if (window != nullptr)
        KwInterfaceExecGoCardInWindow(ctxt, card, window, visible_, this_window_);
    else
        KwInterfaceExecGoCardAsMode(ctxt, card, mode_, visible_, this_window_);
    if (window != nullptr)
        KwValueRelease(window);
}
