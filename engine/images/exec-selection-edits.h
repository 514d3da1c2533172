// delete, copy and cut without a target: they act on what the user has selected, the focused
// field's selected text first, then the paint selection of the image being painted, else the
// selected objects.
#pragma once

#include "foundation.h"

class KwExecContext;

// The selected objects are deleted through the selection, so that undo puts them back. When
// nothing was deleted while execution errors are listed, the command ends with an error.
void KwInterfaceExecDelete(KwExecContext& ctxt);
void KwPasteboardExecCopy(KwExecContext& ctxt);
void KwPasteboardExecCut(KwExecContext& ctxt);

// "image 2": the image whose paint selection is active, by its number among its card's images;
// empty without one.
void KwInterfaceEvalSelectedImage(KwExecContext& ctxt, KwStringRef& r_value);
