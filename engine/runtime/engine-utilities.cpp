// Start-up of the engine's shared utilities: the quarter-circle table and the random seed.
#include "runtime/engine-utilities.h"

#include "runtime/point-lists.h"
#include "runtime/random.h"

void KwEngineUtilitiesInitialize() {
    KwQuarterCircleInitialize();
    KwRandomSeedFromSystem();
}
