// The status icon's portable rules: its menu text, the path of a chosen item, its tooltip, and
// which script message each mouse action on the icon becomes.
#pragma once

#include "foundation.h"

#include <cstdint>
#include <string>
#include <vector>

// One item of the status icon's menu. Texts are UTF-8.
struct KwStatusMenuItem {
    uint32_t depth = 0; // the number of leading tabs of its line
    uint32_t id = 0;    // 1, 2, 3... in line order
    bool disabled = false;
    bool separator = false;
    std::string label;
    std::string tag;
    std::vector<KwStatusMenuItem> children;
};

// The items of the first level, each holding its submenu. Lines are separated by line feeds; the
// leading tabs give the depth, the rest up to the first "|" is the label and after it the tag; a
// label beginning "(" but not "((" is disabled (and keeps the parenthesis); "-" is a separator.
// The items that follow an item and are deeper than it become its submenu.
std::vector<KwStatusMenuItem> KwBuildStatusMenu(const std::string& text);

// The chosen item's tag (its label when the tag is empty), preceded by the tags of the items
// above it and a "|" for each level; empty when no item has the id.
std::string KwStatusMenuPath(const std::vector<KwStatusMenuItem>& menu, uint32_t id);
// What a menu item hands back, its tag or else its label.
const std::string& KwStatusMenuItemData(const KwStatusMenuItem& item);

// The tooltip as the icon shows it: at most 127 UTF-16 units, never half a surrogate pair.
constexpr uint32_t kKwStatusTooltipMaxUnits = 127;
std::string KwStatusTooltipText(KwStringRef tooltip);

// The buttons as the status icon reports them: unlike stack windows, the right button is 2.
enum KwStatusIconButton : uint32_t {
    kKwStatusIconLeft = 1,
    kKwStatusIconRight = 2,
    kKwStatusIconMiddle = 3, // also a click on the icon's balloon
};

// The message a mouse action on the icon sends, or none (name null).
struct KwStatusIconMessage {
    const char* name = nullptr;
    uint32_t button = 0;
};

// A double click is reported by itself: the release that ends it sends nothing.
class KwStatusIconClicks {
  public:
    KwStatusIconMessage doubleClicked(KwStatusIconButton button);
    KwStatusIconMessage released(KwStatusIconButton button);

  private:
    bool double_click_ = false;
};

// The icon's messages go to the default stack's current card, while there is one: a click or
// double click with its button, the menu about to open, the path of the item picked.
void KwStatusIconSend(const KwStatusIconMessage& message);
void KwStatusIconSendMenuOpening();
void KwStatusIconSendMenuPick(const std::string& path);
