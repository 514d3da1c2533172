// Editing a field as a person does: keys, presses and the wheel posted on the event queue as the
// display connection posts them, the text, the selection, the undo records and the messages
// checked after each step; and the input-method composition driven as the platform drives it.
#include "../objects/object_test_support.h"
#include "fonts_fixture.h"
#include "recording_field.h"

#include "app/dispatcher.h"
#include "app/event-queue.h"
#include "base/engine-settings.h"
#include "base/text-style.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/undo-list.h"
#include "text/block.h"
#include "text/field-selection.h"
#include "text/field.h"
#include "text/paragraph.h"

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Each test posts key, focus, mouse and wheel events for one stack, drains the queue, and compares
// what the field then holds: its text, its selection as "start-end", the current undo record and
// the messages it sent. The stack only forwards to the field, so the path runs from queue to stack
// to field. Keys need the focus first, so tests call focus() before typing. Timers, compositions
// and direct edits skip the queue and call the field itself. The engine's state is global, so the
// fixture sets it before each test and clears it afterwards.
constexpr uint32_t kBackspace = 0xff08, kReturn = 0xff0d, kLeft = 0xff51, kUp = 0xff52,
                   kRight = 0xff53, kDown = 0xff54;
constexpr uint16_t kShift = 0x1;

// The stack the events are posted to: it hands them to its one field, as a stack hands them to
// its focused control and to the control under the mouse.
class FieldStack : public TestStack {
  public:
    // Not owned, and not checked for null by the overrides below: the fixture sets it before it
    // posts any event.
    KwField* field = nullptr;
    void keyboardFocus() override { field->keyboardFocus(); }
    void keyboardUnfocus() override { field->keyboardUnfocus(); }
    bool keyDown(KwStringRef text, uint32_t key) override { return field->keyDown(text, key); }
    // Releases are reported as handled without reaching the field, so only presses act on it.
    bool keyUp(KwStringRef, uint32_t) override { return true; }
    bool mouseDown(uint16_t button) override { return field->mouseDown(button); }
    bool mouseUp(uint16_t button, bool outside) override { return field->mouseUp(button, outside); }
    bool doubleDown(uint16_t button) override { return field->doubleDown(button); }
    bool doubleUp(uint16_t button) override { return field->doubleUp(button); }
    bool mouseMove(int32_t x, int32_t y) override { return field->mouseMove(x, y); }
};

// Holds one open field of 200 by 120 in a stack, together with the queue, dispatcher and undo list
// that editing needs. The members are destroyed after TearDown, so the global pointers to them
// must be cleared there.
class FieldEditTest : public FontsTest {
  protected:
    // The field gets its owner, rectangle and an empty text before it is opened, so each test
    // starts from a field that is laid out and open but not yet focused.
    void SetUp() override {
        KwEventQueueInitialize();
        dispatcher = new KwDispatcher;
        Kwdispatcher = dispatcher;
        Kwundos = &undos;
        Kwtextarrows = true;
        Kwtool = 1;
        // Fixed here so that the multiple clicks do not depend on the machine's settings: presses
        // 20 apart fall within 250 and count together, presses 1000 apart do not.
        Kwdoubleclickinterval = 250;
        Kwclickdelta = 4;
        stack.field = &field;
        // No test posts the mouse entering a window, so the stack under the mouse is named by hand
        // before any mouse event.
        Kwmousestack.setObject(&stack);
        field.setOwner(&stack);
        field.applyRect(KwRectangleMake(10, 10, 200, 120));
        setText("");
        field.open();
    }
    // The field loses the focus and closes while the dispatcher, queue and undo list still exist,
    // and the undo records go while the field does. The resets at the end keep a held button, a
    // click count or an unfinished composition from reaching the next test.
    void TearDown() override {
        field.keyboardUnfocus();
        field.close();
        undos.clear();
        Kwundos = nullptr;
        KwEventQueueFinalize();
        delete dispatcher;
        Kwdispatcher = nullptr;
        Kwmousestack.reset();
        Kwselectionfield.reset();
        Kwcaretfield.reset();
        Kwmodifierstate = 0;
        Kwbuttonstate = 0;
        Kwclickcount = 0;
        Kwcomposing = false;
    }

