// The runtime core's services to running script: none attached until the runtime installs them.
#include "script/run-hooks.h"

KwAbortKeyTest KwAbortKeyTester = nullptr;
KwPendingActionsRunner KwPendingActionsHandler = nullptr;
bool Kwpassflag = false;
