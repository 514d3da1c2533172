// The engine's 48-bit linear congruential random generator (the drand48 recurrence).
#pragma once

#include <cstdint>

// The seed last set; setting the random seed property stores it and calls KwRandomSeed.
extern uint32_t Kwrandomseed;

// X = seed * 65536 + 0x330E, with the multiplier and addend reset.
void KwRandomSeed();
// In [0, 1).
double KwRandomNext();
// In [0, n).
uint32_t KwRandomIntegerBelow(uint32_t n);
// Seeds from four random bytes of the system, or from the time and process id without them.
void KwRandomSeedFromSystem();
