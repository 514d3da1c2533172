// The engine's fonts started around a test suite, over the pinned fonts (the test program starts
// the graphics library and points fontconfig at tests/fixtures/fonts).
#pragma once

#include "engine_test_support.h"
#include "graphics-text.h"
#include "text/font.h"

#include <gtest/gtest.h>

inline void StartFonts() { KwFontInitialize(); }

inline void StopFonts() { KwFontFinalize(); }

class FontsTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { StartFonts(); }
    static void TearDownTestSuite() { StopFonts(); }
};

// A font made for the test and released after it.
class TestFont {
  public:
    TestFont(const char* name, uint8_t style, uint16_t size) {
        EXPECT_TRUE(KwFontCreate(KwNAME(name), style, size, font_));
    }
    ~TestFont() { KwFontRelease(font_); }
    TestFont(const TestFont&) = delete;
    TestFont& operator=(const TestFont&) = delete;
    KwFont* get() const { return font_; }

  private:
    KwFont* font_ = nullptr;
};
