// The runtime core's services to running script: the abort key, pending actions, the pass flag.
#include "base/run-hooks.h"

#include "app/display-base.h"

KwPendingActionsRunner KwPendingActionsHandler = nullptr;
bool Kwpassflag = false;

bool KwAbortKeyPressed() {
    return Kwscreen != nullptr && Kwscreen->abortKeyPressed();
}
