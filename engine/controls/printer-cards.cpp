// Cards on pages: where each card lands, printing one card into its place, the runs of cards the
// card commands print, and the print and page-setup dialogs.
#include "controls/printer.h"

#include <algorithm>
#include <cmath>

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "controls/player.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "render/object-drawing.h"
#include "stacks/card.h"
#include "stacks/stack.h"

namespace {
// A rectangle's origin and size become its left, top, right and bottom edges. The sums are made in
// double, so they can't overflow the rectangle's narrow integers: x 10, y 20, 100 by 50 gives 10,
// 20, 110, 70.
KwPrinterRect ToPrinterRect(KwRectangle rect) {
    return {double(rect.x), double(rect.y), double(rect.x) + rect.width, double(rect.y) + rect.height};
}

// Rounds up, so the place reserved for a card is never smaller than the scaled card: 101 at a
// scale of 0.5 takes 51.
int32_t ScaledExtent(uint32_t size, double scale) {
    return int32_t(std::ceil(size * scale));
}

// The next card of the stack's ring that passes its filter, or the card itself when none does.
KwCard* NextPassingCard(KwStack& stack, KwCard* card, bool marked_only) {
    // The walk starts after the card and stops on coming round to it, so the card itself is never
    // tested.
    for (auto* node = static_cast<KwCard*>(card->next()); node != card; node = static_cast<KwCard*>(node->next()))
        if (node->passesFilter(marked_only, stack.getBackgroundFilter()))
            return node;
    return card;
}

// Makes the card current with messages locked; false when it already was.
bool MakeCurrentQuietly(KwStack& stack, KwCard* card) {
    // The return value tells the caller whether there is a switch to undo.
    if (stack.getCurrentCard() == card)
        return false;
    // The previous lock is put back rather than cleared, so this can run inside printCards, which
    // holds the lock for its whole run.
    bool locked = Kwlockmessages;
    Kwlockmessages = true;
    stack.goToCard(card, false, false);
    Kwlockmessages = locked;
    return true;
}
} // namespace

// Reserves the next place on the page and moves the cursor past it. True means the place is on a
// fresh page; the caller must then show the finished page and count it, as nothing here touches
// the device or page_number_.
bool KwPrinter::layoutCard(uint32_t width, uint32_t height, KwRectangle& r_destination) {
    int32_t w = ScaledExtent(width, layout_scale_), h = ScaledExtent(height, layout_scale_);
    auto page_width = int32_t(page_width_), page_height = int32_t(page_height_);
    auto [left, top, right, bottom] = margins_;
    bool new_page = false;
    // At the top left corner nothing is checked, so a card too big for the page is still placed
    // there instead of asking for page after page.
    if (cursor_x_ != left || cursor_y_ != top) {
        if (rows_first_) {
            // With page width 612, margins 72, gutters 36 and cards 200 by 100, the first two land
            // at x 72 and 308. The third would reach 744, past 540, so it wraps to x 72 and y 72 +
            // 36 + 100 = 208.
            if (cursor_x_ + w > page_width - right) {
                cursor_x_ = left;
                cursor_y_ += gutters_[0] + extent_;
                // The finished row's height was used in the line before; the new row starts with
                // this card's height.
                extent_ = h;
                if (cursor_y_ + h > page_height - bottom) {
                    cursor_x_ = left;
                    cursor_y_ = top;
                    new_page = true;
                }
            }
        } else if (cursor_y_ + h > page_height - bottom) {
            // The same walk turned round: cards run down a column, and extent_ holds the column's
            // width.
            cursor_y_ = top;
            cursor_x_ += gutters_[1] + extent_;
            extent_ = w;
            if (cursor_x_ + w > page_width - right) {
                cursor_x_ = left;
                cursor_y_ = top;
                new_page = true;
            }
        }
    }
    r_destination = {int16_t(cursor_x_), int16_t(cursor_y_), uint16_t(w), uint16_t(h)};
    if (rows_first_) {
        extent_ = std::max(extent_, h);
        cursor_x_ += gutters_[1] + w;
    } else {
        extent_ = std::max(extent_, w);
        cursor_y_ += gutters_[0] + h;
    }
    return new_page;
}

// Draws one card into a given place, leaving the cursor and page number alone. On a page outside
// the job's ranges, or after a failure, it does nothing.
void KwPrinter::renderCard(KwCard* card, KwRectangle source, KwRectangle destination) {
    if (open_level_ == 0 || status_ != kKwPrinterJobStatusNone || !pageGatePasses() || device_ == nullptr)
        return;
    KwStack* stack = card->getOwningStack();
    if (stack == nullptr)
        return;
    auto* remembered = static_cast<KwCard*>(stack->getCurrentCard());
    bool changed = MakeCurrentQuietly(*stack, card);

    KwContext* context = nullptr;
    // A failure here also ends the document and clears device_, so the status is tested before
    // drawing.
    applyResult(device_->begin(ToPrinterRect(source), ToPrinterRect(destination), context));
    if (status_ == kKwPrinterJobStatusNone && context != nullptr) {
        // Players draw from buffers, so they are brought up to date for this context before the
        // card is drawn.
        KwPlayerSyncAll(stack, context);
        if (Kwdisplayservices.wait != nullptr)
            Kwdisplayservices.wait(0, false, false);
        card->draw(*context, source);
        if (show_borders_)
            KwObjectDrawBorder(*card, *context, source, 1);
        // The device may have gone with a failure during the wait; then the context is ours.
        if (device_ != nullptr)
            applyResult(device_->end(context));
        else
            delete context;
    } else {
        delete context;
    }
    if (changed && remembered != nullptr)
        MakeCurrentQuietly(*stack, remembered);
}

