// The engine's pending-update bits: what the next screen update has to do.
#include "base/pending-updates.h"

uint32_t Kwpendingupdates = 0;
