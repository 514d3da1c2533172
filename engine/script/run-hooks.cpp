// The runtime core's services to running script: no key pressed, nothing attached, nothing passed.
#include "script/run-hooks.h"

bool Kwabortkeypending = false;
KwPendingActionsRunner KwPendingActionsHandler = nullptr;
bool Kwpassflag = false;
