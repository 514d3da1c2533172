// Gradient fills: ramp text both ways, the script keys and the array, the stored form byte for byte
// and a gradient following its resized graphic.
#include "render/gradient-fill.h"

#include "exec/value_array_support.h"
#include "stacks/stack_io_test_support.h"

#include <gtest/gtest.h>

namespace {

// The points expected below follow from this size: from is the centre 40,20, to lies 30 to its
// right at 70,20, and via 15 below it at 40,35. Changing the rectangle changes those texts in
// several tests.
constexpr KwRectangle kRect = {0, 0, 80, 40};

// A formatter that refuses gives <failed>, which is no ramp text, so the caller's comparison shows
// the failure. Zero stops give an empty text.
std::string RampText(const KwGradientStop* stops, uint32_t count) {
    Owned<__KwString> text;
    if (!KwGradientRampFormat(stops, count, text.out()))
        return "<failed>";
    return TextOf(text.get());
}

TEST(GradientRamps, TextReadsIntoStopsAndBack) {
    Owned<__KwString> text(MakeString("0,255,0,0\n1,0,0,255,128"));
    KwGradientStop* stops = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(KwGradientRampParse(text.get(), stops, count));
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(stops[0].offset, 0u);
    // A colour holds alpha, red, green and blue from the top byte down. Without a fifth number
    // alpha is 255, so 255,0,0 becomes 0xFFFF0000, while the 128 of the second line becomes the
    // top byte 0x80.
    EXPECT_EQ(stops[0].color, 0xFFFF0000u);
    EXPECT_EQ(stops[1].offset, 65535u);
    EXPECT_EQ(stops[1].color, 0x800000FFu);
    EXPECT_EQ(stops[1].second_color, stops[1].color);
    // The divisor is the distance between the two offsets, 65535 - 0, and the integer division
    // gives 65280.
    EXPECT_EQ(stops[0].step, 0xFF000000u / 65535);
    // An alpha of 255 is left out of the text, so the first line comes back with four numbers and
    // the second with five.
    EXPECT_EQ(RampText(stops, count), "0.00000,255,0,0\n1.00000,0,0,255,128");
    delete[] stops;
    // Offsets count in 65535ths: 32768 / 65535 is 0.5000076, written with five decimals as
    // 0.50001. An input of 0.5 therefore does not come back as typed, and expected texts cannot
    // simply repeat the input.
    KwGradientStop middle = {32768, 0xFF102030, 0xFF102030, 0};
    EXPECT_EQ(RampText(&middle, 1), "0.50001,16,32,48");
}

TEST(GradientRamps, StopsAreSortedAndClampedAndABadNumberMakesTheTextInvalid) {
    struct Case {
        const char *text, *read;
        bool valid;
    };
    // Offsets are clamped to 0 and 1 and the lines put in order, so -1 ends up first and 2 last.
    // Colour parts are clamped to 0 and 255, which turns 300,-5,0,999 into opaque red. A missing
    // blue reads as 0 but makes the text invalid; an empty text is a valid ramp without stops.
    const Case cases[] = {
        {"0.5,1,2,3\n-1,4,5,6\n2,7,8,9", "0.00000,4,5,6\n0.50001,1,2,3\n1.00000,7,8,9", true},
        {"0,300,-5,0,999", "0.00000,255,0,0", true},
        // The failed green is followed by a failed blue at its comma, so the 3 is the alpha.
        {"0,1,x,3\n1,4,5,6", "0.00000,1,0,0,3\n1.00000,4,5,6", false},
        {"0.25,1,2", "0.25001,1,2,0", false},
        {"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Owned<__KwString> text(MakeString(c.text));
        KwGradientStop* stops = nullptr;
        uint32_t count = 0;
        // Invalid text still yields the stops that could be read, so the result and the stops are
        // checked separately and the array is deleted in both cases.
        EXPECT_EQ(KwGradientRampParse(text.get(), stops, count), c.valid);
        EXPECT_EQ(RampText(stops, count), c.read);
        delete[] stops;
    }
}

TEST(GradientRamps, AtMost255StopsAreRead) {
    std::string text;
    for (int i = 0; i < 300; i++)
        text += "0.5,1,2,3\n";
    Owned<__KwString> ramp(MakeString(text.c_str()));
    KwGradientStop* stops = nullptr;
    uint32_t count = 0;
    EXPECT_TRUE(KwGradientRampParse(ramp.get(), stops, count));
    // The 45 lines beyond the limit are dropped without making the text invalid.
    EXPECT_EQ(count, 255u);
    delete[] stops;
}

// Runs the key functions on one gradient that starts out null. They take gradient_ by reference
// and may create or remove it, so a test has to look at the member again after a call instead of
// keeping an older pointer.
class GradientKeys : public testing::Test {
  protected:
    // The error list is shared beyond this fixture, so it is emptied on both sides of a test to
    // keep foreign lines out of the comparisons.
    void SetUp() override { Kwexecutionerrors.clear(); }
    void TearDown() override {
        // The pointer can be null here, for instance after an empty array has removed the
        // gradient.
        KwGradientFillFree(gradient_);
        Kwexecutionerrors.clear();
    }
    // Looks the key up by name first, so an unknown name fails before the gradient is touched and
    // leaves r_changed as it was. Once the key is known, r_changed is written even if setting the
    // value fails.
    bool setKey(const char* key, const char* text, bool* r_changed = nullptr) {
        Owned<__KwName> name(MakeName(key));
        KwGradientFillKey id;
        if (!KwGradientFillLookupKey(fixture_.ctxt, name.get(), id))
            return false;
        Owned<__KwString> value(MakeString(text));
        bool changed = false;
        bool done = KwGradientFillSetKey(fixture_.ctxt, gradient_, kRect, id, value.get(), changed);
        if (r_changed != nullptr)
            *r_changed = changed;
        return done;
    }
    std::string getKey(KwGradientFillKey key) {
        KwValueRef value = nullptr;
        if (!KwGradientFillGetKey(fixture_.ctxt, gradient_, key, value))
            return "<failed>";
        std::string text = ValueText(value);
        // The value belongs to this caller after a successful read, so it is released once its
        // text has been taken.
        KwValueRelease(value);
        return text;
    }
    std::string array() {
        Owned<__KwArray> array;
        if (!KwGradientFillGetArray(fixture_.ctxt, gradient_, array.out()))
            return "<failed>";
        return ArrayText(array.get());
    }

    ExecContextFixture fixture_;
    KwGradientFill* gradient_ = nullptr;
};

TEST_F(GradientKeys, AFirstKeyMakesTheDefaultGradientOfTheRectangle) {
    EXPECT_EQ(array(), "");
    bool changed = false;
    ASSERT_TRUE(setKey("mirror", "false", &changed));
    EXPECT_TRUE(changed) << "making the gradient is a change";
    EXPECT_EQ(array(),
              "from=40,20;mirror=false;quality=normal;ramp=0.00000,0,0,0\n1.00000,255,255,255;"
              "repeat=1;to=70,20;type=linear;via=40,35;wrap=false");
    ASSERT_TRUE(setKey("mirror", "false", &changed));
    EXPECT_FALSE(changed);
}

TEST_F(GradientKeys, KeysConvertAndClampTheirValues) {
    struct Case {
        const char *key, *value;
        KwGradientFillKey read;
        const char* stored;
    };
    // The cases run in order on the same gradient. Key names and the words for type and quality
    // ignore case, repeat is held between 1 and 255, type also takes a number, and a point may lie
    // outside the rectangle.
    const Case cases[] = {
        {"repeat", "0", kKwGradientFillKeyRepeat, "1"},
        {"REPEAT", "300", kKwGradientFillKeyRepeat, "255"},
        {"type", "RADIAL", kKwGradientFillKeyType, "radial"},
        {"type", "0", kKwGradientFillKeyType, "none"},
        {"quality", "Good", kKwGradientFillKeyQuality, "good"},
        {"via", "3,-4", kKwGradientFillKeyVia, "3,-4"},
        {"wrap", "true", kKwGradientFillKeyWrap, "true"},
        {"ramp", "0.5,1,2,3,4", kKwGradientFillKeyRamp, "0.50001,1,2,3,4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        ASSERT_TRUE(setKey(c.key, c.value));
        EXPECT_EQ(getKey(c.read), c.stored);
    }
}

TEST_F(GradientKeys, BadKeysAndValuesFailWithTheirErrors) {
    EXPECT_FALSE(setKey("colour", "1"));
    EXPECT_EQ(gradient_, nullptr) << "an unknown key makes no gradient";
    // An error stays in the context until it is reset, so the status is set back before the next
    // call.
    fixture_.ctxt.setStatus(kKwExecStatusNormal);
    EXPECT_FALSE(setKey("type", "plaid"));
    fixture_.ctxt.setStatus(kKwExecStatusNormal);
    EXPECT_EQ(getKey(kKwGradientFillKeyType), "linear");
    EXPECT_FALSE(setKey("from", "nowhere"));
    EXPECT_TRUE(fixture_.ctxt.hasError());
    fixture_.ctxt.setStatus(kKwExecStatusNormal);
    // Reading takes no rectangle, so 40,20 can come only from a gradient that exists: the failed
    // values left one with its defaults.
    EXPECT_EQ(getKey(kKwGradientFillKeyFrom), "40,20");
    // The bad point adds no line to this list; it shows only as the context's error, which is why
    // that is checked above.
    EXPECT_EQ(ErrorLines(Kwexecutionerrors, true), (std::vector<std::string>{"664:colour", "855"}));
}

TEST_F(GradientKeys, InvalidRampTextIsTakenButFailsAndDropsAGradientMadeForIt) {
    EXPECT_FALSE(setKey("ramp", "0,1,2,3\n1,x"));
    EXPECT_EQ(gradient_, nullptr);
    fixture_.ctxt.setStatus(kKwExecStatusNormal);
    ASSERT_TRUE(setKey("repeat", "2"));
    bool changed = false;
    EXPECT_FALSE(setKey("ramp", "0,1,2,3\n1,x", &changed));
    ASSERT_NE(gradient_, nullptr) << "a gradient that was there stays";
    // The result and the change flag are independent: the call fails, yet the new ramp is in
    // place, with the unread colour parts of its second stop as 0.
    EXPECT_TRUE(changed);
    EXPECT_EQ(getKey(kKwGradientFillKeyRamp), "0.00000,1,2,3\n1.00000,0,0,0");
    EXPECT_EQ(ErrorLines(Kwexecutionerrors), (std::vector<std::string>{"661", "661"}));
}

TEST_F(GradientKeys, AWholeArraySetsEachKeyItHoldsAndAnEmptyOneRemovesTheGradient) {
    Owned<__KwArray> only_type(MakeTextArray({{"type", "spiral"}}));
    bool changed = false;
    ASSERT_TRUE(KwGradientFillSetArray(fixture_.ctxt, gradient_, kRect, only_type.get(), changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(getKey(kKwGradientFillKeyType), "spiral");
    EXPECT_EQ(getKey(kKwGradientFillKeyTo), "70,20");

    Owned<__KwArray> mixed(
        MakeTextArray({{"Repeat", "3"}, {"quality", "superb"}, {"from", "1,2"}}));
    // The unknown quality leaves its error line and the old value, but the call succeeds and the
    // two other keys are set.
    ASSERT_TRUE(KwGradientFillSetArray(fixture_.ctxt, gradient_, kRect, mixed.get(), changed));
    EXPECT_FALSE(fixture_.ctxt.hasError()) << "a key that fails is skipped";
    EXPECT_EQ(getKey(kKwGradientFillKeyRepeat), "3");
    EXPECT_EQ(getKey(kKwGradientFillKeyFrom), "1,2");
    EXPECT_EQ(getKey(kKwGradientFillKeyQuality), "normal");
    EXPECT_EQ(ErrorLines(Kwexecutionerrors), (std::vector<std::string>{"855"}));

    Owned<__KwArray> empty(MakeTextArray({}));
    ASSERT_TRUE(KwGradientFillSetArray(fixture_.ctxt, gradient_, kRect, empty.get(), changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(gradient_, nullptr);
}

TEST(GradientRecords, TheStoredFormRoundTrips) {
    KwGradientFill* gradient = KwGradientFillCreate(kRect);
    ASSERT_NE(gradient, nullptr);
    gradient->kind = kKwGradientFillKindDiamond;
    gradient->quality = kKwGradientFillQualityGood;
    gradient->mirror = true;
    // A negative coordinate checks that the sign survives: -2 is stored as FFFE.
    gradient->origin = {-2, 20};
    Bytes expected = Hex("66 01 02 FFFE 0014 0046 0014 0028 0023 0000 FF000000 FFFF FFFFFFFF");
    EXPECT_EQ(KwGradientFillRecordSize(*gradient), expected.size());
    Bytes written = ObjectStreamBytes(
        [&](KwObjectOutputStream& stream) { return KwGradientFillSave(*gradient, stream); });
    EXPECT_EQ(written, expected);

    // Made from another rectangle, so the points checked below must have come from the stream and
    // not from the defaults.
    KwGradientFill* loaded = KwGradientFillCreate({0, 0, 2, 2});
    Bytes unnamed_kind = written;
    unnamed_kind[0] = 0xA0; // a kind no name stands for is kept as read
    ASSERT_EQ(
        ObjectStreamRead(unnamed_kind,
                         [&](KwObjectInputStream& in) { return KwGradientFillLoad(*loaded, in); }),
        kKwIOStatusNormal);
    // The upper half of the first byte holds the kind, so 0xA0 reads as 10.
    EXPECT_EQ(loaded->kind, 10);
    EXPECT_EQ(loaded->origin.x, -2);
    EXPECT_EQ(loaded->secondary.y, 35);
    ASSERT_EQ(loaded->ramp_length, 2);
    EXPECT_EQ(loaded->ramp[1].offset, 65535u);
    EXPECT_EQ(loaded->ramp[1].second_color, 0xFFFFFFFFu);
    EXPECT_EQ(loaded->ramp[0].step, 0xFF000000u / 65535);
    // Tries each shorter length, from 0 to 26 of the 27 bytes; a record cut anywhere must be
    // refused.
    for (size_t length = 0; length < written.size(); length++) {
        Bytes cut(written.begin(), written.begin() + long(length));
        EXPECT_NE(
            ObjectStreamRead(
                cut, [&](KwObjectInputStream& in) { return KwGradientFillLoad(*loaded, in); }),
            kKwIOStatusNormal)
            << length;
    }
    EXPECT_EQ(loaded->ramp_length, 2) << "a failed read keeps the ramp";
    KwGradientFillFree(loaded);
    KwGradientFillFree(gradient);
}

TEST(GradientRecords, AGradientFollowsItsGraphicWithoutGatheringRounding) {
    KwGradientFill* gradient = KwGradientFillCreate({10, 10, 80, 40});
    ASSERT_NE(gradient, nullptr);
    // from (50, 30), to (80, 30), via (50, 45); the inner rectangle is the graphic's less 4.
    KwGradientFillScale(*gradient, {10, 10, 80, 40}, {14, 14, 72, 32}, {10, 10, 157, 77},
                        {14, 14, 149, 69});
    EXPECT_EQ((std::vector<int>{gradient->origin.x, gradient->origin.y, gradient->primary.x,
                                gradient->secondary.y}),
              (std::vector<int>{14 + 149 * 36 / 72, 14 + 69 * 16 / 32, 14 + 149 * 66 / 72,
                                14 + 69 * 31 / 32}));
    // Going back must use the remembered offsets. The origin's x became 14 + 74 = 88 on the way
    // out; scaling that back would give 14 + 74 * 72 / 149 = 49, while the kept offset of 36 gives
    // 50.
    KwGradientFillScale(*gradient, {10, 10, 157, 77}, {14, 14, 149, 69}, {10, 10, 80, 40},
                        {14, 14, 72, 32});
    EXPECT_EQ((std::vector<int>{gradient->origin.x, gradient->origin.y, gradient->primary.x,
                                gradient->secondary.y}),
              (std::vector<int>{50, 30, 80, 45}));
    // A move without a change of size shifts the points with the inner rectangle: 34 + 36 = 70 and
    // 9 + 16 = 25.
    KwGradientFillScale(*gradient, {10, 10, 80, 40}, {14, 14, 72, 32}, {30, 5, 80, 40},
                        {34, 9, 72, 32});
    EXPECT_EQ((std::vector<int>{gradient->origin.x, gradient->origin.y}),
              (std::vector<int>{70, 25}));
    KwGradientFillFlipHorizontal(*gradient);
    EXPECT_EQ(gradient->origin_offset.x, 72 - 36);
    // Offsets are mirrored within the inner width of 72. The origin's 36 is its own mirror image,
    // so this point, going from 66 to 6, is the one that shows the flip.
    EXPECT_EQ(gradient->primary_offset.x, 72 - 66);
    KwGradientFill* copy = KwGradientFillCopy(gradient);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->origin_offset.x, INT16_MIN) << "a copy takes its points afresh";
    // With a shared ramp, a change made through one gradient would appear in the other.
    EXPECT_NE(copy->ramp, gradient->ramp);
    KwGradientFillFree(copy);
    KwGradientFillFree(gradient);
}

} // namespace
