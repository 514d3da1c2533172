// What the button's menu code shares between its files: the engine-wide state of the one open
// chain of button menus, and the builder of menus from text.
#pragma once

#include <cstdint>

class KwButton;

// Each openMenu counts up and each closeMenu down; a button records the count at its opening.
extern uint32_t Kwopenmenus;
// The time of the event that opened the menu (milliseconds) and where the pointer was.
extern uint32_t Kwmenuopentime;
extern int32_t Kwmenuopenx, Kwmenuopeny;
// Set while an open menu stack resolves a release into a pick.
extern bool Kwmenupicking;

// A release this soon after the opening keeps an option or combo box menu open.
constexpr uint32_t kKwMenuStayOpenMilliseconds = 250;
// The strip at the right of a scrolling list menu's button whose presses go to the list.
constexpr int32_t kKwMenuScrollbarWidth = 20;

// Builds the button's menu stacks from its text under its menu mode: one stack of item buttons a
// level, cascade items owning their submenus, accelerators of pulldown items on their items. The
// button keeps its top menu; true when it made one.
bool KwButtonBuildTextMenu(KwButton& button);
// The item of the button's menu whose accelerator is the key under the modifiers held: its path
// is picked as "menuPick" reports it (the menu closing first when open). False when no enabled
// item has that accelerator.
bool KwButtonPickAccelerator(KwButton& button, uint32_t key);
// Builds the list menu of a combo box (or an option menu shown as a list): one field holding the
// text, as many lines high as menuLines allows. True when it made one.
bool KwButtonBuildListMenu(KwButton& button);
