// The Strings module operations that the string operators call: joining texts and data, and the
// contains, begins with and ends with tests.
#pragma once

#include "foundation.h"

class KwExecContext;

// The operands are lent; the result belongs to the caller.
void KwStringsEvalConcatenate(KwExecContext& ctxt, KwStringRef left, KwStringRef right,
                              KwStringRef& r_result);
void KwStringsEvalConcatenateData(KwExecContext& ctxt, KwDataRef left, KwDataRef right,
                                  KwDataRef& r_result);
// The two texts with one space between them.
void KwStringsEvalConcatenateWithSpace(KwExecContext& ctxt, KwStringRef left, KwStringRef right,
                                       KwStringRef& r_result);

// Matches count only where they begin and end on grapheme boundaries of the whole, and compare
// under the context's comparison options. An empty part is never contained.
void KwStringsEvalContains(KwExecContext& ctxt, KwStringRef whole, KwStringRef part,
                           bool& r_result);
void KwStringsEvalBeginsWith(KwExecContext& ctxt, KwStringRef whole, KwStringRef part,
                             bool& r_result);
void KwStringsEvalEndsWith(KwExecContext& ctxt, KwStringRef whole, KwStringRef part,
                           bool& r_result);
