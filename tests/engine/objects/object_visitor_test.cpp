// Object visitors: the walk's order and flags, family forwarding, and the minimum file version.
#include "objects/object-visitor.h"

#include "object_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// An object with children of its own, and paragraphs with blocks as a field has them.
struct Node : TestObject {
    explicit Node(char c, KwObjectTypeCode type = kKwObjectTypeNone) : TestObject(type), name(c) {}
    // A button goes to OnButton, any other type straight to OnObject. That is why D, the one
    // button in the tree, is recorded as "!D".
    bool visitSelf(KwObjectVisitor& visitor) override {
        return type_is_button() ? visitor.OnButton(this) : visitor.OnObject(this);
    }
    // A false answer from a child or a block ends the loop and is passed up, so one refusal stops
    // the walk at every level above it.
    bool visitChildren(uint32_t flags, uint32_t part, KwObjectVisitor& visitor) override {
        for (Node* child : children)
            if (!child->visit(flags, part, visitor))
                return false;
        // Each length stands for a paragraph holding one block that starts at 0. Both pointers are
        // null, so a visitor used here must work from the length alone.
        for (uint32_t length : block_lengths)
            if (!visitor.OnParagraph(nullptr) || !visitor.OnBlock(nullptr, 0, length))
                return false;
        return true;
    }
    uint32_t getMinimumFileVersion() const override { return minimum; }
    bool type_is_button() const { return getType() == kKwObjectTypeButton; }

    char name;
    std::vector<Node*> children;
    std::vector<uint32_t> block_lengths;
    uint32_t minimum = 2400;
};

// Records the names it sees; refuses the one named refuse.
struct Recorder : KwObjectVisitor {
    // The name is recorded before the refusal is tested, so a refused node still shows in seen:
    // refusing B gives "AB". The cast requires every visited object to be a Node.
    bool OnObject(KwObject* object) override {
        seen += static_cast<Node*>(object)->name;
        return static_cast<Node*>(object)->name != refuse;
    }
    bool OnControl(KwObject* object) override {
        seen += '!';
        return OnObject(object);
    }
    std::string seen;
    // 0 refuses nothing, because no node carries that name.
    char refuse = 0;
};

// A holds B (which holds C) and D.
struct VisitorTest : testing::Test {
    Node a{'A'}, b{'B'}, c{'C'}, d{'D', kKwObjectTypeButton};
    void SetUp() override {
        a.children = {&b, &d};
        b.children = {&c};
    }
};

// Without the recursive flag only A is visited. Pre-order gives A, B, C, D and post-order C, B, D,
// A, so a refusal at A ends the first at once but the second only after every child was seen.
TEST_F(VisitorTest, FlagsChooseTheWalk) {
    struct Case {
        uint32_t flags;
        char refuse;
        const char* seen;
        bool answer;
    } cases[] = {
        {0, 0, "A", true},
        {kKwVisitRecursive, 0, "ABC!D", true},
        {kKwVisitRecursive | kKwVisitPostOrder, 0, "CB!DA", true},
        {kKwVisitRecursive, 'B', "AB", false},
        {kKwVisitRecursive | kKwVisitPostOrder, 'A', "CB!DA", false}, // children first, all of them
        {kKwVisitRecursive | kKwVisitPostOrder, 'C', "C", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.seen);
        Recorder recorder;
        recorder.refuse = test.refuse;
        EXPECT_EQ(a.visit(test.flags, 0, recorder), test.answer);
        EXPECT_EQ(recorder.seen, test.seen);
    }
}

TEST_F(VisitorTest, ControlOperationsForwardThroughOnControl) {
    // This OnControl does not pass on to OnObject, so each call lands in exactly one counter and
    // the two totals show which way each operation was forwarded.
    struct Counter : KwObjectVisitor {
        bool OnControl(KwObject*) override { return ++controls, true; }
        bool OnObject(KwObject*) override { return ++objects, true; }
        int controls = 0, objects = 0;
    } counter;
    KwObject* object = &a;
    for (auto op : {&KwObjectVisitor::OnGroup, &KwObjectVisitor::OnField, &KwObjectVisitor::OnButton,
                    &KwObjectVisitor::OnWidget, &KwObjectVisitor::OnSpareControlA})
        (counter.*op)(object);
    for (auto op : {&KwObjectVisitor::OnStack, &KwObjectVisitor::OnCard,
                    &KwObjectVisitor::OnStyledText, &KwObjectVisitor::OnSpareObjectB})
        (counter.*op)(object);
    EXPECT_EQ(counter.controls, 5);
    EXPECT_EQ(counter.objects, 4);
}

TEST_F(VisitorTest, RequiredVersionIsTheLargestMinimum) {
    EXPECT_EQ(a.getRequiredFileVersion(), 2400u);
    // C lies two levels below A while A, B and D stay at 2400, so 5500 can come out only if the
    // query reaches the whole tree.
    c.minimum = 5500;
    EXPECT_EQ(a.getRequiredFileVersion(), 5500u);
    // 32767 is the longest block that leaves the answer alone; one unit more is the case tested
    // next.
    c.block_lengths = {32767};
    EXPECT_EQ(a.getRequiredFileVersion(), 5500u);
}

// One block longer than 32767 units needs the newest format, and the walk ends at that block.
TEST_F(VisitorTest, LongBlockNeedsTheNewestVersionAndStopsTheWalk) {
    c.block_lengths = {10, 32768, 5};
    struct Watch : KwMinimumVersionVisitor {
        bool OnBlock(KwBlock* block, uint32_t start, uint32_t length) override {
            // Counted before the base decides: the block of 10 makes 1, the one of 32768 makes 2
            // and is refused, and the one of 5 is never offered.
            blocks++;
            return KwMinimumVersionVisitor::OnBlock(block, start, length);
        }
        bool OnObject(KwObject* object) override {
            objects += static_cast<Node*>(object)->name;
            return KwMinimumVersionVisitor::OnObject(object);
        }
        int blocks = 0;
        std::string objects;
    } watch;
    // False here means the walk ended early, not that it failed: the version is already settled.
    // The refusal passes from C through B to A, which then skips D.
    EXPECT_FALSE(a.visit(kKwVisitRecursive | kKwVisitDeep, 0, watch));
    EXPECT_EQ(watch.getVersion(), 8100u);
    EXPECT_EQ(watch.blocks, 2);
    EXPECT_EQ(watch.objects, "ABC"); // D is never reached
    EXPECT_EQ(a.getRequiredFileVersion(), 8100u);
}
} // namespace
