// Property references: the parse of "the" forms, global reads and stores, object and custom ones.
#include "../stacks/stack_test_support.h"
#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "script/script-tokenizer.h"
#include "syntax/property.h"

#include <memory>

namespace {

// The object after "of" in these tests is the word "me", which names the fixture's button.
struct MeTarget : KwExpression {};

class PropertySyntax : public StackServicesFixture {
  protected:
    void SetUp() override {
        StackServicesFixture::SetUp();
        Kwparsingerrors.clear();
        me = AddControl(stack);
        Name(*me, "OK");
        current_button = me;
        Kwpropertytargethooks.parse = [](KwScriptTokenizer& sp, bool, KwExpression*& r_target) {
            uint32_t type;
            if (sp.next(type) != kKwParseOk || !sp.tokenIs("me"))
                return kKwParseError;
            r_target = new MeTarget;
            return kKwParseOk;
        };
        Kwpropertytargethooks.resolve = [](KwExecContext&, KwExpression*, KwObject*& r_object,
                                           uint32_t& r_part) {
            r_object = current_button;
            r_part = 0;
            return true;
        };
        Kwpropertytargethooks.text_range = nullptr;
    }
    void TearDown() override {
        Kwpropertytargethooks = kKwChunkPropertyTargets;
        Kwparsingerrors.clear();
        StackServicesFixture::TearDown();
    }

    // The node of the whole line, or null with the first parse error's code in parse_error.
    std::unique_ptr<KwExpression> parse(const char* script) {
        Kwparsingerrors.clear();
        Owned<__KwString> text(MakeString(script));
        KwScriptTokenizer sp(nullptr, nullptr, text.get());
        KwExpression* tree = nullptr;
        parse_error = 0;
        rest.clear();
        if (sp.parseExpression(false, false, tree) != kKwParseOk) {
            std::vector<std::string> lines = ErrorLines(Kwparsingerrors);
            parse_error = lines.empty() ? -1 : std::stoi(lines.front());
            return nullptr;
        }
        uint32_t type;
        if (sp.next(type) == kKwParseOk)
            rest = TextOf(sp.tokenString());
        return std::unique_ptr<KwExpression>(tree);
    }
    // The value as text, "parse N" or "exec N".
    std::string evaluate(const char* script) {
        std::unique_ptr<KwExpression> tree = parse(script);
        if (tree == nullptr)
            return "parse " + std::to_string(parse_error);
        Kwexecutionerrors.clear();
        ctxt.setStatus(kKwExecStatusNormal);
        Owned<__KwString> value;
        if (!ctxt.evalExprAsString(tree.get(), 1, value.out()))
            return "exec " + ErrorLines(Kwexecutionerrors).front();
        return TextOf(value.get());
    }
    // Stores the text through the property of the script; "ok" or "exec N" for the first error.
    std::string store(const char* script, const char* value) {
        std::unique_ptr<KwExpression> tree = parse(script);
        auto* property = dynamic_cast<KwProperty*>(tree.get());
        if (property == nullptr)
            return "no property";
        Kwexecutionerrors.clear();
        ctxt.setStatus(kKwExecStatusNormal);
        KwExecValue exec;
        KwExecValueSetValueRef(exec, MakeString(value));
        property->set(ctxt, exec);
        if (ctxt.getStatus() != kKwExecStatusError)
            return "ok";
        std::vector<std::string> lines = ErrorLines(Kwexecutionerrors);
        return lines.empty() ? "error" : "exec " + lines.back();
    }

