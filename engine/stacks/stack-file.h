// Binary stack files at the dispatcher: reading a whole file, loading a file of either stack
// form, and saving a stack with its version chosen and the old file kept until the new one is whole.
#pragma once

#include "base/stack-services.h"
#include "foundation.h"
#include "system/file-handle.h"

class KwObject;
class KwStack;

// Reads a whole binary stack file from the handle. Normal with no stack when the file starts with
// no stack-file header (the caller tries the other forms); normal with the new main stack, its
// substacks loaded, owned by owner (else the default owner) and with the path as its file name;
// error with the reason in r_message. The font table holds the file's afterwards.
KwIOStatus KwDispatcherReadFile(KwStringRef path, KwFileHandle* handle, KwObject* owner,
                                KwStack*& r_stack, const char*& r_message);

// Loads a stack from the open file: the binary form, else the script-only form, else the
// dispatcher's other kinds. The stack read is registered as a main stack and given out (null
// when registration found none). A failure puts its reason in the result and answers error.
KwIOStatus KwDispatcherLoadFile(KwStringRef path, KwFileHandle* handle, KwStack*& r_stack);

// Loads a stack from a stack-file image held in a string (its native bytes), as from a file
// without a name.
KwIOStatus KwDispatcherLoadStackFromString(KwStringRef image, KwStack*& r_stack);

// The version a save writes: with none requested (-1) 7000, or 8100 when the stack needs more;
// a request above 7000 for a stack that needs no more than 7000 becomes 7000; others are kept.
uint32_t KwDispatcherChooseFileVersion(KwStack* stack, int32_t requested);
// Saves the stack in its form: a script-only stack as text, any other as a binary file of the
// chosen version; the font table is emptied afterwards.
KwIOStatus KwDispatcherSaveFile(KwStack* stack, KwStringRef path, int32_t version);
// The whole binary file of the main stack for the version, from the header to the end byte,
// written to the handle (the save's contents; the caller owns the handle).
KwIOStatus KwStackFileWrite(KwStack* stack, KwFileHandle* handle, uint32_t version);
// Writes the main stack as a binary stack file of the version to the path (the stack's file name
// when empty), which then becomes its file name. The old file stays in place, byte for byte, until
// the new one is whole on disk; a failure puts its reason in the result and answers error.
KwIOStatus KwDispatcherSaveStack(KwStack* stack, KwStringRef path, uint32_t version);
