// Tests of the global, local and constant declarations, in handlers and at script level.
#include "script/script_run_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Declarations = ScriptRunTest;

// The parse error codes of a script, innermost first, with explicit variables as asked.
Strings ParseCodes(const std::string& script, bool explicit_variables = false) {
    // The error list is a global, so codes left by an earlier script would otherwise be counted as
    // this one's.
    Kwparsingerrors.clear();
    // The switch for explicit variables is global too. It has to be set before the parse and is
    // put back to false after it, or the next script would be parsed under the wrong rule.
    Kwexplicitvariables = explicit_variables;
    Owned<__KwString> text(MakeString(script.c_str()));
    KwHandlerList list;
    list.parse(nullptr, text.get());
    Kwexplicitvariables = false;
    return ParseErrors();
}

// Wraps the body in a handler, so the declarations are parsed as handler statements rather than at
// script level. The levels around the statement add their own codes, which is why the failing
// lists below all end in 166, 165.
Strings HandlerParseCodes(const std::string& body, bool explicit_variables = false) {
    return ParseCodes("on run\n" + body + "\nend run", explicit_variables);
}

// Only the first code of a failing case belongs to the declaration itself. With explicit variables
// an unquoted word is no value: "local n = x" gives 218, and "constant c = True" gives 56 while
// the lower-case "true" passes. A name already taken by a constant is refused like a number:
// "local pi" and "local 3" both give 219.
TEST_F(Declarations, ParseErrors) {
    const struct {
        const char* body;
        bool explicit_variables;
        Strings codes;
    } kCases[] = {
        {"local x, x", false, {"220", "166", "165"}},
        {"local n = - x", false, {"218", "166", "165"}},
        {"local n =", false, {"218", "166", "165"}},
        {"local n = x", true, {"218", "166", "165"}},
        {"constant c = True", true, {"56", "166", "165"}},
        {"constant k", false, {"57", "166", "165"}},
        {"constant k = 1\nconstant k = 2", false, {"220", "166", "165"}},
        {"local 3", false, {"219", "166", "165"}},
        {"local pi", false, {"219", "166", "165"}},
        {"local a b", false, {"399", "166", "165"}},
        {"global 3", false, {"148", "166", "165"}},
        {"global a b", false, {"399", "166", "165"}},
        {"local g\nglobal g", true, {"555", "166", "165"}},
        // Accepted:
        {"local it", false, {}},
        {"constant c = true", true, {}},
        {"local s = \"text\", n = 2", true, {}},
        {"global a, b,", false, {}},
        {"global", false, {}},
        {"local", false, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.body);
        // An accepted case has an empty list, so it passes only when nothing at all was recorded.
        EXPECT_EQ(HandlerParseCodes(c.body, c.explicit_variables), c.codes);
    }
}

// The five values are logged on one line, joined by commas: +3 loses its sign, v has no value and
// leaves the gap between two commas, and the unquoted hello stands for its own text because
// explicit variables are off.
TEST_F(Declarations, ValuesReadInTheHandler) {
    ScriptObject object("on run\n"
                        "local n = -3, p = +3, v\n"
                        "constant c = hello, q = \"mine\"\n"
                        "note n, p, v, c, q\n"
                        "end run");
    EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
    EXPECT_EQ(ParseErrors(), Strings{});
    EXPECT_EQ(object.log, Strings{"-3,3,,hello,mine"});
}

// The note in "run" comes before the message "tell", so "7,5" is logged first. "tell" then reads
// the 42 that "run" stored, though neither handler declares gShared itself. The comma after gOther
// is allowed.
TEST_F(Declarations, ScriptLevelDeclarationsReachEveryHandler) {
    ScriptObject object("constant k = 7\n"
                        "local s = 5\n"
                        "global gShared, gOther,\n"
                        "on run\n"
                        "setTo gShared, 42\n"
                        "note k, s\n"
                        "tell\n"
                        "end run\n"
                        "on tell\n"
                        "note gShared\n"
                        "end tell");
    EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
    EXPECT_EQ(ParseErrors(), Strings{});
    EXPECT_EQ(object.log, (Strings{"7,5", "42"}));
}

// Here nothing is declared at script level: both handlers name gCount themselves, and the 3 stored
// by "run" is what "tellIt" reads.
TEST_F(Declarations, AGlobalDeclaredInTwoHandlersIsOneVariable) {
    ScriptObject object("on run\nglobal gCount\nsetTo gCount, 3\ntellIt\nend run\n"
                        "on tellIt\nglobal gCount\nnote gCount\nend tellIt");
    EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
    EXPECT_EQ(object.log, Strings{"3"});
}

} // namespace
