// The Interface module's found and selected text functions: the text the last find found, and
// the selection of the field holding it or of a field or button given.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwExecContext;
class KwObject;

// The selection of the field holding it as a chunk ("char 2 to 4 of field 1"), a line chunk, a
// location ("x,y" of its first character), its text or its field; empty when no field holds one.
bool KwInterfaceEvalSelectedChunk(KwExecContext& ctxt, KwStringRef& r_value);
bool KwInterfaceEvalSelectedLine(KwExecContext& ctxt, KwStringRef& r_value);
bool KwInterfaceEvalSelectedLoc(KwExecContext& ctxt, KwStringRef& r_value);
bool KwInterfaceEvalSelectedText(KwExecContext& ctxt, KwStringRef& r_value);
void KwInterfaceEvalSelectedField(KwExecContext& ctxt, KwStringRef& r_value);
// The same of a button (its selected menu item) or a field; any other object is error 525.
bool KwInterfaceEvalSelectedChunkOf(KwExecContext& ctxt, KwObject* object, uint32_t part,
                                    KwStringRef& r_value);
bool KwInterfaceEvalSelectedLineOf(KwExecContext& ctxt, KwObject* object, uint32_t part,
                                   KwStringRef& r_value);
bool KwInterfaceEvalSelectedLocOf(KwExecContext& ctxt, KwObject* object, uint32_t part,
                                  KwStringRef& r_value);
bool KwInterfaceEvalSelectedTextOf(KwExecContext& ctxt, KwObject* object, uint32_t part,
                                   KwStringRef& r_value);

// The caret before the position of a field's text as a chunk ("char 4 to 3 of field 1"); false
// when the object is no field.
bool KwInterfaceDescribeCaretChunk(KwObject* object, int32_t position, KwStringRef& r_value);

// The found text box as a chunk ("char 5 to 7 of field 2"), a line chunk, its text, its field
// ("field 2") or its location; empty when no field shows one.
void KwInterfaceEvalFoundChunk(KwExecContext& ctxt, KwStringRef& r_value);
void KwInterfaceEvalFoundLine(KwExecContext& ctxt, KwStringRef& r_value);
void KwInterfaceEvalFoundText(KwExecContext& ctxt, KwStringRef& r_value);
void KwInterfaceEvalFoundField(KwExecContext& ctxt, KwStringRef& r_value);
void KwInterfaceEvalFoundLoc(KwExecContext& ctxt, KwStringRef& r_value);

// The text under the point of the last press in a field (click) or under the mouse in the field
// beneath it (mouse): the character, the word, the character as a chunk ("char 3 of field 1"),
// the word as a chunk ("char 3 to 7 of field 1"), the line as a chunk ("line 2 of field 1");
// empty without such a field or beyond its text. The click field is "field n" ("card field n"
// for a card's own field of a stack addressed by card and background).
void KwInterfaceEvalClickChar(KwExecContext& ctxt, KwStringRef& r_value);
void KwInterfaceEvalClickText(KwExecContext& ctxt, KwStringRef& r_value);
void KwInterfaceEvalClickCharChunk(KwExecContext& ctxt, KwStringRef& r_value);
void KwInterfaceEvalClickChunk(KwExecContext& ctxt, KwStringRef& r_value);
void KwInterfaceEvalClickLine(KwExecContext& ctxt, KwStringRef& r_value);
void KwInterfaceEvalClickField(KwExecContext& ctxt, KwStringRef& r_value);
void KwInterfaceEvalMouseChar(KwExecContext& ctxt, KwStringRef& r_value);
void KwInterfaceEvalMouseText(KwExecContext& ctxt, KwStringRef& r_value);
void KwInterfaceEvalMouseCharChunk(KwExecContext& ctxt, KwStringRef& r_value);
void KwInterfaceEvalMouseChunk(KwExecContext& ctxt, KwStringRef& r_value);
void KwInterfaceEvalMouseLine(KwExecContext& ctxt, KwStringRef& r_value);
