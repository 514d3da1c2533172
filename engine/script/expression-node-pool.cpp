// The expression node pool: blocks aligned to their size, so that a slot finds its block.
#include "script/expression-node-pool.h"

#include "script/expression.h"

#include <cstdlib>
#include <new>

#ifdef _WIN32
#include <malloc.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
#endif

#ifdef KW_ADDRESS_SANITIZED
#include <sanitizer/asan_interface.h>
#define KW_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define KW_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define KW_POISON(address, size) ((void)(address), (void)(size))
#define KW_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

struct KwExpressionNodePool::Block {
    Block* previous;
    Block* next;
    void* free_slots; // released slots, each holding the next one's address
    char* unused;     // the first slot never handed out
    char* end;
    Region* region; // none for a block of its own
    uint32_t live;
    uint32_t slot_size;
    bool listed;
};

struct KwExpressionNodePool::Region {
    Region* previous;
    Region* next;
    char* start;
    void* free_blocks; // blocks given back, each holding the next one's address
    char* unused;      // the first block never handed out
    uint32_t used;
    bool listed;
};

namespace {

// Memory aligned to a block's size, so that a slot finds its block: a block, or a region of
// blocks (the C runtime of the Windows build has its own call for that).
void* AllocateAligned(size_t size) {
#ifdef _WIN32
    return _aligned_malloc(size, KwExpressionNodePool::kBlockSize);
#else
    return std::aligned_alloc(KwExpressionNodePool::kBlockSize, size);
#endif
}

void FreeAligned(void* block) {
#ifdef _WIN32
    _aligned_free(block);
#else
    std::free(block);
#endif
}

// Asks this host to make the region's pages now, in one call, where it can; otherwise each is
// made when first written, as anywhere else.
void MakePagesNow([[maybe_unused]] void* region, [[maybe_unused]] size_t size) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    madvise(region, size, MADV_POPULATE_WRITE);
#endif
}

// The header, then slots of one size from here on, each aligned to the grain.
constexpr size_t kHeaderSize = 64;

size_t SizeClass(size_t size) {
    return size == 0 ? 0 : (size - 1) / KwExpressionNodePool::kSlotGrain;
}

// Never destroyed: static objects holding scripts may release their nodes after it would be.
union EnginePool {
    constexpr EnginePool() : pool() {}
    ~EnginePool() {}
    KwExpressionNodePool pool;
};
constinit EnginePool s_engine_pool;

// The open blocks of a size and the open regions are lists linked both ways through their
// records, each record knowing whether it is on its list.
template <typename Record> void PushOpen(Record*& first, Record* record) {
    record->previous = nullptr;
    record->next = first;
    if (first != nullptr)
        first->previous = record;
    first = record;
    record->listed = true;
}

template <typename Record> void TakeOpen(Record*& first, Record* record) {
    if (record->previous != nullptr)
        record->previous->next = record->next;
    else
        first = record->next;
    if (record->next != nullptr)
        record->next->previous = record->previous;
    record->previous = nullptr;
    record->next = nullptr;
    record->listed = false;
}

} // namespace

KwExpressionNodePool& KwExpressionNodes() {
    return s_engine_pool.pool;
}

KwExpressionNodePool::~KwExpressionNodePool() {
    for (Block*& first : open_) {
        while (first != nullptr) {
            Block* block = first;
            first = block->next;
            freeBlock(block);
        }
    }
}

KwExpressionNodePool::Block* KwExpressionNodePool::newBlock(size_t size_class) noexcept {
    static_assert(sizeof(Block) <= kHeaderSize);
    static_assert(kRegionSize % kBlockSize == 0);
    Region* region = nullptr;
    void* memory = blocks_ >= kBlocksBeforeRegions ? blockFromRegion(region) : nullptr;
    if (memory == nullptr) // also when no region can be had: a block of its own may still fit
        memory = AllocateAligned(kBlockSize);
    if (memory == nullptr)
        return nullptr;
    KW_UNPOISON(memory, kHeaderSize);
    auto* block = static_cast<Block*>(memory);
    char* start = static_cast<char*>(memory);
    block->previous = nullptr;
    block->next = nullptr;
    block->free_slots = nullptr;
    block->unused = start + kHeaderSize;
    block->end = start + kBlockSize;
    block->region = region;
    block->live = 0;
    block->slot_size = uint32_t((size_class + 1) * kSlotGrain);
    block->listed = false;
    KW_POISON(block->unused, kBlockSize - kHeaderSize);
    blocks_ += 1;
    list(block);
    return block;
}

