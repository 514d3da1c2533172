// Random bytes from the system's preferred cryptographic generator.
#include "system-internal.h"

#include <windows.h>
// After windows.h, whose types they use:
#include <bcrypt.h>

const char* KwSSystemRandomFill(uint8_t* bytes, size_t count) {
    while (count > 0) {
        ULONG piece = count > 0x40000000 ? 0x40000000 : ULONG(count);
        if (!BCRYPT_SUCCESS(
                BCryptGenRandom(nullptr, bytes, piece, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
            return "Failed to generate random data";
        bytes += piece;
        count -= piece;
    }
    return nullptr;
}
