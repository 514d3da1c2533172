// Tests of the engine's fonts: shared records, substitutions, the fixed-advance probe, measures
// and drawing in runs, remapping, and font files through the display connection.
#include "fonts_fixture.h"

#include "base/display-services.h"
#include "base/text-style.h"
#include "graphics-context.h"
#include "text/font-list.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

const KwGAffineTransform kIdentity = KwGAffineTransformMakeIdentity();

float DirectWidth(KwFont* font, const std::u16string& text) {
    KwGFont graphics_font = KwFontGetGraphicsFont(font);
    return KwGMeasurePlatformTextDirect(nullptr, text.data(), uint32_t(text.size() * 2),
                                        &graphics_font, kIdentity);
}

std::string FamilyOf(KwFont* font) {
    return KwGFontFaceGetFamilyName(KwFontGetPlatformFont(font)->face);
}

using Fonts = FontsTest;

TEST_F(Fonts, EqualRequestsShareOneRecord) {
    KwFont *first, *second, *bold;
    ASSERT_TRUE(KwFontCreate(KwNAME("DejaVu Sans"), 0, 12, first));
    ASSERT_TRUE(KwFontCreate(KwNAME("DejaVu Sans"), 0, 12, second));
    ASSERT_TRUE(KwFontCreate(KwNAME("DejaVu Sans"), kKwFontStyleBold, 12, bold));
    EXPECT_EQ(first, second);
    EXPECT_NE(first, bold);
    // The name is compared exactly as spelt.
    KwFont* other_case;
    ASSERT_TRUE(KwFontCreate(KwNAME("dejavu sans"), 0, 12, other_case));
    EXPECT_NE(first, other_case);
    KwFontRelease(other_case);
    KwFontRelease(bold);
    // Two references: after both go, the record has left the list, and a request around another
    // platform font gets a record of its own.
    KwFontRelease(first);
    KwFontRelease(second);
    KwPlatformFont stand_in = {};
    KwFont* again;
    ASSERT_TRUE(KwFontCreateWithPlatformFont(KwNAME("DejaVu Sans"), 0, 12, &stand_in, again));
    EXPECT_EQ(KwFontGetPlatformFont(again), &stand_in);
    KwFontRelease(again);
}

// One platform font behind several requests is wrapped once for each, so that every caller gets
// back its own name and size.
TEST_F(Fonts, RecordsAreKeyedByTheRequestNotByThePlatformFont) {
    KwPlatformFont shared = {};
    KwFont *arial, *helvetica;
    ASSERT_TRUE(KwFontCreateWithPlatformFont(KwNAME("Arial"), 0, 12, &shared, arial));
    ASSERT_TRUE(KwFontCreateWithPlatformFont(KwNAME("Helvetica"), 0, 10, &shared, helvetica));
    EXPECT_NE(arial, helvetica);
    EXPECT_EQ(KwFontGetName(helvetica), KwNAME("Helvetica"));
    EXPECT_EQ(KwFontGetSize(helvetica), 10);
    EXPECT_EQ(KwFontGetPlatformFont(helvetica), &shared);
    KwFontRelease(arial);
    KwFontRelease(helvetica);
}

TEST_F(Fonts, SubstitutionsKeepTheNameAndSizeAsked) {
    TestFont helvetica("Helvetica", 0, 12);
    EXPECT_EQ(KwFontGetName(helvetica.get()), KwNAME("Helvetica"));
    EXPECT_EQ(KwFontGetSize(helvetica.get()), 12);
    EXPECT_EQ(FamilyOf(helvetica.get()), "Liberation Sans");
    // A size of 0 is made at the default size; the record keeps 0.
    TestFont no_size("DejaVu Serif", 0, 0);
    EXPECT_EQ(KwFontGetSize(no_size.get()), 0);
    EXPECT_EQ(KwFontGetPlatformFont(no_size.get())->size, 14);
    EXPECT_EQ(FamilyOf(no_size.get()), "DejaVu Serif");
}

TEST_F(Fonts, FacesFollowTheStyle) {
    TestFont bold("DejaVu Sans", kKwFontStyleBold, 12);
    KwGFontFaceRef face = KwFontGetPlatformFont(bold.get())->face;
    TestFont plain("DejaVu Sans", 0, 12);
    EXPECT_NE(face, KwFontGetPlatformFont(plain.get())->face);
    EXPECT_GT(DirectWidth(bold.get(), u"mmmm"), DirectWidth(plain.get(), u"mmmm"));
}