    // Each "\n" starts a new paragraph and takes one position, so in "ab\ncd" the "c" is at 3.
    // Replacing the text this way sends no "textChanged", so counts of that message start at zero.
    // A failed assertion here leaves only the helper, not the test.
    void setText(const char* text) {
        Owned<__KwString> string(MakeString(text));
        ASSERT_TRUE(field.setPlainText(0, string.get()));
    }
    // The copy belongs to the caller, so it is put in an owner that releases it after TextOf has
    // read it. A failure gives a text of its own, which no test can take for an empty field.
    std::string text() {
        KwStringRef copy = nullptr;
        if (!field.copyPlainText(0, copy))
            return "<failed>";
        Owned<__KwString> owned(copy);
        return TextOf(copy);
    }
    // The selection as "start-end".
    std::string selection() {
        int32_t start, end;
        // A bare caret is a selection too and gives two equal numbers, such as "3-3"; "none" means
        // that the field has no selection at all.
        if (!field.getSelectionRange(false, start, end, true))
            return "none";
        return std::to_string(start) + "-" + std::to_string(end);
    }
    // Goes on until a call reports that nothing was dispatched, so everything posted has taken
    // effect before the test looks at the field.
    void dispatch() {
        while (KwEventQueueDispatchEvent()) {
        }
    }
    void focus() {
        KwEventQueuePostKeyFocus(&stack, true);
        dispatch();
    }
    // The queue takes the modifiers before the character and the key code last, the reverse of
    // this helper's order. Keys such as the arrows leave the character at 0.
    void key(uint32_t code, uint16_t character = 0, uint16_t modifiers = 0) {
        KwEventQueuePostKeyPress(&stack, modifiers, character, code);
        dispatch();
    }
    // For the plain letters typed here the key code equals the character. The cast through uint8_t
    // keeps a char above 0x7f from turning into a huge key code where char is signed.
    void type(const char* characters) {
        for (const char* c = characters; *c != 0; c++)
            key(uint8_t(*c), uint8_t(*c));
    }
    // A press and release at the window point (a triple click is three).
    void click(int32_t x, int32_t y, int times = 1) {
        // With three clicks from time 1000 the presses are at 1000, 1020 and 1040, each release 10
        // later. All are queued first and dispatched together below.
        for (int i = 0; i < times; i++) {
            KwEventQueuePostMousePosition(&stack, time, 0, x, y);
            KwEventQueuePostMousePress(&stack, time, 0, kKwMouseButtonDown, 0);
            KwEventQueuePostMousePress(&stack, time + 10, 0, kKwMouseButtonUp, 0);
            time += 20;
        }
        time += 1000; // the next press starts a new click
        dispatch();
    }
    // Compares the whole recorded line, including any argument, so "mouseDown" would not count
    // "mouseDown 1".
    int count(const std::string& message) const {
        int n = 0;
        for (const std::string& each : field.sent)
            n += each == message;
        return n;
    }
    // The cast is unchecked and relies on the field being the only source of undo records in these
    // tests. It is null while nothing has been recorded, so tests assert on that before reading
    // it.
    KwFieldUndoRecord* record() { return static_cast<KwFieldUndoRecord*>(undos.getRecord()); }
    // The window point of a text position: its caret's middle.
    void pointOf(int32_t position, int32_t& r_x, int32_t& r_y) {
        // The caret's box is relative to its paragraph, so the paragraph's offset and the
        // content's origin are added to reach window coordinates. One pixel to the right puts the
        // point just past the boundary, inside the character that follows. The layout must be
        // current, or the point misses the text.
        KwParagraph* paragraph = field.findParagraph(position);
        KwParagraphBox box;
        ASSERT_TRUE(
            paragraph->getCaretRect(box, position, field.getFixedHeight(), false, kKwCaretWhole));
        r_x = field.getContentLeft() + box.x + 1;
        r_y = field.getContentTop() + field.getParagraphY(paragraph) + box.y + box.height / 2;
    }

    // Made in SetUp and deleted in TearDown, after the queue has been finalized.
    KwDispatcher* dispatcher = nullptr;
    KwUndoList undos;
    FieldStack stack;
    RecordingField field;
    // A made-up event clock that only moves forward. Tests advance it by 1000 after a gesture, so
    // that the next press is not taken for a further click of the last one.
    uint32_t time = 1000;
};

// Three keys extend one record to a count of 3, while "textChanged" is still sent for each key.
TEST_F(FieldEditTest, TypedKeysAreOneUndoStepThatASecondUndoTypesAgain) {
    focus();
    type("abc");
    EXPECT_EQ(text(), "abc");
    EXPECT_EQ(selection(), "3-3");
    ASSERT_NE(record(), nullptr);
    EXPECT_EQ(record()->kind, kKwFieldUndoTyped);
    EXPECT_EQ(record()->count, 3);
    EXPECT_EQ(count("textChanged"), 3);
    ASSERT_TRUE(undos.undo());
    EXPECT_EQ(text(), "");
    // The record survives the first undo, so calling it again puts "abc" back.
    ASSERT_TRUE(undos.undo());
    EXPECT_EQ(text(), "abc");
}

TEST_F(FieldEditTest, TypingAfterMovingStartsANewRecord) {
    focus();
    type("ab");
    key(kLeft);
    // The caret is now at 1, not at 2 where the typing ended. Had the "X" joined the first record,
    // that would still show index 0 and a count of 3.
    type("X");
    EXPECT_EQ(text(), "aXb");
    EXPECT_EQ(record()->index, 1);
    EXPECT_EQ(record()->count, 1);
}

