// Importing sound, movie and EPS files: each becomes a new object of the default stack.
#pragma once

#include "foundation.h"

class KwExecContext;

// The file becomes an audio or video clip of the default stack, named after the file. Error 679
// while the secure mode denies the disk, 264 when the stack may not be changed, 262 when the file
// does not open and 263 when it does not read as a clip (nothing is added).
void KwInterfaceExecImportAudioClip(KwExecContext& ctxt, KwStringRef file);
void KwInterfaceExecImportVideoClip(KwExecContext& ctxt, KwStringRef file);
// The file becomes an EPS object on the default stack's current card, with the same errors.
void KwLegacyExecImportEps(KwExecContext& ctxt, KwStringRef file);
