// The single-token test of text, defined with the script tokenizer it runs.
#pragma once

#include "foundation.h"

// Whether the text reads as exactly one token, starting at its first character and as long as the
// whole text. Errors are locked out (Kwerrorlock) while it tokenises.
bool KwIsSingleToken(KwStringRef string);
