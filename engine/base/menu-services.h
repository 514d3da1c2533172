// What button menus ask of the application shell: the object whose open menu takes the input
// events, the time of the event being handled, and the group serving as the menu bar.
#pragma once

#include <cstdint>

class KwObject;

// Filled by the shell; a null slot leaves the step undone (no current menu, event time 0).
struct KwMenuServices {
    // The button whose menu is open receives the mouse and key events of every stack until it is
    // cleared.
    void (*setMenuObject)(KwObject* button);
    void (*clearMenuObject)();
    KwObject* (*getMenuObject)();
    // The time of the event being handled, in milliseconds.
    uint32_t (*eventTime)();
    // The group serving as the menu bar: the one the focused stack names as its menu bar, else
    // the default menu bar; null for none.
    KwObject* (*getMenuBar)();
};

extern KwMenuServices Kwmenuservices;
