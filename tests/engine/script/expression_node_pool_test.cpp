// Tests of the expression node pool: slots reused, blocks given back once empty, large nodes.
#include "script/expression-node-pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <vector>

namespace {

constexpr size_t kSlotsOf40 =
    (KwExpressionNodePool::kBlockSize - 64) / 40; // after the block's header

TEST(ExpressionNodePool, ReleasedSlotsAreHandedOutAgainWithinTheirSize) {
    KwExpressionNodePool pool;
    void* a = pool.allocate(40);
    void* b = pool.allocate(56);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % KwExpressionNodePool::kSlotGrain, 0u);
    EXPECT_EQ(pool.blockCount(), 2u); // one block per slot size
    pool.release(a, 40);
    EXPECT_EQ(pool.allocate(36), a); // 36 bytes take a 40-byte slot
    EXPECT_NE(pool.allocate(56), b);
    pool.release(a, 36);
}

// Slots of live nodes never overlap, across blocks and in any order of release, and a block
// goes back once its last node is gone, except the one block of each size kept for the next tree.
TEST(ExpressionNodePool, ManyNodesAcrossBlocksAndTheirRelease) {
    KwExpressionNodePool pool;
    const size_t count = 5 * kSlotsOf40 + 7;
    std::vector<unsigned char*> nodes;
    for (size_t i = 0; i < count; ++i) {
        auto* node = static_cast<unsigned char*>(pool.allocate(40));
        ASSERT_NE(node, nullptr);
        std::memset(node, int(i % 251), 40);
        nodes.push_back(node);
    }
    EXPECT_EQ(pool.blockCount(), 6u);
    std::vector<unsigned char*> sorted = nodes;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1; i < sorted.size(); ++i)
        EXPECT_GE(sorted[i] - sorted[i - 1], 40) << i;

    std::mt19937 random(7);
    std::shuffle(nodes.begin(), nodes.end(), random);
    // Half released and made again: the new ones fill the freed slots, no block is added.
    std::set<unsigned char*> freed(nodes.begin(), nodes.begin() + count / 2);
    for (unsigned char* node : freed)
        pool.release(node, 40);
    for (size_t i = 0; i < count / 2; ++i) {
        auto* node = static_cast<unsigned char*>(pool.allocate(40));
        EXPECT_EQ(freed.count(node), 1u);
        nodes[i] = node;
    }
    EXPECT_EQ(pool.blockCount(), 6u);
    for (unsigned char* node : nodes)
        pool.release(node, 40);
    EXPECT_EQ(pool.blockCount(), 1u);
    // The kept block serves the next tree.
    void* again = pool.allocate(40);
    EXPECT_EQ(pool.blockCount(), 1u);
    pool.release(again, 40);
}

// Past the first blocks, a large tree's blocks come from regions, which go back with their last
// block; what each node holds stays its own across blocks and regions.
TEST(ExpressionNodePool, LargeTreesTakeTheirBlocksFromRegions) {
    KwExpressionNodePool pool;
    const size_t blocks_per_region =
        KwExpressionNodePool::kRegionSize / KwExpressionNodePool::kBlockSize;
    const size_t blocks = KwExpressionNodePool::kBlocksBeforeRegions + blocks_per_region + 1;
    std::vector<uint64_t*> nodes;
    for (size_t i = 0; i < blocks * kSlotsOf40; ++i) {
        auto* node = static_cast<uint64_t*>(pool.allocate(40));
        ASSERT_NE(node, nullptr);
        for (int k = 0; k < 5; ++k)
            node[k] = i;
        nodes.push_back(node);
    }
    EXPECT_EQ(pool.blockCount(), blocks);
    EXPECT_EQ(pool.regionCount(), 2u);
    std::mt19937 random(11);
    std::shuffle(nodes.begin(), nodes.end(), random);
    size_t intact = 0;
    for (uint64_t* node : nodes) {
        bool same = true;
        for (int k = 1; k < 5; ++k)
            same = same && node[k] == node[0];
        intact += same ? 1 : 0;
        pool.release(node, 40);
    }
    EXPECT_EQ(intact, nodes.size());
    // What stays is the one block kept for the next tree, and its region when it has one.
    EXPECT_EQ(pool.blockCount(), 1u);
    EXPECT_LE(pool.regionCount(), 1u);
}

TEST(ExpressionNodePool, NodesLargerThanTheLargestSlotTakeNoBlock) {
    KwExpressionNodePool pool;
    void* large = pool.allocate(KwExpressionNodePool::kLargestSlot + 1);
    ASSERT_NE(large, nullptr);
    std::memset(large, 1, KwExpressionNodePool::kLargestSlot + 1);
    EXPECT_EQ(pool.blockCount(), 0u);
    pool.release(large, KwExpressionNodePool::kLargestSlot + 1);
    void* largest = pool.allocate(KwExpressionNodePool::kLargestSlot);
    EXPECT_EQ(pool.blockCount(), 1u);
    pool.release(largest, KwExpressionNodePool::kLargestSlot);
}

} // namespace
