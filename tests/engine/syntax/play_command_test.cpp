// The grammar of play and prepare: every form that parses, and the codes of those that do not.
#include "engine_test_support.h"
#include "syntax/play-command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The first word picks the command: prepare builds KwPlay with true, any other word with false.
// The parser then carries on from the same script point, so line can tell afterwards whether words
// remain.
Strings ParsePlay(const char* text) {
    ScriptLine line(text);
    bool prepare = line.nextToken() == "prepare";
    KwPlay command(prepare);
    uint32_t status = command.parse(line.sp);
    Strings errors = ParseErrors();
    // A form that parses without errors but stops short yields a marker that no row expects, so an
    // unread tail fails the test instead of passing as an empty list.
    if (status == kKwParseOk && errors.empty() && !line.nextToken().empty())
        return {"(left over)"};
    return errors;
}

TEST(PlayParse, FormsAndErrors) {
    const struct {
        const char* text;
        Strings errors; // the last codes listed
    } kCases[] = {
        {"play \"beep\"", {}},
        {"play audioclip \"beep\" looping", {}},
        {"play ac id 1003 of stack \"S\"", {}},
        {"play \"tune.wav\" tempo 120 \"c d e\"", {}}, // tempo and the notes are read, not used
        {"play stop", {}},
        {"play videoclip stop", {}},
        {"play stop videoclip \"m\"", {}},
        {"play step forward", {}},
        {"play step back", {}},
        {"play videoclip \"m\" looping at 100,100 options \"x\"", {}},
        {"play video \"movie.mov\"", {}},
        {"play pause player \"P\"", {}},
        {"play resume bg player 2", {}},
        {"prepare videoclip \"m\" at 10,10", {}},
        {"prepare image \"logo\"", {}},
        {"prepare image file \"logo.png\"", {}},
        {"play pause", {"274"}},
        {"play", {"274"}},
        {"play video", {"274"}},
        {"play videoclip \"m\" at", {"275"}},
        {"play videoclip \"m\" options", {"276"}},
        {"play \"x\" tempo", {"277"}},
        {"play \"x\" of", {"278"}},
        {"prepare image", {"278"}},
        {"prepare image file", {"274"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        Strings errors = ParsePlay(c.text);
        if (c.errors.empty()) {
            EXPECT_EQ(errors, Strings{});
            continue;
        }
        ASSERT_FALSE(errors.empty());
        // Only the tail is compared, so codes ahead of the expected ones do not matter: with two
        // errors listed and one expected, the range starts at the second. The min keeps the start
        // inside the vector when fewer errors are listed than expected.
        EXPECT_EQ(Strings(errors.end() - long(std::min(errors.size(), c.errors.size())), errors.end()),
                  c.errors);
    }
    // The error list is global, so it is emptied here to keep these codes out of later tests.
    Kwparsingerrors.clear();
}

} // namespace
