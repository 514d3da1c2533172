// Menu stacks: building one from items, routing the pointer and keys to its items, and the item a
// release or a key chooses.
#include "controls/button-menu-stack.h"

#include "base/engine-settings.h"
#include "base/mode-hooks.h"
#include "controls/button.h"
#include "stacks/card.h"
#include "stacks/stack.h"

namespace {
KwCard* CardOf(KwStack* stack) {
    return stack != nullptr ? static_cast<KwCard*>(stack->getCard(0)) : nullptr;
}

KwCardControl* ControlOf(KwObjectPointer* entry) {
    return entry != nullptr ? static_cast<KwCardControl*>(entry->getObject()) : nullptr;
}

// The card's items bottom first.
std::vector<KwCardControl*> ItemsOf(KwCard* card) {
    // The result is a separate list, so callers can walk it in either direction and by index,
    // which the ring of entries does not offer. A null card or one without entries gives an empty
    // list.
    std::vector<KwCardControl*> items;
    KwObjectPointer* first = card != nullptr ? card->getEntries() : nullptr;
    if (first == nullptr)
        return items;
    KwObjectPointer* entry = first;
    do {
        if (KwCardControl* item = ControlOf(entry))
            items.push_back(item);
        entry = entry->nextEntry();
    } while (entry != first);
    return items;
}

bool Contains(KwRectangle r, int32_t x, int32_t y) {
    // The right and bottom edges are outside: an item at y 2 with height 20 covers 2 to 21, so the
    // one placed at 22 shares no pixel with it.
    return x >= r.x && y >= r.y && x < r.x + int32_t(r.width) && y < r.y + int32_t(r.height);
}

bool IsOpenCascade(KwCardControl* item) {
    KwButton* button = KwButtonFromObject(item);
    return button != nullptr && button->menu_mode_ == kKwButtonMenuModeCascade &&
           button->getState(kKwButtonStateMenuOpen);
}

// False for anything that is not a button, so a list's field is not choosable;
// KwMenuStackMouseMove has to let it through separately.
bool IsChoosable(KwCardControl* item) {
    KwButton* button = KwButtonFromObject(item);
    return button != nullptr && item->getFlag(kKwObjectFlagVisible) && !button->isDisabled() &&
           button->item_kind_ != kKwButtonItemSeparator;
}

// The card of a menu shows a border: one pixel wide and flat for a list (a field) under any
// look but Motif and for every menu under the Macintosh look, else the card's own.
void ShapeMenuCard(KwCard& card, bool list) {
    constexpr uint16_t kLookMotif = 2, kLookMacintosh = 4;
    card.setFlag(true, kKwObjectFlagShowBorder);
    bool macintosh = Kwlookandfeel == kLookMacintosh;
    if ((list && Kwlookandfeel != kLookMotif) || macintosh) {
        card.setBorderWidth(1);
        card.setFlag(false, kKwObjectFlagThreeD);
    }
}

uint32_t NumberOf(KwCard* card, KwCardControl* item) {
    uint32_t number = 0;
    card->getObjectNumber(kKwObjectTypeAnyControl, 0, item, number, false);
    return number;
}
} // namespace

// Takes ownership of the items whatever the outcome: on success they become children of the new
// card, on failure they are deleted. Callers must not touch them after a null result.
KwStack* KwMenuStackCreate(KwObject* owner, const std::vector<KwCardControl*>& items,
                           uint16_t width, uint16_t height) {
    KwStack* stack = nullptr;
    if (Kwmodehooks.createStack == nullptr || !Kwmodehooks.createStack(stack) ||
        stack == nullptr) {
        for (KwCardControl* item : items)
            delete item;
        return nullptr;
    }
    stack->setOwner(owner);
    stack->setStackBit(true, kKwStackBitButtonMenu);
    stack->setState(true, kKwObjectStateMessagesBlocked);
    // Equal lower and upper limits fix the stack at the size its builder worked out.
    stack->setSizeLimits(true, width, width);
    stack->setSizeLimits(false, height, height);
    stack->applyRect(KwRectangleMake(0, 0, width, height));
    KwCard* card = stack->makeCardFromTemplate();
    stack->linkCard(card, nullptr);
    stack->setCurrentCard(card);
    card->setState(true, kKwObjectStateMessagesBlocked);
    // The first item tells the two kinds of menu apart: a list menu holds one field, a text menu
    // holds buttons.
    ShapeMenuCard(*card, !items.empty() && items.front()->getType() == kKwObjectTypeField);
    card->setSize(width, height);
    for (KwCardControl* item : items) {
        // Each item gets its id from the new stack before it joins the card. Insertion follows the
        // order of the vector, and KwMenuStackMoveFocus later steps through the card's entries in
        // their order.
        item->assignId(stack->newObjectId());
        item->setState(true, kKwObjectStateMessagesBlocked);
        card->insertChild(item, nullptr);
    }
    return stack;
}

