// The table of start-up services of later subsystems: empty until each lands.
#include "runtime/startup-services.h"

KwStartupServices Kwstartupservices = {};
