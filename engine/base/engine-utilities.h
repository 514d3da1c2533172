// Start-up of the engine's shared utilities: the quarter-circle table and the random seed.
#pragma once

void KwEngineUtilitiesInitialize();
