// What the golden-image tests of the engine share: comparing drawn pixels with a stored PNG.
#pragma once

#include "png-file.h"

#include <gtest/gtest.h>

#include <string>

// The premultiplied pixels of a scene compared with ORVANE_RENDER_FIXTURES/NAME.png: the same size
// and no channel further off than the tolerance.
inline void ExpectMatchesStoredImage(const char* name, const uint32_t* pixels, uint32_t width,
                                     uint32_t height, uint8_t tolerance) {
    PngImage drawn = PngImageFromPremultiplied(pixels, width, height, width * 4);
    PngImage stored;
    std::string error;
    ASSERT_TRUE(PngRead(std::string(ORVANE_RENDER_FIXTURES) + "/" + name + ".png", stored, error))
        << error;
    ASSERT_EQ(stored.width, drawn.width);
    ASSERT_EQ(stored.height, drawn.height);
    PngDifference difference = PngCompare(drawn, stored);
    EXPECT_LE(difference.worst, tolerance)
        << name << ": pixel (" << difference.x << ", " << difference.y << "), "
        << difference.channels << " channels differ";
}

// A test name of the scene's: its hyphens made underscores.
inline std::string GoldenTestName(std::string name) {
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}
