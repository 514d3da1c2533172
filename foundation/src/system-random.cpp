// The system layer's random bytes (from the kernel's generator) and random reals.
#include "foundation-data.h"
#include "foundation-error.h"
#include "foundation-string.h"
#include "foundation-value.h"
#include "system-internal.h"

#include <sys/random.h>

#include <cerrno>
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

// Fills the buffer; the kernel may hand out fewer bytes than asked, or be interrupted.
static bool FillRandom(uint8_t* bytes, size_t count) {
    while (count > 0) {
        ssize_t got = getrandom(bytes, count, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == ENOSYS)
            return ThrowRandomFailure("Failed to generate random data: failed to acquire cryptographic context");
        if (got <= 0)
            return ThrowRandomFailure("Failed to generate random data");
        bytes += got;
        count -= size_t(got);
    }
    return true;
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
