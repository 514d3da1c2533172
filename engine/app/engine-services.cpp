// The seams of base/ filled with the layers that answer them.
#include "app/engine-services.h"

#include "app/display-services.h"

void KwEngineInstallServices() {
    KwDisplayInstallServices();
}
