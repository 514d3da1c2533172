// The object id cache: growth through the prime table, tombstones, removal and lookups.
#include "stacks/object-id-cache.h"

#include "stack_test_support.h"

#include <memory>

namespace {
std::unique_ptr<TestControl> ControlWithId(uint32_t id) {
    auto control = std::make_unique<TestControl>();
    control->assignId(id);
    return control;
}

bool InCache(const KwObject& object) {
    return (object.getChangeReporting() & kKwObjectInIdCache) != 0;
}

TEST(ObjectIdCacheTest, GrowsTo3And7And13SlotsAtTheFirstFourthAndEighthId) {
    KwIdCache cache;
    std::vector<std::unique_ptr<TestControl>> controls;
    const uint32_t expected_slots[] = {3, 3, 3, 7, 7, 7, 7, 13, 13};
    for (uint32_t n = 0; n < 9; n++) {
        SCOPED_TRACE(n + 1);
        controls.push_back(ControlWithId(1001 + n));
        cache.insert(controls.back().get());
        EXPECT_EQ(cache.getSlotCount(), expected_slots[n]);
        EXPECT_EQ(cache.getCount(), n + 1);
    }
    for (auto& control : controls) {
        EXPECT_EQ(cache.find(control->getId()), control.get());
        EXPECT_TRUE(InCache(*control));
    }
}

TEST(ObjectIdCacheTest, AnObjectDeletedBehindTheCacheIsNotFoundAndItsSlotIsReclaimed) {
    KwIdCache cache;
    auto kept = ControlWithId(1002);
    auto deleted = ControlWithId(1003);
    cache.insert(kept.get());
    cache.insert(deleted.get());
    deleted.reset(); // its handle now reads empty
    EXPECT_EQ(cache.find(1003), nullptr);
    EXPECT_EQ(cache.getCount(), 1u); // the probe turned the slot into a tombstone
    EXPECT_EQ(cache.find(1002), kept.get());
    // The freed slot takes new entries without growing.
    auto a = ControlWithId(1004), b = ControlWithId(1005);
    cache.insert(a.get());
    cache.insert(b.get());
    EXPECT_EQ(cache.getSlotCount(), 3u);
    EXPECT_EQ(cache.find(1005), b.get());
}

TEST(ObjectIdCacheTest, RemovingTwiceIsHarmlessAndDestroyingClearsTheFlags) {
    auto a = ControlWithId(7), b = ControlWithId(8);
    {
        KwIdCache cache;
        cache.insert(a.get());
        cache.insert(a.get()); // already in: nothing
        cache.insert(b.get());
        EXPECT_EQ(cache.getCount(), 2u);
        cache.remove(a.get());
        cache.remove(a.get());
        EXPECT_FALSE(InCache(*a));
        EXPECT_EQ(cache.getCount(), 1u);
        EXPECT_EQ(cache.find(7), nullptr);
        EXPECT_EQ(cache.find(8), b.get());
    }
    EXPECT_FALSE(InCache(*b));
}

// Against a plain map over many ids, removals and deaths mixed in, so that probing across
// tombstones and growth with dead entries are exercised together.
TEST(ObjectIdCacheTest, AgreesWithAMapOverManyInsertionsRemovalsAndDeaths) {
    KwIdCache cache;
    std::vector<std::unique_ptr<TestControl>> controls;
    for (uint32_t id = 1; id <= 2000; id++) {
        controls.push_back(ControlWithId(id * 7919));
        cache.insert(controls.back().get());
    }
    for (uint32_t i = 0; i < controls.size(); i += 3)
        cache.remove(controls[i].get());
    for (uint32_t i = 1; i < controls.size(); i += 3)
        controls[i].reset();
    for (uint32_t i = 0; i < controls.size(); i++) {
        uint32_t id = (i + 1) * 7919;
        KwObject* expected = i % 3 == 2 ? controls[i].get() : nullptr;
        ASSERT_EQ(cache.find(id), expected) << i;
    }
    EXPECT_TRUE(cache.grow(0)); // a rebuild at the live size keeps every live entry
    for (uint32_t i = 2; i < controls.size(); i += 3)
        ASSERT_EQ(cache.find(controls[i]->getId()), controls[i].get());
}

// Values from an independent evaluation of h = id ^ id >> 12 ^ id >> 20,
// hash = h ^ ((h ^ h >> 3) >> 4) in Python.
TEST(ObjectIdCacheTest, HashMixesTheHighBitsIn) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0}, {1001, 976}, {4096, 4385}, {0x12345678, 322062775}, {0xffffffff, 4059098911u}};
    for (auto [id, hash] : cases)
        EXPECT_EQ(KwIdCache::hashId(id), hash) << id;
}

TEST(ObjectIdCacheTest, AStackWithoutACacheAnswersNoneAndRemoveReferencesUncaches) {
    KwStack stack;
    EXPECT_EQ(stack.findCachedObject(1001), nullptr);
    EXPECT_EQ(stack.getIdCache(), nullptr);
    auto* control = AddControl(stack);
    stack.cacheObject(control);
    EXPECT_EQ(stack.findCachedObject(control->getId()), control);
    control->removeReferences(); // the object base asks its stack to let go
    EXPECT_FALSE(InCache(*control));
    EXPECT_EQ(stack.findCachedObject(control->getId()), nullptr);
}
} // namespace
