// Large blocks on Windows come from the heap: its large pages need a privilege programs lack.
#include "foundation-large-memory.h"
#include "foundation-memory.h"

extern "C" bool KwMemoryNewLarge(size_t size, void*& r_block) { return KwMemoryNew(size, r_block); }

extern "C" void KwMemoryDeleteLarge(void* block, size_t) { KwMemoryDelete(block); }
