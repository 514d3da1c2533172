// Shared helpers of the drawing-context tests: a cleared context that frees itself and pixel access.
#pragma once

#include "context-internal.h"
#include "graphics-test-helpers.h"

#include <cstring>

// Owns one context and releases it at the end of the scope; copying is deleted because two owners
// would release it twice. The conversion operator lets a test pass the object straight to the
// drawing functions.
class TestContext {
  public:
    explicit TestContext(uint32_t width = 64, uint32_t height = 64, uint32_t fill = 0) : width_(width) {
        EXPECT_TRUE(KwGContextCreate(width, height, true, context_));
        // Pixels are written and read directly, with rows taken to be exactly width pixels apart.
        uint32_t* pixels = static_cast<uint32_t*>(KwGContextGetBasePixels(context_));
        for (uint32_t i = 0; i < width * height; i++)
            pixels[i] = fill;
    }
    ~TestContext() { KwGContextRelease(context_); }
    TestContext(const TestContext&) = delete;
    TestContext& operator=(const TestContext&) = delete;
    operator KwGContextRef() const { return context_; }
    KwGContextRef operator->() const { return context_; }
    uint32_t pixel(uint32_t x, uint32_t y) const {
        return static_cast<const uint32_t*>(KwGContextGetBasePixels(context_))[y * width_ + x];
    }

  private:
    KwGContextRef context_ = nullptr;
    uint32_t width_;
};

// Filling uses up the path, so consecutive calls do not accumulate rectangles.
inline void FillRectangle(KwGContextRef context, float x, float y, float width, float height) {
    KwGContextAddRectangle(context, x, y, width, height);
    KwGContextFill(context);
}
