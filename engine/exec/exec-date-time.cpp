// The DateTime module: the clock read from the system, floored to its unit.
#include "exec/exec-date-time.h"

#include "system/system-interface.h"

#include <cmath>

void KwDateTimeEvalSeconds(KwExecContext&, double& r_seconds) {
    r_seconds = std::floor(KwS_time());
}

void KwDateTimeEvalMilliseconds(KwExecContext&, double& r_milliseconds) {
    r_milliseconds = std::floor(KwS_time() * 1000);
}

void KwDateTimeEvalTicks(KwExecContext&, double& r_ticks) {
    r_ticks = std::floor(KwS_time() * 60);
}
