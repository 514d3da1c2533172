// The installer start-up: finding the project capsule and reading its sections into the engine.
#pragma once

#include "foundation.h"

// Reads the capsule that the ".project" section's bytes describe: a little-endian length word
// that counts itself and the raw-deflate stream after it, or, with bit 31 set, the stream in the
// file "<engine path>.dat". Gives 0, or 2 with the message in "the result". A missing section,
// a length word of 16 or less, one that claims more bytes than the section holds, and a missing
// or unreadable ".dat" file are "installer corrupted"; so is a stream that breaks off or will not
// inflate, and one without a main stack (an empty capsule among them). The sections' own failures
// are "failed to read project prologue", "failed to read project checksum", "project checksum
// mismatch", "failed to read project stack", "failed to read auxillary stack", "failed to read
// startup script" (also for a start-up script before any main stack, which has no stack to run
// in), "unrecognized section encountered" and "unexpected data encountered" (a section after the
// end section).
uint32_t KwInstallerReadCapsule(const uint8_t* section, uint32_t section_size,
                                KwStringRef engine_path);
// The whole start-up over the running program's ".project" section, with the executable path
// (Kwexecutablepath) as the engine path; 0 or 2 as above.
uint32_t KwInstallerStartup();
// The current folder as a native C string (KwMemoryDeallocate), null when empty or when it has no
// native form.
char* KwInstallerStartupFolder();