// Mono advances are 1233/2048 em: 154 units of a printer font's 256-unit em, so 12 × 154 / 256 =
// 7.22 rounds to 7 and 13 × 154 / 256 = 7.82 to 8; a screen font measures whole pixels.
TEST_F(Fonts, FixedPitchFontsGetTheirRoundedAdvance) {
    const struct {
        const char* name;
        uint8_t style;
        uint16_t size;
        uint16_t advance;
    } kCases[] = {
        {"DejaVu Sans Mono", kKwFontStylePrinter, 12, 7},
        {"DejaVu Sans Mono", kKwFontStylePrinter, 13, 8},
        {"DejaVu Sans Mono", 0, 12, 7},
        {"Liberation Mono", 0, 20, 12},
        {"DejaVu Sans", 0, 12, 0},
        {"Liberation Serif", kKwFontStylePrinter, 12, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.size));
        TestFont font(c.name, c.style, c.size);
        EXPECT_EQ(KwFontGetFixedAdvance(font.get()), c.advance);
        if (c.advance != 0) {
            EXPECT_EQ(std::floor(DirectWidth(font.get(), u"i") + 0.5f), c.advance);
        }
    }
}

TEST_F(Fonts, MetricsComeFromThePlatformFont) {
    TestFont font("Liberation Sans", 0, 20);
    // Liberation Sans at 20 pixels: ascent 19 and descent 5 whole pixels (0.905 and 0.212 em,
    // rounded up), so 4 pixels of internal leading, half to each.
    EXPECT_EQ(KwFontGetAscent(font.get()), 21);
    EXPECT_EQ(KwFontGetDescent(font.get()), 7);
    EXPECT_FALSE(KwFontIsPrinterFont(font.get()));
    TestFont printer("Liberation Sans", kKwFontStylePrinter, 20);
    EXPECT_TRUE(KwFontIsPrinterFont(printer.get()));
    EXPECT_EQ(KwFontGetAscent(nullptr), 0);
    EXPECT_FALSE(KwFontIsPrinterFont(nullptr));
}

TEST_F(Fonts, TextIsMeasuredAsTheSumOfItsRuns) {
    TestFont font("DejaVu Sans", 0, 13);
    Owned<__KwString> text(MakeString("ab cd"));
    float sum = DirectWidth(font.get(), u"ab") + DirectWidth(font.get(), u" cd");
    EXPECT_EQ(KwFontMeasureTextFloat(font.get(), text.get(), kIdentity), sum);
    EXPECT_EQ(KwFontMeasureText(font.get(), text.get(), kIdentity), int32_t(std::floor(sum)));
    EXPECT_EQ(KwFontMeasureTextSubstringFloat(font.get(), text.get(), 3, 2, kIdentity),
              DirectWidth(font.get(), u"cd"));
    // A range past the end is clamped; one that starts past it is empty.
    EXPECT_EQ(KwFontMeasureTextSubstringFloat(font.get(), text.get(), 3, 100, kIdentity),
              DirectWidth(font.get(), u"cd"));
    EXPECT_EQ(KwFontMeasureTextSubstringFloat(font.get(), text.get(), 9, 1, kIdentity), 0);
    // Widths are in text-space units: a device twice the scale hints differently, no more.
    KwGAffineTransform doubled = KwGAffineTransformMakeScale(2, 2);
    EXPECT_NEAR(KwFontMeasureTextFloat(font.get(), text.get(), doubled), sum, 3);
    EXPECT_EQ(KwFontMeasureTextFloat(nullptr, text.get(), kIdentity), 0);
}

TEST_F(Fonts, InkBoundsMoveEachRunOn) {
    TestFont font("DejaVu Sans", 0, 20);
    Owned<__KwString> one(MakeString("l")), two(MakeString("l l"));
    KwGRectangle single, both;
    ASSERT_TRUE(KwFontMeasureTextImageBounds(font.get(), one.get(), kIdentity, single));
    ASSERT_TRUE(KwFontMeasureTextImageBounds(font.get(), two.get(), kIdentity, both));
    EXPECT_GT(single.width, 0);
    EXPECT_LT(single.y, 0); // above the baseline
    EXPECT_GT(both.width, single.width);
    KwGRectangle none;
    ASSERT_TRUE(KwFontMeasureTextImageBounds(nullptr, one.get(), kIdentity, none));
    EXPECT_EQ(none.width, 0);
}

struct CollectedRuns {
    std::vector<std::string> texts;
    KwFont* font = nullptr;
};

