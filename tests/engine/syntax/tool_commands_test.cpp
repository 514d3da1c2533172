// Tests of the grammar of choose, reset and resolve: the words they read, their parse errors,
// and the refusal of a statement that reads while what it acts on (the printing settings) is not
// built.
#include "engine_test_support.h"
#include "syntax/tool-commands.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Strings = std::vector<std::string>;

// The codes the statement's parse leaves, hints after a colon; "166:<class>" is the refusal of
// a statement whose words all read.
template <typename Command> Strings ParseCodes(const char* text, Command& command) {
    ScriptLine line(text);
    line.nextToken();
    command.parse(line.sp);
    return ParseErrors(true);
}

TEST(ToolCommandsParse, ChooseReadsToolWordsOrAnExpression) {
    const struct {
        const char* line;
        uint32_t tool;
        bool expression;
        Strings codes;
    } kCases[] = {
        {"choose browse tool", 1, false, {}},
        {"choose the spray can", 25, false, {}},
        {"choose round rect tool", 20, false, {}},
        {"choose \"pencil\" tool", 0, true, {}},
        {"choose the", 0, false, {"33"}},
        {"choose", 0, false, {"33"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        KwChoose choose;
        EXPECT_EQ(ParseCodes(c.line, choose), c.codes);
        EXPECT_EQ(choose.getToolId(), c.tool);
        EXPECT_EQ(choose.hasToolExpression(), c.expression);
    }
    KwChoose choose;
    Strings codes = ParseCodes("choose )", choose);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), "32:)");
}

TEST(ToolCommandsParse, ResetReadsItsTargetWord) {
    const struct {
        const char* line;
        uint32_t target;
        Strings codes;
    } kCases[] = {
        {"reset cursors", 1, {}},
        {"reset the printing", 3, {}}, // and the print settings
        {"reset the paint", 2, {}}, // and the paint settings
        {"reset templateButton", 5, {}}, // the templates are built
        {"reset the templatevideoclip", 15, {}},
        {"reset", 0, {"33"}},
        {"reset the colors", 0, {"349:colors"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        KwReset reset;
        EXPECT_EQ(ParseCodes(c.line, reset), c.codes);
        EXPECT_EQ(reset.getTarget(), c.target);
    }
}

TEST(ToolCommandsParse, ResolveReadsImageNameOrIdAndTheObject) {
    const struct {
        const char* line;
        bool by_id;
        const char* last_code;
    } kCases[] = {
        {"resolve image \"logo\" relative to this card", false, ""},
        {"resolve img id 1003 rel to this stack", true, ""},
        {"resolve button \"logo\" relative to this card", false, "534"},
        {"resolve image", false, "534"},
        {"resolve image \"logo\" to this card", false, "535:to"},
        {"resolve image \"logo\" relative this card", false, "535"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        KwResolve resolve;
        Strings codes = ParseCodes(c.line, resolve);
        EXPECT_EQ(codes.empty() ? "" : codes.back(), c.last_code);
        EXPECT_EQ(resolve.byId(), c.by_id);
    }
}

} // namespace
