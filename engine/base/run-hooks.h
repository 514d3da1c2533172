// What running script asks of the runtime core: the abort key, pending actions and the pass flag.
#pragma once

// Runs the pending actions (screen update, object-pool drain) after a statement when any
// pending-update bit is set. While null the bits stay for whoever runs them next.
using KwPendingActionsRunner = void (*)();
extern KwPendingActionsRunner KwPendingActionsHandler;

// Set when a handler ends by passing its message; read when pending messages are sent.
extern bool Kwpassflag;

// The display connection's abort-key test: true when the key was pressed since the last test;
// never without a display.
bool KwAbortKeyPressed();
