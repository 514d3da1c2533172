// The grammar of print: the mode each form parses into, and the codes of those that do not.
#include "engine_test_support.h"
#include "syntax/print-command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// What one parse leaves behind, copied out of the command and the global error list so that it
// outlives both.
struct Parsed {
    uint32_t mode = 0;
    Strings errors;
};

// Parses one print line and returns its mode with its errors. The mode is read whatever the
// status, so it means something only when errors is empty.
Parsed ParsePrint(const char* text) {
    ScriptLine line(text);
    // The command's parser starts after its own name, so that word has to be consumed first.
    line.nextToken(); // "print"
    KwPrintCommand command;
    Parsed parsed;
    uint32_t status = command.parse(line.sp);
    parsed.errors = ParseErrors();
    parsed.mode = command.getMode();
    // Words left after a clean parse count as an error, so a form that is only half understood
    // cannot pass on its mode alone.
    if (status == kKwParseOk && parsed.errors.empty() && !line.nextToken().empty())
        parsed.errors = {"(left over)"};
    // Clearing has to follow the copy into parsed.errors. It gives the next row an empty list,
    // which lets the callers compare whole lists and take the last entry as their own.
    Kwparsingerrors.clear();
    return parsed;
}

TEST(PrintParse, FormsGiveTheirModes) {
    // A number before the word cards gives the some-cards mode, while one after card names a
    // single card. The from, into and onto parts leave the mode as it is, but the word after "link
    // to" changes it: none, anchor and url give three different modes.
    const struct {
        const char* text;
        uint32_t mode;
    } kCases[] = {
        {"print card", KwPrintCommand::kModeCard}, // the current card
        {"print this card", KwPrintCommand::kModeCard},
        {"print card 3 of stack \"s\"", KwPrintCommand::kModeCard},
        {"print stack \"s\"", KwPrintCommand::kModeCard},
        {"print field 1", KwPrintCommand::kModeCard}, // refused when it runs
        {"print 5 cards", KwPrintCommand::kModeSomeCards},
        {"print 2 cards from 0,0 to 10,10", KwPrintCommand::kModeSomeCards},
        {"print all cards", KwPrintCommand::kModeAllCards},
        {"print all cds of stack \"s\" from 0,0 to 100,100", KwPrintCommand::kModeAllCards},
        {"print marked cards", KwPrintCommand::kModeMarkedCards},
        {"print break", KwPrintCommand::kModeBreak},
        {"print page", KwPrintCommand::kModeBreak},
        {"print card 2 into 0,0,100,100", KwPrintCommand::kModeCard},
        {"print this card from 0,0 to 50,50 onto rect 10,10,60,60", KwPrintCommand::kModeCard},
        {"print anchor \"top\" at 10,20", KwPrintCommand::kModeAnchor},
        {"print link to \"top\" with rect 0,0,10,10", KwPrintCommand::kModeLink},
        {"print link to anchor \"top\" with rectangle 0,0,10,10", KwPrintCommand::kModeLinkToAnchor},
        {"print link to url \"https://x.org\" with rect r", KwPrintCommand::kModeLinkToURL},
        {"print bookmark \"Intro\"", KwPrintCommand::kModeBookmark},
        {"print bookmark t with level 2 at 0,0 initially Closed", KwPrintCommand::kModeBookmark},
        {"print bookmark t initially v", KwPrintCommand::kModeBookmark},
        {"print unicode bookmark t at 5,5", KwPrintCommand::kModeUnicodeBookmark},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        Parsed parsed = ParsePrint(c.text);
        EXPECT_EQ(parsed.errors, Strings{});
        EXPECT_EQ(parsed.mode, c.mode);
    }
}

TEST(PrintParse, ErrorsHaveTheirCodes) {
    // Many rows cut the same form one piece later each time, so each missing piece is tied to its
    // own code: "from" alone gives 286, "from 0,0" gives 288 and "from 0,0 to" gives 289.
    const struct {
        const char* text;
        const char* code; // the last code listed
    } kCases[] = {
        {"print all", "285"},
        {"print marked stacks", "285"},
        {"print all cards of", "285"},
        {"print", "285"},
        {"print card 1 from", "286"},
        {"print card 1 from 0,0", "288"},
        {"print card 1 from 0,0 to", "289"},
        {"print card 1 into", "287"},
        {"print anchor", "486"},
        {"print anchor \"a\"", "487"},
        {"print anchor \"a\" at", "488"},
        {"print link \"a\"", "489"},
        {"print link to", "490"},
        {"print link to \"a\"", "491"},
        {"print link to url \"a\" with r", "491"},
        {"print link to \"a\" with rect", "492"},
        {"print bookmark", "499"},
        {"print bookmark t with 2", "500"},
        {"print bookmark t with level", "501"},
        {"print bookmark t at", "502"},
        {"print unicode", "503"},
        {"print unicode card 1", "503"},
        {"print bookmark t initially", "504"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        Parsed parsed = ParsePrint(c.text);
        // back() needs at least one entry, so an empty list has to end the test here.
        ASSERT_FALSE(parsed.errors.empty());
        // Only the part before the first colon is compared. An entry without a colon is compared
        // whole, because find then returns npos and substr takes everything.
        EXPECT_EQ(parsed.errors.back().substr(0, parsed.errors.back().find(':')), c.code);
    }
}

} // namespace
