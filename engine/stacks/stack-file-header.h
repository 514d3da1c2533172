// The header at the start of a binary stack file: the "QRLN" magic with its version, or the
// shell-script text header of the oldest files.
#pragma once

#include "foundation.h"
#include "system/file-handle.h"

constexpr uint32_t kKwStackFileBinaryHeaderSize = 8;
constexpr uint32_t kKwStackFileTextHeaderSize = 255;
// The newest version this engine reads and writes.
constexpr uint32_t kKwStackFileNewestVersion = 8100;

// True with the version when the 8 bytes are "QRLN" and four version characters, each "0"-"9",
// "A"-"Z" or "a"-"z" counting 0 to 61.
bool KwStackFileParseMagic(const uint8_t* bytes, uint32_t& r_version);
// The header written for the version: 8 bytes from 2700 on, else the 255-byte text header; at
// most kKwStackFileTextHeaderSize bytes go into r_bytes.
void KwStackFileHeaderForVersion(uint32_t version, uint8_t* r_bytes, uint32_t& r_size);

// Reads the header in either form: normal with the version, or error when the bytes are neither
// form. A text header whose line feed follows a carriage return (a text-mode transfer) puts
// "stack was corrupted by a non-binary file transfer" in the result and is an error too.
KwIOStatus KwDispatcherReadHeader(KwFileHandle* handle, uint32_t& r_version);
// Whether the handle starts with a stack-file header in either form.
bool KwDispatcherIsStackFile(KwFileHandle* handle);
