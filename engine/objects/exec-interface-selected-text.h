// The Interface module's selected-text functions: the selection of the active field, or of a
// field or button given.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwExecContext;
class KwObject;

// The selection as a chunk, a line chunk, a location or its text. Without an active field (and
// no field holds a selection until fields exist) each answers empty.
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
