// The keyboard focus among the fields of a card: Tab and Shift-Tab move it on unless the field has
// tab stops, Return in an autoTab field moves it at the last visible line, and a field with
// autoTab that gets the focus from the keyboard selects its text.
#include "../stacks/stack_test_support.h"
#include "fonts_fixture.h"
#include "recording_field.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "objects/undo-list.h"
#include "stacks/card.h"
#include "text/field-selection.h"
#include "text/field.h"

namespace {

// Two fields, one above the other on an open card, show where keys send the focus. The tests focus
// a field through the card, press keys by calling its keyDown directly, and ask the card which
// control then has the focus. No event queue is involved, so the modifiers come from a replaced
// display service that reads a global. The later tests set properties or the look and check what a
// focused field gives up or draws.
constexpr uint32_t kTab = 0xff09, kReturn = 0xff0d;

// The display service is a plain function pointer, so its replacement cannot capture anything and
// reads the held modifiers from here.
uint16_t g_modifiers = 0;

// The fonts are started once for all the tests, while the stack, card and fields are made anew for
// each one.
struct FieldFocusTest : StackServicesFixture {
    static void SetUpTestSuite() { StartFonts(); }
    static void TearDownTestSuite() { StopFonts(); }
    void SetUp() override {
        StackServicesFixture::SetUp();
        saved_modifiers = Kwdisplayservices.eventModifiers;
        Kwdisplayservices.eventModifiers = [] { return g_modifiers; };
        g_modifiers = 0;
        Kwundos = &undos;
        card = AddCard(stack, "C");
        // The first field covers 10 to 70 and the second 80 to 140, so they do not overlap. They
        // go onto the card in this order, and Tab leads from the first to the second.
        for (RecordingField** field : {&first, &second}) {
            *field = AddControl<RecordingField>(stack);
            (*field)->applyRect(KwRectangleMake(10, field == &first ? 10 : 80, 160, 60));
            card->insertObject(*field);
        }
        Name(*first, "A");
        Name(*second, "B");
        card->open();
    }
    void TearDown() override {
        // The focus is given up while the card is open and the undo list still set. The services
        // are restored before the base fixture takes down its own part.
        KwCardUnfocusControl(card);
        card->close();
        undos.clear();
        Kwundos = nullptr;
        Kwselectionfield.reset();
        Kwcaretfield.reset();
        Kwdisplayservices.eventModifiers = saved_modifiers;
        StackServicesFixture::TearDown();
    }
    // Null when no control on the card has the focus.
    KwObject* focused() {
        KwObjectPointer* entry = card->getKeyboardFocus();
        return entry != nullptr ? entry->getObject() : nullptr;
    }
    // The modifiers are held only for the length of the call, so a later press without them starts
    // from none. The text is empty because the keys used here are known by their code.
    void press(KwField* field, uint32_t key, uint16_t modifiers = 0) {
        g_modifiers = modifiers;
        field->keyDown(kKwEmptyString, key);
        g_modifiers = 0;
    }
    std::string text(KwField* field) {
        KwStringRef copy = nullptr;
        if (!field->copyPlainText(0, copy))
            return "<failed>";
        Owned<__KwString> owned(copy);
        return TextOf(copy);
    }
    void setText(KwField* field, const char* text) {
        Owned<__KwString> string(MakeString(text));
        ASSERT_TRUE(field->setPlainText(0, string.get()));
    }

