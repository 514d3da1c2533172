// What the main loop, the display wait and running script ask of later subsystems: empty until each
// fills its slots.
#include "base/main-loop-services.h"

KwMainLoopServices Kwmainloopservices = {};
