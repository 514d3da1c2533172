// The Interface module's puts into the text of objects: the marked part of an object's text that a
// chunk expression names, and the put into a button's, image's or clip's text.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwExecContext;
class KwObject;

// A chunk of an object's text as a put, replace or select receives it: the object and card part;
// with whole set no chunk of the text is meant; otherwise the object's text lengthened by the
// delimiters the chunk needed to reach past its end (added of them, just before first), and the
// chunk's range [first, end) in it.
struct KwObjectTextChunk {
    KwObject* object = nullptr;
    uint32_t part = 0;
    bool whole = true;
    KwStringRef padded = nullptr; // lent
    uindex_t first = 0;
    uindex_t end = 0;
    uindex_t added = 0;
};

// The put prepositions.
enum : uint32_t {
    kKwPutPrepositionAfter = 1,
    kKwPutPrepositionBefore = 4,
    kKwPutPrepositionInto = 7,
};

// The chunk's text (its padded text, or the object's "text" for a whole object) and its range in
// it, clamped to the text; the caller releases the text. False when the text cannot be read.
bool KwObjectTextChunkGetText(KwExecContext& ctxt, const KwObjectTextChunk& chunk,
                              KwStringRef& r_text, uindex_t& r_first, uindex_t& r_end);

// Puts the text into, before or after the chunk of an object's "text": replacing the chunk, or
// inserting at its end or start. A whole object put into takes the text as it is.
void KwInterfaceExecPutIntoObject(KwExecContext& ctxt, KwStringRef text, uint32_t preposition,
                                  const KwObjectTextChunk& chunk);

// Whether select may act on the object: it is shown on an open card, or it is a template.
bool KwInterfaceIsSelectable(const KwObject* object);

// Select of a button's text: the menu item holding the chunk's first character becomes the menu
// history; the whole text selects the first item of a menu that has any. A button neither open nor
// a template is error 93.
void KwInterfaceExecSelectTextOfButton(KwExecContext& ctxt, const KwObjectTextChunk& chunk);
void KwInterfaceExecSelectAllTextOfButton(KwExecContext& ctxt, KwObject* button, uint32_t part);
