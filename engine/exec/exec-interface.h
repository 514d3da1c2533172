// The Interface module's commands that act as the user would: the beep.
#pragma once

#include <cstdint>

class KwExecContext;

// Sounds the display connection's beep count times, half a second apart; a wait ended early
// adds 624 and sounds no more.
void KwInterfaceExecBeep(KwExecContext& ctxt, uint32_t count);