TEST_F(FieldEditTest, TypingAtTheDeletionPointJoinsTheDeletionsRecord) {
    setText("hello");
    focus();
    // Selects "el". Deleting it leaves "hlo" with the caret at 1, the place where the typing below
    // goes on.
    ASSERT_TRUE(field.takeSelection(1, 3, false, false));
    key(kBackspace);
    EXPECT_EQ(text(), "hlo");
    ASSERT_NE(record(), nullptr);
    EXPECT_EQ(record()->kind, kKwFieldUndoDeleted);
    // Zero because the deletion put nothing in: an undo has no characters to remove, only "el" to
    // bring back.
    EXPECT_EQ(record()->count, 0);
    type("EY");
    EXPECT_EQ(text(), "hEYlo");
    // The same record changes its kind and counts the two typed characters, still keeping the
    // deleted "el". A separate record would have made the undo below stop at "hlo".
    EXPECT_EQ(record()->kind, kKwFieldUndoTyped);
    EXPECT_EQ(record()->count, 2);
    // One undo takes the typing back and restores what it replaced.
    ASSERT_TRUE(undos.undo());
    EXPECT_EQ(text(), "hello");
    // The undo removes the two characters at 1, puts "el" back and selects it again, as it was
    // before the backspace.
    EXPECT_EQ(selection(), "1-3");
}

TEST_F(FieldEditTest, BackspaceJoinsParagraphsButNotBeforeTheFirst) {
    setText("ab\ncd");
    focus();
    // At 0 there is no paragraph before to join with, so the key must neither change the text nor
    // announce a change.
    field.takeSelection(0, 0, false, false);
    key(kBackspace);
    EXPECT_EQ(text(), "ab\ncd");
    EXPECT_EQ(count("textChanged"), 0);
    // Position 3 is the start of "cd", since the break after "ab" takes position 2. Joining
    // removes that break and leaves the caret at 2.
    field.takeSelection(3, 3, false, false);
    key(kBackspace);
    EXPECT_EQ(text(), "abcd");
    EXPECT_EQ(selection(), "2-2");
    ASSERT_NE(record(), nullptr);
    // What was deleted is a paragraph break and not a character; the record says so, and the undo
    // splits the paragraph again.
    EXPECT_TRUE(record()->paragraph_break);
    ASSERT_TRUE(undos.undo());
    EXPECT_EQ(text(), "ab\ncd");
}

TEST_F(FieldEditTest, LeftAndRightCollapseASelection) {
    setText("abcdef");
    focus();
    struct Case {
        uint32_t key;
        const char* after;
    } cases[] = {{kLeft, "1-1"}, {kRight, "4-4"}};
    // The arrow goes to the selection's own edge, 1 or 4, and not one step beyond it. The second
    // case leaves a bare caret at 4, from which the next Right does move, to 5.
    for (const Case& each : cases) {
        field.takeSelection(1, 4, false, false);
        key(each.key);
        EXPECT_EQ(selection(), each.after);
    }
    key(kRight);
    EXPECT_EQ(selection(), "5-5");
}

TEST_F(FieldEditTest, ShiftArrowsExtendTheSelection) {
    setText("abcdef");
    focus();
    field.takeSelection(2, 2, false, false);
    // The start stays at 2 as the anchor while each press moves the other end by one, to 3 and
    // then 4.
    key(kRight, 0, kShift);
    key(kRight, 0, kShift);
    EXPECT_EQ(selection(), "2-4");
}

TEST_F(FieldEditTest, UpThenDownComeBackToTheSameX) {
    setText("abcdefgh\nab\nabcdefgh");
    focus();
    // The lines start at 0, 9 and 12. From 6 the caret goes down to 11, the end of "ab", then to
    // 18, which is 12 + 6. Were the x taken anew on the short line, it would land at 14 instead.
    field.takeSelection(6, 6, false, false);
    field.placeCaret(false, true);
    key(kDown);
    EXPECT_EQ(selection(), "11-11"); // the short line's end
    key(kDown);
    EXPECT_EQ(selection(), "18-18");
    key(kUp);
    key(kUp);
    EXPECT_EQ(selection(), "6-6");
}

TEST_F(FieldEditTest, ReturnMakesAParagraphUnlessReturnInFieldIsHandled) {
    setText("abcd");
    focus();
    field.takeSelection(2, 2, false, false);
    key(kReturn);
    EXPECT_EQ(text(), "ab\ncd");
    EXPECT_EQ(selection(), "3-3");
    // The field now reports this message as handled, so the second Return must leave the text as
    // the first one made it.
    field.handled = {"returnInField"};
    key(kReturn);
    EXPECT_EQ(text(), "ab\ncd");
}

