// The runtime core's services to running script: the abort key, pending actions, the pass flag.
#include "script/run-hooks.h"

#include "runtime/display-base.h"

KwPendingActionsRunner KwPendingActionsHandler = nullptr;
bool Kwpassflag = false;

bool KwAbortKeyPressed() {
    return Kwscreen != nullptr && Kwscreen->abortKeyPressed();
}
