// The window-manager view of a stack's window: type, frame, state, size limits, opacity.
#include "platform/x11/window-traits.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t kAllFunctions = kKwMotifFunctionMove | kKwMotifFunctionResize |
                                   kKwMotifFunctionMinimize | kKwMotifFunctionMaximize |
                                   kKwMotifFunctionClose;

TEST(X11WindowTraits, EachModeHasItsWindowType) {
    struct Case {
        int32_t mode;
        const char* type;
        bool override_redirect, transient, modal;
    } const cases[] = {
        {1, "_NET_WM_WINDOW_TYPE_NORMAL", false, false, false},
        {2, "_NET_WM_WINDOW_TYPE_NORMAL", false, false, false},
        {3, "_NET_WM_WINDOW_TYPE_DIALOG", false, true, false},
        {4, "_NET_WM_WINDOW_TYPE_UTILITY", false, true, false},
        {5, "_NET_WM_WINDOW_TYPE_DIALOG", false, true, true},
        {6, "_NET_WM_WINDOW_TYPE_DIALOG", false, true, true},
        {7, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", true, false, false},
        {8, "_NET_WM_WINDOW_TYPE_POPUP_MENU", true, false, false},
        {10, "_NET_WM_WINDOW_TYPE_POPUP_MENU", true, false, false},
        {11, "_NET_WM_WINDOW_TYPE_COMBO", true, false, false},
        {13, "_NET_WM_WINDOW_TYPE_UTILITY", false, true, false},
        {14, "_NET_WM_WINDOW_TYPE_TOOLTIP", true, false, false},
    };
    for (const Case& c : cases) {
        KwX11WindowTraits traits = KwX11WindowTraitsFor(c.mode, false, 0, true);
        EXPECT_EQ(std::string(traits.type), c.type) << c.mode;
        EXPECT_EQ(traits.override_redirect, c.override_redirect) << c.mode;
        EXPECT_EQ(traits.transient, c.transient) << c.mode;
        EXPECT_EQ(traits.modal, c.modal) << c.mode;
    }
}

TEST(X11WindowTraits, TheModesOwnFrames) {
    // A resizable document has every part; a fixed one cannot be resized or maximised.
    KwX11WindowTraits document = KwX11WindowTraitsFor(1, false, 0, true);
    EXPECT_EQ(document.functions, kAllFunctions);
    EXPECT_FALSE(document.skip_taskbar);
    KwX11WindowTraits fixed = KwX11WindowTraitsFor(1, false, 0, false);
    EXPECT_EQ(fixed.functions, kAllFunctions & ~(kKwMotifFunctionResize | kKwMotifFunctionMaximize));
    EXPECT_EQ(fixed.decorations & kKwMotifDecorResizeHandle, 0u);
    // A palette is a tool window with a title; a modal dialog has a title but no window menu,
    // so no close, minimise or maximise.
    KwX11WindowTraits palette = KwX11WindowTraitsFor(4, false, 0, false);
    EXPECT_TRUE(palette.skip_taskbar);
    EXPECT_NE(palette.decorations & kKwMotifDecorTitle, 0u);
    KwX11WindowTraits modal = KwX11WindowTraitsFor(5, false, 0, false);
    EXPECT_EQ(modal.functions, kKwMotifFunctionMove);
    EXPECT_EQ(modal.decorations, kKwMotifDecorBorder | kKwMotifDecorTitle);
    // Menus and tooltips have no frame and stay above.
    KwX11WindowTraits menu = KwX11WindowTraitsFor(8, false, 0, true);
    EXPECT_EQ(menu.decorations, 0u);
    EXPECT_TRUE(menu.above);
}

TEST(X11WindowTraits, DecorationsThatAreSet) {
    // Set, but none of title, menu, minimise or maximise: no frame, a tool window.
    KwX11WindowTraits bare = KwX11WindowTraitsFor(1, true, kKwDecorationClose, true);
    EXPECT_EQ(bare.decorations, 0u);
    EXPECT_EQ(bare.functions, 0u);
    EXPECT_TRUE(bare.skip_taskbar);
    // A title and a menu without the close decoration: no close function.
    KwX11WindowTraits titled =
        KwX11WindowTraitsFor(1, true, kKwDecorationTitle | kKwDecorationMenu, false);
    EXPECT_EQ(titled.functions & kKwMotifFunctionClose, 0u);
    EXPECT_NE(titled.decorations & kKwMotifDecorMenu, 0u);
    KwX11WindowTraits closable = KwX11WindowTraitsFor(
        1, true, kKwDecorationTitle | kKwDecorationMenu | kKwDecorationClose, false);
    EXPECT_NE(closable.functions & kKwMotifFunctionClose, 0u);
    // Minimise brings the menu with it.
    KwX11WindowTraits minimizable =
        KwX11WindowTraitsFor(1, true, kKwDecorationTitle | kKwDecorationMinimize, false);
    EXPECT_EQ(minimizable.decorations & (kKwMotifDecorMenu | kKwMotifDecorMinimize),
              kKwMotifDecorMenu | kKwMotifDecorMinimize);
    // A modeless stack is a tool window even with the taskbar decoration, and is not kept above.
    KwX11WindowTraits modeless = KwX11WindowTraitsFor(
        3, true, kKwDecorationTitle | kKwDecorationForceTaskbar, false);
    EXPECT_TRUE(modeless.skip_taskbar);
    KwX11WindowTraits listed = KwX11WindowTraitsFor(
        4, true, kKwDecorationTitle | kKwDecorationForceTaskbar, false);
    EXPECT_FALSE(listed.skip_taskbar) << "a palette keeps its taskbar decoration";
    // The system decoration keeps any window above and lets a resizable one resize.
    KwX11WindowTraits system =
        KwX11WindowTraitsFor(5, true, kKwDecorationTitle | kKwDecorationSystem, true);
    EXPECT_TRUE(system.above);
    EXPECT_NE(system.functions & kKwMotifFunctionResize, 0u);
}

TEST(X11WindowTraits, SizeLimits) {
    KwStackWindowSpec spec{};
    spec.rect = {10, 10, 300, 200};
    spec.resizable = true;
    spec.min_width = 32;
    spec.min_height = 40;
    spec.max_width = 65535;
    spec.max_height = 1000;
    KwX11SizeLimits limits = KwX11SizeLimitsFor(spec, 1);
    EXPECT_EQ(limits.min_width, 32);
    EXPECT_EQ(limits.min_height, 40);
    EXPECT_EQ(limits.max_width, 32767);
    EXPECT_EQ(limits.max_height, 1000);
    // At scale 1.5 they are device pixels, rounded down as the window's size, still capped.
    limits = KwX11SizeLimitsFor(spec, 1.5);
    EXPECT_EQ(limits.min_width, 48);
    EXPECT_EQ(limits.min_height, 60);
    EXPECT_EQ(limits.max_width, 32767);
    EXPECT_EQ(limits.max_height, 1500);
    spec.resizable = false;
    limits = KwX11SizeLimitsFor(spec, 1);
    EXPECT_EQ(limits.min_width, 300);
    EXPECT_EQ(limits.max_width, 300);
    EXPECT_EQ(limits.min_height, 200);
    EXPECT_EQ(limits.max_height, 200);
    limits = KwX11SizeLimitsFor(spec, 1.5);
    EXPECT_EQ(limits.max_width, 450);
    EXPECT_EQ(limits.max_height, 300);
}

TEST(X11WindowTraits, OpacityOfTheWindowAlpha) {
    uint32_t opacity = 0;
    EXPECT_FALSE(KwX11OpacityForAlpha(255, opacity));
    EXPECT_EQ(opacity, 0xFFFFFFFFu);
    EXPECT_TRUE(KwX11OpacityForAlpha(127, opacity)) << "a blend level of 50";
    EXPECT_EQ(opacity, 0x7F7F7F7Fu);
    EXPECT_TRUE(KwX11OpacityForAlpha(0, opacity));
    EXPECT_EQ(opacity, 0u) << "0 is clear, not opaque";
}

} // namespace
