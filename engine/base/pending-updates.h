// The engine's pending-update bits: what the next screen update has to do.
#pragma once

#include <cstdint>

enum : uint32_t {
    kKwPendingUpdateRedraw = 0x1,
    // Deleted objects wait in the current object-pool frame: the screen update after a statement
    // of a running handler drains it.
    kKwPendingUpdateDrainPool = 0x4,
};

extern uint32_t Kwpendingupdates;