void KwMenuStackDestroy(KwStack* stack) {
    if (stack == nullptr)
        return;
    // One close may not be enough for a stack that was opened more than once, so this repeats
    // until it is no longer open.
    while (stack->isOpen())
        stack->close();
    // A stack that has a pool frame is only scheduled for deletion, not deleted on the spot.
    // Either way the caller must treat the pointer as gone.
    if (stack->getPoolFrame() != nullptr)
        stack->scheduleDeletion(false);
    else
        delete stack;
}

KwCardControl* KwMenuStackItemAt(KwStack* stack, int32_t x, int32_t y) {
    std::vector<KwCardControl*> items = ItemsOf(CardOf(stack));
    // Searched from the last entry back, so that the topmost of overlapping items wins. Disabled
    // items and separators are returned too; leaving them out is up to the caller.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if ((*it)->getFlag(kKwObjectFlagVisible) && Contains((*it)->getRect(), x, y))
            return *it;
    return nullptr;
}

KwCardControl* KwMenuStackFocusedItem(KwStack* stack) {
    KwCard* card = CardOf(stack);
    return card != nullptr ? ControlOf(card->getKeyboardFocus()) : nullptr;
}

// The hovered item comes before the one with keyboard focus, so a press or release still reaches
// the focused item while the pointer is over none.
KwCardControl* KwMenuStackChosenItem(KwStack* stack) {
    KwCard* card = CardOf(stack);
    if (card == nullptr)
        return nullptr;
    if (KwCardControl* item = ControlOf(card->getMouseFocus()))
        return item;
    return ControlOf(card->getKeyboardFocus());
}

bool KwMenuStackMouseMove(KwStack* stack, int32_t x, int32_t y) {
    KwCard* card = CardOf(stack);
    if (card == nullptr)
        return false;
    // On a scroll arrow's band the menu scrolls, and no item is hovered meanwhile.
    if (stack->trackMenuScroll(x, y))
        x = y = -32767;
    KwCardControl* current = ControlOf(card->getMouseFocus());
    // A submenu open from an item follows the pointer first; the item maps the point into it.
    if (IsOpenCascade(current) && current->mouseMove(x, y))
        return true;
    // Disabled items and separators are passed over, so that a release on them picks nothing.
    KwCardControl* under = KwMenuStackItemAt(stack, x, y);
    // The last test spares controls that are not buttons: IsChoosable refuses them, yet the field
    // of a list menu must go on receiving the pointer.
    if (under != nullptr && !IsChoosable(under) && KwButtonFromObject(under) != nullptr)
        under = nullptr;
    if (under != current) {
        // The card's focus moves before the old item is told, so during its mouseUnfocus the card
        // already names the new item, or none.
        card->setMouseFocus(under != nullptr ? card->findEntry(under) : nullptr);
        if (current != nullptr)
            current->mouseUnfocus();
    }
    if (under == nullptr)
        return false;
    under->mouseMove(x, y);
    return true;
}

bool KwMenuStackMouseDown(KwStack* stack, uint16_t which) {
    KwCardControl* item = KwMenuStackChosenItem(stack);
    return item != nullptr && item->mouseDown(which);
}

// The caller releases the result. A control that is not a button gives null, while a button
// without any text gives the empty string, so null means that there is no menu item to report.
KwStringRef KwMenuItemCopyText(KwCardControl* item) {
    KwButton* button = KwButtonFromObject(item);
    if (button == nullptr)
        return nullptr;
    KwStringRef name = button->getName() != nullptr ? KwNameGetString(button->getName()) : nullptr;
    KwStringRef text = button->items_report_names_ && !KwStringIsEmpty(name)
                           ? name
                           : button->getLabelText();
    return KwValueRetain(text != nullptr ? text : kKwEmptyString);
}

// The return value says whether the item handled the release, not whether something was picked. A
// cascade or a list's field leaves r_text null and r_number 0; for other items the caller owns
// r_text.
bool KwMenuStackMouseUp(KwStack* stack, uint16_t which, KwStringRef& r_text,
                        uint32_t& r_number) {
    r_text = nullptr;
    r_number = 0;
    KwCard* card = CardOf(stack);
    KwCardControl* item = KwMenuStackChosenItem(stack);
    if (card == nullptr || item == nullptr)
        return false;
    KwButton* button = KwButtonFromObject(item);
    if (button != nullptr && button->menu_mode_ != kKwButtonMenuModeCascade) {
        // Read before the release is passed on, so the answer does not depend on what the item
        // does in mouseUp.
        r_text = KwMenuItemCopyText(item);
        r_number = NumberOf(card, item);
    }
    return item->mouseUp(which, false);
}

