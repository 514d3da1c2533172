// A button's menu shown as a stack: one card holding the items (buttons, or one field for a list
// menu), the item under the pointer and the item with the focus, and what the stack answers when
// a release or a key chooses an item. Until stacks have windows the menu stack is opened without
// one and placed in the anchor stack's coordinates, so that pointer positions map between the
// two; the events reach it through the button whose menu is open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation.h"

class KwCard;
class KwCardControl;
class KwObject;
class KwStack;

// A stack marked as a button menu, owned by the owner, its messages blocked, of the size given
// (its size limits too), holding the items bottom first on its one card, each with an id of the
// stack and its messages blocked. Null when memory runs out (the items are then deleted).
KwStack* KwMenuStackCreate(KwObject* owner, const std::vector<KwCardControl*>& items,
                           uint16_t width, uint16_t height);
// Closes the stack and frees it once the current event is done with it.
void KwMenuStackDestroy(KwStack* stack);

// The item under a point of the stack's card: the top one that shows and contains it.
KwCardControl* KwMenuStackItemAt(KwStack* stack, int32_t x, int32_t y);
// The item the pointer is over (the card's mouse focus), else the one with the keyboard focus.
KwCardControl* KwMenuStackChosenItem(KwStack* stack);
KwCardControl* KwMenuStackFocusedItem(KwStack* stack);

// A pointer move in the stack's coordinates: an item whose own menu is open sees it first, then
// the item under the pointer gets it (the one left gets mouseUnfocus). True when the pointer is
// over an item.
bool KwMenuStackMouseMove(KwStack* stack, int32_t x, int32_t y);
bool KwMenuStackMouseDown(KwStack* stack, uint16_t which);
// The chosen item's text (its label, or its name when the items report names; none for a cascade
// item) and number on the card, then the item gets the release; answers what the item answers.
bool KwMenuStackMouseUp(KwStack* stack, uint16_t which, KwStringRef& r_text, uint32_t& r_number);
// The focused item's text and number (none for a cascade item), then the item gets the key and
// loses the focus, unless it is a cascade item whose submenu the key opened.
bool KwMenuStackKeyDown(KwStack* stack, KwStringRef text, uint32_t key, KwStringRef& r_text,
                        uint32_t& r_number);
// Moves the keyboard focus to the first item (0), the previous (-1) or the next (1) enabled item
// that is no separator; false when there is none.
bool KwMenuStackMoveFocus(KwStack* stack, int32_t direction);
// The focused item loses the focus.
void KwMenuStackUnfocus(KwStack* stack);
// The item whose accelerator is the key under the modifiers, through the submenus: its path of
// texts joined by "|" (empty when none) and whether it is disabled.
void KwMenuStackFindAcceleratorItem(KwStack* stack, uint32_t key, uint8_t modifiers,
                                    std::u16string& r_path, bool& r_disabled);
// The text a chosen item reports: its name when items report names and it has one, else its
// label. A new string, or null for an item that is not a button.
KwStringRef KwMenuItemCopyText(KwCardControl* item);
