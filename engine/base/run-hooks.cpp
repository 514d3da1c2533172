// The application shell's services to running script: the abort key, and the pass flag.
#include "base/run-hooks.h"

#include "base/display-services.h"

bool Kwpassflag = false;
bool Kwhandlerran = false;

bool KwAbortKeyPressed() {
    return Kwdisplayservices.abortKeyPressed != nullptr && Kwdisplayservices.abortKeyPressed();
}
