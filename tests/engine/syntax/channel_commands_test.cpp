// The grammar of open, close, read, write and seek, and of the file functions.
#include "script/script_run_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Shared ground for the tests of this grammar: a body goes in, the parse error list comes out, one
// string per entry. An entry is a code, a colon and a hint, and the list runs from the innermost
// failure outwards, so the statement's and the handler's entries come last. The tests rely on that
// order when they count from the end.
class ChannelCommands : public ScriptRunTest {
  protected:
    // The codes the body of a handler leaves on the parse error list.
    static Strings parse(const std::string& body) { return HandlerBodyParseErrors(body, true); }
    // Cuts an entry at its first colon, so "166:accept secure socket" gives "166". An entry
    // without a colon comes back whole, as find then gives npos.
    static std::string codeOf(const std::string& line) { return line.substr(0, line.find(':')); }
};

// Only the parse error list is looked at here, so a row proves that a form is accepted and says
// nothing of what it does when run.
TEST_F(ChannelCommands, EveryFormParses) {
    const char* kStatements[] = {
        "open file f",
        "open file f for \"UTF-8\" text update with message m with verification for host h "
        "without verification",
        "open file to f for binary read",
        "open secure socket s with verification for host h",
        "open secure socket s with m without verification",
        "open driver \"COM1:\" for write",
        "open directory d",
        "close file f",
        "close stdout x",
        "read from file f at 3 for 2 lines in 3 seconds",
        "read from file f until no empty",
        "read from file f until return with message m",
        "read from stdin for 1",
        "read from driver d for 1 uint2",
        "write x to stdout as int4",
        "write x to file f at -1",
        "seek relative -1 in file f",
        "seek from 1 in file f",
        "put the detailed files into x",
        "put the engine folder into x",
        "put the defaultFolder into x",
        "put cmdArgs() & the cmdArgs of 1 into x",
        "put the files & files() & folders(\".\") into x",
        "put uuid() & uuid(\"md5\", a, b) into x",
        "open process \"cat\" for binary update",
        "open elevated process p for read",
        "close process p",
        "read from process p for 2 lines in 1 second",
        "write x to process p",
        "kill process p",
        "kill 9 process p",
        "kill \"xfsz\" process p",
        "launch \"sleep 1\"",
        "launch d with a",
        "launch document \"a.txt\"",
        "launch url \"http://x\"",
        "launch url \"http://x\" in widget 1",
        "put shell(\"true\") & the openProcesses & the openProcessIds into x",
        "put the tempName & diskSpace() & the driverNames & drives(1) into x",
        "open printing",
        "open printing with dialog",
        "open printing with dialog as sheet",
        "open printing to pdf \"out.pdf\"",
        "open printing to pdf \"out.pdf\" with options o",
        "close printing",
    };
    for (const char* statement : kStatements) {
        SCOPED_TRACE(statement);
        // Comparing with an empty list, not just its size, makes a failure print the codes that
        // were left.
        EXPECT_EQ(parse(statement), Strings{});
    }
}

