// What stacks ask of the externals layer: empty until filled.
#include "base/external-services.h"

KwExternalServices Kwexternalservices = {};