TEST_F(FieldEditTest, LockTextIgnoresTypingButMovesTheCaret) {
    setText("abc");
    focus();
    field.takeSelection(1, 1, false, false);
    // The lock bars changes to the text but not the focus or the selection: "x" is dropped and the
    // arrow still moves the caret from 1 to 2.
    field.setFlag(true, kKwFieldFlagLockText);
    type("x");
    key(kRight);
    EXPECT_EQ(text(), "abc");
    EXPECT_EQ(selection(), "2-2");
}

TEST_F(FieldEditTest, UnfocusSendsTheMessageOfTheFieldsState) {
    struct Case {
        bool lock;
        bool edit;
        const char* opened;
        const char* closed;
    } cases[] = {{false, true, "openField", "closeField"},
                 {false, false, "openField", "exitField"},
                 {true, false, "focusIn", "focusOut"}};
    // The closing message depends on what happened during that focus alone. The second row expects
    // "exitField" although the first row typed into the same field, so the note of a change must
    // not outlive the focus.
    for (const Case& each : cases) {
        field.setFlag(each.lock, kKwFieldFlagLockText);
        field.sent.clear();
        focus();
        if (each.edit)
            type("z");
        KwEventQueuePostKeyFocus(&stack, false);
        dispatch();
        // Only the first and last messages are compared, as typing puts others such as
        // "textChanged" between them.
        EXPECT_EQ(field.sent.front(), each.opened);
        EXPECT_EQ(field.sent.back(), each.closed);
    }
}

TEST_F(FieldEditTest, AClickPlacesTheCaretAndADragSelects) {
    setText("one two three");
    focus();
    int32_t x, y, x2, y2;
    pointOf(4, x, y);
    click(x, y);
    EXPECT_EQ(selection(), "4-4");
    // The press and release together announce one change of the selection, not one each.
    EXPECT_EQ(count("selectionChanged"), 1);
    pointOf(7, x2, y2);
    KwEventQueuePostMousePosition(&stack, time, 0, x, y);
    KwEventQueuePostMousePress(&stack, time, 0, kKwMouseButtonDown, 0);
    // The move comes while the button is down, which makes it a drag: the selection runs from the
    // press at 4 to the pointer at 7.
    KwEventQueuePostMousePosition(&stack, time + 5, 0, x2, y2);
    KwEventQueuePostMousePress(&stack, time + 10, 0, kKwMouseButtonUp, 0);
    time += 1000;
    dispatch();
    EXPECT_EQ(selection(), "4-7");
    // A click inside the selection that does not drag puts the caret there.
    pointOf(5, x, y);
    click(x, y);
    EXPECT_EQ(selection(), "5-5");
}

TEST_F(FieldEditTest, ADoubleClickSelectsAWord) {
    setText("one two three");
    focus();
    int32_t x, y;
    pointOf(5, x, y);
    // Position 5 is inside "two", which spans 4 to 7. The word is selected without the spaces
    // beside it.
    click(x, y, 2);
    EXPECT_EQ(selection(), "4-7");
}

// The key tables in force: a key with the control and option keys held picks a function.
TEST_F(FieldEditTest, TheKeyTablesPickTheFunction) {
    constexpr uint16_t kControl = 0x2;
    struct Case {
        bool emacs;
        uint32_t key;
        uint16_t modifiers;
        const char* text;
        const char* selection;
    } cases[] = {
        {false, 'a', kControl, "abcd", "0-4"},       // select all
        {false, kLeft, kControl, "ab cd ef", "3-3"}, // a word to the left
        {false, 0xff50, 0, "abcd", "0-0"},           // Home: the line's start
        {true, 'f', kControl, "abcd", "3-3"},        // forward a character
        {true, 'b', kControl, "abcd", "1-1"},        // back a character
        {true, 'd', kControl, "abcd", "2-2"},        // delete forward
        {true, 'e', kControl, "abcd", "4-4"},        // the line's end
        {false, 'q', kControl, "abcd", "2-2"},       // no row: the key is not used
    };
    // Each row starts with the caret in the middle: at 2 in "abcd", at 4 in "ab cd ef". There a
    // word to the left leads to 3, the start of "cd".
    for (const Case& each : cases) {
        Kwemacskeybindings = each.emacs;
        setText(each.text);
        focus();
        int32_t end = int32_t(strlen(each.text));
        field.takeSelection(end / 2, end / 2, false, false);
        // Only codes below 0x100 carry a character; Home and the arrows are posted with 0, as they
        // type nothing.
        key(each.key, uint16_t(each.key < 0x100 ? each.key : 0), each.modifiers);
        EXPECT_EQ(selection(), each.selection) << each.key << " emacs " << each.emacs;
    }
    // TearDown does not reset this setting, so it is put back here for the tests that follow.
    Kwemacskeybindings = false;
    // The last row pressed "q" with the control key; a key that no row uses must not be typed as a
    // letter either.
    EXPECT_EQ(text(), "abcd");
}

