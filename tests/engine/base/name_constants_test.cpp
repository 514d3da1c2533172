// Global name constants and the character-set table over them.
#include "base/char-span.h"
#include "base/name-constants.h"

#include <gtest/gtest.h>

namespace {

TEST(NameConstants, AllExistAndMouseUpMatchesCaselessly) {
    for (KwNameRef* constant : kKwNameConstants)
        EXPECT_NE(*constant, nullptr);
    KwNameRef shouted = KwNameCreateWithCString("MOUSEUP");
    ASSERT_NE(shouted, nullptr);
    EXPECT_NE(shouted, KwN_mouseUp); // its own spelling
    // The two spellings are separate name objects with one shared search key, so comparing
    // pointers would miss a match that KwNameIsEqualTo finds.
    EXPECT_EQ(KwNameGetCaselessSearchKey(shouted), KwNameGetCaselessSearchKey(KwN_mouseUp));
    EXPECT_TRUE(KwNameIsEqualTo(shouted, KwN_mouseUp));
    KwValueRelease(shouted);
}

// An identifier cannot hold spaces, dots or an asterisk, so each constant is checked against its
// exact text, letter case included.
TEST(NameConstants, IdentifiersFollowTheirTexts) {
    const struct {
        KwNameRef name;
        const char* text;
    } cases[] = {
        {KwN_windowsEnhancedMetafile, "windows enhanced metafile"},
        {KwN_boldItalic, "bold-italic"},
        {KwN_PageSetupDialog, "Page Setup Dialog"},
        {KwN_engineVersion, "8.1.8"},
        {KwN_star, "*"},
        {KwN_mainStacksChangedInternal, "_mainStacksChanged"},
        {KwN_fontStyledText, "(Styled Text)"},
        {KwN_newVideoclip, "newVideoclip"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(KwStringIsEqualToCString(KwNameGetString(c.name), c.text, kKwStringOptionExact))
            << c.text;
}

TEST(NameConstants, FinishReleasesEveryReference) {
    KwNameRef win32 = KwN_Win32;
    EXPECT_EQ(KwN_Win32, KwN_Win32Display); // two variables, one interned name
    KwValueRetain(win32);                   // keep it alive across the restart
    uint32_t before = KwValueGetRetainCount(win32);
    KwFinalizeNames();
    EXPECT_EQ(KwN_mouseUp, nullptr);
    // Each of the two variables held its own reference to the shared name, so finalizing drops the
    // count by two.
    EXPECT_EQ(KwValueGetRetainCount(win32), before - 2);
    // Names must be set up again before the test ends, since other tests in this process read the
    // same globals. The extra reference is still held here, so both variables take up the same
    // object and the count returns to its earlier value.
    KwInitializeNames();
    EXPECT_EQ(KwValueGetRetainCount(win32), before);
    KwValueRelease(win32);
}

TEST(NameConstants, CharsetNumbersAndNames) {
    EXPECT_EQ(KwCharsetNumberToName(17), KwN_unicode);
    EXPECT_EQ(KwCharsetNumberToName(0), KwN_ansi);
    EXPECT_EQ(KwCharsetNumberToName(200), kKwEmptyName);

    // Number to name is not a plain inverse: "W" gives 17, but 17 gives back KwN_unicode.
    KwNameRef w = KwNameCreateWithCString("W");
    EXPECT_EQ(KwCharsetNameToNumber(w), 17);
    KwValueRelease(w);
    EXPECT_EQ(KwCharsetNameToNumber(KwN_english), 0);
    EXPECT_EQ(KwCharsetNumberFromString(KwSTR("Hebrew")), 6);
    // An unknown name yields 0, the same number as ansi, so the result alone does not reveal a
    // failed lookup.
    EXPECT_EQ(KwCharsetNumberFromString(KwSTR("klingon")), 0);

    // Each pair is a Windows charset and the number expected for it.
    const uint16_t windows[][2] = {{1, 0}, {181, 6}, {238, 0}, {136, 3}};
    for (const auto& pair : windows)
        EXPECT_EQ(KwCharsetFromWindowsCharset(pair[0]), pair[1]) << pair[0];
    EXPECT_EQ(KwCharsetToWindowsCharset(5), 178);
    // The round trip can change the value: 181 maps to 6 above, while 6 maps back to 177.
    EXPECT_EQ(KwCharsetToWindowsCharset(6), 177);
    EXPECT_EQ(KwCharsetToWindowsCharset(0), 0);
    EXPECT_EQ(KwCharsetToWindowsCharset(99), 0);
}

} // namespace
