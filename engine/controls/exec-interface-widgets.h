// The commands that address a widget instead of the engine: back and forward in a widget (a
// browser widget's history), a URL launched in it and a script done in it, and a widget rebuilt
// from the array that exporting one gives.
#pragma once

#include "foundation.h"

class KwExecContext;
class KwObject;

// Each calls a handler of the widget's module ("OnGoBack", "OnGoForward", "OnLaunchUrl", "OnDo")
// and leaves the rest to the module; a missing handler is no error. The object must be a widget
// (879 for back and forward, 880 for a launch); one without a module does nothing.

void KwInterfaceExecGoBackInWidget(KwExecContext& ctxt, KwObject* widget);
void KwInterfaceExecGoForwardInWidget(KwExecContext& ctxt, KwObject* widget);
void KwInterfaceExecLaunchUrlInWidget(KwExecContext& ctxt, KwStringRef url, KwObject* widget);
void KwInterfaceExecDoInWidget(KwExecContext& ctxt, KwStringRef script, KwObject* widget);

// A new widget of the array's "$kind", loaded with its "$state", in the container (a card or
// group; the default stack's current card when null); its long id goes to `it`. 134 when the
// stack can't be modified, 873 when the array has no "$kind" that reads as a name or no "$state"
// that reads as an array. A kind whose module is not loaded keeps the state unchanged, as a
// widget read from a stack file does.
void KwInterfaceExecImportWidgetFromArray(KwExecContext& ctxt, KwArrayRef array, KwObject* container);
