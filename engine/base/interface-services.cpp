// What the script layers ask of the interface module: empty until the shell fills it.
#include "base/interface-services.h"

KwInterfaceServices Kwinterfaceservices = {};