TEST_F(FieldEditTest, ATripleClickSelectsTheLineWithItsBreak) {
    setText("one\ntwo\nthree");
    focus();
    int32_t x, y;
    pointOf(5, x, y);
    // "two" spans 4 to 7 and its break takes 7, so the selection ends at 8, the start of "three".
    click(x, y, 3);
    EXPECT_EQ(selection(), "4-8");
}

TEST_F(FieldEditTest, TheWheelScrollsFifteenPercent) {
    // Eighteen lines are taller than the field, so there is room to scroll by the full step.
    setText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18");
    field.setFlag(true, kKwFieldFlagVScrollbar);
    field.relayout(KwField::Relayout::kFromTop);
    KwEventQueuePostMouseWheel(&stack, time, 0, 0, -1); // towards the user
    dispatch();
    // The multiplication comes first and the division drops the fraction: an area 110 high gives
    // 1650 / 100, so 16.
    EXPECT_EQ(field.getVScroll(), field.getContentAreaHeight() * 15 / 100);
}

TEST_F(FieldEditTest, AnEditRemovingTheFocusedParagraphMovesItToTheRangesStart) {
    setText("ab\ncd\nef\ngh");
    focus();
    field.takeSelection(7, 7, false, false); // in "ef"
    // Positions 1 to 10 run from "b" to "g" across all four paragraphs, leaving "a" and "h"
    // joined. The caret's paragraph "ef" is among those removed, so a focused paragraph left
    // unchanged would point at one that is gone.
    ASSERT_TRUE(field.replaceRange(0, 1, 10, nullptr, false, kKwDeleteLeaveNothing));
    EXPECT_EQ(text(), "ah");
    EXPECT_EQ(field.getFocusedParagraph(), field.getParagraphs());
    EXPECT_EQ(field.getTopParagraph(), field.getParagraphs());
    EXPECT_EQ(field.getSelectionStart(), nullptr);
    // Typing shows where the caret went: to 1, where the removed range began.
    type("X");
    EXPECT_EQ(text(), "aXh");
}

TEST_F(FieldEditTest, ReplacingAtNoIndexAppends) {
    setText("ab");
    Owned<__KwString> more(MakeString("c\nd"));
    // With no index for either end the text goes in after the last character, and its first line
    // continues the last paragraph. The count of 6 is "abc", a break, "d" and the last paragraph's
    // own break.
    ASSERT_TRUE(
        field.replaceRange(0, kKwNoIndex, kKwNoIndex, more.get(), false, kKwDeleteLeaveNothing));
    EXPECT_EQ(text(), "abc\nd");
    EXPECT_EQ(field.countChars(), 6); // a position for each paragraph's break
}

TEST_F(FieldEditTest, ProvisionalTextIsReplacedAndTheResultTypedOnce) {
    setText("ab");
    focus();
    field.takeSelection(1, 1, false, false);
    const char* updates[] = {"x", "xy", "xyz"};
    // Each update gives the whole provisional text, so it must replace the one before. Were they
    // added up, the field would hold "axxyxyzb" and not "axyzb".
    for (const char* provisional : updates) {
        field.startComposition();
        field.setCompositionCursor(int32_t(strlen(provisional)));
        Owned<__KwString> string(MakeString(provisional));
        field.typeText(string.get());
    }
    EXPECT_EQ(text(), "axyzb");
    EXPECT_EQ(Kwcompositionlength, 3);
    // Provisional text is not yet an edit, so no change is announced until the result is typed.
    EXPECT_EQ(count("textChanged"), 0);
    // The cursor the input method set before each update stays: the point is at its end.
    KwRectangle point, end;
    // Offsets count from the start of the provisional text. 4 lies beyond its three characters and
    // fails, while -1 asks for the cursor, which stands at 3.
    EXPECT_FALSE(field.getCompositionPoint(point, 4));
    ASSERT_TRUE(field.getCompositionPoint(point, -1));
    ASSERT_TRUE(field.getCompositionPoint(end, 3));
    EXPECT_EQ(point.x, end.x);
    // Emptied so that the record checked below can only come from the typed result.
    undos.clear();
    field.stopComposition(true, false);
    // A cursor set after the composition has ended must not bring it back: the result still goes
    // in as ordinary typing, one character with one message.
    field.setCompositionCursor(1);
    Owned<__KwString> result(MakeString("R"));
    field.typeText(result.get());
    EXPECT_EQ(text(), "aRb");
    EXPECT_EQ(count("textChanged"), 1);
    ASSERT_NE(record(), nullptr);
    EXPECT_EQ(record()->count, 1);
    EXPECT_FALSE(Kwcomposing);
}