bool KwMenuStackKeyDown(KwStack* stack, KwStringRef text, uint32_t key, KwStringRef& r_text,
                        uint32_t& r_number) {
    r_text = nullptr;
    r_number = 0;
    KwCard* card = CardOf(stack);
    KwCardControl* item = KwMenuStackFocusedItem(stack);
    if (card == nullptr || item == nullptr)
        return false;
    // A cascade item is no pick: the key opens its submenu, which keeps the focus.
    KwButton* button = KwButtonFromObject(item);
    bool cascade = button != nullptr && button->menu_mode_ == kKwButtonMenuModeCascade;
    if (!cascade) {
        r_text = KwMenuItemCopyText(item);
        r_number = NumberOf(card, item);
    }
    bool handled = item->keyDown(text, key);
    // The focus is dropped whether or not the key was handled, unless the item is a cascade that
    // is now open.
    if (!IsOpenCascade(item))
        KwMenuStackUnfocus(stack);
    return handled;
}

// A positive direction moves on, a negative one moves back, both wrapping round, and 0 goes to the
// first choosable item. False means that the menu has none, and the focus is then left alone.
bool KwMenuStackMoveFocus(KwStack* stack, int32_t direction) {
    KwCard* card = CardOf(stack);
    std::vector<KwCardControl*> items = ItemsOf(card);
    if (items.empty())
        return false;
    KwCardControl* current = KwMenuStackFocusedItem(stack);
    size_t count = items.size();
    size_t at = count; // before the first
    for (size_t i = 0; i < count && direction != 0; i++)
        if (items[i] == current)
            at = i;
    // With four items and the focus on index 3, moving on tries (3 + 1) % 4 = 0 first; from index
    // 0, moving back tries (0 + 4 - 1) % 4 = 3. Adding count before subtracting keeps the unsigned
    // value from going below zero. The last step lands on the current item again.
    for (size_t step = 1; step <= count; step++) {
        size_t index;
        if (direction == 0)
            index = step - 1;
        else if (direction > 0)
            index = at == count ? step - 1 : (at + step) % count;
        else
            index = at == count ? count - step : (at + count - step) % count;
        KwCardControl* candidate = items[index];
        if (!IsChoosable(candidate))
            continue;
        // Reached when no other item can be chosen, or when direction 0 finds the focus already on
        // the first one; it stays put without an unfocus and refocus.
        if (candidate == current)
            return true;
        // The old item must lose the focus first: KwMenuStackUnfocus clears the card's focus entry
        // and would wipe out the new one if it ran later.
        KwMenuStackUnfocus(stack);
        card->setKeyboardFocusEntry(card->findEntry(candidate));
        candidate->keyboardFocus();
        stack->scrollMenuToFocus();
        return true;
    }
    return false;
}

void KwMenuStackUnfocus(KwStack* stack) {
    KwCard* card = CardOf(stack);
    KwCardControl* item = KwMenuStackFocusedItem(stack);
    if (item == nullptr)
        return;
    // The entry is cleared before the item is told, so the card no longer names it as focused
    // during keyboardUnfocus.
    card->setKeyboardFocusEntry(nullptr);
    item->keyboardUnfocus();
}

// Searches depth first and stops at the first match. An item "Export" in the submenu of "File"
// gives the path "File|Export"; an empty path means that nothing matched.
void KwMenuStackFindAcceleratorItem(KwStack* stack, uint32_t key, uint8_t modifiers,
                                    std::u16string& r_path, bool& r_disabled) {
    r_path.clear();
    r_disabled = false;
    for (KwCardControl* item : ItemsOf(CardOf(stack))) {
        KwButton* button = KwButtonFromObject(item);
        if (button == nullptr)
            continue;
        std::u16string sub_path;
        // The test against 0 keeps items without an accelerator from matching a key of 0. The
        // modifiers must be equal, so extra ones held down prevent a match.
        bool matched = button->accelerator_key_ != 0 && button->accelerator_key_ == key &&
                       button->accelerator_modifiers_ == modifiers;
        if (!matched && button->menu_mode_ == kKwButtonMenuModeCascade) {
            auto* submenu = static_cast<KwStack*>(button->menu_stack_.getObject());
            if (submenu != nullptr)
                KwMenuStackFindAcceleratorItem(submenu, key, modifiers, sub_path, r_disabled);
            if (sub_path.empty())
                continue;
        } else if (!matched) {
            continue;
        }
        KwStringRef text = KwMenuItemCopyText(item);
        // The string is sized with spaces first because KwStringGetChars writes into a buffer that
        // must already have the room.
        r_path.assign(KwStringGetLength(text), u' ');
        KwStringGetChars(text, 0, uindex_t(r_path.size()), r_path.data());
        KwValueRelease(text);
        // Only the matching item sets r_disabled. The cascades above it just put their own text in
        // front of the path and leave the flag as the inner call set it.
        if (matched)
            r_disabled = button->isDisabled();
        else
            r_path += u'|' + sub_path;
        return;
    }
}
