// The Printing module's commands: print jobs on the current printer (opened, closed, cancelled,
// reset), the cards, areas and stacks printed into them, page breaks, anchors, links and
// bookmarks. Each checks that printing is allowed first (684), except closing, cancelling and
// resetting, which end what was allowed.
#pragma once

#include "base/rectangle.h"
#include "foundation.h"

class KwCard;
class KwExecContext;
class KwStack;

void KwPrintingExecOpenPrinting(KwExecContext& ctxt);
// The printer dialog first: "Cancel" in the result, and no job, when it is not done.
void KwPrintingExecOpenPrintingWithDialog(KwExecContext& ctxt, bool as_sheet);
// The printer and page-setup dialogs: the engine's own dialog stack ("Print Dialog", "Page Setup
// Dialog") unless the system print selector is on, else the printer's. "it" gets the dialog's
// answer, empty when confirmed; any other answer puts "Cancel" into the result.
void KwPrintingExecAnswerPrinter(KwExecContext& ctxt, bool as_sheet);
void KwPrintingExecAnswerPageSetup(KwExecContext& ctxt, bool as_sheet);
// A custom printer for the destination becomes the current printer, and the job opens on it.
void KwPrintingExecOpenPrintingToDestination(KwExecContext& ctxt, KwStringRef destination,
                                            KwStringRef file, KwArrayRef options);
// Each ends with the system printer current again; closing, once the job's last level is closed.
void KwPrintingExecClosePrinting(KwExecContext& ctxt);
void KwPrintingExecCancelPrinting(KwExecContext& ctxt);
void KwPrintingExecResetPrinting(KwExecContext& ctxt);

void KwPrintingExecPrintBreak(KwExecContext& ctxt);
void KwPrintingExecPrintAnchor(KwExecContext& ctxt, KwStringRef name, KwPoint location);
// The link type: 0 plain, 1 an anchor, 2 a URL.
void KwPrintingExecPrintLink(KwExecContext& ctxt, uint32_t type, KwStringRef target,
                             KwRectangle area);
void KwPrintingExecPrintNativeBookmark(KwExecContext& ctxt, KwStringRef title, uint32_t level,
                                       KwPoint location, bool initially_closed);
// The title as UTF-16 data.
void KwPrintingExecPrintUnicodeBookmark(KwExecContext& ctxt, KwDataRef title, uint32_t level,
                                        KwPoint location, bool initially_closed);

// Null names the default stack, or the current card of the default stack. The stack must be open
// (411). An area runs from the top-left point to the bottom-right point.
void KwPrintingExecPrintAllCards(KwExecContext& ctxt, KwStack* stack, bool marked_only);
void KwPrintingExecPrintRectOfAllCards(KwExecContext& ctxt, KwStack* stack, bool marked_only,
                                       KwPoint from, KwPoint to);
void KwPrintingExecPrintCard(KwExecContext& ctxt, KwCard* card);
void KwPrintingExecPrintRectOfCard(KwExecContext& ctxt, KwCard* card, KwPoint from, KwPoint to);
void KwPrintingExecPrintSomeCards(KwExecContext& ctxt, int32_t count);
void KwPrintingExecPrintRectOfSomeCards(KwExecContext& ctxt, int32_t count, KwPoint from,
                                        KwPoint to);
void KwPrintingExecPrintCardIntoRect(KwExecContext& ctxt, KwCard* card, KwRectangle destination);
void KwPrintingExecPrintRectOfCardIntoRect(KwExecContext& ctxt, KwCard* card, KwPoint from,
                                           KwPoint to, KwRectangle destination);
