// Bitmap effects: the script arrays with their defaults, clamps and errors, the stored form byte
// for byte, and how far the effects reach.
#include "exec/bitmap-effects.h"

#include "stacks/stack_io_test_support.h"
#include "value_array_support.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t kDropShadow = kKwBitmapEffectsFirstPropertyId;
constexpr uint16_t kInnerShadow = kDropShadow + 1;
constexpr uint16_t kOuterGlow = kDropShadow + 2;
constexpr uint16_t kInnerGlow = kDropShadow + 3;
constexpr uint16_t kColorOverlay = kDropShadow + 4;

class BitmapEffects : public testing::Test {
  protected:
    void SetUp() override { Kwexecutionerrors.clear(); }
    void TearDown() override {
        KwBitmapEffectsFree(effects_);
        Kwexecutionerrors.clear();
    }

    // Sets one key (or, with a null key, the array) and answers the outcome.
    bool set(uint16_t id, const char* key, KwValueRef value, bool* r_changed = nullptr) {
        Owned<__KwName> name(MakeName(key != nullptr ? key : ""));
        bool changed = false;
        bool done =
            KwBitmapEffectsSetArray(fixture_.ctxt, effects_, id, name.get(), value, changed);
        if (r_changed != nullptr)
            *r_changed = changed;
        return done;
    }
    bool setText(uint16_t id, const char* key, const char* text) {
        Owned<__KwString> value(MakeString(text));
        return set(id, key, value.get());
    }
    bool setArray(uint16_t id, std::initializer_list<std::pair<const char*, const char*>> pairs,
                  bool* r_changed = nullptr) {
        Owned<__KwArray> array(MakeTextArray(pairs));
        return set(id, nullptr, array.get(), r_changed);
    }
    // The effect's array (no key) or one property as text; "<failed>" when the getter fails.
    std::string get(uint16_t id, const char* key = "") {
        Owned<__KwName> name(MakeName(key));
        KwValueRef value = nullptr;
        if (!KwBitmapEffectsGetArray(fixture_.ctxt, effects_, id, name.get(), value))
            return "<failed>";
        std::string text = ArrayText(value);
        KwValueRelease(value);
        return text;
    }

    ExecContextFixture fixture_;
    KwBitmapEffects* effects_ = nullptr;
};

