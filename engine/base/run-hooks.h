// What running script asks of the application shell: the abort key, and the pass and ran flags.
#pragma once

#include "base/display-services.h"

// Set when a handler ends by passing its message; read when pending messages are sent.
extern bool Kwpassflag;
// Set whenever a handler starts: cleared before a delayed message is delivered, it tells a
// message that no handler took from one whose handlers all passed.
extern bool Kwhandlerran;

// The display connection's abort-key test: true when the key was pressed since the last test;
// never without a display. Inline: loops ask it on every pass.
inline bool KwAbortKeyPressed() {
    return Kwdisplayservices.abortKeyPressed != nullptr && Kwdisplayservices.abortKeyPressed();
}
