// The Printing module's commands over the current printer.
#include "controls/exec-printing.h"

#include "base/exec-errors.h"
#include "base/value-helpers.h"
#include "controls/printer.h"
#include "exec/exec-context.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "stacks/card.h"
#include "stacks/stack.h"

#include <string>

namespace {

// Carries out the print commands on Kwprinter, the current printer, which is either the system
// printer or one made for a destination such as a file. Commands that draw or place marks first
// check the permission and that a printer exists; the card commands also need an open stack and
// empty the result before printing. Jobs can nest, and a destination's printer gives way to the
// system printer when the last level closes, or at once on cancel or reset. Names and titles are
// converted to UTF-8 before they reach the printer.
void OpenJob(KwExecContext& ctxt) {
    if (ctxt.ensurePrintingIsAllowed() && Kwprinter != nullptr)
        Kwprinter->open();
}

// Printing allowed, the stack (the default one for none) open, the result emptied: the stack, or
// null with the error added.
KwStack* PrepareStack(KwExecContext& ctxt, KwStack* stack) {
    // The permission is asked for first, so a refused script learns nothing about the stack. With
    // no current printer the answer is null and no error is added here.
    if (!ctxt.ensurePrintingIsAllowed() || Kwprinter == nullptr)
        return nullptr;
    if (stack == nullptr)
        stack = KwDefaultStack();
    if (stack == nullptr || !stack->isOpen()) {
        ctxt.throwError(kKwExecErrorPrintStackNotOpen);
        return nullptr;
    }
    // Reached only once the checks have passed, so a refused command leaves the earlier result in
    // place.
    ctxt.setTheResultToEmpty();
    return stack;
}

// The card given, or the current card of the default stack.
KwCard* CardOrCurrent(KwCard* card) {
    if (card != nullptr)
        return card;
    KwStack* stack = KwDefaultStack();
    return stack != nullptr ? static_cast<KwCard*>(stack->getCurrentCard()) : nullptr;
}

KwStack* StackOfCard(KwCard* card) {
    return card != nullptr ? card->getOwningStack() : nullptr;
}

// The busy cursor shows while the printer draws.
template <typename Print> void WhileBusy(Print print) {
    bool busy = Kwbusycursor;
    Kwbusycursor = true;
    print();
    Kwbusycursor = busy;
}

// The first point is taken as the top left corner and the points are not reordered. From (10, 20)
// to (110, 70) gives a rectangle at (10, 20), 100 wide and 50 high.
KwRectangle AreaOf(KwPoint from, KwPoint to) {
    return KwRectangleMake(from.x, from.y, to.x - from.x, to.y - from.y);
}

void PrintCard(KwExecContext& ctxt, KwCard* card, const KwRectangle* area) {
    card = CardOrCurrent(card);
    // PrepareStack runs before the card is tested, so the permission and open stack checks still
    // report their errors when there is no card. A null card gives a null stack, which
    // PrepareStack replaces with the default one.
    if (PrepareStack(ctxt, StackOfCard(card)) == nullptr || card == nullptr)
        return;
    WhileBusy([&] { Kwprinter->printCard(card, area); });
}

void PrintAllCards(KwExecContext& ctxt, KwStack* stack, bool marked_only,
                   const KwRectangle* area) {
    // From here on stack is the one PrepareStack settled on, which is the default stack when the
    // caller passed null.
    if ((stack = PrepareStack(ctxt, stack)) == nullptr)
        return;
    WhileBusy([&] { Kwprinter->printAllCards(stack, marked_only, area); });
}

void PrintSomeCards(KwExecContext& ctxt, int32_t count, const KwRectangle* area) {
    // The null makes PrepareStack choose the default stack; the count goes to the printer as
    // given.
    KwStack* stack = PrepareStack(ctxt, nullptr);
    if (stack == nullptr)
        return;
    WhileBusy([&] { Kwprinter->printSomeCards(stack, count, area); });
}

void PrintCardIntoRect(KwExecContext& ctxt, KwCard* card, const KwRectangle* area,
                       KwRectangle destination) {
    card = CardOrCurrent(card);
    if (PrepareStack(ctxt, StackOfCard(card)) == nullptr || card == nullptr)
        return;
    // Without an area the whole card is the source. The printer gets both rectangles, one to take
    // from and one to draw into.
    KwRectangle source = area != nullptr ? *area : card->getRect();
    WhileBusy([&] { Kwprinter->printCardIntoRect(card, source, destination); });
}

void PrintBookmark(KwExecContext& ctxt, KwStringRef title, uint32_t level, KwPoint location,
                   bool initially_closed) {
    std::string text;
    if (!ctxt.ensurePrintingIsAllowed() || Kwprinter == nullptr)
        return;
    // A title that cannot be converted sets the error status and nothing is printed. The converted
    // text is a local string, so the pointer passed on holds only during the call.
    if (!KwStringToUTF8Text(title, text)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    Kwprinter->printBookmark(text.c_str(), location.x, location.y, int32_t(level),
                             initially_closed);
}

} // namespace

void KwPrintingExecOpenPrinting(KwExecContext& ctxt) {
    OpenJob(ctxt);
}

void KwPrintingExecOpenPrintingWithDialog(KwExecContext& ctxt, bool) {
    if (Kwprinter == nullptr)
        return;
    const char* answer = nullptr;
    Kwprinter->chooseDevice(answer);
    // A non-empty answer from the device dialog ends the command with "Cancel" in the result, and
    // no job is opened. A null or empty answer goes on to open one.
    if (answer != nullptr && *answer != '\0') {
        ctxt.setTheResultToCString("Cancel");
        return;
    }
    ctxt.setTheResultToEmpty();
    OpenJob(ctxt);
}

// The destination writes a file: a script that may not use the disk may not print to one.
void KwPrintingExecOpenPrintingToDestination(KwExecContext& ctxt, KwStringRef destination,
                                             KwStringRef file, KwArrayRef options) {
    if (!ctxt.ensurePrintingIsAllowed() || !ctxt.ensureDiskAccessIsAllowed())
        return;
    // The new printer is made before the old job is touched, so if this fails the current printer
    // and its job stay as they were.
    KwPrinter* printer = KwCustomPrinterCreate(destination, file, options);
    if (printer == nullptr) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    // A destination opened inside a job to another one ends that job, so its document is
    // finished before its printer goes.
    if (Kwprinter != nullptr && Kwprinter != Kwsystemprinter) {
        // A job opened several times needs as many closes, hence the loop: with two levels open,
        // close runs twice before the printer is given up.
        while (Kwprinter->isOpen())
            Kwprinter->close();
        KwPrinterReturnToSystemPrinter();
    }
    // Must come before OpenJob, which opens whatever Kwprinter points to.
    Kwprinter = printer;
    OpenJob(ctxt);
}

// A destination's printer goes only with the job's last level: an inner close must leave the
// document it is printing.
void KwPrintingExecClosePrinting(KwExecContext&) {
    if (Kwprinter == nullptr)
        return;
    // After two opens, the first close leaves the job open and the destination's printer in place;
    // the second returns to the system printer.
    Kwprinter->close();
    if (!Kwprinter->isOpen())
        KwPrinterReturnToSystemPrinter();
}

void KwPrintingExecCancelPrinting(KwExecContext&) {
    // Unlike closing, cancelling goes back to the system printer without asking whether levels are
    // still open.
    if (Kwprinter != nullptr)
        Kwprinter->cancel();
    KwPrinterReturnToSystemPrinter();
}

void KwPrintingExecResetPrinting(KwExecContext&) {
    // As with cancel, the return to the system printer does not depend on the job's state or on
    // there being a current printer.
    if (Kwprinter != nullptr)
        Kwprinter->reset();
    KwPrinterReturnToSystemPrinter();
}

void KwPrintingExecPrintBreak(KwExecContext& ctxt) {
    if (ctxt.ensurePrintingIsAllowed() && Kwprinter != nullptr)
        Kwprinter->printBreak();
}

void KwPrintingExecPrintAnchor(KwExecContext& ctxt, KwStringRef name, KwPoint location) {
    std::string text;
    if (!ctxt.ensurePrintingIsAllowed() || Kwprinter == nullptr)
        return;
    // On failure the error status is set and no anchor is placed.
    if (!KwStringToUTF8Text(name, text)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    Kwprinter->printAnchor(text.c_str(), location.x, location.y);
}

void KwPrintingExecPrintLink(KwExecContext& ctxt, uint32_t type, KwStringRef target,
                             KwRectangle area) {
    std::string text;
    if (!ctxt.ensurePrintingIsAllowed() || Kwprinter == nullptr)
        return;
    if (!KwStringToUTF8Text(target, text)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    // The type number is cast without conversion, so callers must pass values of
    // KwPrinterLinkType.
    Kwprinter->printLink(text.c_str(), area, KwPrinterLinkType(type));
}

void KwPrintingExecPrintNativeBookmark(KwExecContext& ctxt, KwStringRef title, uint32_t level,
                                       KwPoint location, bool initially_closed) {
    PrintBookmark(ctxt, title, level, location, initially_closed);
}

void KwPrintingExecPrintUnicodeBookmark(KwExecContext& ctxt, KwDataRef title, uint32_t level,
                                        KwPoint location, bool initially_closed) {
    KwStringRef text;
    // The title's bytes are read as UTF-16 and made into a string, so both kinds of bookmark share
    // one path. The string is set only on success, so the failure branch must not release it.
    if (!KwStringCreateWithBytes(KwDataGetBytePtr(title), KwDataGetLength(title),
                                 kKwStringEncodingUTF16, false, text)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    PrintBookmark(ctxt, text, level, location, initially_closed);
    // Released only after PrintBookmark has returned, since that function reads the string to make
    // its UTF-8 copy.
    KwValueRelease(text);
}

void KwPrintingExecPrintAllCards(KwExecContext& ctxt, KwStack* stack, bool marked_only) {
    PrintAllCards(ctxt, stack, marked_only, nullptr);
}

void KwPrintingExecPrintRectOfAllCards(KwExecContext& ctxt, KwStack* stack, bool marked_only,
                                       KwPoint from, KwPoint to) {
    // The corners become a local rectangle passed by address; a null pointer in its place, as in
    // the plain command, means that no area was given.
    KwRectangle area = AreaOf(from, to);
    PrintAllCards(ctxt, stack, marked_only, &area);
}

void KwPrintingExecPrintCard(KwExecContext& ctxt, KwCard* card) {
    PrintCard(ctxt, card, nullptr);
}

void KwPrintingExecPrintRectOfCard(KwExecContext& ctxt, KwCard* card, KwPoint from, KwPoint to) {
    KwRectangle area = AreaOf(from, to);
    PrintCard(ctxt, card, &area);
}

void KwPrintingExecPrintSomeCards(KwExecContext& ctxt, int32_t count) {
    PrintSomeCards(ctxt, count, nullptr);
}

void KwPrintingExecPrintRectOfSomeCards(KwExecContext& ctxt, int32_t count, KwPoint from,
                                        KwPoint to) {
    KwRectangle area = AreaOf(from, to);
    PrintSomeCards(ctxt, count, &area);
}

void KwPrintingExecPrintCardIntoRect(KwExecContext& ctxt, KwCard* card, KwRectangle destination) {
    PrintCardIntoRect(ctxt, card, nullptr, destination);
}

void KwPrintingExecPrintRectOfCardIntoRect(KwExecContext& ctxt, KwCard* card, KwPoint from,
                                           KwPoint to, KwRectangle destination) {
    // Only the source is built from two points; the destination arrives as a finished rectangle
    // and is passed on unchanged.
    KwRectangle area = AreaOf(from, to);
    PrintCardIntoRect(ctxt, card, &area, destination);
}
