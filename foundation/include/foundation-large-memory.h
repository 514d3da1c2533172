// Zeroed blocks of megabytes (the pixels of many pictures at once), which the system may back with
// large pages so that they are faulted in a few pages at a time rather than thousands. A block is
// given back with KwMemoryDeleteLarge and the size it was made with. Failure leaves the pending
// out-of-memory error, as the other allocators do.
#pragma once

#include "foundation-types.h"

extern "C" {

bool KwMemoryNewLarge(size_t size, void*& r_block);
void KwMemoryDeleteLarge(void* block, size_t size);
}
