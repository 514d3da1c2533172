// Object pickles: objects as bytes for the clipboard, each object one chunk of a stack-file
// header, a length and its records.
//
// A chunk is the 8-byte header of its version ("QRLN2700" for a legacy chunk, else "QRLN8100"),
// the big-endian 32-bit length of what follows, and one record sequence for 8100, or, in a
// legacy chunk, three (2700, 5500 and 7000) one after another: a reader takes the newest it
// can read. A sequence is the character-set byte (0 when written: native strings; any other
// value means Mac OS Roman), the logical font table, the object's records (a card's with its
// entries, then the records of its controls) and the end byte 0.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwFileHandle;
class KwListNode;
class KwObject;
struct KwObjectPickle;

// A new pickle, or null when memory runs out. A legacy pickle also writes the older copies of an
// object that fits version 7000.
KwObjectPickle* KwObjectPickleBegin(bool legacy);
// Appends the object's chunk (a null pickle is ignored). A failed write marks the pickle failed
// and leaves the chunk's length 0, which makes a reader refuse the whole pickle.
void KwObjectPickleAppend(KwObjectPickle* pickle, KwObject* object, uint32_t part);
// The bytes written, as a new data value (null when they cannot be handed out); frees the
// pickle.
void KwObjectPickleEnd(KwObjectPickle* pickle, KwDataRef& r_data);
// Begin without the legacy copies, append and end.
void KwObjectPickleSingle(KwObject* object, uint32_t part, KwDataRef& r_data);
// The objects of the pickle, new and in no tree, as a ring in their order (the caller's): a
// card is followed by its controls, which it owns and its entries name. Null for empty data or
// any fault, when every object read is destroyed again. No class built yet keeps per-card data
// of its own (the text of fields, the hilite of buttons), so nothing is given to the
// destination's current card; destination may be null.
KwListNode* KwObjectUnpickle(KwDataRef data, KwObject* destination);
// The reader of a record tag that a layer above builds the class of (styled text): a new object
// loaded from the stream after its tag, or null on any fault. A null loader removes the tag.
using KwObjectPickleLoader = KwObject* (*)(KwFileHandle* stream, uint32_t version);
void KwObjectPickleSetLoader(uint8_t tag, KwObjectPickleLoader loader);
