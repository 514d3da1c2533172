// The Interface module's find, mark and card sort: searching the default stack's cards for
// text, marking and unmarking cards, and ordering a stack's cards.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwCard;
class KwExecContext;
class KwExpression;
class KwStack;

// Find the text (in the mode, 1 to 5) on the default stack's cards, in the field or in any; an
// empty text takes the found box away and puts "not found" into the result.
void KwInterfaceExecFind(KwExecContext& ctxt, uint32_t mode, KwStringRef text,
                         KwExpression* field);

// The card's marked flag, or that of every card of the default stack, or of those for which the
// condition holds, or of those on which the text is found (as find would find it).
void KwInterfaceExecMarkCard(KwExecContext& ctxt, KwCard* card, bool mark);
void KwInterfaceExecMarkAllCards(KwExecContext& ctxt, bool mark);
void KwInterfaceExecMarkCardsWhere(KwExecContext& ctxt, KwExpression* condition, bool mark);
void KwInterfaceExecMarkCardsByFinding(KwExecContext& ctxt, uint32_t mode, KwStringRef text,
                                       KwExpression* field, bool mark);

// Orders the stack's cards (the default stack's when none) by the key expression, evaluated once
// for each card; with marked_only the unmarked cards sort as the lowest keys. Error 551 when there
// is no stack or no key.
void KwInterfaceExecSortCardsOfStack(KwExecContext& ctxt, KwStack* stack, bool ascending,
                                     uint32_t type, KwExpression* key, bool marked_only);
