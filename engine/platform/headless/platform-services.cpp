// A host without a display platform of its own: start-up's display factory stays empty, so the
// engine runs on the portable display base, as it does under -u.
#include "platform/platform-services.h"

void KwPlatformInstallServices() {}
