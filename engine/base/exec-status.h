// How a step of running script ended: the completion statuses of statements and evaluations.
#pragma once

#include <cstdint>

// 2-9 are produced by statements only and count as success wherever a value is evaluated;
// 0, 10 and 11 count as failure (see KwExecContext::hasError).
enum KwExecStatus : uint32_t {
    kKwExecStatusError = 0,
    kKwExecStatusNormal = 1,
    kKwExecStatusNextRepeat = 2,
    kKwExecStatusExitRepeat = 3,
    kKwExecStatusExitHandler = 4,
    kKwExecStatusExitSwitch = 5,
    kKwExecStatusExitAll = 6,
    kKwExecStatusReturnHandler = 7,
    kKwExecStatusPass = 8,
    kKwExecStatusPassAll = 9,
    kKwExecStatusNotHandled = 10,
    kKwExecStatusNotFound = 11, // reserved: nothing sets it, tests treat it as not handled
};
