// The project capsule reader: inflates a raw-deflate capsule and hands each section to a callback.
#pragma once

#include "foundation.h"

class KwFileHandle;

// A capsule is a run of sections, each a big-endian header word (bit 31: an extension word
// follows; bits 30-24: type; bits 23-0: data length), the data, and zero padding to four bytes.
// The extension word adds type bits above the seven of the header (its bits 31-8) and the top
// byte of the length (its bits 7-0).
enum KwCapsuleSectionType : uint32_t {
    kKwCapsuleSectionEnd = 0,
    kKwCapsuleSectionPrologue = 1,
    kKwCapsuleSectionChecksum = 2,
    kKwCapsuleSectionMainStack = 3,
    kKwCapsuleSectionMainScriptOnlyStack = 4,
    kKwCapsuleSectionAuxiliaryStack = 7,
    kKwCapsuleSectionAuxiliaryScriptOnlyStack = 8,
    kKwCapsuleSectionStartupScript = 10,
};

// Gets the MD5 digest of every decompressed byte before the section's header, the section's type
// and data length, and a read-only stream over its data that is lent for the call: it reads
// forwards, puts back one byte (a relative seek of -1) and skips forwards, never past the
// section. Gives false to stop the reader.
typedef bool (*KwCapsuleSectionCallback)(void* context, const uint8_t digest[16], uint32_t type,
                                         uint32_t length, KwFileHandle* section);

// The reader keeps a queue of input blocks, a 4096-byte input buffer, a section buffer that
// holds headers (and, before the last input is queued, whole sections up to 1 MiB), the inflate
// state and the running digest. Once the last input is queued, sections stream straight from the
// inflater into the callback, so memory stays at the two buffers whatever a section's size.
struct KwCapsuleReader;

bool KwCapsuleReaderCreate(KwCapsuleSectionCallback callback, void* context,
                           KwCapsuleReader*& r_reader);
// Queues bytes that the caller keeps alive and unchanged until the reader is destroyed.
bool KwCapsuleReaderAddMemory(KwCapsuleReader* reader, const void* bytes, uint32_t length,
                              bool final);
// Queues a private copy of the bytes.
bool KwCapsuleReaderAddCopy(KwCapsuleReader* reader, const void* bytes, uint32_t length,
                            bool final);
// Queues the file's bytes from the offset on (nothing when the offset is its size); fails when
// the file cannot be opened for reading, the offset lies past its end or the rest exceeds 4 GiB.
bool KwCapsuleReaderAddFile(KwCapsuleReader* reader, KwStringRef path, uint32_t offset,
                            bool final);
// Decodes and dispatches every whole section that the queued input holds. False for bad data
// (an inflate error, a truncated header, input left unread after the last section), a failed
// callback, or out of memory; the reader sets no message of its own.
bool KwCapsuleReaderProcess(KwCapsuleReader* reader);
void KwCapsuleReaderDestroy(KwCapsuleReader* reader); // null is allowed
