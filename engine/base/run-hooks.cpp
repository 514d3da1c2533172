// The runtime core's services to running script: the abort key, pending actions, the pass flag.
#include "base/run-hooks.h"

#include "base/display-services.h"

KwPendingActionsRunner KwPendingActionsHandler = nullptr;
bool Kwpassflag = false;

bool KwAbortKeyPressed() {
    return Kwdisplayservices.abortKeyPressed != nullptr && Kwdisplayservices.abortKeyPressed();
}
