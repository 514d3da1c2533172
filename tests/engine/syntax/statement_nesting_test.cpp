// How deep statements nest: far too deep is a parse error, never a native stack overflow, and the
// deepest nesting that parses runs on the engine's stack.
#include "engine_stack_support.h"
#include "script/script_run_support.h"
#include "script/statement-list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using StatementNesting = ScriptRunTest;

std::string Repeated(const std::string& piece, uint32_t count) {
    std::string text;
    for (uint32_t i = 0; i < count; i++)
        text += piece;
    return text;
}

struct Structure {
    char kind;
    const char* opening;
    const char* closing;
};
constexpr Structure kStructures[] = {{'i', "if true then\n", "end if\n"},
                                     {'r', "repeat 1\n", "end repeat\n"},
                                     {'t', "try\n", "end try\n"},
                                     {'s', "switch\ncase true\n", "end switch\n"}};

const Structure& StructureOf(char kind) {
    for (const Structure& structure : kStructures)
        if (structure.kind == kind)
            return structure;
    ADD_FAILURE() << kind;
    return kStructures[0];
}

// Levels of each structure around a body; the kinds take turns from the outside in.
std::string Nested(const std::string& kinds, uint32_t levels, const std::string& body) {
    std::string opening, closing;
    for (uint32_t i = 0; i < levels; i++)
        opening += StructureOf(kinds[i % kinds.size()]).opening;
    for (uint32_t i = levels; i-- > 0;)
        closing += StructureOf(kinds[i % kinds.size()]).closing;
    return opening + body + "\n" + closing;
}

bool Parses(const std::string& script) {
    Kwparsingerrors.clear();
    Owned<__KwString> text(MakeString(script.c_str()));
    KwHandlerList list;
    bool parsed = false;
    RunOnEngineStack([&] { parsed = list.parse(nullptr, text.get()); });
    return parsed;
}

TEST_F(StatementNesting, ThousandsOfLevelsAreAParseError) {
    for (const char* kinds : {"i", "r", "t", "s", "irts"}) {
        SCOPED_TRACE(kinds);
        EXPECT_FALSE(Parses("on run\n" + Nested(kinds, 20000, "note x") + "end run\n"));
        EXPECT_FALSE(ParseErrors().empty());
    }
    // One-line ifs nest on one line: "if true then if true then ...".
    EXPECT_FALSE(Parses("on run\n" + Repeated("if true then ", 20000) + "note x\nend run\n"));
}

TEST_F(StatementNesting, TheDeepestNestingParsesAndRunsOnTheEngineStack) {
    // The innermost statement also holds an expression as deep as expressions may go.
    auto sum = [](uint32_t n) { return Repeated("1 + (", n) + "0" + Repeated(")", n); };
    uint32_t terms = 1;
    while (Parses("on run\nnote " + sum(terms + 1) + "\nend run\n"))
        terms += 1;
    ASSERT_GT(terms, 100u);
    std::string deep_sum = sum(terms);
    for (const char* kinds : {"i", "r", "t", "s", "irts"}) {
        SCOPED_TRACE(kinds);
        std::string body = Nested(kinds, kKwStatementMaxDepth, "note " + deep_sum);
        EXPECT_TRUE(Parses("on run\n" + body + "end run\n"));
        ScriptObject object(("on run\n" + body + "end run\n").c_str());
        RunOnEngineStack([&] { EXPECT_EQ(object.send("run"), kKwExecStatusNormal); });
        EXPECT_EQ(object.log, Strings{std::to_string(terms)});
        EXPECT_FALSE(Parses("on run\n" + Nested(kinds, kKwStatementMaxDepth + 1, "note x") +
                            "end run\n"));
    }
}

TEST_F(StatementNesting, TextRunByDoIsBoundTheSameWay) {
    std::string deep = Nested("irts", 20000, "put 1");
    ScriptObject runner("on run\nend run");
    Owned<__KwString> text(MakeString(deep.c_str()));
    KwExecContext ctxt(&runner, nullptr, nullptr);
    RunOnEngineStack([&] { ctxt.doScript(text.get(), 1, 1); });
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
    EXPECT_EQ(ExecutionErrorsText().substr(0, 4), "161,");
}

} // namespace
