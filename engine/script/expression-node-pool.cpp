// The expression node pool: blocks aligned to their size, so that a slot finds its block.
#include "script/expression-node-pool.h"

#include "script/expression.h"

#include <cstdlib>
#include <new>

#ifdef _WIN32
#include <malloc.h>
#endif

#ifdef KW_EXPRESSION_NODES_ON_HEAP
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
    uint32_t live;
    uint32_t slot_size;
    bool listed;
};

namespace {

// Blocks aligned to their size (the C runtime of the Windows build has its own call for that).
void* AllocateBlock(size_t size) {
#ifdef _WIN32
    return _aligned_malloc(size, size);
#else
    return std::aligned_alloc(size, size);
#endif
}

void FreeBlock(void* block) {
#ifdef _WIN32
    _aligned_free(block);
#else
    std::free(block);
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

} // namespace

KwExpressionNodePool& KwExpressionNodes() {
    return s_engine_pool.pool;
}

KwExpressionNodePool::~KwExpressionNodePool() {
    for (Block*& first : open_) {
        while (first != nullptr) {
            Block* block = first;
            first = block->next;
            KW_UNPOISON(block, kBlockSize);
            FreeBlock(block);
        }
    }
}

KwExpressionNodePool::Block* KwExpressionNodePool::newBlock(size_t size_class) noexcept {
    static_assert(sizeof(Block) <= kHeaderSize);
    auto* block = static_cast<Block*>(AllocateBlock(kBlockSize));
    if (block == nullptr)
        return nullptr;
    char* start = reinterpret_cast<char*>(block);
    block->previous = nullptr;
    block->next = nullptr;
    block->free_slots = nullptr;
    block->unused = start + kHeaderSize;
    block->end = start + kBlockSize;
    block->live = 0;
    block->slot_size = uint32_t((size_class + 1) * kSlotGrain);
    block->listed = false;
    KW_POISON(block->unused, kBlockSize - kHeaderSize);
    blocks_ += 1;
    list(block);
    return block;
}

void KwExpressionNodePool::list(Block* block) noexcept {
    Block*& first = open_[SizeClass(block->slot_size)];
    block->previous = nullptr;
    block->next = first;
    if (first != nullptr)
        first->previous = block;
    first = block;
    block->listed = true;
}

void KwExpressionNodePool::unlist(Block* block) noexcept {
    if (block->previous != nullptr)
        block->previous->next = block->next;
    else
        open_[SizeClass(block->slot_size)] = block->next;
    if (block->next != nullptr)
        block->next->previous = block->previous;
    block->previous = nullptr;
    block->next = nullptr;
    block->listed = false;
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
    // and released again and again keeps one block instead of asking for it each time.
    if (block->live == 0 && (block->previous != nullptr || block->next != nullptr)) {
        unlist(block);
        blocks_ -= 1;
        KW_UNPOISON(block, kBlockSize);
        FreeBlock(block);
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
        ::operator delete(node, size);
    else
        KwExpressionNodes().release(node, size);
}