TEST_F(Fonts, EachRunIsAStringOfItsOwn) {
    TestFont font("DejaVu Sans", 0, 12);
    Owned<__KwString> text(MakeString("xa  b"));
    for (bool reverse : {false, true}) {
        CollectedRuns runs;
        KwFontForEachRun(
            font.get(), text.get(), 1, 4,
            [](KwFont* run_font, KwStringRef run, uindex_t start, uindex_t length, void* context) {
                auto& runs = *static_cast<CollectedRuns*>(context);
                runs.font = run_font;
                EXPECT_EQ(start, 0u);
                EXPECT_EQ(length, KwStringGetLength(run));
                runs.texts.push_back(TextOf(run));
            },
            &runs, reverse);
        EXPECT_EQ(runs.font, font.get());
        EXPECT_EQ(runs.texts, reverse ? (std::vector<std::string>{" b", " ", "a"})
                                      : (std::vector<std::string>{"a", " ", " b"}));
    }
    CollectedRuns none;
    KwFontForEachRun(nullptr, text.get(), 0, 5, [](KwFont*, KwStringRef, uindex_t, uindex_t, void* c) {
        static_cast<CollectedRuns*>(c)->texts.push_back("?");
    }, &none, false);
    EXPECT_TRUE(none.texts.empty());
}

// Pixels of text drawn black on white.
std::vector<uint32_t> Drawn(KwFont* font, const char* text, bool right_to_left, bool split) {
    constexpr uint32_t kWidth = 200, kHeight = 40;
    std::vector<uint32_t> pixels(kWidth * kHeight, 0xFFFFFFFF);
    KwGContextRef context;
    EXPECT_TRUE(KwGContextCreateWithPixels(kWidth, kHeight, kWidth * 4, pixels.data(), false, context));
    KwGContextSetFillRGBAColor(context, 0, 0, 0, 1);
    Owned<__KwString> string(MakeString(text));
    KwFontDrawText(context, 4, 30, string.get(), font, right_to_left, split);
    KwGContextRelease(context);
    return pixels;
}

size_t InkedPixels(const std::vector<uint32_t>& pixels) {
    size_t count = 0;
    for (uint32_t pixel : pixels)
        count += (pixel & 0xFFFFFF) != 0xFFFFFF;
    return count;
}

// Simple scripts are drawn a character at a time, so text drawn run by run is the text drawn
// whole; without a platform font nothing is drawn.
TEST_F(Fonts, TextDrawnInRunsIsTextDrawnWhole) {
    TestFont font("DejaVu Sans", 0, 16);
    std::vector<uint32_t> whole = Drawn(font.get(), "Hello wide world", false, false);
    EXPECT_GT(InkedPixels(whole), 100u);
    EXPECT_EQ(Drawn(font.get(), "Hello wide world", false, true), whole);
    KwPlatformFont none = {};
    KwFont* faceless;
    ASSERT_TRUE(KwFontCreateWithPlatformFont(KwNAME("no face"), 0, 16, &none, faceless));
    EXPECT_EQ(InkedPixels(Drawn(faceless, "Hello", false, true)), 0u);
    KwFontRelease(faceless);
}

TEST_F(Fonts, RemappingFetchesNewPlatformFonts) {
    TestFont font("Liberation Serif", 0, 15);
    Owned<__KwString> text(MakeString("remapped"));
    float before = KwFontMeasureTextFloat(font.get(), text.get(), kIdentity);
    KwFontRemapAll();
    ASSERT_NE(KwFontGetPlatformFont(font.get()), nullptr);
    EXPECT_EQ(FamilyOf(font.get()), "Liberation Serif");
    EXPECT_EQ(KwFontMeasureTextFloat(font.get(), text.get(), kIdentity), before);
}

// A font still held when the fonts stop loses its platform font with the font list and measures
// nothing from then on; started again, the same request gets a record of its own with a face,
// and the old record goes with its last release without taking the new one out of the list.
TEST(FontsRestart, AFontHeldAcrossARestartIsNoLongerShared) {
    StartFonts();
    Owned<__KwString> text(MakeString("held"));
    KwFont* held = nullptr;
    ASSERT_TRUE(KwFontCreate(KwNAME("Liberation Serif"), 0, 15, held));
    float width = KwFontMeasureTextFloat(held, text.get(), kIdentity);
    EXPECT_GT(width, 0);
    StopFonts();
    StartFonts();
    EXPECT_EQ(KwFontGetPlatformFont(held), nullptr);
    EXPECT_EQ(KwFontMeasureTextFloat(held, text.get(), kIdentity), 0);
    KwFont* fresh = nullptr;
    ASSERT_TRUE(KwFontCreate(KwNAME("Liberation Serif"), 0, 15, fresh));
    EXPECT_NE(fresh, held);
    EXPECT_EQ(KwFontMeasureTextFloat(fresh, text.get(), kIdentity), width);
    KwFontRelease(held);
    KwFont* again = nullptr;
    ASSERT_TRUE(KwFontCreate(KwNAME("Liberation Serif"), 0, 15, again));
    EXPECT_EQ(again, fresh);
    KwFontRelease(again);
    KwFontRelease(fresh);
    StopFonts();
}

