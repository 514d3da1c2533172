// What running script asks of the runtime core: the abort key, pending actions and the pass flag.
#pragma once

// Set by the display connection when it sees the abort key; the script's checks after each loop
// pass and at each call read it (a flag read, nothing more) and clear it when they act on it.
extern bool Kwabortkeypending;

// Runs the pending actions (screen update, object-pool drain) after a statement when any
// pending-update bit is set. While null the bits stay for whoever runs them next.
using KwPendingActionsRunner = void (*)();
extern KwPendingActionsRunner KwPendingActionsHandler;

// Set when a handler ends by passing its message; read when pending messages are sent.
extern bool Kwpassflag;

// The abort-key test: true once for each press.
inline bool KwAbortKeyPressed() {
    if (!Kwabortkeypending)
        return false;
    Kwabortkeypending = false;
    return true;
}
