// The grammar of go, push, pop and show, and of the object functions; the target of a field's
// message; and go to a stack held in a string as a whole stack file.
#include "../stacks/stack_io_test_support.h"
#include "../stacks/stack_test_support.h"

#include "objects/message-path.h"
#include "stacks/exec-interface-navigation.h"
#include "syntax/card-commands.h"
#include "syntax/chunk.h"
#include "syntax/go-command.h"
#include "syntax/window-mode-commands.h"

#include <gtest/gtest.h>

namespace {
// One row of the included table, which is why the type is declared ahead of the include. Label and
// version together pick a row, and hex holds the bytes of the file as text.
struct StackFileCase {
    const char* label;
    uint32_t version;
    const char* hex;
};
#include "../../fixtures/stack_file_cases.inc"

using Strings = std::vector<std::string>;

// The last count codes of the list; all of them when it holds more than count only when count
// is 0, so that a case expecting no error sees any it got.
Strings LastErrors(const Strings& errors, size_t count) {
    // Without this, a count of 0 would give an empty list, and a case that expects no error would
    // pass whatever was recorded.
    if (count == 0)
        return errors;
    // The smaller of the two sizes keeps the start inside the list. Three codes with a count of 1
    // give the last one; no codes with a count of 1 give an empty list, so the comparison fails
    // instead of reading before the beginning.
    return Strings(errors.end() - std::min(errors.size(), count), errors.end());
}

// Parses the statement (its first word is the command) and answers its parse error codes.
template <typename Command> Strings ParseCommand(const char* text, Command& r_command) {
    ScriptLine line(text);
    // Parsing starts behind the command word, so that word has to be read first. It is thrown
    // away: the type of the command passed in decides what is parsed, not the word in the text.
    line.nextToken();
    // The status is not used; callers judge the parse by the codes it listed.
    r_command.parse(line.sp);
    return ParseErrors();
}

// Just the last codes are compared, as many as a case names, so codes from deeper inside do not
// matter. The order of the parts counts: a card may stand before its stack, but "stack S of card
// 2" gives 152. The mode words and numbers are checked while parsing: "as 0", "as 16" and "as
// sideways" all give 161.
TEST(GoParse, ErrorsOfTheGrammar) {
    const struct {
        const char* text;
        Strings errors;
    } kCases[] = {
        {"go", {"160"}},
        {"go to", {"160"}},
        {"go card 1 of", {"160"}},
        {"go stack \"S\" of card 2", {"152"}}, // a card after its stack
        {"go card 1 of stack \"S\"", {}},
        {"go card 1 of bg 2 of stack \"S\"", {}},
        {"go card 1 as 16", {"161"}},
        {"go card 1 as 0", {"161"}},
        {"go card 1 as sideways", {"161"}},
        {"go as modal", {"156"}},
        {"go next field", {"150"}},
        {"go cards 2", {"159"}},
        {"go card 1 \"x\"", {}},    // the literal ends the statement
        {"go \"Help\" card 2", {}}, // a literal names a stack without being an object word
        {"go next", {}},
        {"go marked", {"160"}},
        {"go back in", {"567"}},
        {"go in window \"w\"", {}}, // no destination: an error only when run
        {"go in a new window", {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        KwGo go;
        EXPECT_EQ(LastErrors(ParseCommand(c.text, go), c.errors.size()), c.errors);
    }
}

// Checks what the parse leaves in the command, with an own KwGo for each statement so that nothing
// set by one can be seen in another.
TEST(GoParse, WhatThePartsAndClausesSet) {
    KwGo go;
    ASSERT_EQ(ParseCommand("go invisible to next marked card of stack \"S\" as modal", go),
              Strings{});
    ASSERT_NE(go.getCard(), nullptr);
    // "next" is kept as the kind of the card part, while "marked" and "invisible" are flags of the
    // whole command.
    EXPECT_EQ(go.getCard()->kind, kKwOrdinalNext);
    ASSERT_NE(go.getStacks(), nullptr);
    EXPECT_EQ(go.getStacks()->kind, uint32_t(kKwChunkFormExpression));
    EXPECT_TRUE(go.isMarked());
    EXPECT_FALSE(go.isVisible());
    EXPECT_EQ(go.getMode(), kKwWindowModeModal);

    KwGo numbered;
    ASSERT_EQ(ParseCommand("go card id 7 as 12", numbered), Strings{});
    EXPECT_EQ(numbered.getCard()->kind, uint32_t(kKwChunkFormId));
    // A number after "as" is taken as the mode itself, so 12 comes back unchanged, where a word
    // such as "modal" is turned into its constant.
    EXPECT_EQ(numbered.getMode(), 12);

    KwGo window;
    ASSERT_EQ(ParseCommand("go card 2 in window of this stack", window), Strings{});
    // "window" without a name means the window the script is in; with an expression after it, as
    // in the next statement, a window is named and hasWindow answers true.
    EXPECT_TRUE(window.isThisWindow());
    KwGo named;
    ASSERT_EQ(ParseCommand("go card 2 in window \"w\" without dialog", named), Strings{});
    EXPECT_TRUE(named.hasWindow());

    // The stack written first is the inner one: the chain starts at the one written last.
    KwGo substack;
    ASSERT_EQ(ParseCommand("go stack \"Sub\" of stack \"Main\"", substack), Strings{});
    ASSERT_NE(substack.getStacks()->next, nullptr);
    // The chain has exactly two parts: "Main", which getStacks answers, and "Sub" as its next.
    EXPECT_EQ(substack.getStacks()->next->next, nullptr);

    // Forms that walk through history or go to a fixed place. Only the grammar is checked, so that
    // these words need no card or stack part written out.
    for (const char* text : {"go back 3", "go forth", "go home", "go help", "go start",
                             "go finish card", "go recent card", "go back in card 1"}) {
        SCOPED_TRACE(text);
        KwGo walk;
        EXPECT_EQ(ParseCommand(text, walk), Strings{});
    }
}

// Each error of pop marks how far the statement got: 281 when the word "card" is missing, 280 when
// a word other than a proper preposition follows, as in "at v", and 279 when the container after
// "into" is missing.
TEST(CardCommandsParse, PushPopAndShow) {
    const struct {
        const char* text;
        Strings errors;
    } kPush[] = {{"push card", {}},
                 {"push recent card", {}},
                 {"push card 3", {}},
                 {"push this card", {}},
                 {"push (", {"299"}}};
    for (const auto& c : kPush) {
        SCOPED_TRACE(c.text);
        KwPush push;
        EXPECT_EQ(LastErrors(ParseCommand(c.text, push), c.errors.size()), c.errors);
    }
    const struct {
        const char* text;
        Strings errors;
    } kPop[] = {{"pop card", {}},           {"pop card x", {}}, // x ends the statement
                {"pop", {"281"}},           {"pop 3", {"281"}},
                {"pop card at v", {"280"}}, {"pop card into", {"279"}}};
    for (const auto& c : kPop) {
        SCOPED_TRACE(c.text);
        KwPop pop;
        EXPECT_EQ(LastErrors(ParseCommand(c.text, pop), c.errors.size()), c.errors);
    }
    // A count may be a number or an expression in brackets: "show 3 cards" and "show (n + 1)
    // cards" both give form 5. A visual effect at the end does not change the form, but a place
    // does: "show button 1" is form 2, while "show button 1 at 10,10" is refused.
    const struct {
        const char* text;
        uint32_t what; // 0: refused until the form is built
    } kShow[] = {{"show all cards", 1},    {"show marked cards", 7},
                 {"show 3 cards", 5},      {"show (n + 1) cards", 5},
                 {"show card picture", 0}, {"show button 1", 2},
                 {"show groups", 0},       {"show 3 cards with visual effect dissolve", 5},
                 {"show button 1 with dissolve", 2},
                 {"show button 1 at 10,10", 0}, {"show message box", 9},
                 {"show msg", 9}};
    for (const auto& c : kShow) {
        SCOPED_TRACE(c.text);
        KwShow show;
        Strings errors = ParseCommand(c.text, show);
        // A refused form lists exactly 166. Its what is not read then, because 0 is only this
        // table's mark and not an answer expected from the command.
        if (c.what == 0) {
            EXPECT_EQ(errors, Strings{"166"});
        } else {
            EXPECT_EQ(errors, Strings{});
            EXPECT_EQ(show.getWhat(), c.what);
        }
    }
    KwShow nothing;
    EXPECT_EQ(ParseCommand("show", nothing), Strings{"381"});
    KwShow all;
    // "all" is not enough by itself: it gives the same 381 as no operand, while "all cards" is
    // accepted above.
    EXPECT_EQ(ParseCommand("show all", all), Strings{"381"});
}

TEST(WindowModeParse, ClausesAndErrors) {
    const struct {
        const char* text;
        Strings errors;
    } kCases[] = {
        {"modal stack \"D\"", {}},
        {"drawer stack \"D\" at \"left\" in stack \"P\" aligned to \"top\"", {}},
        {"sheet \"D\" in this stack with anything after", {}}, // this window ends it
        {"popup button 1 at 10,20", {}},
        {"modal", {"407"}},
        {"drawer stack \"D\" at", {"407"}},
        {"sheet stack \"D\" in stack", {"407"}},
        {"popup widget \"com.example.w\" at 10,20 with properties tProperties", {}},
        {"popup widget \"com.example.w\" with tProperties", {}},
        {"popup widget", {"407"}},
        {"popup widget \"com.example.w\" with", {"407"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        // The command is built as modal for every row, also those that begin with drawer, sheet or
        // popup, since ParseCommand skips that word. The rows therefore test the shared grammar:
        // the clauses at, in, aligned to and with are accepted whatever mode was given.
        KwSubwindow command(kKwWindowModeModal);
        EXPECT_EQ(LastErrors(ParseCommand(c.text, command), c.errors.size()), c.errors);
    }
    KwRevert plain, of_stack, bad;
    EXPECT_EQ(ParseCommand("revert", plain), Strings{});
    EXPECT_EQ(ParseCommand("revert stack \"S\"", of_stack), Strings{});
    // "revert" may stand alone, but a token after it has to begin a stack; the bracket does not,
    // hence 571.
    EXPECT_EQ(LastErrors(ParseCommand("revert )", bad), 1), Strings{"571"});
}

// Many functions have three forms, with "the", with "of" and with brackets. Leaving out the
// closing bracket gives 125. For within, the point must end the list as it stands: "1,2" passes,
// but x & y in its place gives 452. value allows a comma after its last parameter.
TEST(ObjectFunctionsParse, FormsAndErrors) {
    const struct {
        const char* text;
        const char* error; // the function's own code, which the parser's may follow
    } kCases[] = {
        {"exists(card 1)", nullptr},
        {"the existence of stack \"S\"", nullptr},
        {"exists(card 1", "125"},
        {"the owner of card 1", nullptr},
        {"owner of card 1", nullptr},
        {"owner(card 1)", nullptr},
        {"owner(card 1", "125"},
        {"the target", nullptr},
        {"target()", nullptr},
        {"target", nullptr},
        {"target(1)", "125"},
        {"within(card 1, \"1,2\")", nullptr},
        {"within(card 1, x & y)", "452"},
        {"within(card 1 \"1,2\")", "452"},
        {"the selectedLine", nullptr},
        {"selectedLine()", nullptr},
        {"the selectedText of card 1", nullptr},
        {"selectedChunk(card 1)", nullptr},
        {"selectedLoc(", "142"},
        {"the selectedButton of family 2", nullptr},
        {"the selectedButton of bg family 2 of card 3", nullptr},
        {"the selectedButton of 2", "367"},
        {"the selectedButton family 2", "123"},
        {"value(\"1+1\", card 1)", nullptr},
        {"value(\"1+1\", card 1,)", nullptr},
        {"value(\"1+1\" 2)", "125"},
        {"value(\"1+1\", card 1 2)", "125"},
        {"the value of \"1\"", nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        ScriptLine line(c.text);
        KwExpression* expression = nullptr;
        line.sp.parseExpression(false, false, expression);
        // The tree is deleted whether or not the parse went well; after a failure the pointer may
        // still be null, and deleting null does nothing.
        delete expression;
        Strings errors = ParseErrors();
        // No expected code means the list must be empty. Otherwise the code may stand anywhere in
        // the list, since the parser can add its own around it.
        if (c.error == nullptr)
            EXPECT_EQ(errors, Strings{});
        else
            EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end());
    }
}

// A field whose text property answers its text; its other properties are any object's.
class TextField : public KwFieldBase {
  public:
    // Keeps the pointer and makes no copy, so the text has to outlive the field and its clones.
    // The literal passed in below does.
    explicit TextField(const char* text) : text_(text) {}
    KwCardControl* cloneControl() const override { return new TextField(*this); }
    // Searching is not part of these tests: the field reports that nothing was found and shows
    // nothing.
    bool findText(KwExecContext&, uint32_t, KwStringRef, uint32_t, bool, bool) override {
        return false;
    }
    void showFound() override {}
    void clearFound() override {}
    bool getProperty(KwExecContext& ctxt, uint32_t part, uint32_t property, KwNameRef index,
                     bool effective, KwExecValue& r_value) override {
        constexpr uint32_t kPropertyText = 568;
        // The other properties must still come from the base class; the name is one of them, and
        // "the target" depends on it.
        if (property != kPropertyText)
            return KwFieldBase::getProperty(ctxt, part, property, index, effective, r_value);
        // Makes a new string on each call and hands it out in r_value, so the receiver has to
        // release it.
        KwExecValueSetValueRef(r_value, MakeString(text_));
        return true;
    }

  private:
    const char* text_;
};

// "target" alone is what the target holds when it is a field: its text; every other form, and
// every other target, gives the name.
TEST_F(StackServicesFixture, TheTargetAloneOfAFieldIsItsTextAndTheTargetItsName) {
    KwStack stack;
    Name(stack, "Main");
    KwCard* card = AddCard(stack, "one");
    auto* field = AddControl<TextField>(stack, "the field's text");
    Name(*field, "Notes");
    // The control is added to the stack, and the card refers to it by its id, so the field gets an
    // entry on the card as well.
    card->appendEntryForId(field->getId());
    const struct {
        KwObject* target;
        const char* text;
        const char* value;
    } kCases[] = {
        {field, "target", "the field's text"},
        {field, "the target", "field \"Notes\""},
        {field, "target()", "field \"Notes\""},
        {card, "target", "card \"one\""},
        {nullptr, "target", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        // The target is global state read during evaluation, so it is set anew for each case. With
        // no target the value is an empty text and not an error.
        Kwtarget.setObject(c.target);
        ScriptLine line(c.text);
        KwExpression* expression = nullptr;
        ASSERT_EQ(line.sp.parseExpression(false, false, expression), kKwParseOk);
        KwExecContext ctxt(nullptr, nullptr, nullptr);
        KwExecValue value;
        expression->eval(ctxt, value);
        delete expression;
        // The field hands out its text as a value reference, but the function must answer a string
        // reference, for the field's text as well as for a name.
        EXPECT_EQ(value.type, kKwExecTypeStringRef);
        // The payload is read as a string only when the type says that it is one; the check above
        // has then already recorded the failure.
        if (value.type == kKwExecTypeStringRef) {
            EXPECT_EQ(TextOf(value.payload.stringRef), c.value);
        }
        KwExecValueRelease(value);
    }
    // The targets belong to the local stack, so the global has to let go of them before the test
    // ends.
    Kwtarget.reset();
}

// A whole stack file held in a string is a stack of its own, opened as the destination.
TEST_F(StackServicesFixture, GoToAStackHeldInAStringOpensItFromMemory) {
    const StackFileCase* rich = nullptr;
    for (const StackFileCase& c : kStackFileCases)
        if (std::string(c.label) == "rich" && c.version == 8100)
            rich = &c;
    // Guards the use of rich->hex below, in case the table has no such row.
    ASSERT_NE(rich, nullptr);
    Bytes file = Hex(rich->hex); // a stack "Main" of two cards, "one" and "two"
    Owned<__KwString> image;
    // The bytes become a string with a given length, one character for each byte, so zero bytes
    // inside the file do not cut it short.
    ASSERT_TRUE(KwStringCreateWithNativeChars(file.data(), uindex_t(file.size()), image.out()));
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    KwCard* card = nullptr;
    KwStack* stack = KwGoFindStack(ctxt, image.get(), kKwChunkTypeStack, card);
    ASSERT_NE(stack, nullptr);
    // The image names no card, so card stays null and the caller has to choose one, as the next
    // step does.
    EXPECT_EQ(card, nullptr);
    EXPECT_EQ(NameOf(stack), "Main");
    // The last card is asked for, so of "one" and "two" the second must become the current card,
    // get the last openCard message, and its stack must be the default stack.
    KwInterfaceExecGoCardAsMode(
        ctxt, stack->getCardByChunk(kKwOrdinalLast, nullptr, kKwObjectTypeCard), 16, true, false);
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusNormal);
    EXPECT_TRUE(stack->isOpen());
    EXPECT_EQ(NameOf(stack->getCurrentCard()), "two");
    EXPECT_EQ(sent.back(), "two:openCard");
    EXPECT_EQ(Kwdefaultstack.getObject(), stack);
    // The stack read from memory belongs to the caller, who deletes it.
    delete stack;

    // A text that only begins like a stack file must give null and not a partly read stack.
    Owned<__KwString> broken(MakeString("QRLN8100 and nothing else"));
    EXPECT_EQ(KwGoFindStack(ctxt, broken.get(), kKwChunkTypeStack, card), nullptr);
    Owned<__KwString> name(MakeString("Main"));
    EXPECT_EQ(KwGoFindStack(ctxt, name.get(), kKwChunkTypeStack, card), nullptr); // images only
}
} // namespace
