// The grammar of create, clone, define, delete, copy and replace: what parses, and the code each
// refusal leaves.
#include "engine_test_support.h"
#include "syntax/object-commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The code the statement's parse leaves last (a clause's own code follows those of the expression
// or chunk in it), or "" when it parses.
std::string LastParseCode(const char* text, KwStatement& command) {
    // The line is parsed on its own, with no handler around it.
    ScriptLine line(text);
    // Steps over the command's own word, so that parse starts at what follows it: for "create 12"
    // it starts at 12. The word itself is not compared with the command's class, which is how
    // "new" can be given to the same class as "create".
    line.nextToken();
    command.parse(line.sp);
    std::vector<std::string> codes = ParseErrors(false);
    // The result of parse is not looked at: an empty error list is what counts as having parsed.
    return codes.empty() ? "" : codes.back();
}

// Each row is parsed by a new command and its last code compared. Rows that differ in one word
// show what is optional: "replace" reads with or without "with" and "in", while "create alias"
// without "to" leaves 68.
TEST(ObjectCommandsParse, EachFormReadsOrLeavesItsCode) {
    using Maker = std::function<KwStatement*()>;
    Maker create = [] { return new KwCreate; };
    Maker clone = [] { return new KwClone; };
    Maker define = [] { return new KwDefine; };
    Maker remove = [] { return new KwDelete; };
    Maker copy = [] { return new KwCopy(false); };
    Maker replace = [] { return new KwReplace; };
    const struct {
        const char* line;
        // Refers to one of the makers above, so a row has to name a variable; a lambda written in
        // the row would not bind to this reference.
        Maker& make;
        // The code in decimal, or "" for a line that must parse.
        const char* code;
    } kCases[] = {
        {"create graphic \"OK\"", create, ""},
        {"new invisible graphic in group 1", create, ""},
        {"create stack \"S\" with group 1", create, ""},
        {"create script only stack \"Lib\"", create, ""},
        {"create widget \"w\" as \"com.kind\" in group 2", create, ""},
        {"create alias \"a\" to file \"b\"", create, ""},
        {"create folder \"f\"", create, ""},
        {"create", create, "71"},
        {"create 12", create, "70"},
        {"create line", create, "67"},
        {"create script stack", create, "67"},
        {"create widget \"w\"", create, "67"},
        {"create script only stack \"L\" in group 1", create, "67"},
        {"create folder", create, "69"},
        {"create alias", create, "69"},
        {"create alias \"a\" \"b\"", create, "68"},
        {"create graphic in", create, "65"},
        {"clone invisible card 1 as \"copy\"", clone, ""},
        {"clone", clone, "48"},
        {"clone card 1 as", clone, "49"},
        {"define thing of button 1", define, ""},
        {"define card button 1", define, "76"},
        {"define thing of", define, "75"},
        {"delete local", remove, "78"},
        {"delete file", remove, "77"},
        {"delete url \"file:x\"", remove, ""},
        {"delete line 2 of field 1 and item 1 of field 2", remove, ""},
        {"delete", remove, ""},
        {"copy card 1 to", copy, "63"},
        {"copy button 1 to card 2", copy, ""},
        {"replace \"a\" with \"b\" in field 1", replace, ""},
        {"replace \"a\" \"b\" field 1 replacing styles", replace, ""},
        {"replace \"a\" with \"b\" in field 1 preserving", replace, "570"},
        {"replace \"a\" with \"b\" in", replace, "340"},
        {"replace", replace, "341"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        // The maker hands over a bare pointer, owned here and freed at the end of the row, so
        // nothing one parse stores in its command reaches the next.
        std::unique_ptr<KwStatement> command(c.make());
        EXPECT_EQ(LastParseCode(c.line, *command), c.code);
    }
}
} // namespace
