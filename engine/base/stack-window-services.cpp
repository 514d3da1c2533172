// What a stack asks of the platform for its window: empty until the shell fills it.
#include "base/stack-window-services.h"

KwStackWindowServices Kwstackwindowservices = {};
