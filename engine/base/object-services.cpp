// What the object base asks of subsystems that land after it: empty until each fills its slots.
#include "base/object-services.h"

KwObjectServices Kwobjectservices = {};
