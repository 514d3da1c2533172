// The forms of URL text: which URLs are well formed, and which name a local file.
#include "engine_test_support.h"
#include "exec/url-forms.h"

#include <gtest/gtest.h>

namespace {

// Runs tables of URL texts through KwUrlIsWellFormed and KwUrlLocalScheme. Text turns a row's C
// string into an engine string whose reference belongs to the caller, so both loops release it at
// the end of the round. Failure messages carry the URL, which tells the rows apart.
KwStringRef Text(const char* text) {
    KwStringRef string = nullptr;
    EXPECT_TRUE(KwStringCreateWithCString(text, string));
    return string;
}

// A plain word needs no colon, but one character is too short, alone or as the scheme in "a:x".
// Where a colon stands, both sides need text: "http:" and ":x" fail.
TEST(UrlForms, WellFormedUrls) {
    const struct {
        const char* url;
        bool well_formed;
    } kCases[] = {
        {"http://example.org/x", true},
        {"plainword", true},
        {"a+b.c-d:x", true},
        {"ab", true},
        {"a", false},
        {"a:x", false},
        {"file:", false},
        {"1http://x", false},
        {"ht tp://x", false},
        {"", false},
        {"http:", false},
        {":x", false},
    };
    for (const auto& c : kCases) {
        KwStringRef url = Text(c.url);
        EXPECT_EQ(KwUrlIsWellFormed(url), c.well_formed) << c.url;
        KwValueRelease(url);
    }
}

TEST(UrlForms, LocalSchemesAreCaseless) {
    const struct {
        const char* url;
        bool minimum_length;
        KwUrlScheme scheme;
        // Counts the scheme and its colon: "BinFile:" is 8 characters, so the path starts at 8.
        uindex_t path_start;
    } kCases[] = {
        {"file:a.txt", true, KwUrlScheme::kFile, 5},
        {"FILE:a.txt", true, KwUrlScheme::kFile, 5},
        {"BinFile:x", true, KwUrlScheme::kBinFile, 8},
        {"resfile:x", true, KwUrlScheme::kResFile, 8},
        {"file:", true, KwUrlScheme::kOther, 0}, // read: nothing after the scheme
        {"file:", false, KwUrlScheme::kFile, 5}, // put: the scheme alone names the file ""
        {"files:x", true, KwUrlScheme::kOther, 0},
        {"http://x", true, KwUrlScheme::kOther, 0},
    };
    for (const auto& c : kCases) {
        KwStringRef url = Text(c.url);
        uindex_t start = 0;
        EXPECT_EQ(KwUrlLocalScheme(url, c.minimum_length, start), c.scheme) << c.url;
        // For kOther the 0 in the table is only a filler, so start is not compared.
        if (c.scheme != KwUrlScheme::kOther) {
            EXPECT_EQ(start, c.path_start) << c.url;
        }
        KwValueRelease(url);
    }
}

} // namespace
