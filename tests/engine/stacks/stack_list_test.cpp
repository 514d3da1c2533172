// The open-stack list: the window order that opening, raising and closing give, the top stack,
// and the accelerator table's matching of keys and modifiers.
#include "stack_test_support.h"

#include "base/engine-settings.h"
#include "stacks/stack-list.h"

#include <memory>

namespace {

// Records the keys it is activated for.
class KeyedButton : public TestControl {
  public:
    // The override logs the key and does nothing else, so a test can tell which of several buttons
    // took a key and how often.
    void activateByKey(uint32_t key) override { keys.push_back(key); }
    std::vector<uint32_t> keys;
};

// Puts a list of its own in the global Kwstacks for the length of a test, so the stacks that
// open() makes are listed there. Palettes start out raised whatever the setting was before, and
// TearDown restores the saved setting.
struct StackListTest : StackServicesFixture {
    void SetUp() override {
        StackServicesFixture::SetUp();
        saved_raise_ = Kwraisepalettes;
        Kwraisepalettes = true;
        list_ = std::make_unique<KwStackList>(true);
        Kwstacks = list_.get();
    }
    void TearDown() override {
        // The stacks are closed while Kwstacks still points at the list; clearing the pointer
        // first would leave them closing without one. A test may have closed some already, so
        // close() has to bear a second call.
        for (auto& stack : stacks_)
            stack->close();
        Kwstacks = nullptr;
        Kwraisepalettes = saved_raise_;
        Kwtopstack.reset();
        StackServicesFixture::TearDown();
    }
    // The vector holds pointers, so the returned reference stays valid when later calls make the
    // vector grow. Stacks sit in stacks_ in the order they were opened, whatever their window
    // order.
    KwStack& open(const char* name, int32_t mode) {
        stacks_.push_back(std::make_unique<KwStack>());
        KwStack& stack = *stacks_.back();
        Name(stack, name);
        stack.applyRect(KwRectangleMake(0, 0, 100, 100));
        AddCard(stack);
        EXPECT_TRUE(stack.openInWindow(stack.getRect(), mode, nullptr));
        return stack;
    }
    // The names front first.
    std::string order() {
        std::string names;
        // Positions count from 1, and a null answer past the last stack ends the loop. With no
        // open stacks the result is the empty string.
        for (uint32_t n = 1; KwStack* stack = list_->stackAt(n); n++)
            names += (names.empty() ? "" : " ") + NameOf(stack);
        return names;
    }
    std::string top() {
        KwObject* stack = Kwtopstack.getObject();
        return stack != nullptr ? NameOf(stack) : "";
    }

