// The Interface module's found and selected text functions: the text the last find found, and
// the selection of the field holding it or of a field or button given.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwExecContext;
class KwObject;

// The selection of the field holding it as a chunk ("char 2 to 4 of field 1"), a line chunk, a
// location or its text; empty when no field holds one. The location is not built: it answers
// empty.
bool KwInterfaceEvalSelectedChunk(KwExecContext& ctxt, KwStringRef& r_value);
bool KwInterfaceEvalSelectedLine(KwExecContext& ctxt, KwStringRef& r_value);
bool KwInterfaceEvalSelectedLoc(KwExecContext& ctxt, KwStringRef& r_value);
bool KwInterfaceEvalSelectedText(KwExecContext& ctxt, KwStringRef& r_value);
// The same of a button (its selected menu item) or a field; any other object is error 525.
bool KwInterfaceEvalSelectedChunkOf(KwExecContext& ctxt, KwObject* object, uint32_t part,
                                    KwStringRef& r_value);
bool KwInterfaceEvalSelectedLineOf(KwExecContext& ctxt, KwObject* object, uint32_t part,
                                   KwStringRef& r_value);
bool KwInterfaceEvalSelectedLocOf(KwExecContext& ctxt, KwObject* object, uint32_t part,
                                  KwStringRef& r_value);
bool KwInterfaceEvalSelectedTextOf(KwExecContext& ctxt, KwObject* object, uint32_t part,
                                   KwStringRef& r_value);

// The found text box as a chunk ("char 5 to 7 of field 2"), a line chunk, its text, or its field
// ("field 2"); empty when no field shows one.
void KwInterfaceEvalFoundChunk(KwExecContext& ctxt, KwStringRef& r_value);
void KwInterfaceEvalFoundLine(KwExecContext& ctxt, KwStringRef& r_value);
void KwInterfaceEvalFoundText(KwExecContext& ctxt, KwStringRef& r_value);
void KwInterfaceEvalFoundField(KwExecContext& ctxt, KwStringRef& r_value);