TEST_F(BitmapEffects, ANewEffectTakesTheDefaultsForWhatTheArrayLeavesOut) {
    bool changed = false;
    ASSERT_TRUE(setArray(kDropShadow, {{"distance", "20"}}, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(get(kDropShadow), "angle=60;blendmode=normal;color=0,0,0;distance=20;filter=box3pass;"
                                "knockout=true;opacity=191;size=5;spread=0");
    ASSERT_TRUE(setArray(kInnerGlow, {}));
    EXPECT_EQ(get(kInnerGlow), "") << "an empty array adds nothing";
    ASSERT_TRUE(setArray(kInnerGlow, {{"source", "CENTER"}}));
    EXPECT_EQ(get(kInnerGlow), "blendmode=normal;color=0,0,0;filter=box3pass;opacity=191;range=255;"
                               "size=5;source=center;spread=0");
    ASSERT_TRUE(setArray(kColorOverlay, {{"blendMode", "colordodge"}}));
    EXPECT_EQ(get(kColorOverlay), "blendmode=colordodge;color=0,0,0;opacity=191");
    EXPECT_EQ(effects_->mask, 1u | 8u | 16u);
}

TEST_F(BitmapEffects, NumbersAreClampedToTheirFields) {
    struct Case {
        uint16_t id;
        const char *key, *value, *stored;
    };
    const Case cases[] = {
        {kDropShadow, "angle", "725", "5"},       {kInnerShadow, "angle", "-90", "270"},
        {kDropShadow, "size", "300", "255"},      {kOuterGlow, "spread", "256", "255"},
        {kInnerGlow, "range", "1000", "255"},     {kDropShadow, "distance", "40000", "32767"},
        {kColorOverlay, "opacity", "300", "255"}, {kColorOverlay, "color", "10,20,30", "10,20,30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        ASSERT_TRUE(setText(c.id, c.key, c.value));
        EXPECT_EQ(get(c.id, c.key), c.stored);
    }
    EXPECT_EQ(get(kColorOverlay, "opacity"), "255") << "setting the colour keeps the opacity";
}

TEST_F(BitmapEffects, SettingTheSameValueAgainIsNoChange) {
    bool changed = false;
    ASSERT_TRUE(setArray(kOuterGlow, {{"size", "9"}}, &changed));
    EXPECT_TRUE(changed);
    ASSERT_TRUE(setArray(kOuterGlow, {{"size", "9"}}, &changed));
    EXPECT_FALSE(changed);
}

TEST_F(BitmapEffects, RemovingTheLastEffectFreesTheRecord) {
    ASSERT_TRUE(setArray(kOuterGlow, {{"size", "9"}}));
    ASSERT_TRUE(setArray(kDropShadow, {{"size", "3"}}));
    bool changed = false;
    Owned<__KwString> empty(MakeString(""));
    ASSERT_TRUE(set(kOuterGlow, nullptr, empty.get(), &changed));
    EXPECT_TRUE(changed);
    ASSERT_NE(effects_, nullptr);
    ASSERT_TRUE(set(kDropShadow, nullptr, empty.get()));
    EXPECT_EQ(effects_, nullptr);
    EXPECT_EQ(get(kDropShadow), "");
    EXPECT_EQ(get(kDropShadow, "size"), "");
    ASSERT_TRUE(set(kDropShadow, nullptr, empty.get(), &changed));
    EXPECT_FALSE(changed);
}

TEST_F(BitmapEffects, KeysThatNoEffectOrNotThisOneHasAreRefused) {
    ASSERT_TRUE(setArray(kInnerGlow, {{"size", "4"}}));
    EXPECT_EQ(get(kInnerGlow, "knockout"), "<failed>");
    EXPECT_EQ(get(kInnerGlow, "sparkle"), "<failed>");
    EXPECT_FALSE(setText(kColorOverlay, "size", "3"));
    EXPECT_EQ(ErrorLines(Kwexecutionerrors, true),
              (std::vector<std::string>{"687:knockout", "686:sparkle", "687:size"}));
    EXPECT_EQ(effects_->mask, 8u) << "a refused key adds no effect";
}

TEST_F(BitmapEffects, AValueThatDoesNotConvertKeepsItsPropertyAndTheOthersApply) {
    ASSERT_TRUE(
        setArray(kDropShadow, {{"blendmode", "sideways"}, {"size", "12"}, {"knockout", "no"}}));
    EXPECT_TRUE(fixture_.ctxt.hasError());
    EXPECT_EQ(ErrorLines(Kwexecutionerrors), (std::vector<std::string>{"855"}));
    fixture_.ctxt.setStatus(kKwExecStatusNormal);
    EXPECT_EQ(get(kDropShadow, "blendmode"), "normal");
    EXPECT_EQ(get(kDropShadow, "size"), "12");
    EXPECT_EQ(get(kDropShadow, "knockout"), "true");
}

TEST_F(BitmapEffects, TheStoredFormOrdersTheEffectsAndPacksTheirFields) {
    ASSERT_TRUE(setArray(kDropShadow, {{"distance", "20"}}));
    // Knockout is the drop shadow's alone: the inner shadow keeps its default.
    ASSERT_TRUE(setArray(kInnerShadow, {{"angle", "300"}, {"knockout", "false"}}));
    ASSERT_TRUE(setArray(kOuterGlow, {{"size", "5"}}));
    ASSERT_TRUE(setArray(kInnerGlow, {{"source", "center"}, {"blendmode", "multiply"}}));
    ASSERT_TRUE(setArray(kColorOverlay, {{"blendmode", "colordodge"}}));
    Bytes expected = Hex("00 2D 00 1F"
                         "BF000000 060A003C 0029" // drop shadow: box3pass, size 5, angle 60
                         "BF000000 060A01FE"      // outer glow: range 255, from the edge
                         "BF000000 060A012C 000B" // inner shadow: angle 300, distance 5
                         "BF000000 160A01FF"      // inner glow: multiply, from the centre
                         "BF000000 60");          // colour overlay: colordodge
    EXPECT_EQ(KwBitmapEffectsSavedSize(effects_), expected.size());
    Bytes written = ObjectStreamBytes(
        [&](KwObjectOutputStream& stream) { return KwBitmapEffectsSave(effects_, stream); });
    EXPECT_EQ(written, expected);
    KwBitmapEffects* loaded = nullptr;
    ASSERT_EQ(
        ObjectStreamRead(written,
                         [&](KwObjectInputStream& in) { return KwBitmapEffectsLoad(loaded, in); }),
        kKwIOStatusNormal);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->mask, effects_->mask);
    for (uint32_t kind = 0; kind < kKwBitmapEffectKindCount; kind++)
        EXPECT_EQ(loaded->effects[kind], effects_->effects[kind]) << "kind " << kind;
    KwBitmapEffects* copy = nullptr;
    ASSERT_TRUE(KwBitmapEffectsCopy(copy, loaded));
    ASSERT_NE(copy, loaded);
    EXPECT_EQ(copy->effects[kKwBitmapEffectInnerGlow], loaded->effects[kKwBitmapEffectInnerGlow]);
    ASSERT_TRUE(KwBitmapEffectsCopy(copy, nullptr));
    EXPECT_EQ(copy, nullptr) << "copying none leaves the holder none";
    KwBitmapEffectsFree(loaded);
}

TEST_F(BitmapEffects, ALoadSkipsWhatALongerBlockAppends) {
    // A drop shadow in a block of 30 bytes: 16 more than the effect takes, then a byte after it.
    Bytes block = Concat(Hex("00 1E 00 01 80FF0000 060A003C 0029"), Bytes(16, 0xEE));
    block.push_back(0x7E);
    uint8_t after = 0;
    ASSERT_EQ(ObjectStreamRead(block,
                               [&](KwObjectInputStream& in) {
                                   KwIOStatus status = KwBitmapEffectsLoad(effects_, in);
                                   return status != kKwIOStatusNormal ? status
                                                                      : in.readUInt8(after);
                               }),
              kKwIOStatusNormal);
    EXPECT_EQ(after, 0x7E);
    EXPECT_EQ(get(kDropShadow, "opacity"), "128");
    EXPECT_EQ(get(kDropShadow, "color"), "255,0,0");
    EXPECT_EQ(get(kDropShadow, "distance"), "20");
}

TEST_F(BitmapEffects, ATruncatedBlockFailsAndKeepsTheEffectsHeld) {
    ASSERT_TRUE(setArray(kOuterGlow, {{"size", "9"}}));
    KwBitmapEffects* held = effects_;
    Bytes whole = Hex("00 0E 00 01 BF000000 060A003C 0029");
    for (size_t length = 0; length < whole.size(); length++) {
        SCOPED_TRACE(length);
        Bytes cut(whole.begin(), whole.begin() + long(length));
        EXPECT_NE(
            ObjectStreamRead(
                cut, [&](KwObjectInputStream& in) { return KwBitmapEffectsLoad(effects_, in); }),
            kKwIOStatusNormal);
        EXPECT_EQ(effects_, held);
    }
    ASSERT_EQ(ObjectStreamRead(
                  Hex("00 04 00 00"),
                  [&](KwObjectInputStream& in) { return KwBitmapEffectsLoad(effects_, in); }),
              kKwIOStatusNormal);
    EXPECT_EQ(effects_, nullptr) << "a block without effects leaves none";
}

TEST_F(BitmapEffects, TheClipGrowsByTheOuterEffectsOnly) {
    KwRectangle rect = {0, 0, 100, 100};
    EXPECT_TRUE(KwBitmapEffectsIsConfined(nullptr));
    ASSERT_TRUE(setArray(kInnerShadow, {{"distance", "30"}}));
    ASSERT_TRUE(setArray(kColorOverlay, {{"opacity", "10"}}));
    EXPECT_TRUE(KwBitmapEffectsIsConfined(effects_));
    KwRectangle same = KwBitmapEffectsComputeClip(effects_, rect);
    EXPECT_EQ(same.x, 0);
    EXPECT_EQ(same.width, 100);
    ASSERT_TRUE(setArray(kDropShadow, {{"distance", "10"}, {"angle", "90"}, {"size", "5"}}));
    EXPECT_FALSE(KwBitmapEffectsIsConfined(effects_));
    KwRectangle clip = KwBitmapEffectsComputeClip(effects_, rect);
    EXPECT_EQ((std::vector<int>{clip.x, clip.y, clip.width, clip.height}),
              (std::vector<int>{-5, 0, 110, 115}));
    ASSERT_TRUE(setArray(kOuterGlow, {{"size", "8"}}));
    clip = KwBitmapEffectsComputeClip(effects_, rect);
    EXPECT_EQ((std::vector<int>{clip.x, clip.y, clip.width, clip.height}),
              (std::vector<int>{-8, -8, 116, 123}));
}

TEST_F(BitmapEffects, TheSourceAreaIsThePartOfTheShapeTheVisibleEffectsNeed) {
    KwRectangle shape = {0, 0, 100, 100};
    KwRectangle clip = {150, 150, 50, 50}; // below and right of the shape
    KwRectangle none = KwBitmapEffectsComputeSourceArea(nullptr, shape, clip);
    EXPECT_TRUE(KwRectangleIsEmpty(none));
    // A shadow cast 60 right and 80 down (distance 100 at about 53 degrees) reaches the clip.
    ASSERT_TRUE(setArray(kDropShadow, {{"distance", "100"}, {"angle", "53"}, {"size", "4"}}));
    KwRectangle area = KwBitmapEffectsComputeSourceArea(effects_, shape, clip);
    int32_t dx, dy;
    KwBitmapEffectGetShadowOffset(effects_->effects[kKwBitmapEffectDropShadow], dx, dy);
    EXPECT_EQ((std::vector<int>{dx, dy}), (std::vector<int>{60, 80}));
    // The shape under the clip moved back by the offset, (90, 70) onwards, grown by 4 and cut to
    // the shape.
    EXPECT_EQ((std::vector<int>{area.x, area.y, area.width, area.height}),
              (std::vector<int>{86, 66, 14, 34}));
}

} // namespace
