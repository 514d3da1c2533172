// The commands that address a widget instead of the engine: back and forward in a widget (a
// browser widget's history), a URL launched in it and a script done in it. Each calls a handler
// of the widget's module ("OnGoBack", "OnGoForward", "OnLaunchUrl", "OnDo") and leaves the rest
// to the module; a missing handler is no error. The object must be a widget (879 for back and
// forward, 880 for a launch); one without a module does nothing.
#pragma once

#include "foundation.h"

class KwExecContext;
class KwObject;

void KwInterfaceExecGoBackInWidget(KwExecContext& ctxt, KwObject* widget);
void KwInterfaceExecGoForwardInWidget(KwExecContext& ctxt, KwObject* widget);
void KwInterfaceExecLaunchUrlInWidget(KwExecContext& ctxt, KwStringRef url, KwObject* widget);
void KwInterfaceExecDoInWidget(KwExecContext& ctxt, KwStringRef script, KwObject* widget);
