// The destination of a command that stores into a container: a variable with any array keys, or
// a chunk expression.
#pragma once

#include <cstdint>

#include "script/parse-status.h"

class KwChunk;
class KwScriptTokenizer;
class KwVariableRef;

// Reads a word naming a variable of the handler or script, with the bracketed keys after it. A
// word that names none becomes a new variable holding empty, where the script keeps its
// variables (refused while explicitVariables is on). Anything else fails, reporting code. r_ref
// is the caller's on success.
KwParseStatus KwParseDestinationVariable(KwScriptTokenizer& sp, uint16_t code,
                                         KwVariableRef*& r_ref);

// Any destination: a word of the expression keywords other than a property word (a chunk word,
// "the", "me" and the other function words) starts a chunk expression read as a destination,
// which decides what the word may name; any other word is a variable as above. On success one
// of r_ref and r_chunk is set, and it is the caller's.
KwParseStatus KwParseDestination(KwScriptTokenizer& sp, uint16_t code, KwVariableRef*& r_ref,
                                 KwChunk*& r_chunk);
