// The keys that typed characters become.
#include "app/simulated-input.h"

#include <gtest/gtest.h>

namespace {

struct StrokeCase {
    codepoint_t codepoint;
    uint32_t key_code;
    bool has_text;
};

TEST(SimulatedInput, EachCharacterIsTypedAsItsKey) {
    const StrokeCase cases[] = {
        {'a', 'a', true},
        {'\n', 0xff0d, false},       // a line feed is the return key
        {'\t', 0xff09, false},       // other control characters: 0xff00 plus the code
        {'\r', 0xff0d, false},
        {255, 0xffff, false},        // 255 is the delete key
        {233, 233, true},            // Latin-1 as it stands
        {0x20ac, 0x80, true},        // the euro sign's native character
        {0x4e2d, 0x1004e2d, true},   // no native character
        {0x1f600, 0x101f600, true},  // outside the basic plane: two code units
    };
    for (const StrokeCase& c : cases) {
        SCOPED_TRACE(c.codepoint);
        unichar_t units[2];
        uindex_t count = 1;
        if (c.codepoint > 0xffff) {
            units[0] = unichar_t(0xd800 + ((c.codepoint - 0x10000) >> 10));
            units[1] = unichar_t(0xdc00 + ((c.codepoint - 0x10000) & 0x3ff));
            count = 2;
        } else {
            units[0] = unichar_t(c.codepoint);
        }
        KwStringRef text = nullptr;
        ASSERT_TRUE(KwStringCreateWithChars(units, count, text));
        KwKeyStroke stroke = KwKeyStrokeOf(text, 0, count, c.codepoint);
        EXPECT_EQ(stroke.key_code, c.key_code);
        EXPECT_EQ(KwStringGetLength(stroke.text), c.has_text ? count : 0u);
        KwValueRelease(stroke.text);
        KwValueRelease(text);
    }
}

} // namespace
