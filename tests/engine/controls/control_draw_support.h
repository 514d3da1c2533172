// What the golden-image tests of controls share: a look in force for a test, a white context to
// draw into and the comparison with a stored PNG of tests/fixtures/controls.
#pragma once

#include "base/engine-settings.h"
#include "png-file.h"
#include "render/graphics-context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

// The look in force for as long as the object lives.
struct LookAndFeel {
    explicit LookAndFeel(uint16_t look) : saved(Kwlookandfeel) { Kwlookandfeel = look; }
    ~LookAndFeel() { Kwlookandfeel = saved; }
    uint16_t saved;
};

// The drawn pixels against tests/fixtures/controls/GOLDEN, no channel more than 2 off; with
// ORVANE_WRITE_GOLDEN=<folder> set they are first written there.
inline void Compare(KwGraphicsContext& context, uint32_t width, uint32_t height, const char* golden) {
    PngImage drawn = PngImageFromPremultiplied(
        static_cast<uint32_t*>(KwGContextGetBasePixels(context.getGContext())), width, height,
        width * 4);
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(std::string(out) + "/" + golden, drawn));
    }
    PngImage stored;
    std::string error;
    ASSERT_TRUE(PngRead(std::string(ORVANE_SOURCE_DIR "/tests/fixtures/controls/") + golden, stored,
                        error))
        << error;
    ASSERT_EQ(stored.width, drawn.width);
    ASSERT_EQ(stored.height, drawn.height);
    int worst = 0;
    for (size_t i = 0; i < drawn.rgba.size(); i++)
        worst = std::max(worst, std::abs(int(drawn.rgba[i]) - int(stored.rgba[i])));
    EXPECT_LE(worst, 2) << golden;
}

// A context of the size filled in white.
inline std::unique_ptr<KwGraphicsContext> WhiteContext(uint32_t width, uint32_t height) {
    std::unique_ptr<KwGraphicsContext> context(KwGraphicsContextCreate(width, height, true));
    std::fill_n(static_cast<uint32_t*>(KwGContextGetBasePixels(context->getGContext())),
                width * height, 0xFFFFFFFF);
    return context;
}
