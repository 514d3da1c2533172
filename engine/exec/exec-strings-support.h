// What the Strings module's files share: the context's comparison options as a string option.
#pragma once

#include "foundation.h"

class KwExecContext;

KwStringOptions KwStringsOptionsOf(const KwExecContext& ctxt);
// The encoding a text encoding's name stands for ("UTF-8", "utf_8" and "utf8" alike); false for
// a name the table lacks.
bool KwStringsLookUpEncoding(KwStringRef name, KwStringEncoding& r_encoding);
