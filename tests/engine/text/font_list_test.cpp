// Tests of the font list: which face a request gets, one platform font per request, and the
// families, sizes and scripts of the pinned fonts.
#include "fonts_fixture.h"

#include "base/text-style.h"
#include "text/font-list.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using FontList = FontsTest;

std::string FaceFor(const char* name, uint16_t style, bool printer) {
    uint16_t size = 12;
    KwPlatformFont* font = KwFontListLoadFont(KwNAME(name), size, style, printer);
    if (font == nullptr)
        return "(no record)";
    return font->face == nullptr ? "(no face)" : KwGFontFaceGetFamilyName(font->face);
}

TEST_F(FontList, RequestsGetTheirFaceOrAStandIn) {
    const struct {
        const char* name;
        bool printer;
        const char* face;
    } kCases[] = {
        {"DejaVu Serif", false, "DejaVu Serif"},
        {"dejavu serif", false, "DejaVu Serif"},
        {"Liberation Mono,unicode", false, "Liberation Mono"}, // cut at the comma
        {"Helvetica", false, "Liberation Sans"},  // as Arial
        {"Times", false, "Liberation Serif"},     // as Times New Roman
        {"Courier", true, "Liberation Mono"},     // as Courier New
        {"No Such Face", false, "DejaVu Sans"},   // what the desktop offers instead
        {"No Such Face", true, "Liberation Sans"}, // a printer font becomes Arial
        {"(Message)", false, "DejaVu Sans"},      // the desktop's own face
        {"(Menu)", true, "DejaVu Sans"},
        {"An Unreasonably Long Face Name Here", false, "(no face)"}, // 32 units or more
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FaceFor(c.name, kKwTextStylePlain, c.printer), c.face);
    }
}

TEST_F(FontList, EachRequestIsMadeOnce) {
    uint16_t size = 11;
    KwPlatformFont* plain = KwFontListLoadFont(KwNAME("DejaVu Sans"), size, 0x55, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(KwFontListLoadFont(KwNAME("DejaVu Sans"), size, 0x55, false), plain);
    EXPECT_NE(KwFontListLoadFont(KwNAME("DejaVu Sans"), size, 0x57, false), plain);
    EXPECT_NE(KwFontListLoadFont(KwNAME("DejaVu Sans"), size, 0x55, true), plain);
    uint16_t other = 12;
    EXPECT_NE(KwFontListLoadFont(KwNAME("DejaVu Sans"), other, 0x55, false), plain);
    // A size of 0 takes a listed font of the name, whatever its size and style.
    uint16_t any = 0;
    KwPlatformFont* listed = KwFontListLoadFont(KwNAME("DejaVu Sans"), any, 0x157, false);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->size, any);
    EXPECT_NE(any, 0);
    EXPECT_TRUE(listed->printer == false);
    // Italic and bold words choose faces of their own.
    uint16_t twelve = 12;
    KwPlatformFont* bold = KwFontListLoadFont(KwNAME("Liberation Sans"), twelve, 0x157, false);
    EXPECT_STREQ(KwGFontFaceGetFamilyName(bold->face), "Liberation Sans");
    EXPECT_GT(bold->ascent, 0);
}

std::vector<std::string> Lines(KwStringRef text) {
    std::vector<std::string> lines;
    std::istringstream in(TextOf(text));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(FontList, TheFamiliesAreThePinnedOnesEachOnce) {
    Owned<__KwString> kind(MakeString("")), names;
    ASSERT_TRUE(KwFontListCopyNames(kind.get(), names.out()));
    std::vector<std::string> families = Lines(names.get());
    std::sort(families.begin(), families.end());
    EXPECT_EQ(families, (std::vector<std::string>{"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif",
                                                  "Liberation Mono", "Liberation Sans",
                                                  "Liberation Serif"}));
}

TEST_F(FontList, ScalableFacesHaveTheSizeZero) {
    const struct {
        const char* name;
        const char* sizes;
    } kCases[] = {
        {"DejaVu Sans", "0"},
        {"Liberation Serif,unicode", "0"},
        {"No Such Face", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Owned<__KwString> name(MakeString(c.name)), sizes;
        ASSERT_TRUE(KwFontListCopySizes(name.get(), sizes.out()));
        EXPECT_EQ(TextOf(sizes.get()), c.sizes);
    }
}

TEST_F(FontList, FacesWithLatinLettersAreAnsi) {
    Owned<__KwString> sans(MakeString("DejaVu Sans")), missing(MakeString("No Such Face"));
    EXPECT_EQ(KwFontListGetCharset(sans.get()), 0);
    EXPECT_EQ(KwFontListGetCharset(missing.get()), 0); // its stand-in has them
}

} // namespace
