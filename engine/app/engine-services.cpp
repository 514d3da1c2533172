// The seams of base/ filled with the layers that answer them.
#include "app/engine-services.h"

#include "app/display-services.h"
#include "installer/installer-mode-hooks.h"
#include "script/run-services.h"
#include "syntax/syntax-services.h"

void KwEngineInstallServices() {
    KwInstallerModeInstall();
    KwScriptInstallServices();
    KwSyntaxInstallServices();
    KwDisplayInstallServices();
}