// The reports of an input method as the window procedure hands them on: provisional text replaced
// at each report, a commit that continues with new provisional text, and one taken back whole.
TEST_F(FieldEditTest, CompositionReportsCommitOnceAndTakeBackWhole) {
    setText("ab");
    focus();
    field.takeSelection(1, 1, false, false);
    // A report holds bare pointers, so these owners must outlive the calls that use them.
    Owned<__KwString> ka(MakeString("ka")), kana(MakeString("KA")), rest(MakeString("n")),
        none(MakeString(""));
    // A report gives the committed text or null, whether composing goes on, the cursor within the
    // provisional text, and that text itself.
    field.updateComposition({nullptr, true, 2, ka.get()});
    EXPECT_EQ(text(), "akab");
    field.updateComposition({nullptr, true, 1, kana.get()});
    EXPECT_EQ(text(), "aKAb");
    EXPECT_EQ(Kwcompositioncursor, 1);
    EXPECT_EQ(count("textChanged"), 0);
    // The commit takes the provisional text's place once, and composing goes on after it.
    field.updateComposition({kana.get(), true, 1, rest.get()});
    // The commit replaces the provisional "KA" with the final one, and "n" follows as new
    // provisional text. Composing therefore restarts at 3, which is 1 + 2, and the cursor counts
    // from there.
    EXPECT_EQ(text(), "aKAnb");
    EXPECT_TRUE(Kwcomposing);
    EXPECT_EQ(Kwcompositionstart, 3);
    EXPECT_EQ(Kwcompositioncursor, 1);
    EXPECT_EQ(count("textChanged"), 1);
    // Nothing is committed and composing ends, so only the provisional "n" goes. The "KA"
    // committed before stays, with the caret after it.
    field.updateComposition({nullptr, false, 0, none.get()});
    EXPECT_EQ(text(), "aKAb");
    EXPECT_FALSE(Kwcomposing);
    EXPECT_EQ(selection(), "3-3");
}

TEST_F(FieldEditTest, UndoTakesBackALongTypedTextWhole) {
    focus();
    // Longer than 65535, the most a 16-bit count can hold. Such a count would wrap to 4464, and
    // the undo would leave most of the text standing.
    std::string long_text(70000, 'w');
    Owned<__KwString> string(MakeString(long_text.c_str()));
    field.typeText(string.get());
    // One more than was typed, for the paragraph's break.
    ASSERT_EQ(field.countChars(), 70001);
    ASSERT_TRUE(undos.undo());
    EXPECT_EQ(text(), "");
}

TEST_F(FieldEditTest, AnArrowKeyEndsTheCompositionKeepingItsText) {
    setText("ab");
    focus();
    field.takeSelection(2, 2, false, false);
    field.startComposition();
    Owned<__KwString> string(MakeString("qq"));
    field.typeText(string.get());
    // The arrow first ends the composition, keeping "qq" as ordinary text, and then moves the
    // caret from 4 to 3.
    key(kLeft);
    EXPECT_FALSE(Kwcomposing);
    EXPECT_EQ(text(), "abqq");
    EXPECT_EQ(selection(), "3-3");
}

// A list field of five lines: clicks and keys move, extend or toggle its hilited lines.
struct ListCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Added to the flags that every row shares.
    uint32_t flags;
    std::vector<std::pair<int, uint16_t>> clicks; // line (1-based) and the modifiers held
    // Pressed after all the clicks, without modifiers.
    std::vector<uint32_t> keys;
    // The 1-based lines expected at the end, in ascending order.
    std::vector<uint32_t> hilited;
};

class FieldListTest : public FieldEditTest, public testing::WithParamInterface<ListCase> {};

