// The Engine module's reports of the process: its command name and arguments, and UUIDs.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwExecContext;

// Each takes the context first and leaves its out untouched when it fails.

// The program's name as started: the empty string when there is none.
void KwEngineEvalCommandName(KwExecContext& ctxt, KwStringRef& r_name);
// The arguments after the name, under the keys 1 to n.
void KwEngineEvalCommandArguments(KwExecContext& ctxt, KwArrayRef& r_arguments);
// Argument index (counted from 1; 0 is 862), or the empty string past the last.
void KwEngineEvalCommandArgument(KwExecContext& ctxt, uint32_t index, KwStringRef& r_argument);

// 36 characters. A random UUID that cannot be made is 789; a namespace that is not in the
// 36-character form is 787. Name-based UUIDs hash the name's native characters.
void KwEngineEvalRandomUuid(KwExecContext& ctxt, KwStringRef& r_uuid);
void KwEngineEvalMd5Uuid(KwExecContext& ctxt, KwStringRef name_space, KwStringRef name,
                         KwStringRef& r_uuid);
void KwEngineEvalSha1Uuid(KwExecContext& ctxt, KwStringRef name_space, KwStringRef name,
                          KwStringRef& r_uuid);