    static inline KwObject* current_button = nullptr;
    KwStack stack;
    TestControl* me = nullptr;
    KwExecContext ctxt{nullptr, nullptr, nullptr};
    int parse_error = 0;
    std::string rest;
};

TEST_F(PropertySyntax, ParseErrorsOfTheForms) {
    struct Case {
        const char* script;
        const char* expected;
    } cases[] = {
        {"the internet time", "parse 122"},
        {"the long screenrect", "parse 122"},
        {"the short random", "parse 144"},
        {"the short number", "parse 292"},
        {"the short", "parse 146"},
        {"the short 12", "parse 145"},
        {"the engine", "parse 146"},
        {"the engine name", "parse 145"},
        {"the number of lines", "parse 293"},
        {"the number of lines foo", "parse 298"},
        {"the name", "parse 294"},
        {"the name of you", "parse 290"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evaluate(c.script), c.expected) << c.script;

    // What follows "the" when the node is asked to parse it directly.
    for (const Case& c : {Case{"", "295"}, Case{"of", "296"}}) {
        Kwparsingerrors.clear();
        Owned<__KwString> text(MakeString(c.script));
        KwScriptTokenizer sp(nullptr, nullptr, text.get());
        KwProperty node;
        EXPECT_EQ(node.parse(sp, true), uint32_t(kKwParseError));
        EXPECT_EQ(ErrorLines(Kwparsingerrors), std::vector<std::string>{c.expected});
    }
}

TEST_F(PropertySyntax, GlobalPropertiesReadAndStoreThroughTheirRows) {
    EXPECT_EQ(evaluate("the itemDelimiter"), ",");
    EXPECT_EQ(store("the itemdel", ";"), "ok");
    EXPECT_EQ(evaluate("the itemdelimiter"), ";");
    EXPECT_EQ(evaluate("the numberformat"), "0.######");
    EXPECT_EQ(store("the numberformat", "00.00"), "ok");
    EXPECT_EQ(evaluate("the numberFormat"), "00.00");
    EXPECT_EQ(evaluate("the playdestination"), "internal"); // global here, not the object's
    EXPECT_EQ(store("the long date", "x"), "exec 448");
    EXPECT_EQ(store("the number of buttons", "1"), "exec 448");
    EXPECT_EQ(store("the centurycutoff", "40000"), "exec 453");

    // "of" after a global-only property is left to the caller.
    ASSERT_NE(parse("the itemdelimiter of me"), nullptr);
    EXPECT_EQ(rest, "of");
    // Some globals become an object's property when "of" follows.
    std::unique_ptr<KwExpression> textfont = parse("the textfont of me");
    ASSERT_NE(textfont, nullptr);
    EXPECT_FALSE(static_cast<KwProperty*>(textfont.get())->isGlobal());
}

TEST_F(PropertySyntax, ObjectAndCustomPropertiesOfTheTarget) {
    EXPECT_EQ(evaluate("the short name of me"), "OK");
    EXPECT_EQ(evaluate("the name of the me"), "button \"OK\"");
    EXPECT_EQ(evaluate("the effective id of me"), std::to_string(me->getId()));
    EXPECT_EQ(store("the name of me", "Cancel"), "ok");
    EXPECT_EQ(me->getNameAsCString(), std::string("Cancel"));
    EXPECT_EQ(store("the long name of me", "x"), "exec 449"); // read-only
    EXPECT_EQ(evaluate("the scriptstatus of me"), "compiled");

    EXPECT_EQ(store("the color of me", "red"), "ok"); // no keyword: a custom property
    EXPECT_EQ(evaluate("the color of me"), "red");
    EXPECT_EQ(store("the palette[\"dark\"] of me", "black"), "ok"); // a key of a named set
    EXPECT_EQ(evaluate("the palette[\"dark\"] of me"), "black");
    EXPECT_EQ(evaluate("the color"), "parse 124"); // no "of": a call of color, which needs "("
}

TEST_F(PropertySyntax, StoresReportBuiltInChangesButNotCustomOnes) {
    me->setChangeReporting(kKwObjectReportsChanges);
    EXPECT_EQ(store("the color of me", "red"), "ok");
    EXPECT_EQ(me->getChangeReporting() & kKwObjectChangePropertiesKind, 0);
    EXPECT_EQ(store("the name of me", "Other"), "ok");
    EXPECT_NE(me->getChangeReporting() & kKwObjectChangePropertiesKind, 0);
}

} // namespace
