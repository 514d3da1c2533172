// What running script asks of the script debugger: empty until the debugger attaches.
#include "base/debugger-services.h"

KwDebuggerServices Kwdebuggerservices = {};