TEST_P(FieldListTest, HilitesFollowTheGesture) {
    const ListCase& each = GetParam();
    setText("one\ntwo\nthree\nfour\nfive");
    field.setFlag(true, kKwFieldFlagListBehavior | kKwFieldFlagLockText | kKwFieldFlagDontWrap |
                            each.flags);
    field.relayout(KwField::Relayout::kFromTop);
    focus();
    // Where each line starts: its predecessor's start plus that line's length and one for the
    // break, as 8 + 5 + 1 = 14 for "four".
    const int32_t starts[] = {0, 4, 8, 14, 19};
    for (auto [line, modifiers] : each.clicks) {
        int32_t x, y;
        pointOf(starts[line - 1], x, y);
        KwEventQueuePostMousePosition(&stack, time, modifiers, x, y);
        KwEventQueuePostMousePress(&stack, time, modifiers, kKwMouseButtonDown, 0);
        KwEventQueuePostMousePress(&stack, time + 10, modifiers, kKwMouseButtonUp, 0);
        // Keeps two clicks on one line apart, so the toggle row sees two single clicks and not a
        // double click.
        time += 1000;
        dispatch();
    }
    for (uint32_t code : each.keys)
        key(code);
    EXPECT_EQ(field.getHilitedLineNumbers(), each.hilited);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, FieldListTest,
    testing::Values(
        ListCase{"OneLineAtATime", 0, {{2, 0}, {3, 0}}, {}, {3}},
        ListCase{"ArrowsMoveTheHilite", 0, {{2, 0}}, {kDown, kDown, kUp}, {3}},
        ListCase{"ToggleTakesAHiliteAway", kKwFieldFlagToggleHilites, {{2, 0}, {2, 0}}, {}, {}},
        ListCase{"ToggleChangesOnlyThePressedLine",
                 kKwFieldFlagToggleHilites | kKwFieldFlagMultipleHilites,
                 {{2, 0}, {4, 0}, {5, 0}, {2, 0}},
                 {},
                 {4, 5}},
        ListCase{"ShiftExtendsAMultipleHilite",
                 kKwFieldFlagMultipleHilites,
                 {{2, 0}, {4, kShift}},
                 {},
                 {2, 3, 4}},
        ListCase{"ShiftInASingleHiliteListStartsOver", 0, {{2, 0}, {4, kShift}}, {}, {4}}),
    [](const testing::TestParamInfo<ListCase>& info) { return info.param.name; });

TEST_F(FieldEditTest, AListsSelectionIsItsFirstRunOfHilitedLines) {
    setText("a\nbb\ncc\nd\ne");
    field.setFlag(true, kKwFieldFlagListBehavior | kKwFieldFlagLockText | kKwFieldFlagDontWrap);
    KwParagraph* lines = field.getParagraphs();
    for (KwParagraph* line : {lines->nextParagraph(), lines->nextParagraph()->nextParagraph(),
                              lines->previousParagraph()})
        line->selectAll(true);
    EXPECT_EQ(selection(), "2-7");
    EXPECT_EQ(field.getHilitedLineNumbers(), (std::vector<uint32_t>{2, 3, 5}));
}

// A press on a link of a locked field: "mouseDown" at once, then on release "linkClicked" with the
// link's text before "mouseUp", which a handled "linkClicked" leaves out; released outside,
// "mouseRelease".
TEST_F(FieldEditTest, APressOnALinkOfALockedFieldSendsLinkClicked) {
    struct Case {
        bool handled;
        bool outside;
        Strings sent;
    } cases[] = {{false, false, {"mouseDown 1", "linkClicked link", "mouseUp 1"}},
                 {true, false, {"mouseDown 1", "linkClicked link"}},
                 {false, true, {"mouseDown 1", "mouseRelease 1"}}};
    for (const Case& each : cases) {
        setText("see link here");
        field.setFlag(true, kKwFieldFlagLockText);
        KwParagraph* paragraph = field.getParagraphs();
        // The link is to cover 4 to 8. A block that starts earlier is split at 4 and the later
        // half is used; one that already starts at 4 needs no split. The split at 8 then leaves "
        // here" outside the link.
        KwBlock* block = paragraph->findBlock(4, false, false);
        if (block->getIndex() < 4)
            block = block->split(4);
        block->split(8);
        block->setTextStyle(kKwTextStylePlain | kKwTextStyleLink);
        // The style was set on the block directly, so the lines are laid out again before a point
        // is taken from them.
        field.relayout(KwField::Relayout::kFromTop);
        // Drops what the preparation may have sent, because the whole list is compared below.
        field.sent.clear();
        field.handled.clear();
        if (each.handled)
            field.handled = {"linkClicked"};
        int32_t x, y;
        pointOf(5, x, y);
        KwEventQueuePostMousePosition(&stack, time, 0, x, y);
        KwEventQueuePostMousePress(&stack, time, 0, kKwMouseButtonDown, 0);
        if (each.outside)
            KwEventQueuePostMousePosition(&stack, time + 5, 0, 500, 500);
        KwEventQueuePostMousePress(&stack, time + 10, 0, kKwMouseButtonUp, 0);
        time += 1000;
        dispatch();
        EXPECT_EQ(field.sent, each.sent);
    }
}

TEST_F(FieldEditTest, TheBlinkTimerTogglesTheCaret) {
    setText("abc");
    focus();
    EXPECT_TRUE(Kwcaretshown);
    EXPECT_TRUE(Kwcaretfield.refersTo(&field));
    field.timer(KwNAME("internal"), nullptr);
    EXPECT_FALSE(Kwcaretshown);
    // The timer's name is matched without regard to case.
    field.timer(KwNAME("Internal"), nullptr);
    EXPECT_TRUE(Kwcaretshown);
    KwEventQueuePostKeyFocus(&stack, false);
    dispatch();
    EXPECT_FALSE(Kwcaretshown);
    field.timer(KwNAME("internal"), nullptr); // no caret without the focus
    EXPECT_FALSE(Kwcaretshown);
}

