// The Interface module's commands over the text of fields: putting into a chunk of a field,
// replacing in it, sorting its lines or items and selecting its text.
#pragma once

#include "objects/exec-interface-object-text.h"

#include <cstdint>

class KwExecContext;
class KwExpression;
class KwField;
class KwObject;

// The delimiters a chunk needed to reach past the end of the field's text (the chunk's added
// characters) go into the text; false when the change failed.
bool KwFieldChunkAppendMissing(KwField& field, const KwObjectTextChunk& chunk);

// Puts the text into, before or after the chunk of the field's text (the delimiters the chunk
// needed go in first); a whole field put into takes the text as its text. A failing change is
// error 85.
void KwInterfaceExecPutIntoField(KwExecContext& ctxt, KwStringRef text, uint32_t preposition,
                                 KwField* field, const KwObjectTextChunk& chunk);

// Replaces every occurrence of the pattern (under the comparison options) in the chunk of the
// field's text, each occurrence's styles kept when preserving.
void KwInterfaceExecReplaceInField(KwExecContext& ctxt, KwStringRef pattern,
                                   KwStringRef replacement, KwField* field,
                                   const KwObjectTextChunk& chunk, bool preserve_styles);

// Sorts the lines or items (chunk type 64) of the field's text for the card part; error 551 when
// the sort fails.
void KwInterfaceExecSortField(KwExecContext& ctxt, KwField* field, uint32_t part,
                              uint32_t chunk_type, bool ascending, uint32_t type,
                              KwExpression* key);

// Select: the selected objects and the text selection cleared (the field holding it gives up the
// keyboard focus too); the whole text of a field, or a range of it (before: the insertion point at
// the range's start, after: at its end). An object neither open nor a template is error 93.
void KwInterfaceExecSelectEmpty(KwExecContext& ctxt);
void KwInterfaceExecSelectAllTextOfField(KwExecContext& ctxt, KwField* field, uint32_t part);
void KwInterfaceExecSelectTextOfField(KwExecContext& ctxt, uint32_t preposition, KwField* field,
                                      uint32_t part, uindex_t first, uindex_t end);
void KwInterfaceExecSelectObjects(KwExecContext& ctxt, KwObject* const* objects, uint32_t count);
