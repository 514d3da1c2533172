// Script-only stack files: a header line `script "<name>"` and then the stack's script, as text.
#pragma once

#include "foundation.h"
#include "system/file-handle.h"

class KwObject;
class KwStack;

// Reads a script-only stack from a whole file's bytes. A leading byte-order mark chooses the
// decoding (UTF-8, UTF-16 in either order; UTF-32 marks are skipped and the rest read as native
// text, as is text with no mark). Normal with r_stack null when the text is no script-only stack;
// normal with a new stack (the caller's) when it is: named by the header, the rest of the text
// its script, script-only, not visible, with the owner and the path as its file name. Error when
// the stack can't be made.
KwIOStatus KwDispatcherReadScriptOnlyStack(KwStringRef path, const uint8_t* bytes, uint32_t length,
                                           KwObject* owner, KwStack*& r_stack);

// Writes the stack as a script-only file: a UTF-8 byte-order mark, then the header line and the
// script in UTF-8 with line feeds for line ends. The path is the stack's file name when null or
// empty, and becomes its file name. The old file is replaced only once the new one is whole on
// disk. A failure puts its reason in the result and answers error.
KwIOStatus KwDispatcherSaveScriptOnlyStack(KwStack* stack, KwStringRef path);