TEST_F(FieldEditTest, TheLookDecidesTheCaretOverASelection) {
    setText("abcdef");
    focus();
    field.takeSelection(1, 4, false, false);
    struct Case {
        uint16_t look;
        bool shown;
    } cases[] = {{kKwLookAndFeelMacintosh, false}, {kKwLookAndFeelMotif, true}};
    // With 1 to 4 selected, the Macintosh look hides the caret and the Motif look shows it.
    for (const Case& each : cases) {
        Kwlookandfeel = each.look;
        field.placeCaret(false, false);
        EXPECT_EQ(Kwcaretshown, each.shown) << each.look;
    }
    Kwlookandfeel = kKwLookAndFeelDefault;
    field.takeSelection(2, 2, false, false);
    Kwlookandfeel = kKwLookAndFeelMacintosh;
    field.placeCaret(false, false);
    EXPECT_TRUE(Kwcaretshown); // a bare caret shows in every look
    // The look is global and TearDown leaves it alone, so it must be restored here.
    Kwlookandfeel = kKwLookAndFeelDefault;
}

TEST_F(FieldEditTest, TheCaretSplitsWhereTheDirectionChanges) {
    // Four left-to-right characters and then three Hebrew letters, so the direction changes at
    // index 4.
    Owned<__KwString> mixed(MakeUnicodeString(u"abc \u05d0\u05d1\u05d2"));
    ASSERT_TRUE(field.setPlainText(0, mixed.get()));
    focus();
    auto caretAt = [&](int32_t index) {
        field.takeSelection(index, index, false, false);
        field.placeCaret(false, false);
    };
    caretAt(2);
    ASSERT_TRUE(Kwcaretshown);
    EXPECT_TRUE(KwRectangleIsEmpty(Kwsplitcaretrect));
    KwRectangle whole = Kwcaretrect;
    caretAt(4);
    // At 4 the text before ends in one place and the right-to-left text after it starts in
    // another, so the caret is drawn as two parts.
    ASSERT_FALSE(KwRectangleIsEmpty(Kwsplitcaretrect));
    EXPECT_NE(Kwcaretrect.x, Kwsplitcaretrect.x);
    // The text before the caret ends at the upper half, the text after starts at the lower.
    EXPECT_GT(Kwsplitcaretrect.y, Kwcaretrect.y);
    EXPECT_LT(Kwcaretrect.height, whole.height);
    caretAt(1);
    // Back inside text of one direction, the second part must be cleared, or the old half would
    // still be drawn.
    EXPECT_TRUE(KwRectangleIsEmpty(Kwsplitcaretrect));
}

TEST_F(FieldEditTest, AHeldDragBelowTheTextGoesOnSelecting) {
    setText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18");
    field.setFlag(true, kKwFieldFlagVScrollbar);
    field.relayout(KwField::Relayout::kFromTop);
    focus();
    int32_t x, y;
    pointOf(0, x, y);
    KwEventQueuePostMousePosition(&stack, time, 0, x, y);
    KwEventQueuePostMousePress(&stack, time, 0, kKwMouseButtonDown, 0);
    // The field ends at 130, so 200 is below it. The button stays down, as no release is posted
    // until the timer has run.
    KwEventQueuePostMousePosition(&stack, time + 5, 0, x, 200); // below the field
    dispatch();
    int32_t scrolled = field.getVScroll();
    EXPECT_GT(scrolled, 0);
    // The timer carries the drag on while the mouse is still. It may find the text already at its
    // end, hence "at least" and not "more than" the earlier scroll.
    field.timer(KwNAME("internal2"), nullptr);
    EXPECT_GE(field.getVScroll(), scrolled);
    KwEventQueuePostMousePress(&stack, time + 10, 0, kKwMouseButtonUp, 0);
    dispatch();
    int32_t start, end;
    ASSERT_TRUE(field.getSelectionRange(false, start, end));
    EXPECT_EQ(start, 0);
    // Each of the first nine lines takes two positions, so 10 is the start of the sixth: the drag
    // selected well beyond it.
    EXPECT_GT(end, 10);
}

TEST_F(FieldEditTest, AClosedFieldsDefaultTabStopIsEightSpacesOfEight) {
    field.close();
    const uint16_t* stops;
    uint16_t count;
    bool vgrid;
    field.getEffectiveTabStops(stops, count, vgrid);
    // A closed field still reports one stop, at eight spaces of width 8, so 64.
    ASSERT_EQ(count, 1);
    EXPECT_EQ(stops[0], 64);
    // Opened again because TearDown closes the field.
    field.open();
}

} // namespace
