// The undo list: undo replays the recorded group in reverse and again in order, clearing destroys
// deleted objects through the object pool, and a dying object takes its nodes with it.
#include "objects/undo-list.h"

#include "base/object-services.h"
#include "object_test_support.h"
#include "objects/object-model-services.h"
#include "objects/object-pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> Undone; // "<object name>:<record kind>" per undo call, in call order

class UndoingObject : public TestObject {
  public:
    explicit UndoingObject(const char* name) { EXPECT_TRUE(assignNameFromCString(name)); }
    void undo(KwUndoRecord* record) override {
        Undone.push_back(std::string(getNameAsCString()) + ":" + std::to_string(record->kind));
    }
    void freeUndo(KwUndoRecord*) override { freed++; }
    int freed = 0;
};

struct UndoListTest : testing::Test {
    void SetUp() override {
        Undone.clear();
        TestObject::destroyed = 0;
        KwObjectsInstallServices(); // the object drops its undo nodes as it dies
        Kwundos = &list;
    }
    void TearDown() override {
        list.clear();
        Kwundos = nullptr;
    }
    KwUndoList list;
};

TEST_F(UndoListTest, UndoRunsTheRecordsInReverseThenInTheRecordedOrder) {
    UndoingObject a("a"), b("b"), c("c");
    EXPECT_FALSE(list.undo()); // nothing recorded, nothing done
    EXPECT_TRUE(Undone.empty());
    for (KwObject* object : {&a, &b, &c})
        list.savestate(object, new KwUndoRecord(kKwUndoKindMove));
    EXPECT_TRUE(list.undo());
    EXPECT_EQ(Undone, (std::vector<std::string>{"a:0", "b:0", "c:0"}));
    EXPECT_EQ(list.getObject(), &c); // the group is kept reversed
    Undone.clear();
    EXPECT_TRUE(list.undo());
    EXPECT_EQ(Undone, (std::vector<std::string>{"c:0", "b:0", "a:0"}));
    EXPECT_EQ(list.getObject(), &a);
}

// The deleted object goes through its pool frame: a handler still running on it (a clear made
// from its own script) finds it alive until the frame is drained.
TEST_F(UndoListTest, ClearingDestroysTheDeletedObjectsOnlyOnceThePoolIsDrained) {
    UndoingObject moved("moved");
    auto* deleted = new UndoingObject("deleted");
    ASSERT_NE(deleted->getPoolFrame(), nullptr);
    list.savestate(&moved, new KwUndoRecord(kKwUndoKindMove));
    list.savestate(deleted, new KwUndoRecord(kKwUndoKindDelete));
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(moved.freed, 1);
    EXPECT_EQ(TestObject::destroyed, 0);
    KwObjectPoolDrain();
    EXPECT_EQ(TestObject::destroyed, 1); // the deleted object, which only its record held
}

TEST_F(UndoListTest, ADyingObjectTakesAllItsNodesAndTheOthersKeepTheirOrder) {
    UndoingObject a("a"), c("c");
    auto* b = new UndoingObject("b");
    list.savestate(&a, new KwUndoRecord(kKwUndoKindMove));
    list.savestate(b, new KwUndoRecord(kKwUndoKindMove));
    list.savestate(&c, new KwUndoRecord(kKwUndoKindResize));
    list.savestate(b, new KwUndoRecord(kKwUndoKindResize));
    delete b;
    EXPECT_EQ(list.getObject(), &a);
    EXPECT_TRUE(list.undo());
    EXPECT_EQ(Undone, (std::vector<std::string>{"a:0", "c:1"}));
}

} // namespace