    std::unique_ptr<KwStackList> list_;
    // Declared after list_ and so destroyed before it: the list outlives the stacks that were
    // opened in it.
    std::vector<std::unique_ptr<KwStack>> stacks_;
    bool saved_raise_ = true;
};

TEST_F(StackListTest, AModalStackRanksAboveASheetAndTheTopStackIsTheFirstOfTheLowestMode) {
    open("sheet", kKwWindowModeSheet);
    EXPECT_EQ(top(), "sheet");
    open("modal", kKwWindowModeModal);
    KwStack& sheet = *stacks_[0];
    // Raising the sheet moves it no further than its rank allows, so the modal stack stays in
    // front.
    list_->top(&sheet);
    EXPECT_EQ(order(), "modal sheet"); // 6 is larger, yet goes behind 5
    open("palette", kKwWindowModePalette);
    EXPECT_EQ(order(), "modal sheet palette");
    open("main", kKwWindowModeTopLevel);
    open("other", kKwWindowModeModeless);
    // Opening the modeless stack later does not take the top from main, whose mode is lower.
    EXPECT_EQ(top(), "main");
    // Index 3 is main, the fourth stack opened.
    stacks_[3]->close();
    EXPECT_EQ(top(), "other"); // no mode 1 or 2: the first of mode 3
    for (auto& stack : stacks_)
        stack->close();
    EXPECT_TRUE(list_->isEmpty());
    EXPECT_EQ(top(), "");
}

TEST_F(StackListTest, RaisedPalettesStayInFrontOfATopLevelStackUnlessPalettesAreNotRaised) {
    open("palette", kKwWindowModePalette);
    KwStack& main = open("main", kKwWindowModeTopLevel);
    EXPECT_EQ(order(), "palette main");
    // The setting is cleared before main is raised again; this time main passes the palette that
    // it stayed behind when it opened.
    Kwraisepalettes = false;
    list_->top(&main);
    EXPECT_EQ(order(), "main palette");
}

struct AcceleratorTest : StackListTest {
    void SetUp() override {
        // The base set-up comes first because open() needs the list and the services it installs.
        StackListTest::SetUp();
        stack_ = &open("main", kKwWindowModeTopLevel);
    }
    // Entries go into the table in the order of the calls, and two buttons may register the same
    // key; the tests below depend on which of them is tried first.
    KeyedButton& button(uint32_t key, uint8_t modifiers) {
        auto* made = AddControl<KeyedButton>(*stack_);
        list_->addAccelerator(made, stack_, key, modifiers);
        return *made;
    }
    KwStack* stack_ = nullptr;
};

TEST_F(AcceleratorTest, ShiftMustMatchForLettersAndNotForDigitsOrPunctuation) {
    KeyedButton& letter = button('a', kKwAcceleratorCommand);
    KeyedButton& digit = button('1', kKwAcceleratorCommand);
    KeyedButton& comma = button(',', kKwAcceleratorCommand | kKwAcceleratorShift);
    // Each row is a key press, whether some button should take it, and which one. The comma is
    // registered with shift yet matches without it, while the letter registered without shift
    // refuses a press with shift.
    const struct {
        uint32_t key;
        uint16_t modifiers;
        bool taken;
        KeyedButton* by;
    } kKeys[] = {
        {'a', kKwAcceleratorCommand, true, &letter},
        {'A', kKwAcceleratorCommand, true, &letter}, // the key is lower-cased first
        {'a', kKwAcceleratorCommand | kKwAcceleratorShift, false, nullptr},
        {'a', 0, false, nullptr},
        {'1', kKwAcceleratorCommand | kKwAcceleratorShift, true, &digit},
        {'1', kKwAcceleratorCommand, true, &digit},
        {'1', kKwAcceleratorOption, false, nullptr},
        {',', kKwAcceleratorCommand, true, &comma},
    };
    for (const auto& k : kKeys) {
        // The buttons keep their keys from row to row, so each row compares with the count just
        // before it. The letter, for instance, goes from 0 to 1 on 'a' and from 1 to 2 on 'A'.
        size_t before = k.by != nullptr ? k.by->keys.size() : 0;
        EXPECT_EQ(list_->handleAccelerator(k.key, k.modifiers), k.taken) << char(k.key);
        if (k.by != nullptr) {
            EXPECT_EQ(k.by->keys.size(), before + 1) << char(k.key);
        }
    }
}

TEST_F(AcceleratorTest, ADisabledButtonPassesTheKeyToTheNextAndAClosedStackTakesNone) {
    KeyedButton& disabled = button('k', kKwAcceleratorCommand);
    disabled.setFlag(true, kKwObjectFlagDisabled);
    KeyedButton& enabled = button('k', kKwAcceleratorCommand);
    EXPECT_TRUE(list_->handleAccelerator('k', kKwAcceleratorCommand));
    EXPECT_TRUE(disabled.keys.empty());
    EXPECT_EQ(enabled.keys, (std::vector<uint32_t>{'k'}));
    enabled.setFlag(true, kKwObjectFlagDisabled);
    EXPECT_FALSE(list_->handleAccelerator('k', kKwAcceleratorCommand));
    // Enabled again, so that the closed stack is the one reason left for the key to be refused.
    enabled.setFlag(false, kKwObjectFlagDisabled);
    stack_->close();
    open("other", kKwWindowModeTopLevel); // the list is not empty, the button's stack is closed
    EXPECT_FALSE(list_->handleAccelerator('k', kKwAcceleratorCommand));
}

TEST_F(AcceleratorTest, RemovingEveryEntryOfAButtonKeepsTheOthersInOrder) {
    KeyedButton& first = button('x', kKwAcceleratorCommand);
    KeyedButton& many = button('y', kKwAcceleratorCommand);
    // The table now reads x, y, z, and after the next two calls x, y, z, x, w. The entries of the
    // button to be removed are thus both adjacent and apart, with a surviving entry between them.
    list_->addAccelerator(&many, stack_, 'z', kKwAcceleratorCommand);
    KeyedButton& last = button('x', kKwAcceleratorCommand);
    list_->addAccelerator(&many, stack_, 'w', kKwAcceleratorCommand);
    // Takes out y, z and w in one call and leaves the two x entries, first before last.
    list_->removeAccelerators(&many, nullptr);
    for (uint32_t key : {'y', 'z', 'w'})
        EXPECT_FALSE(list_->handleAccelerator(key, kKwAcceleratorCommand));
    EXPECT_TRUE(list_->handleAccelerator('x', kKwAcceleratorCommand));
    EXPECT_EQ(first.keys.size(), 1u); // still the first of the two
    EXPECT_TRUE(last.keys.empty());
    EXPECT_TRUE(many.keys.empty());
}

} // namespace
