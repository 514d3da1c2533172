// The installer mode's hooks: answers to the syntax factories for ids they do not know, and the object record streams.
#pragma once

#include <cstdint>

class KwStatement;
class KwExpression;

// The installer command for id 55 ("_internal"); none for every other id.
KwStatement* KwModeNewStatement(uint32_t id);
// None for every id: the installer adds no functions.
KwExpression* KwModeNewFunction(uint32_t id);

class KwFileHandle;
class KwObjectInputStream;
class KwObjectOutputStream;

// The streams of an object's extended block; false when they cannot be allocated.
bool KwModeCreateObjectInputStream(KwFileHandle* handle, uint32_t block_length, bool unicode_aware,
                                   KwObjectInputStream*& r_stream);
bool KwModeCreateObjectOutputStream(KwFileHandle* handle, KwObjectOutputStream*& r_stream);
