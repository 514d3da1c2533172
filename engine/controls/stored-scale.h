// Scales as EPS objects and video clips store them: 32-bit integers with 65535 standing for 1.0.
#pragma once

#include <cmath>
#include <cstdint>

inline double KwFixedToDouble(int32_t fixed) {
    return fixed / 65535.0;
}

// Truncated toward zero; scales beyond the 32-bit range are stored at its ends.
inline int32_t KwDoubleToFixed(double value) {
    double fixed = std::trunc(value * 65535);
    if (!(fixed == fixed))
        return 0;
    return fixed >= 2147483647.0 ? INT32_MAX : fixed <= -2147483648.0 ? INT32_MIN : int32_t(fixed);
}
