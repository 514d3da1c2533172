// UTF-8 text and the UTF-16 text of the W calls, each into the other. The conversion exists only
// in the Windows build, whose system calls take UTF-16.
#ifdef _WIN32
#include "foundation-win32-calls.h"

#include <gtest/gtest.h>

namespace {

TEST(WideText, RoundTripsEveryPlane) {
    struct Case {
        const char* utf8;
        std::wstring wide;
    };
    const Case cases[] = {
        {"", L""},
        {"C:\\stacks\\a.rev", L"C:\\stacks\\a.rev"},
        {"caf\xC3\xA9", L"caf\u00E9"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", L"\u65E5\u672C"},
        {"\xF0\x9F\x98\x80!", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00), L'!'}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.utf8);
        EXPECT_EQ(KwSWideFromUTF8(row.utf8), row.wide);
        EXPECT_EQ(KwSUTF8FromWide(row.wide), row.utf8);
    }
}

// A path that cannot be read must name no file, not a file of replacement characters.
TEST(WideText, BytesThatAreNoUTF8GiveNothing) {
    for (const char* bytes : {"a\xFF" "b", "\xC3", "\xED\xA0\x80"}) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(KwSWideFromUTF8(bytes), L"");
    }
}

TEST(WideText, AnUnpairedSurrogateBecomesTheReplacementCharacter) {
    EXPECT_EQ(KwSUTF8FromWide(std::wstring{L'a', wchar_t(0xD800), L'b'}), "a\xEF\xBF\xBD" "b");
}

} // namespace
#endif