// Many rows cut one statement off a word later each time, so each missing piece is pinned to its
// own code: "read" is 311, "read from" 313, "read from file" 308 and "read from file f" 310. A
// change to the order in which clauses are read shows up as a neighbour's code.
TEST_F(ChannelCommands, EachClauseHasItsCode) {
    const struct {
        const char* statement;
        const char* code;
    } kCases[] = {
        {"open", "264"},
        {"open file", "261"},
        {"open file f for", "263"},
        {"open file f for text", "263"},
        {"open file f for text nonsense", "260"},
        {"open file f for \"utf8\"", "260"},
        {"open file f for \"utf8\" binary read", "547"},
        {"open file f with", "259"},
        {"open file f with m with nonsense", "259"},
        {"open file f with m with verification for nonsense", "551"},
        {"open socket s with verification for nonsense", "551"},
        {"open file f without", "259"},
        {"open nonsense of some kind", "262"}, // no stack can be gone to in this build
        {"open printing to", "483"},
        {"open printing to pdf", "484"},
        {"open printing to pdf f with", "485"},
        {"open printing to pdf f with options", "485"},
        {"close", "52"},
        {"close file", "51"},
        {"read", "311"},
        {"read from", "313"},
        {"read from nothing", "309"},
        {"read from file", "308"},
        {"read from file f", "310"},
        {"read from file f nonsense", "312"},
        {"read from file f at", "305"},
        {"read from file f for", "306"},
        {"read from file f for 1 in", "449"},
        {"read from file f with message", "307"},
        {"write", "454"},
        {"write x", "457"},
        {"write x to", "458"},
        {"write x to nothing", "456"},
        {"write x to file", "455"},
        {"write x to file f at", "453"},
        {"seek", "362"},
        {"seek x", "357"},
        {"seek to", "360"},
        {"seek to 1", "361"},
        {"seek to 1 in", "363"},
        {"seek to 1 in stdin", "359"},
        {"seek to 1 in file", "358"},
        {"kill", "211"},
        {"kill 9", "211"},
        {"kill process", "210"},
        {"launch", "212"},
        {"launch document", "212"},
        {"launch url", "212"},
        {"launch url u in", "568"},
        {"launch a with", "212"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.statement);
        Strings lines = parse(c.statement);
        // The index below is unsigned, so with fewer than three entries size() - 3 would wrap to a
        // huge number. ASSERT leaves the test before that; the rows after a short list are then
        // not tried.
        ASSERT_GE(lines.size(), 3u);
        // Counting from the end skips whatever an inner expression reported first. For "open" the
        // entry wanted is 264, with the two outer entries after it.
        EXPECT_EQ(codeOf(lines[lines.size() - 3]),
                  c.code); // then the statement's and the handler's
    }
}

// Kinds whose routines are not in this build are refused where they are named.
TEST_F(ChannelCommands, KindsNotBuiltAreRefused) {
    const struct {
        const char* statement;
        const char* hint;
    } kCases[] = {
        // A TLS server would need a certificate and key of its own.
        {"accept secure connections on port 443 with message \"m\"", "accept secure socket"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.statement);
        Strings lines = parse(c.statement);
        ASSERT_GE(lines.size(), 3u);
        // The whole entry is compared, hint included. Code 166 is also what a failing statement
        // reports for itself, so the number alone would not show which kind was refused.
        EXPECT_EQ(lines[lines.size() - 3], std::string("166:") + c.hint);
    }
}

// Argument counts outside a function's range give that function's code, whether too few or too
// many: shell() and shell(1, 2) both give 377. For uuid, none and three parse in EveryFormParses,
// while two and four give 524. The functions called with one argument too many here, cmdName,
// tempName and openProcesses, share 141.
TEST_F(ChannelCommands, FunctionFormsHaveTheirCodes) {
    const struct {
        const char* expression;
        const char* code;
    } kCases[] = {
        {"files(1, 2)", "576"},
        {"folders(1, 2)", "575"},
        {"uuid(1, 2)", "524"},
        {"uuid(1, 2, 3, 4)", "524"},
        {"cmdName(1)", "141"},
        {"tempName(1)", "141"},
        {"driverNames(1, 2)", "91"},
        {"drives(1, 2)", "92"},
        {"specialFolderPath()", "386"},
        {"longFilePath(1, 2)", "226"},
        {"shortFilePath()", "378"},
        {"aliasReference()", "9"},
        {"shell()", "377"},
        {"shell(1, 2)", "377"},
        {"openProcesses(1)", "141"},
        {"the specialFolderPath", "123"}, // the the-form needs "of"
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.expression);
        // An expression is no statement by itself, so each is made the source of a put.
        Strings lines = parse(std::string("put ") + c.expression + " into x");
        // The code may stand anywhere in the list, because the expression around the function and
        // the put can add entries of their own after it. A failure prints the full list.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return codeOf(line) == c.code;
        })) << testing::PrintToString(lines);
    }
}

} // namespace
