// The built-in functions of several parameters: their parameter forms and the codes they list
// where they are listed. The results are the script cases' (tests/scripts).
#include "expression_outcome.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Each parse code with its line and column, "code,line,column" joined by ";".
std::string ParsePlaces(const char* script) {
    ScriptLine line(script);
    KwExpression* tree = nullptr;
    line.sp.parseExpression(false, false, tree);
    delete tree;
    std::string places;
    std::istringstream in(ErrorListText(Kwparsingerrors));
    for (std::string entry; std::getline(in, entry);) {
        size_t third = entry.find(',', entry.find(',', entry.find(',') + 1) + 1);
        places += (places.empty() ? "" : ";") + entry.substr(0, third);
    }
    return places;
}

void ExpectPlaces(std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(ParsePlaces(c.script), c.expected) << c.script;
}

TEST(SeveralParamFunctions, OffsetsTakeTwoOrThreeParametersWithOrWithoutThe) {
    ExpectAll({
        {"offset(\"b\", \"abc\")", "2"},
        {"the offset(\"b\", \"abc\")", "2"},
        {"itemOffset(\"b\", \"a,b\", 0)", "2"},
        {"offset(\"x\")", "parse 258"},
        {"offset(1, 2, 3, 4)", "parse 258"},
        {"wordOffset(1,", "parse 114,122,258"},
    });
}

TEST(SeveralParamFunctions, MathOfTwoParametersListsItsCodeAtTheKeywordOrAtTheToken) {
    ExpectPlaces({
        {"annuity(1)", "10,1,1"},
        {"compound(1, 2, 3)", "55,1,1"},
        {"atan2(1)", "22,1,1"},
        {"round(1, 2, 3)", "354,1,1"},
        {"the statRound 2", "123,1,5;354,1,1;110,1,5"},
        {"matrixMultiply(1)", "238,1,16"},
        {"vectorDotProduct(x y)", "126,1,18;572,1,18"},
    });
    EXPECT_EQ(Outcome("the round of 2.5"), "3");
}

TEST(SeveralParamFunctions, PatternListsKeepABackslashedQuoteInTheirLiterals) {
    ExpectPlaces({
        {"matchText(\"a\")", "237,1,1"},
        {"matchChunk()", "237,1,1"},
        {"format()", "140,1,1"},
        {"replaceText(\"a\", \"b\")", "342,1,18"},
        {"replaceText(1, 2, 3, 4)", "342,1,22"},
    });
    ExpectAll({
        {"format(\"a\\\"b\")", "a\"b"},
        {"matchText(\"a\\\"b\", \"\\\"b\")", "true"},
        {"replaceText(\"x\", \"x\", \"\\\")", "\\"}, // elsewhere a backslash ends nothing
    });
}

TEST(SeveralParamFunctions, DataFunctionForms) {
    ExpectPlaces({
        {"binaryEncode()", "29,1,1"},
        {"binaryDecode()", "28,1,1"},
        {"baseConvert(1, 2)", "27,1,16"},
        {"arrayEncode(1, 2, 3)", "477,1,19"},
        {"the keys x", "123,1,5;110,1,5"},
        {"keys(the clipboardData)", ""},
        {"the keys of the rawDragData", ""},
        // Any other "the" starts the expression, which fails as a call of "x" would.
        {"the keys of the x", "124,1,13;143,1,13;117,1,13;209,1,13;110,1,13"},
    });
    ExpectAll({
        {"keys(\"not an array\") & \".\"", "."},
        {"the keys of \"x\" & \".\"", "."}, // one factor after "of"
        {"binaryDecode(\"C\", \"a\")", "exec 45,9999"}, // a letter needs a variable
    });
}

TEST(SeveralParamFunctions, TextEncodingFunctionsListTheirCodeAtTheToken) {
    ExpectAll({
        {"textDecode(1, 2, 3)", "parse 542"},
        {"the textEncode 1", "parse 123,543,110"},
        {"uniDecode()", "parse 432"},
        {"uniEncode(1, 2, 3)", "parse 432"},
        {"normalizeText(1)", "parse 544"},
        {"the normalizeText of 1", "parse 124,544,110"},
        {"codepointProperty(1, 2, 3)", "parse 545"},
    });
}

TEST(SeveralParamFunctions, FormatRefusesToGrowPastItsBound) {
    // Each conversion pads to a million characters: 70 of them would make 70 million.
    std::string script = "format(\"";
    std::string values;
    for (int i = 0; i < 70; i++) {
        script += "%*d";
        values += ", 1000000, 1";
    }
    EXPECT_EQ(Outcome((script + "\"" + values + ")").c_str()), "exec 218,9999");
}

} // namespace
