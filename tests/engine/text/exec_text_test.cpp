// Tests of the Text module: text measured in an object's font by mode, font languages, styles,
// font files in use, and letters with marks as native characters.
#include "fonts_fixture.h"
#include "script/script_run_support.h"

#include "base/text-style.h"
#include "text/exec-text.h"

#include <string>

namespace {

class ExecText : public ScriptRunTest {
  protected:
    static void SetUpTestSuite() { StartFonts(); }
    static void TearDownTestSuite() { StopFonts(); }
    static std::string result() {
        Owned<__KwString> text;
        ExecContextFixture f;
        f.ctxt.convertToString(Kwresult->getValueRef(), text.out());
        return TextOf(text.get());
    }
};

// The measure of an object without font attributes: its effective font is "Helvetica" 14.
TEST_F(ExecText, TextIsMeasuredByMode) {
    TestFont font("Helvetica", KwTextStyleToFontStyle(0), 14);
    Owned<__KwString> abc(MakeString("abc"));
    int32_t width = KwFontMeasureText(font.get(), abc.get(), KwGAffineTransformMakeIdentity());
    int32_t ascent = int32_t(KwFontGetAscent(font.get()));
    int32_t height = int32_t(KwFontGetAscent(font.get()) + KwFontGetDescent(font.get()));
    ASSERT_GT(width, 0);
    const std::string w = std::to_string(width), h = std::to_string(height);
    const struct {
        const char* mode; // null: none given
        std::string result;
    } kCases[] = {
        {nullptr, w},
        {"width", w},
        {"SIZE", w + "," + h},
        {"bounds", "0,-" + std::to_string(ascent) + "," + w + "," + std::to_string(height - ascent)},
    };
    KwObject object;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.mode == nullptr ? "(none)" : c.mode);
        Owned<__KwString> mode(c.mode == nullptr ? nullptr : MakeString(c.mode)), measured;
        ExecContextFixture f;
        KwTextEvalMeasureText(f.ctxt, &object, abc.get(), mode.get(), false, measured.out());
        ASSERT_FALSE(f.ctxt.hasError());
        EXPECT_EQ(TextOf(measured.get()), c.result);
    }
    // Another mode fails with no error of its own.
    Owned<__KwString> bad(MakeString("height")), measured;
    ExecContextFixture f;
    KwTextEvalMeasureText(f.ctxt, &object, abc.get(), bad.get(), false, measured.out());
    EXPECT_TRUE(f.ctxt.hasError());
    EXPECT_EQ(measured.get(), nullptr);
    EXPECT_EQ(ErrorLines(Kwexecutionerrors), Strings{});
}

// The unicode form reads the text's characters as UTF-16 code units.
TEST_F(ExecText, UnicodeTextIsReadAsCodeUnits) {
    const char_t units[] = {'a', 0, 'b', 0, 'c', 0};
    Owned<__KwString> data, abc(MakeString("abc"));
    ASSERT_TRUE(KwStringCreateWithNativeChars(units, 6, data.out()));
    KwObject object;
    Owned<__KwString> from_units, from_text;
    ExecContextFixture f;
    KwTextEvalMeasureText(f.ctxt, &object, data.get(), nullptr, true, from_units.out());
    KwTextEvalMeasureText(f.ctxt, &object, abc.get(), nullptr, false, from_text.out());
    ASSERT_FALSE(f.ctxt.hasError());
    EXPECT_EQ(TextOf(from_units.get()), TextOf(from_text.get()));
}

TEST_F(ExecText, FontQueries) {
    ExecContextFixture f;
    Owned<__KwString> name(MakeString("DejaVu Sans,bold")), styles;
    Owned<__KwName> language;
    KwTextEvalFontLanguage(f.ctxt, name.get(), language.out());
    EXPECT_EQ(TextOf(KwNameGetString(language.get())), "ansi");
    KwTextEvalFontStyles(f.ctxt, name.get(), 12, styles.out());
    EXPECT_EQ(TextOf(styles.get()), "plain\nbold\nitalic\nbold-italic");
    Owned<__KwString> names;
    KwTextEvalFontNames(f.ctxt, nullptr, names.out());
    EXPECT_EQ(TextOf(names.get()).rfind("(Default)\n(Styled Text)\n(Menu)\n(Text)\n(Message)\n"
                                        "(Tooltip)\n(System)\n",
                                        0),
              0u);
    EXPECT_FALSE(f.ctxt.hasError());
}

// Without a display connection no font file loads; one never loaded unloads at once.
TEST_F(ExecText, FontFilesReportThroughTheResult) {
    ExecContextFixture f;
    Owned<__KwString> path(MakeString("/nowhere/font.ttf")), in_use;
    KwTextExecStartUsingFont(f.ctxt, path.get(), false);
    EXPECT_EQ(result(), "can't load font file");
    KwTextExecStopUsingFont(f.ctxt, path.get());
    EXPECT_EQ(result(), "");
    KwTextGetFontFilesInUse(f.ctxt, in_use.out());
    EXPECT_EQ(TextOf(in_use.get()), "");
    EXPECT_FALSE(f.ctxt.hasError());
}

TEST(UnicodeCharsToNative, LettersAndMarksCompose) {
    const struct {
        std::u16string units;
        bool converts;
        char_t native;
    } kCases[] = {
        {u"A", true, 'A'},
        {u"\u00E9", true, 0xE9},
        {u"\u20AC", true, 0x80},  // the euro sign from the native table
        {u"\u0081", false, 0},    // no native character has it
        {u"\u4E00", false, 0},
        {u"e\u0301", true, 0xE9}, // a letter and its combining acute
        {u"a\u0300", true, 0xE0},
        {u"e\u0330", false, 0},   // a mark past the composed table's range
        {u"1\u0301", false, 0},   // not a letter
        {u"abc", false, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.units.size());
        char_t native = 0;
        EXPECT_EQ(KwUnicodeCharsToNative(reinterpret_cast<const unichar_t*>(c.units.data()),
                                         uindex_t(c.units.size()), native),
                  c.converts);
        if (c.converts) {
            EXPECT_EQ(native, c.native);
        }
    }
}

} // namespace
