// Tests of the font functions' parameter forms and the errors they report.
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The parse errors of one expression, or none when it parses with nothing left on the line.
Strings ParseOf(const char* expression) {
    ScriptLine line(expression);
    KwExpression* tree = nullptr;
    KwParseStatus status = line.sp.parseExpression(false, false, tree);
    delete tree;
    if (status == kKwParseOk && !line.nextToken().empty())
        return {"(left over)"};
    return ParseErrors();
}

TEST(FontFunctions, ParameterForms) {
    const struct {
        const char* expression;
        Strings errors; // the last codes listed
    } kCases[] = {
        {"the fontNames", {}},
        {"fontNames()", {}},
        {"fontNames(\"printer\")", {}},
        {"fontNames(1, 2)", {"137"}},
        {"fontStyles(\"Arial\", 12)", {}},
        {"fontStyles(\"Arial\")", {"139"}},
        {"fontSizes(\"Arial\")", {}},
        {"the fontSizes of \"Arial\"", {}},
        {"fontSizes()", {"138"}},
        {"fontLanguage(1, 2)", {"137"}},
        {"measureText(\"abc\", this card)", {}},
        {"measureText(\"abc\", this card, \"size\")", {}},
        {"measureText(\"abc\", this card, \"size\",)", {}}, // a comma ends the list too
        {"measureUnicodeText(t, card 1, \"bounds\")", {}},
        {"the measureText \"abc\"", {"124", "110"}},
        {"measureText(\"a\" & \"b\", this card)", {"531"}}, // the text is one factor
        {"measureText(\"abc\")", {"531"}},
        {"measureText(\"abc\", this card \"x\")", {"125"}},
        {"measureText(\"abc\", this card, \"a\" \"b\")", {"125"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.expression);
        Strings errors = ParseOf(c.expression);
        Strings last(errors.end() - std::min(errors.size(), c.errors.size()), errors.end());
        EXPECT_EQ(last, c.errors);
        if (c.errors.empty()) {
            EXPECT_EQ(errors, Strings{});
        }
    }
    Kwparsingerrors.clear();
}

} // namespace
