// The seams of base/ filled with the layers that answer them.
#include "app/engine-services.h"

#include "app/dialog-services.h"
#include "app/display-services.h"
#ifdef ORVANE_GSTREAMER
#include "app/deferred-media.h"
#endif
#include "app/installer-stack-loader.h"
#include "app/interface-global-properties.h"
#include "app/menu-services.h"
#include "app/stack-window-services.h"
#include "app/widget-popup.h"
#include "controls/control-services.h"
#include "externals/external-services.h"
#include "installer/installer-mode-hooks.h"
#include "objects/object-model-services.h"
#include "render/render-services.h"
#include "script/run-services.h"
#include "stacks/card-services.h"
#include "syntax/syntax-services.h"
#include "text/text-drawing-services.h"

// Runs the install function of each layer in turn, from the script layer up to the widget popup,
// so that the slots of base/ are filled before other engine code calls through them. No step
// reports a result, so the order of the calls is all this function controls.
void KwEngineInstallServices() {
    // Bottom up, in the layers' order.
    KwScriptInstallServices();
    KwObjectsInstallServices();
    KwStacksInstallServices();
    KwRenderInstallServices();
    KwTextInstallServices();
    KwControlsInstallServices();
    KwSyntaxInstallServices();
    KwExternalsInstallServices();
    KwInstallerModeInstall();
    KwDisplayInstallServices();
    KwDialogInstallServices();
    KwInstallerStackLoaderInstall();
    KwMenuInstallServices();
    KwStackWindowInstallServices();
    KwInterfaceInstallServices();
    KwWidgetPopupInstallServices();
#ifdef ORVANE_GSTREAMER
    // Built under the same condition as the include of its header above; changing one without the
    // other leaves this name undeclared or the header unused.
    KwDeferredMediaInstall();
#endif
}