// Prints count cards, starting with first whether or not it passes the filter. The ring wraps, so
// a count of 5 over 3 passing cards prints two of them twice.
void KwPrinter::printCards(KwCard* first, int32_t count, const KwRectangle* area, bool menu_offset, bool marked_only) {
    if (open_level_ == 0 || status_ != kKwPrinterJobStatusNone || first == nullptr)
        return;
    KwStack* stack = first->getOwningStack();
    if (stack == nullptr)
        return;
    auto* remembered = static_cast<KwCard*>(stack->getCurrentCard());
    bool locked = Kwlockmessages;
    Kwlockmessages = true;
    KwCard* card = first;
    for (int32_t i = 0; i < count && status_ == kKwPrinterJobStatusNone; i++) {
        MakeCurrentQuietly(*stack, card);
        KwRectangle source;
        if (area != nullptr) {
            source = *area;
        } else {
            source = stack->getCardRect();
            // Applies only to whole cards, not to a given area. The scrolled part is cut from the
            // top: a height of 400 with a scroll of 22 starts 22 lower and is 378 high.
            if (menu_offset) {
                auto* shown = KwDefaultStack();
                int32_t scroll = shown != nullptr ? shown->getVerticalScroll() : 0;
                source.y = int16_t(source.y + scroll);
                source.height = uint16_t(std::max<int32_t>(0, int32_t(source.height) - scroll));
            }
        }
        KwRectangle destination;
        // The gate is asked before the number goes up, because it concerns the page just finished.
        // Pages outside the ranges are counted but not shown: with range 2 to 3, page 1 is laid
        // out, skipped, and the number becomes 2.
        if (layoutCard(source.width, source.height, destination) && status_ == kKwPrinterJobStatusNone) {
            if (pageGatePasses() && device_ != nullptr)
                applyResult(device_->showPage());
            page_number_++;
        }
        renderCard(card, source, destination);
        card = NextPassingCard(*stack, card, marked_only);
    }
    // The stack goes back to its card while messages are still locked.
    if (remembered != nullptr)
        MakeCurrentQuietly(*stack, remembered);
    Kwlockmessages = locked;
}

// The pair of open and close makes this a whole job by itself, or one more step of a job already
// open.
void KwPrinter::printCard(KwCard* card, const KwRectangle* area) {
    open();
    printCards(card, 1, area, true, false);
    close();
}

void KwPrinter::printSomeCards(KwStack* stack, int32_t count, const KwRectangle* area) {
    open();
    if (stack != nullptr)
        printCards(static_cast<KwCard*>(stack->getCurrentCard()), count, area, true, false);
    close();
}

void KwPrinter::printAllCards(KwStack* stack, bool marked_only, const KwRectangle* area) {
    open();
    if (stack != nullptr && stack->getCards() != nullptr) {
        // The count goes by the stack's filter with the marked-only flag set for it.
        bool was_marked = stack->getState(kKwStackStateOnlyMarked);
        // Set only for the count and put back before printing.
        stack->setOnlyMarked(marked_only);
        KwCard* cards = stack->getCards();
        int32_t count = 0;
        KwCard* card = cards;
        do {
            count += card->passesFilter(marked_only, stack->getBackgroundFilter());
            card = static_cast<KwCard*>(card->next());
        } while (card != cards);
        stack->setOnlyMarked(was_marked);
        auto* first = static_cast<KwCard*>(stack->getCurrentCard());
        // Starting on a card that fails the filter would use up one of the count. With cards A, B,
        // C, D, where B and D are marked and C is current, the count is 2 and printing goes D, B.
        if (marked_only && count > 0 && first != nullptr &&
            !first->passesFilter(true, stack->getBackgroundFilter()))
            first = NextPassingCard(*stack, first, true);
        printCards(first, count, area, false, marked_only);
    }
    close();
}

// Bypasses layoutCard: the caller picks the place, and cards laid out later go on from the old
// cursor.
void KwPrinter::printCardIntoRect(KwCard* card, KwRectangle source, KwRectangle destination) {
    open();
    if (card != nullptr)
        renderCard(card, source, destination);
    close();
}

// --- dialogs ---

namespace {
// The texts are literals, so callers of the choose methods have nothing to free.
const char* DialogResultText(KwPrinterDialogResult result) {
    switch (result) {
    case kKwPrinterDialogDone:
        return "";
    case kKwPrinterDialogCancelled:
        return "cancel";
    default:
        return "unable to open dialog";
    }
}

// The system dialogs need the setting on and a display connection that has them; this host's
// connection says so through the print selector it set at start-up.
bool SystemDialogsAvailable() {
    return Kwsystemfileselector && Kwsystemprintselector;
}
} // namespace

void KwPrinter::chooseDevice(const char*& r_result) {
    r_result = SystemDialogsAvailable() ? DialogResultText(doPrinterSetup())
                                        : "non-system page setup dialogs not supported";
}

void KwPrinter::choosePaper(const char*& r_result) {
    r_result = SystemDialogsAvailable() ? DialogResultText(doPageSetup())
                                        : "non-system page setup dialogs not supported";
}
