// Scales as EPS objects and video clips store them: 32-bit integers with 65535 standing for 1.0.
#pragma once

#include <cmath>
#include <cstdint>

inline double KwFixedToDouble(int32_t fixed) {
    return fixed / 65535.0;
}

// Truncated toward zero, but a scale read from a file stores its own number again: n / 65535
// times 65535 may fall a hair short of n, which plain truncation would make n - 1 on every save.
// Scales beyond the 32-bit range are stored at its ends.
inline int32_t KwDoubleToFixed(double value) {
    double product = value * 65535;
    double slack = 1e-9 + std::fabs(product) * 1e-12;
    double fixed = std::trunc(product >= 0 ? product + slack : product - slack);
    if (!(fixed == fixed))
        return 0;
    return fixed >= 2147483647.0 ? INT32_MAX : fixed <= -2147483648.0 ? INT32_MIN : int32_t(fixed);
}
