// What a stack asks of the platform for its window: the description a window is made from, and
// the table of operations on it that the application shell fills.
#pragma once

#include "base/rectangle.h"
#include "foundation.h"

#include <cstdint>

class KwStackBase;
// A platform window, opaque to the engine; null is no window.
typedef struct __KwWindow* KwWindowRef;

// The stack's decorations word: which parts of a window frame it asks for. Without
// kKwDecorationsSet in the stack's flags the platform chooses by the window kind.
enum : uint16_t {
    kKwDecorationTitle = 0x1,
    kKwDecorationMenu = 0x2,
    kKwDecorationMinimize = 0x4,
    kKwDecorationMaximize = 0x8,
    kKwDecorationClose = 0x10,
    kKwDecorationShaped = 0x20,
    kKwDecorationMetal = 0x40,
    kKwDecorationNoShadow = 0x80,
    kKwDecorationSystem = 0x100, // kept above every window of every program
    kKwDecorationLiveResizing = 0x200,
    kKwDecorationForceTaskbar = 0x400,
    kKwDecorationNumber = 0x8000, // the word was given as a number
};

// The kinds of window the modes ask for (the window modes 1 to 14 of a stack).
enum class KwStackWindowKind : uint8_t {
    kDocument, // top-level, editable or not
    kModeless, // a modeless dialog
    kPalette,  // a utility window that floats over the documents
    kModal,    // an application-modal dialog
    kSheet,    // a modal dialog attached to its owner's window
    kDrawer,   // slides out of an edge of its owner's window
    kMenu,     // pull-down, popup, option, cascading and combo-box menus: no frame, above all
    kTooltip,  // no frame, above all, never focused
};

// The kind of window the mode means; modes outside 1 to 14 (closed, iconic) are documents.
constexpr KwStackWindowKind KwStackWindowKindForMode(int32_t mode) {
    switch (mode) {
    case 3:
        return KwStackWindowKind::kModeless;
    case 4:
        return KwStackWindowKind::kPalette;
    case 5:
        return KwStackWindowKind::kModal;
    case 6:
        return KwStackWindowKind::kSheet;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
        return KwStackWindowKind::kMenu;
    case 13:
        return KwStackWindowKind::kDrawer;
    case 14:
        return KwStackWindowKind::kTooltip;
    default:
        return KwStackWindowKind::kDocument;
    }
}

// Everything a stack's window is made from. The rectangle is the window's content in screen
// coordinates (the stack's rectangle as its view maps it).
struct KwStackWindowSpec {
    int32_t mode;           // the stack's window mode, 1 to 14
    KwStackWindowKind kind; // KwStackWindowKindForMode(mode)
    KwRectangle rect;
    uint16_t decorations;
    bool decorations_set; // false: the kind's own frame
    bool resizable;
    uint16_t min_width, min_height, max_width, max_height;
    // The window this one belongs to: a sheet's or a drawer's parent, else the owner stack's
    // window when there is one; null for none.
    KwWindowRef owner;
    // For a drawer, the edge of the owner it comes out of (5 right, 7 top, 8 bottom, else left)
    // and how it lines up along it (1 left, 3 centre, 5 right, 6 top, 10 bottom).
    int32_t position, alignment;
    KwStringRef title; // lent; may be empty
};

// Filled by the shell with forwarders to the display connection. Without a user interface (or a
// null slot) no window is made, and the operations on a window do nothing.
struct KwStackWindowServices {
    // A new window for the stack, not yet shown; false (and null) when none could be made.
    bool (*create)(KwStackBase* stack, const KwStackWindowSpec& spec, KwWindowRef& r_window);
    void (*destroy)(KwWindowRef window);
    // Shows the window; above_others for menus and tooltips.
    void (*show)(KwWindowRef window, bool above_others);
    void (*hide)(KwWindowRef window);
    // Brings the window in front of the program's others, and puts it in its place in the layer
    // order of the open stacks.
    void (*raise)(KwWindowRef window);
    void (*restack)(KwWindowRef window);
    void (*setTitle)(KwWindowRef window, KwStringRef title);
    // The window's content takes the rectangle (screen coordinates).
    void (*setRect)(KwWindowRef window, KwRectangle rect);
    // The window's content rectangle now (screen coordinates); false when it cannot be read.
    bool (*getRect)(KwWindowRef window, KwRectangle& r_rect);
    // The window belongs to the owner's window (null: to none).
    void (*setOwner)(KwWindowRef window, KwWindowRef owner);
    // Minimises (on) or restores the window.
    void (*iconify)(KwWindowRef window, bool on);
    void (*setInputFocus)(KwWindowRef window);
    // Fits the rectangle to the screen's working area, for a window with or without a title bar,
    // of the mode, resizable or not.
    void (*fitToScreen)(KwRectangle& x_rect, bool has_title, int32_t mode, bool resizable);
    // The working area of the screen nearest to the rectangle; false when no screen is known.
    bool (*getWorkArea)(KwRectangle near, KwRectangle& r_area);
    // The window now shows another stack (one stack took over another's window): its events go
    // to that stack.
    void (*adopt)(KwWindowRef window, KwStackBase* stack);
    // A modal or sheet window was hidden: the platform gives its owner back the input.
    void (*modalHidden)(KwWindowRef window);
    // The stack view's pixels changed inside the area (device pixels of the window): the window
    // shows them.
    void (*present)(KwWindowRef window, KwRectangle area);
    // The window's opacity: 0 clear to 255 opaque.
    void (*setOpacity)(KwWindowRef window, uint8_t alpha);
    // What was asked of the window so far reaches the display now.
    void (*sync)(KwWindowRef window);
    // The window shows whether the stack's document has changes not saved.
    void (*setModifiedMark)(KwWindowRef window, bool modified);
    // Mouse events pass through the window to what lies below it (on), or reach it again.
    void (*setIgnoreMouseEvents)(KwWindowRef window, bool ignore);
    // The window takes its stack's icon image again.
    void (*updateIcon)(KwWindowRef window);
    // The platform's own handle of the window.
    uintptr_t (*getId)(KwWindowRef window);
    // The index of the screen that best holds the rectangle (screen coordinates); -1 when no
    // screen is known.
    int32_t (*screenIndex)(KwRectangle rect);
};

extern KwStackWindowServices Kwstackwindowservices;
