// Storage for expression nodes: slots of a few fixed sizes carved from large blocks.
#pragma once

#include "foundation-sanitizers.h"

#include <cstddef>
#include <cstdint>

// A script, or a text given to value() or do, can parse into millions of small nodes made one
// after another and released together. The C library's allocator spends hundreds of
// instructions on each of them while a tree grows; here a node is a slot taken from a block of
// its size (the last one freed, else the next one never used) and handed back to its block,
// which is itself given back once its last node is gone. Once a tree holds many blocks, further
// blocks are carved from larger regions, whose pages the system is asked to make all at once
// (a tree of hundreds of megabytes otherwise takes a page fault for every four kilobytes), and a
// region is given back with its last block. The engine thread alone makes and releases nodes.
// Nodes larger than the largest slot go to the C library.
class KwExpressionNodePool {
  public:
    static constexpr size_t kSlotGrain = 8;
    static constexpr size_t kLargestSlot = 128;
    static constexpr size_t kBlockSize = size_t(64) * 1024;
    static constexpr size_t kRegionSize = size_t(2) * 1024 * 1024;
    // Blocks held before the next ones come from regions: a script's parse rarely needs them.
    static constexpr size_t kBlocksBeforeRegions = 32;

    constexpr KwExpressionNodePool() = default;
    // Gives back the blocks; every node must have been released.
    ~KwExpressionNodePool();
    KwExpressionNodePool(const KwExpressionNodePool&) = delete;
    KwExpressionNodePool& operator=(const KwExpressionNodePool&) = delete;

    // Null when memory runs out.
    void* allocate(size_t size) noexcept;
    // The size is the one the node was allocated with.
    void release(void* node, size_t size) noexcept;
    // The blocks and regions held, for the tests of when they are given back.
    size_t blockCount() const { return blocks_; }
    size_t regionCount() const { return regions_; }

  private:
    struct Block;
    struct Region;
    static constexpr size_t kClasses = kLargestSlot / kSlotGrain;

    Block* newBlock(size_t size_class) noexcept;
    void freeBlock(Block* block) noexcept;
    void* blockFromRegion(Region*& r_region) noexcept;
    void list(Block* block) noexcept;
    void unlist(Block* block) noexcept;
    void listRegion(Region* region) noexcept;
    void unlistRegion(Region* region) noexcept;

    // Per slot size, the blocks with a slot to give (the first is taken from).
    Block* open_[kClasses] = {};
    // The regions with a block to give.
    Region* open_regions_ = nullptr;
    size_t blocks_ = 0;
    size_t regions_ = 0;
};

// The pool the engine's expression nodes come from.
KwExpressionNodePool& KwExpressionNodes();

// Under the address sanitizer each node is a heap block of its own, so that the sanitizer sees
// every node's lifetime and reports a node left unreleased.
inline constexpr bool kKwExpressionNodesOnHeap = kKwAddressSanitized;