    uint16_t (*saved_modifiers)() = nullptr;
    KwUndoList undos;
    KwStack stack;
    KwCard* card = nullptr;
    RecordingField* first = nullptr;
    RecordingField* second = nullptr;
};

TEST_F(FieldFocusTest, TabMovesTheFocusOnAndShiftTabBack) {
    ASSERT_TRUE(KwCardFocusControl(first));
    press(first, kTab);
    EXPECT_EQ(focused(), second);
    EXPECT_FALSE(first->getState(kKwObjectStateFocused));
    // 65289 is 0xff09, the Tab key. The key is offered as "rawKeyDown", then as "tabKey", and only
    // then does the focus leave. It leaves with "exitField" because nothing was typed.
    EXPECT_EQ(first->sent,
              (std::vector<std::string>{"openField", "rawKeyDown 65289", "tabKey ", "exitField"}));
    EXPECT_EQ(second->sent, std::vector<std::string>{"openField"});
    press(second, kTab, 0x1);
    EXPECT_EQ(focused(), first);
}

TEST_F(FieldFocusTest, AHandledTabKeyKeepsTheFocus) {
    ASSERT_TRUE(KwCardFocusControl(first));
    // With the message handled, the field does not go on to move the focus.
    first->handled = {"tabKey"};
    press(first, kTab);
    EXPECT_EQ(focused(), first);
}

TEST_F(FieldFocusTest, AFieldWithTabStopsTypesATab) {
    uint16_t stops[] = {40};
    // One stop is enough to make Tab an ordinary character in this field.
    first->setTabStops(stops, 1);
    ASSERT_TRUE(KwCardFocusControl(first));
    press(first, kTab);
    EXPECT_EQ(focused(), first);
    EXPECT_EQ(text(first), "\t");
}

TEST_F(FieldFocusTest, ReturnOnTheLastVisibleLineOfAnAutoTabFieldMovesTheFocus) {
    first->setFlag(true, kKwFieldFlagAutoTab);
    ASSERT_TRUE(KwCardFocusControl(first));
    press(first, kReturn);
    EXPECT_EQ(text(first), "\n"); // room below: a new line
    EXPECT_EQ(focused(), first);
    // Normally ends when the focus moves; the limit of 5 stops a field that never passes it on.
    for (int i = 0; i < 5 && focused() == first; i++)
        press(first, kReturn);
    EXPECT_EQ(focused(), second);
    // Each new line adds one position to the one an empty field has, so fewer than 6 means at most
    // four Returns made a line.
    EXPECT_LT(first->countChars(), 6);
}

TEST_F(FieldFocusTest, KeyboardFocusOnAnAutoTabFieldSelectsItsText) {
    setText(second, "all of it");
    second->setFlag(true, kKwFieldFlagAutoTab);
    ASSERT_TRUE(KwCardFocusControl(first));
    // The focus must arrive by the keyboard for the text to be selected, so Tab is pressed in the
    // first field and the second is not focused directly.
    press(first, kTab);
    ASSERT_EQ(focused(), second);
    int32_t start, end;
    ASSERT_TRUE(second->getSelectionRange(false, start, end));
    EXPECT_EQ(start, 0);
    // The nine characters of "all of it", without the paragraph's break.
    EXPECT_EQ(end, 9);
}

// lockText and traversalOn share their steps: a focused field that can no longer take the focus
// gives it up with its selection; changing the lock alone keeps both and ends typing.
TEST_F(FieldFocusTest, ClearingTraversalOnGivesUpTheFocusAndTheSelection) {
    constexpr uint32_t kLockText = 0x228, kTraversalOn = 457;
    KwExecContext ctxt{nullptr, nullptr, nullptr};
    setText(first, "some text");
    ASSERT_TRUE(KwCardFocusControl(first));
    ASSERT_TRUE(first->takeSelection(0, 4, false, false));
    // Static because the lambda below becomes a plain function pointer and cannot capture a local;
    // cleared because it outlives the test.
    static std::vector<bool> typing;
    typing.clear();
    auto saved_activate = Kwdisplayservices.activateTextInput;
    Kwdisplayservices.activateTextInput = [](bool active) { typing.push_back(active); };
    ASSERT_TRUE(SetPropertyText(ctxt, *first, kLockText, "true"));
    // Setting the same value again must not report the end of typing a second time.
    ASSERT_TRUE(SetPropertyText(ctxt, *first, kLockText, "true"));
    EXPECT_EQ(typing, std::vector<bool>{false}) << "told once, when the lock changed";
    Kwdisplayservices.activateTextInput = saved_activate;
    EXPECT_EQ(focused(), first);
    int32_t start, end;
    EXPECT_TRUE(first->getSelectionRange(false, start, end));
    // Unlike the lock before it, this takes the focus away, and the selection goes with it. The
    // lock itself stays on.
    ASSERT_TRUE(SetPropertyText(ctxt, *first, kTraversalOn, "false"));
    EXPECT_EQ(focused(), nullptr);
    EXPECT_FALSE(first->getState(kKwObjectStateFocused));
    EXPECT_FALSE(first->getSelectionRange(false, start, end));
    EXPECT_TRUE(first->getFlag(kKwFieldFlagLockText));
    EXPECT_FALSE(first->getFlag(kKwObjectFlagTraversalOn));
}

// Unlike other controls a field shows its focus border outside Motif too, but only with a
// border, and never under the Windows look.
TEST_F(FieldFocusTest, AFocusedFieldWithABorderTakesRoomForItsFocusBorder) {
    uint16_t saved_look = Kwlookandfeel;
    Kwlookandfeel = kKwLookAndFeelMacintosh;
    first->setBorderWidth(2);
    // The border is there but the focus is not, so no room is taken; the next steps add the focus
    // and then take away the other conditions in turn.
    EXPECT_EQ(first->getFocusMargin(), 0) << "without the focus";
    ASSERT_TRUE(KwCardFocusControl(first));
    EXPECT_EQ(first->getFocusMargin(), Kwfocusborderwidth);
    // The field still has its focus and border here, so the look alone brings the margin to 0.
    Kwlookandfeel = kKwLookAndFeelWindowsVista;
    EXPECT_EQ(first->getFocusMargin(), 0);
    Kwlookandfeel = kKwLookAndFeelMacintosh;
    // Back under the look that gave a margin, the missing border alone removes it.
    first->setBorderWidth(0);
    EXPECT_EQ(first->getFocusMargin(), 0);
    Kwlookandfeel = saved_look;
}

} // namespace
