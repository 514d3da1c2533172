// X pointer buttons as engine buttons and wheel keysyms.
#include "platform/x11/pointer-input.h"

#include <gtest/gtest.h>

namespace {

TEST(X11PointerInput, ButtonsAndWheel) {
    struct Case {
        unsigned x_button;
        KwX11Button::Kind kind;
        uint16_t button;
        uint32_t keysym;
    } const cases[] = {
        {1, KwX11Button::Kind::kButton, 1, 0},      {2, KwX11Button::Kind::kButton, 2, 0},
        {3, KwX11Button::Kind::kButton, 3, 0},      {4, KwX11Button::Kind::kWheel, 0, 0xFF1D},
        {5, KwX11Button::Kind::kWheel, 0, 0xFF1C},  {6, KwX11Button::Kind::kWheel, 0, 0xFF1E},
        {7, KwX11Button::Kind::kWheel, 0, 0xFF1F},  {8, KwX11Button::Kind::kNone, 0, 0},
        {0, KwX11Button::Kind::kNone, 0, 0},
    };
    for (const Case& c : cases) {
        KwX11Button button = KwX11ButtonFromX(c.x_button);
        EXPECT_EQ(button.kind, c.kind) << c.x_button;
        EXPECT_EQ(button.button, c.button) << c.x_button;
        EXPECT_EQ(button.keysym, c.keysym) << c.x_button;
    }
}

TEST(X11PointerInput, WheelDeltasSignTheDirection) {
    // The event queue sends 0xFF1D for a vertical delta of 0 or more, 0xFF1C below; 0xFF1F for
    // a horizontal one of 0 or more, 0xFF1E below.
    EXPECT_GT(KwX11WheelDeltas(0xFF1D).vertical, 0);
    EXPECT_LT(KwX11WheelDeltas(0xFF1C).vertical, 0);
    EXPECT_GT(KwX11WheelDeltas(0xFF1F).horizontal, 0);
    EXPECT_LT(KwX11WheelDeltas(0xFF1E).horizontal, 0);
    EXPECT_EQ(KwX11WheelDeltas(0xFF1D).horizontal, 0);
    EXPECT_EQ(KwX11WheelDeltas(0xFF1E).vertical, 0);
    KwWheelDeltas none = KwX11WheelDeltas('a');
    EXPECT_EQ(none.horizontal | none.vertical, 0);
}

} // namespace
