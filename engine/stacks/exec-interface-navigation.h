// The Interface module's navigation: go to a card, back and forth through the recent cards,
// home, push and pop card, and flipping through cards.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwCard;
class KwExecContext;

// Go to the card, in the window mode (16: the stack's own), visible or not; this_window shows it
// in the window of the default stack. No card puts "No such card" into an empty result.
void KwInterfaceExecGoCardAsMode(KwExecContext& ctxt, KwCard* card, int32_t mode, bool visible,
                                 bool this_window);
// The same in the window of the stack the window text names, which the card's stack takes over;
// error 229 when that stack is not open or keeps its window.
void KwInterfaceExecGoCardInWindow(KwExecContext& ctxt, KwCard* card, KwStringRef window,
                                   bool visible, bool this_window);
// One card back in the recent cards; count cards forth or back (truncated toward zero); the
// first or last of the recent cards.
void KwInterfaceExecGoRecentCard(KwExecContext& ctxt);
void KwInterfaceExecGoCardRelative(KwExecContext& ctxt, bool forward, double count);
void KwInterfaceExecGoCardEnd(KwExecContext& ctxt, bool to_start);
// The default stack closes when the home card is of another stack; then go to the card.
void KwInterfaceExecGoHome(KwExecContext& ctxt, KwCard* card);

// Push the card one back in the recent cards, the default stack's current card, or the card.
void KwInterfaceExecPushRecentCard(KwExecContext& ctxt);
void KwInterfaceExecPushCurrentCard(KwExecContext& ctxt);
void KwInterfaceExecPushCard(KwExecContext& ctxt, KwCard* card);
// Pop the last pushed card (with none, the first main stack's current card) and go to it; or
// hand out its long id without going.
void KwInterfaceExecPopToLast(KwExecContext& ctxt);
void KwInterfaceExecPop(KwExecContext& ctxt, KwStringRef& r_long_id);

// A destination not found: the text goes into the result when nothing else is there.
void KwInterfaceSetResultUnlessSet(KwExecContext& ctxt, const char* text);

// Flip through every card of the default stack, its marked cards, or that many cards.
void KwInterfaceExecShowAllCards(KwExecContext& ctxt);
void KwInterfaceExecShowMarkedCards(KwExecContext& ctxt);
void KwInterfaceExecShowCards(KwExecContext& ctxt, uint32_t count);
