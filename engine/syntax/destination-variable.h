// The destination of a command that stores into a container: a variable with any array keys.
#pragma once

#include <cstdint>

#include "script/parse-status.h"

class KwScriptTokenizer;
class KwVariableRef;

// Reads a word naming a variable of the handler or script, with the bracketed keys after it. A
// word that names none becomes a new variable holding empty, where the script keeps its
// variables (refused while explicitVariables is on). Chunk expressions of text and of objects are
// not part of this build: anything else fails, reporting code. r_ref is the caller's on success.
KwParseStatus KwParseDestinationVariable(KwScriptTokenizer& sp, uint16_t code,
                                         KwVariableRef*& r_ref);
