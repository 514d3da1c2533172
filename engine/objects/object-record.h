// The common stack-file record of every object: the engine-wide state its writers and readers
// share, and the record's check byte.
#pragma once

#include "base/rectangle.h"

#include <cstdint>

// Added to every object's left and top as it is written. Writers set it to 0 at the start of a
// save; a scrolled group adds its scroll while its controls are written, so that they are stored
// at their unscrolled place.
extern KwPoint Kwsaveoffset;
// Set when a record names a behaviour; the loaded stack then resolves its objects' behaviours.
extern bool Kwbehaviorsloaded;
// The font index a stack's own record held, kept for the stack's font handling while it loads.
extern uint16_t Kwstackfontindex;

// The last byte of a record from version 2700 on. No reader uses it, so any fixed function of
// the id and flags as written serves; ours mixes the id's complement (shifted into the high half)
// with the id, the flags and the constant 0x9E3779B9, and packs the bit pairs 2-3, 10-11, 18-19
// and 26-27 of the result into the byte, low pair first.
uint8_t KwObjectRecordCheckByte(uint32_t id, uint32_t flags);
