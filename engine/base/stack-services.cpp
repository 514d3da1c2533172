// What stacks and cards ask of subsystems that land after them: empty until each fills its slots.
#include "base/stack-services.h"

KwStackServices Kwstackservices = {};
KwStackFileHooks Kwstackfilehooks = {};
