// The merge function: the expressions in "[[ ]]" and the statement blocks in "<? ?>" of a text
// replaced by their values.
#pragma once

#include "foundation.h"

class KwExecContext;

// Each region is evaluated in a copy of the context with errors locked out, in order from the
// start, and replaced by its value as text: an expression by its value, a statement block by the
// result it leaves (which is then emptied). A region that fails stays as it is; an unmatched
// opening stays too; inserted text is not merged again. False only when a value does not convert
// to text or memory runs out.
bool KwStringsMergeText(KwExecContext& ctxt, KwStringRef text, KwStringRef& r_merged);
// The same with the status error on failure.
void KwStringsEvalMerge(KwExecContext& ctxt, KwStringRef text, KwStringRef& r_merged);