void* KwExpressionNodePool::blockFromRegion(Region*& r_region) noexcept {
    Region* region = open_regions_;
    if (region == nullptr) {
        region = new (std::nothrow) Region{};
        if (region == nullptr)
            return nullptr;
        region->start = static_cast<char*>(AllocateAligned(kRegionSize));
        if (region->start == nullptr) {
            delete region;
            return nullptr;
        }
        MakePagesNow(region->start, kRegionSize);
        KW_POISON(region->start, kRegionSize);
        region->unused = region->start;
        regions_ += 1;
        listRegion(region);
    }
    void* block;
    if (region->free_blocks != nullptr) {
        block = region->free_blocks;
        KW_UNPOISON(block, sizeof(void*));
        region->free_blocks = *static_cast<void**>(block);
    } else {
        block = region->unused;
        region->unused += kBlockSize;
    }
    region->used += 1;
    if (region->free_blocks == nullptr && region->unused == region->start + kRegionSize)
        unlistRegion(region);
    r_region = region;
    return block;
}

// A block of its own goes back to the C library; one of a region to its region, which goes back
// with its last block.
void KwExpressionNodePool::freeBlock(Block* block) noexcept {
    blocks_ -= 1;
    Region* region = block->region;
    KW_UNPOISON(block, kBlockSize);
    if (region == nullptr) {
        FreeAligned(block);
        return;
    }
    *reinterpret_cast<void**>(block) = region->free_blocks;
    KW_POISON(block, kBlockSize);
    region->free_blocks = block;
    region->used -= 1;
    if (!region->listed)
        listRegion(region);
    if (region->used > 0)
        return;
    unlistRegion(region);
    regions_ -= 1;
    KW_UNPOISON(region->start, kRegionSize);
    FreeAligned(region->start);
    delete region;
}

void KwExpressionNodePool::listRegion(Region* region) noexcept { PushOpen(open_regions_, region); }

void KwExpressionNodePool::unlistRegion(Region* region) noexcept { TakeOpen(open_regions_, region); }

void KwExpressionNodePool::list(Block* block) noexcept {
    PushOpen(open_[SizeClass(block->slot_size)], block);
}

void KwExpressionNodePool::unlist(Block* block) noexcept {
    TakeOpen(open_[SizeClass(block->slot_size)], block);
}

void* KwExpressionNodePool::allocate(size_t size) noexcept {
    if (size > kLargestSlot)
        return ::operator new(size, std::nothrow);
    size_t size_class = SizeClass(size);
    Block* block = open_[size_class];
    if (block == nullptr && (block = newBlock(size_class)) == nullptr)
        return nullptr;
    void* slot;
    if (block->free_slots != nullptr) {
        slot = block->free_slots;
        KW_UNPOISON(slot, block->slot_size);
        block->free_slots = *static_cast<void**>(slot);
    } else {
        slot = block->unused;
        KW_UNPOISON(slot, block->slot_size);
        block->unused += block->slot_size;
    }
    block->live += 1;
    if (block->free_slots == nullptr && block->unused + block->slot_size > block->end)
        unlist(block); // full: it lists itself again when a slot comes back
    return slot;
}

void KwExpressionNodePool::release(void* node, size_t size) noexcept {
    if (node == nullptr)
        return;
    if (size > kLargestSlot) {
        ::operator delete(node);
        return;
    }
    auto* block = reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(node) & ~(kBlockSize - 1));
    *static_cast<void**>(node) = block->free_slots;
    KW_POISON(node, block->slot_size);
    block->free_slots = node;
    block->live -= 1;
    if (!block->listed)
        list(block);
    // An empty block goes back, unless it is the only one of its size with room: a tree made
    // and released again and again keeps one block (and its region) instead of asking for it
    // each time.
    if (block->live == 0 && (block->previous != nullptr || block->next != nullptr)) {
        unlist(block);
        freeBlock(block);
    }
}

// The nodes' own allocation, here so that the pool's paths inline into it.
void* KwExpression::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if constexpr (kKwExpressionNodesOnHeap)
        return ::operator new(size, std::nothrow);
    return KwExpressionNodes().allocate(size);
}

void* KwExpression::operator new(std::size_t size) {
    void* node = operator new(size, std::nothrow);
    if (node == nullptr)
        throw std::bad_alloc();
    return node;
}

void KwExpression::operator delete(void* node, std::size_t size) noexcept {
    if constexpr (kKwExpressionNodesOnHeap)
        ::operator delete(node); // the unsized form: not every compiler declares the sized one
    else
        KwExpressionNodes().release(node, size);
}
