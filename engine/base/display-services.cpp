// What the layers below the application shell ask of the display connection: empty until filled.
#include "base/display-services.h"

KwDisplayServices Kwdisplayservices = {};
