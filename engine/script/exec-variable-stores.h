// Storing into a variable or into a character or byte range of its value, by put preposition.
#pragma once

#include "foundation.h"
#include "script/variable.h"

#include <cstdint>

class KwExecContext;
class KwVariableRef;
struct KwExecValue;

// Put prepositions as the put command parses them. The variable stores know them as the set modes
// into, after (append) and before (prepend); KwEnginePrepositionToSetMode maps one to the other.
enum KwPutPreposition : uint32_t {
    kKwPutOutput = 0, // no preposition: the message box's output
    kKwPutAfter = 1,
    kKwPutBefore = 4,
    kKwPutInto = 7,
};

// The set mode a put preposition stores with (before for any other).
KwVariableSetMode KwEnginePrepositionToSetMode(uint32_t preposition);

// The chunk expressions name these routines by the put command's prepositions (kKwPutInto,
// kKwPutAfter, kKwPutBefore); the variables store by set modes. Without the chunk flag the
// preposition applies to the whole variable; with it, into replaces start..end of the old value,
// before inserts at start and after at end. When the old and the new value are both data the
// range is of bytes, else of characters. The whole-value flag stores a changed copy of the old
// value in place of editing the variable's value where it is. A store that fails leaves the
// variable as it was and reports: out of memory (1) when memory ran out, else the put's
// conversion code (85).
void KwChunkStoreIntoVariable(KwExecContext& ctxt, KwValueRef value, uint32_t preposition,
                              KwVariableRef& variable, bool chunk, KwValueRef old_value,
                              uint32_t start, uint32_t end, bool whole_value);
// The same with an exec value, which the store takes over.
void KwChunkStoreExecValueIntoVariable(KwExecContext& ctxt, KwExecValue& x_value,
                                       uint32_t preposition, KwVariableRef& variable, bool chunk,
                                       KwValueRef old_value, uint32_t start, uint32_t end,
                                       bool whole_value);
