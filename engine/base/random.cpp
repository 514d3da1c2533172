// The engine's 48-bit linear congruential random generator (the drand48 recurrence).
#include "base/random.h"

#include "foundation-system.h"
#include "foundation.h"

#include <ctime>
#include <unistd.h>

uint32_t Kwrandomseed = 0;

namespace {

constexpr uint64_t kMask48 = (uint64_t(1) << 48) - 1;
constexpr uint64_t kDefaultMultiplier = 0x5DEECE66D;
constexpr uint64_t kDefaultAddend = 0xB;

uint64_t gState = 0x1234ABCD330E;
uint64_t gMultiplier = kDefaultMultiplier;
uint64_t gAddend = kDefaultAddend;

} // namespace

void KwRandomSeed() {
    gState = ((uint64_t(Kwrandomseed) << 16) + 0x330E) & kMask48;
    gMultiplier = kDefaultMultiplier;
    gAddend = kDefaultAddend;
}

double KwRandomNext() {
    gState = (gMultiplier * gState + gAddend) & kMask48;
    return double(gState) / double(uint64_t(1) << 48);
}

uint32_t KwRandomIntegerBelow(uint32_t n) {
    return uint32_t(KwRandomNext() * n);
}

void KwRandomSeedFromSystem() {
    KwDataRef random = nullptr;
    uint32_t seed;
    bool have_bytes = KwSRandomData(4, random) && KwDataGetLength(random) == 4;
    if (have_bytes) {
        const uint8_t* bytes = KwDataGetBytePtr(random);
        seed = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
               uint32_t(bytes[3]) << 24;
    } else {
        // No system randomness: the time and the process id still differ from run to run.
        seed = uint32_t(time(nullptr)) + uint32_t(getpid()) + 0x5EED;
        KwErrorRef unused;
        if (random == nullptr && KwErrorCatch(unused)) // the failure is answered, not left pending
            KwValueRelease(unused);
    }
    KwValueRelease(random);
    Kwrandomseed = seed;
    KwRandomSeed();
}
