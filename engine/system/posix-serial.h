// Serial ports: the settings string of "serialcontrolstring" applied to an open terminal device.
#pragma once

#include "foundation.h"

// Applies "baud=9600 parity=N data=8 stop=1" (any order, any subset; unknown keys are refused)
// in raw mode, with reads that return at once with what has arrived. False when the settings
// cannot be read or applied.
bool KwSerialPortConfigure(int descriptor, KwStringRef settings);
