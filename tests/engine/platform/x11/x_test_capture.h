// What a window under the test's X server shows, and its comparison with a stored image in
// tests/fixtures/platform (regenerated with ORVANE_WRITE_GOLDEN=<folder> set: look at what it
// wrote).
#pragma once

#include "png-file.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace xtest {

// The window's pixels as premultiplied ARGB with opaque alpha; none when it cannot be read.
inline std::vector<uint32_t> Capture(Display* display, Window window, int width, int height) {
    std::vector<uint32_t> pixels;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes,
                              ZPixmap);
    if (image == nullptr)
        return pixels;
    pixels.reserve(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(0xFF000000u | uint32_t(XGetPixel(image, x, y)));
    XDestroyImage(image);
    return pixels;
}

// The pixels against the stored image NAME, no channel further off than the tolerance; written
// to $ORVANE_WRITE_GOLDEN/NAME when that is set.
inline void ExpectMatchesGolden(const char* name, const std::vector<uint32_t>& pixels, uint32_t width,
                                uint32_t height, int tolerance) {
    PngImage shown = PngImageFromPremultiplied(pixels.data(), width, height, width * 4);
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(std::string(out) + "/" + name, shown));
    }
    PngImage stored;
    std::string error;
    ASSERT_TRUE(PngRead(std::string(ORVANE_SOURCE_DIR "/tests/fixtures/platform/") + name, stored, error))
        << error;
    ASSERT_EQ(stored.width, shown.width);
    ASSERT_EQ(stored.height, shown.height);
    PngDifference difference = PngCompare(shown, stored);
    EXPECT_LE(difference.worst, tolerance) << name << ": pixel (" << difference.x << ", " << difference.y << ")";
}

} // namespace xtest
