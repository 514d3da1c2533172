// Pixel scaling: the platform's defaults, a switch the platform may refuse, the screens' scales.
#include "app_test_support.h"

#include "app/pixel-scale.h"

namespace {

// Checks how the pixel scale follows the platform's table of callbacks. Tests replace callbacks in
// Kwpixelscaleplatform and call KwPixelScaleInitialize again to take up the new defaults, then
// switch scaling or set a scale and read the result. Table and scale are global, so the fixture
// puts them back after each test.
class PixelScale : public DisplayTest {
  protected:
    void TearDown() override {
        // The table goes back first, because the initialisation that follows takes its defaults
        // from it.
        Kwpixelscaleplatform = saved_;
        KwPixelScaleInitialize();
        DisplayTest::TearDown();
    }
    KwPixelScalePlatform saved_ = Kwpixelscaleplatform;
};

TEST_F(PixelScale, ThisPlatformKeepsTheSwitchAndTheScale) {
    KwPixelScaleInitialize();
    EXPECT_TRUE(KwPixelScaleIsEnabled());
    EXPECT_EQ(KwGetPixelScale(), 1.0);
    KwSetPixelScalingEnabled(false); // the platform does not allow it
    EXPECT_TRUE(KwPixelScaleIsEnabled());
    KwSetPixelScale(2.0);
    EXPECT_EQ(KwGetPixelScale(), 2.0);
    EXPECT_EQ(KwGetUIPixelScale(), 2.0);
}

TEST_F(PixelScale, APlatformThatAllowsTheSwitch) {
    Kwpixelscaleplatform.canChangeScaling = [] { return true; };
    Kwpixelscaleplatform.getDefaultScale = [] { return 1.5; };
    Kwpixelscaleplatform.getUIScale = [] { return 1.25; };
    KwPixelScaleInitialize();
    EXPECT_EQ(KwGetPixelScale(), 1.5);
    EXPECT_EQ(KwGetUIPixelScale(), 1.2);
    KwSetPixelScalingEnabled(false);
    EXPECT_FALSE(KwPixelScaleIsEnabled());
    // Turned off, the scale reads 1 and not the platform's default of 1.5.
    EXPECT_EQ(KwGetPixelScale(), 1.0);
    KwSetPixelScale(3.0); // disabled: nothing changes
    EXPECT_EQ(KwGetPixelScale(), 1.0);
    KwSetPixelScalingEnabled(true);
    EXPECT_EQ(KwGetPixelScale(), 1.5); // round trip back to the default
    Kwpixelscaleplatform.isEnabledByDefault = [] { return false; };
    KwPixelScaleInitialize();
    EXPECT_EQ(KwGetPixelScale(), 1.0);
}

// One screen of scale 2.
class OneScreen : public KwDisplayBase {
  public:
    bool listDisplays(bool, KwDisplayInfo*& r_displays, uint32_t& r_count) override {
        r_displays = new KwDisplayInfo[1]{{0, {0, 0, 800, 600}, {0, 0, 800, 560}, 2.0f}};
        r_count = 1;
        return true;
    }
};

TEST_F(PixelScale, EachScreensScale) {
    double* scales;
    uint32_t count;
    // Success with a count of zero is a valid answer, not a failure.
    ASSERT_TRUE(KwListScreenPixelScales(true, scales, count)); // the base lists no screen
    EXPECT_EQ(count, 0u);
    OneScreen one;
    Kwscreen = &one;
    ASSERT_TRUE(KwListScreenPixelScales(true, scales, count));
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(scales[0], 2.0);
    // The caller owns the array of scales.
    delete[] scales;
    one.clearDisplayInfo();
    // The local screen is about to go out of scope, so the global must point at the fixture's
    // screen again before TearDown runs.
    Kwscreen = screen_;
}

} // namespace
