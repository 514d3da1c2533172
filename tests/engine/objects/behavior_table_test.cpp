// The behaviour table: shared entries, growth and shrinking, resolution, copies and cycles.
#include "message_path_support.h"

#include "base/object-services.h"

namespace {

struct BehaviorTableTest : MessagePathTest {
    void TearDown() override {
        Kwobjectservices.findBehaviorObject = nullptr;
        MessagePathTest::TearDown();
    }
};

TEST_F(BehaviorTableTest, StackNamesShareAnEntryCaselessly) {
    KwParentScriptUse* upper = KwParentScriptAcquire(&button, 5, KwNAME("Library"));
    KwParentScriptUse* lower = KwParentScriptAcquire(&card, 5, KwNAME("LIBRARY"));
    KwParentScriptUse* other = KwParentScriptAcquire(&card, 6, KwNAME("library"));
    EXPECT_EQ(upper->getParentScript(), lower->getParentScript());
    EXPECT_NE(upper->getParentScript(), other->getParentScript());
    EXPECT_EQ(KwParentScriptHash(5, KwNAME("Library")), KwParentScriptHash(5, KwNAME("library")));
    for (KwParentScriptUse* use : {upper, lower, other})
        KwParentScriptUse::release(use);
}

TEST_F(BehaviorTableTest, TheTableDoublesPastItsCapacityAndHalvesWhenSparse) {
    uint32_t before = KwParentScriptTableCount();
    std::vector<KwParentScriptUse*> uses;
    while (KwParentScriptTableCount() < 1025)
        uses.push_back(KwParentScriptAcquire(&button, uint32_t(100000 + uses.size()), KwNAME("S")));
    EXPECT_EQ(KwParentScriptTableCapacity(), 2048u);
    // Halving comes once count * 16 / capacity is at most 4: below 640 entries.
    while (KwParentScriptTableCount() > 640) {
        KwParentScriptUse::release(uses.back());
        uses.pop_back();
    }
    EXPECT_EQ(KwParentScriptTableCapacity(), 2048u);
    KwParentScriptUse::release(uses.back());
    uses.pop_back();
    EXPECT_EQ(KwParentScriptTableCapacity(), 1024u);
    for (KwParentScriptUse* use : uses)
        KwParentScriptUse::release(use);
    EXPECT_EQ(KwParentScriptTableCount(), before);
    EXPECT_EQ(KwParentScriptTableCapacity(), 1024u); // never below
}

TEST_F(BehaviorTableTest, AMissingBehaviourFailsAndResolvesOnceFound) {
    static KwObject* found = nullptr;
    Kwobjectservices.findBehaviorObject = [](KwObject*, uint32_t, KwNameRef) { return found; };
    PathObject behavior(&stack, "button", "Beh", "on mouseUp\nnote \"class\"\nend mouseUp");
    button.setBehaviorUse(KwParentScriptAcquire(&button, 9, KwNAME("S")));
    EXPECT_TRUE(button.resolveParentScript());
    EXPECT_TRUE(button.getBehaviorEntry()->isFailed());
    found = &behavior;
    button.setBehaviorUse(nullptr); // set again: the failed entry goes with its last use
    button.setBehaviorUse(KwParentScriptAcquire(&button, 9, KwNAME("S")));
    EXPECT_TRUE(button.resolveParentScript());
    EXPECT_EQ(button.getBehaviorEntry()->getObject(), &behavior);
    EXPECT_EQ(button.message(KwNAME("mouseUp")), kKwExecStatusNormal);
    EXPECT_EQ(PathObject::log, Strings{"B:class"});
    button.setBehaviorUse(nullptr);
    found = nullptr;
}

// Stack files can hold behaviours that name each other; resolving refuses the ring.
TEST_F(BehaviorTableTest, ABehaviourCycleIsRefusedNotFollowed) {
    static PathObject* objects[2];
    PathObject a(&stack, "button", "A", "on mouseUp\npass mouseUp\nend mouseUp");
    PathObject b(&stack, "button", "Bb", "on mouseUp\npass mouseUp\nend mouseUp");
    objects[0] = &a;
    objects[1] = &b;
    Kwobjectservices.findBehaviorObject = [](KwObject*, uint32_t id, KwNameRef) -> KwObject* {
        return objects[id - 1];
    };
    a.setBehaviorUse(KwParentScriptAcquire(&a, 2, KwNAME("S")));
    b.setBehaviorUse(KwParentScriptAcquire(&b, 1, KwNAME("S")));
    EXPECT_FALSE(a.resolveParentScript());
    // Whatever resolved, a message walks a finite chain.
    EXPECT_EQ(a.message(KwNAME("mouseUp")), kKwExecStatusPass);
    a.setBehaviorUse(nullptr);
    b.setBehaviorUse(nullptr);
}

TEST_F(BehaviorTableTest, EachUserKeepsItsOwnScriptLocals) {
    PathObject behavior(&stack, "button", "Beh",
                        "local sCount = 5\non mouseUp\ndouble sCount\nnote sCount\nend mouseUp");
    SetBehavior(button, behavior, 3);
    PathObject copy(&card, "button", "Copy");
    copy.setBehaviorUse(KwParentScriptUse::copyFor(button.getBehaviorUse(), &copy));
    button.message(KwNAME("mouseUp"));
    button.message(KwNAME("mouseUp"));
    copy.message(KwNAME("mouseUp"));
    EXPECT_EQ(PathObject::log, (Strings{"B:10", "B:20", "Copy:10"}));
    behavior.parseScript(false, true); // a new parse of the behaviour starts the copies afresh
    button.message(KwNAME("mouseUp"));
    EXPECT_EQ(PathObject::log.back(), "B:10");
    copy.setBehaviorUse(nullptr);
    button.setBehaviorUse(nullptr);
}

TEST_F(BehaviorTableTest, ABehavioursPrivateHandlerSeesTheCallersLocals) {
    PathObject behavior(&stack, "button", "Beh",
                        "local sCount = 5\non mouseUp\nbump\nnote sCount\nend mouseUp\n"
                        "private command bump\ndouble sCount\nend bump");
    SetBehavior(button, behavior, 3);
    button.message(KwNAME("mouseUp"));
    button.message(KwNAME("mouseUp"));
    EXPECT_EQ(PathObject::log, (Strings{"B:10", "B:20"}));
    button.setBehaviorUse(nullptr);
}

TEST_F(BehaviorTableTest, ACopyIsAnotherUseOfTheSameEntry) {
    PathObject behavior(&stack, "button", "Beh", "on mouseUp\nnote \"class\"\nend mouseUp");
    SetBehavior(button, behavior, 3);
    PathObject copy(&card, "button", "Copy");
    copy.setBehaviorUse(KwParentScriptUse::copyFor(button.getBehaviorUse(), &copy));
    EXPECT_EQ(copy.getBehaviorEntry(), button.getBehaviorEntry());
    button.setBehaviorUse(nullptr);
    EXPECT_EQ(copy.message(KwNAME("mouseUp")), kKwExecStatusNormal); // the entry lives on
    EXPECT_EQ(PathObject::log, Strings{"Copy:class"});
    copy.setBehaviorUse(nullptr);
    EXPECT_EQ(behavior.getPrivateBits() & kKwObjectBehaviorSource, 0);
}

} // namespace
