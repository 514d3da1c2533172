// Start-up of the engine's shared utilities: the quarter-circle table and the random seed.
#include "base/engine-utilities.h"

#include "base/point-lists.h"
#include "base/random.h"

void KwEngineUtilitiesInitialize() {
    KwQuarterCircleInitialize();
    KwRandomSeedFromSystem();
}
