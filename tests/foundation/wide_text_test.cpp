// UTF-8 text and the UTF-16 text of the W calls, each into the other, and the text of a call that
// cuts it short. The conversion exists only in the Windows build, whose system calls take UTF-16.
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

// A call that cuts its text short answers the buffer's size, or one less, as the loader's two
// module-path calls do; a text exactly that long is read again with more room either way.
TEST(WideText, GrowingTextComesWholeHoweverTheCallCutsIt) {
    for (size_t length : {size_t(5), size_t(259), size_t(1000)}) {
        const std::wstring whole(length, L'p');
        for (unsigned long cut_answer_less : {0ul, 1ul}) {
            SCOPED_TRACE(testing::Message() << length << " " << cut_answer_less);
            auto fill = [&](wchar_t* buffer, unsigned long size) -> unsigned long {
                if (whole.size() < size) {
                    whole.copy(buffer, whole.size());
                    buffer[whole.size()] = L'\0';
                    return static_cast<unsigned long>(whole.size());
                }
                whole.copy(buffer, size - 1);
                buffer[size - 1] = L'\0';
                return size - cut_answer_less;
            };
            EXPECT_EQ(KwSGrowingText(fill), whole);
        }
    }
    EXPECT_EQ(KwSGrowingText([](wchar_t*, unsigned long) { return 0ul; }), L"");
    std::wstring program = KwSModulePath();
    ASSERT_GT(program.size(), 4u);
    EXPECT_EQ(program.substr(program.size() - 4), L".exe");
}

} // namespace
#endif