// The display connection's font-file operations, counted; each answers as told.
struct FakeDisplay {
    static inline int loads = 0, unloads = 0;
    static inline bool accepts = true;
    static inline std::string last_path;
    static bool load(KwStringRef path, bool, void*& r_handle) {
        loads++;
        last_path = TextOf(path);
        r_handle = &loads;
        return accepts;
    }
    static bool unload(KwStringRef, bool, void* handle) {
        unloads++;
        EXPECT_EQ(handle, &loads);
        return accepts;
    }
};

class FontFiles : public FontsTest {
  protected:
    void SetUp() override {
        saved_ = Kwdisplayservices;
        Kwdisplayservices.loadFontFile = FakeDisplay::load;
        Kwdisplayservices.unloadFontFile = FakeDisplay::unload;
        FakeDisplay::loads = FakeDisplay::unloads = 0;
        FakeDisplay::accepts = true;
    }
    void TearDown() override {
        FakeDisplay::accepts = true;
        KwFontFilesFinalize();
        Kwdisplayservices = saved_;
    }
    static std::vector<std::string> listed() {
        uindex_t count;
        KwStringRef* paths;
        EXPECT_TRUE(KwFontListLoadedFiles(count, paths));
        std::vector<std::string> texts;
        for (uindex_t i = 0; i < count; i++) {
            texts.push_back(TextOf(paths[i]));
            KwValueRelease(paths[i]);
        }
        KwMemoryDeleteArray(paths);
        return texts;
    }

  private:
    KwDisplayServices saved_;
};

TEST_F(FontFiles, AFileLoadsOncePerFlag) {
    Owned<__KwString> path(MakeString("/fonts/One.ttf")), same(MakeString("/FONTS/one.ttf"));
    EXPECT_TRUE(KwFontLoadFile(path.get(), false));
    EXPECT_TRUE(KwFontLoadFile(same.get(), false)); // the same path, caselessly: no second load
    EXPECT_EQ(FakeDisplay::loads, 1);
    // The other flag unloads it and loads it again.
    EXPECT_TRUE(KwFontLoadFile(path.get(), true));
    EXPECT_EQ(FakeDisplay::unloads, 1);
    EXPECT_EQ(FakeDisplay::loads, 2);
    Owned<__KwString> two(MakeString("/fonts/Two.ttf"));
    EXPECT_TRUE(KwFontLoadFile(two.get(), false));
    EXPECT_EQ(listed(), (std::vector<std::string>{"/fonts/Two.ttf", "/fonts/One.ttf"}));
    EXPECT_TRUE(KwFontUnloadFile(same.get()));
    EXPECT_EQ(listed(), std::vector<std::string>{"/fonts/Two.ttf"});
    // A file never loaded counts as unloaded, without asking the display.
    EXPECT_TRUE(KwFontUnloadFile(path.get()));
    EXPECT_EQ(FakeDisplay::unloads, 2);
}

TEST_F(FontFiles, RefusalsLeaveTheListAsItWas) {
    Owned<__KwString> path(MakeString("/fonts/One.ttf"));
    FakeDisplay::accepts = false;
    EXPECT_FALSE(KwFontLoadFile(path.get(), false));
    EXPECT_TRUE(listed().empty());
    FakeDisplay::accepts = true;
    ASSERT_TRUE(KwFontLoadFile(path.get(), false));
    FakeDisplay::accepts = false;
    EXPECT_FALSE(KwFontUnloadFile(path.get()));
    EXPECT_FALSE(KwFontLoadFile(path.get(), true)); // its unload is refused first
    EXPECT_EQ(listed(), std::vector<std::string>{"/fonts/One.ttf"});
    // Without a display connection nothing loads.
    Kwdisplayservices.loadFontFile = nullptr;
    Owned<__KwString> other(MakeString("/fonts/Other.ttf"));
    EXPECT_FALSE(KwFontLoadFile(other.get(), false));
}

} // namespace
