// Regions where compiled code may not touch script objects: while a widget paints, loads or saves
// its state, and while the engine module says so. Counted, so that regions nest.
#pragma once

#include <cstdint>

extern uint32_t Kwnoscriptaccess;
