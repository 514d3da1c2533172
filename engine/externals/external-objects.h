// Objects that externals name by text: an object reference read as one chunk expression, and the
// images of the default stack's current card.
#pragma once

#include "foundation.h"

class KwExecContext;
class KwObject;

// The object the text names ("image 3", "button \"OK\" of card 2"), resolved in ctxt; null when
// it names none. r_parsed is false when the text is no single object reference.
KwObject* KwExternalObjectFromText(KwExecContext& ctxt, KwStringRef text, bool& r_parsed);

// Where an external's look-up searches the current card: "true" the background's controls,
// "false" the card's own, anything else (or none) both.
uint8_t KwExternalQualifierFromText(const char* text);
