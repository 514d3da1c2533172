// The system layer's random bytes (from the system's generator) and random reals.
#include "foundation-data.h"
#include "foundation-error.h"
#include "foundation-string.h"
#include "foundation-value.h"
#include "system-internal.h"

#include <cmath>
#include <cstring>

static bool ThrowRandomFailure(const char* reason) {
    KwStringRef text;
    if (!KwStringCreateWithCString(reason, text))
        return false;
    KwErrorThrowGeneric(text);
    KwValueRelease(text);
    return false;
}

// Fills the buffer from the system's generator.
static bool FillRandom(uint8_t* bytes, size_t count) {
    const char* failure = KwSSystemRandomFill(bytes, count);
    return failure == nullptr || ThrowRandomFailure(failure);
}

extern "C" bool KwSRandomData(uindex_t count, KwDataRef& r_data) {
    KwDataRef data;
    if (!KwDataCreateMutable(count, data))
        return false;
    if (!FillRandom(const_cast<uint8_t*>(KwDataGetBytePtr(data)), count)) {
        KwValueRelease(data);
        return false;
    }
    if (!KwDataCopyAndRelease(data, r_data)) {
        KwValueRelease(data);
        return false;
    }
    return true;
}

// 2m - 1 over the mantissa m of a random double lies in [0, 1). Draws that are not finite, or
// zero (whose mantissa 0 would give -1), are drawn again.
extern "C" double KwSRandomReal() {
    for (;;) {
        double drawn;
        uint8_t bytes[sizeof drawn];
        if (!FillRandom(bytes, sizeof bytes))
            return NAN;
        std::memcpy(&drawn, bytes, sizeof drawn);
        if (!std::isfinite(drawn) || drawn == 0)
            continue;
        int exponent;
        return 2 * std::frexp(std::fabs(drawn), &exponent) - 1;
    }
}
