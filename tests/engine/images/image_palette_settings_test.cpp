// The palette choices an export passes on: the optimal palette's colour count and the custom
// palette's own copy of its colours.
#include "../engine_test_support.h"
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "images/exec-import-export.h"

#include <gtest/gtest.h>

namespace {

TEST(ImagePaletteSettings, AnOptimalPaletteHoldsOneTo256Colours) {
    const uint32_t one = 1, most = 256, too_many = 257, none = 0;
    const struct {
        // A pointer, so that null can stand for no count given, which yields the full 256.
        const uint32_t* count;
        uint32_t expected; // 0: refused with 706
    } cases[] = {{nullptr, 256}, {&one, 1}, {&most, 256}, {&too_many, 0}, {&none, 0}};
    for (const auto& c : cases) {
        // The error list is global and the check below reads the start of its text, so an entry
        // left by an earlier case could be compared instead.
        Kwexecutionerrors.clear();
        KwExecContext ctxt{nullptr, nullptr, nullptr};
        KwImagePaletteSettings settings;
        KwInterfaceEvalOptimalImagePaletteSettings(ctxt, c.count, settings);
        std::string given = c.count != nullptr ? std::to_string(*c.count) : "none";
        if (c.expected == 0) {
            EXPECT_TRUE(ctxt.hasError()) << given;
            EXPECT_EQ(ExecutionErrorsText().substr(0, 4), "706,") << given;
            // A refused count must leave the settings at kind 0, not half filled.
            EXPECT_EQ(settings.kind, 0u) << given;
        } else {
            EXPECT_EQ(settings.kind, 2u) << given;
            EXPECT_EQ(settings.count, c.expected) << given;
        }
    }
    // The last case is a refused one, and its error would otherwise stay for later tests.
    Kwexecutionerrors.clear();
}

TEST(ImagePaletteSettings, ACustomPaletteKeepsItsOwnCopyAndNeedsColours) {
    KwExecContext ctxt{nullptr, nullptr, nullptr};
    KwPaletteColor colors[2] = {{0xFFFF, 0, 0}, {0, 0, 0xFFFF}};
    KwImagePaletteSettings settings;
    KwInterfaceEvalCustomImagePaletteSettings(ctxt, colors, 2, settings);
    // Changed after the call: settings that merely pointed at the caller's array would now read 0
    // below, not 0xFFFF.
    colors[0].red = 0;
    ASSERT_EQ(settings.kind, 3u);
    ASSERT_EQ(settings.count, 2u);
    EXPECT_EQ(settings.colors[0].red, 0xFFFF);
    EXPECT_EQ(settings.colors[1].blue, 0xFFFF);
    // Freeing also nulls the pointer, so the same settings can be passed to the next call.
    KwImagePaletteSettingsFree(settings);
    EXPECT_EQ(settings.colors, nullptr);

    Kwexecutionerrors.clear();
    // A count of zero is refused with 705 even though the array pointer is valid.
    KwInterfaceEvalCustomImagePaletteSettings(ctxt, colors, 0, settings);
    EXPECT_EQ(ExecutionErrorsText().substr(0, 4), "705,");
    Kwexecutionerrors.clear();
}

} // namespace
