// The rules of the Windows clipboard formats as bytes alone: the table of format names, text
// terminators, the "HTML Format" header, file lists (DROPFILES) and device-independent bitmaps.
// The Windows build's OLE clipboard applies them; they are plain functions so that every host
// checks them.
#pragma once

#include "foundation.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct KwImageBitmap;

// The standard format numbers the rules act on.
inline constexpr uint32_t kKwFormatText = 1;
inline constexpr uint32_t kKwFormatOemText = 7;
inline constexpr uint32_t kKwFormatUnicodeText = 13;
inline constexpr uint32_t kKwFormatFileList = 15;
inline constexpr uint32_t kKwFormatLocale = 16;

// One row of the format table: the standard format's number, or 0 for a format registered by
// name when first used; a row without a name has no Windows format. Indexed by the clipboard
// type (raw-clipboard.h) for rows 0 to 20; the later rows name other programs' standard formats.
struct KwClipboardFormatRow {
    uint32_t id;
    const char* name;
};
inline constexpr uint32_t kKwClipboardFormatRowCount = 35;
inline constexpr uint32_t kKwClipboardEngineTypeCount = 21;
extern const KwClipboardFormatRow kKwClipboardFormatTable[kKwClipboardFormatRowCount];

// The format name of an engine type, null for a type the table names no format for.
const char* KwClipboardTableTypeName(uint32_t type);
// The table's name of a standard format number; null for 0 and for numbers the table lacks.
const char* KwClipboardTableNameOfFormat(uint32_t id);

// The zero bytes that end a text format's data handed to another program: one for the single-byte
// texts, two for UTF-16, none for other formats.
uint32_t KwClipboardTerminatorSize(uint32_t format);
// The length of another program's text without its terminator: up to the first zero byte, and
// for UTF-16 up to the first zero character (a lone byte past the last whole character is
// dropped too). The system's block can be larger than the text: what follows the terminator is
// not text.
size_t KwClipboardLengthWithoutTerminator(uint32_t format, const uint8_t* bytes, size_t length);

// An HTML fragment (UTF-8) wrapped in the clipboard's header and document, and the document
// (StartHTML to EndHTML) of such data; empty when the header lacks either offset.
std::string KwHtmlClipboardWrap(const std::string& fragment);
std::string KwHtmlClipboardUnwrap(const std::string& data);

// A file list (native paths, one a line) as DROPFILES data: the 20-byte header, then the paths in
// UTF-16, each ending in a zero character, and one more zero.
bool KwDropFilesEncode(KwStringRef native_list, KwDataRef& r_bytes);
// The paths of DROPFILES data (wide or native characters, as its header says) up to the first
// two zero characters in a row and never past the end, joined by line feeds, empty ones left
// out; false when the data is too short for its header.
bool KwDropFilesDecode(const uint8_t* bytes, size_t length, KwStringRef& r_native_list);

// A bitmap file as a device-independent bitmap: its 14-byte file header dropped; false when the
// bytes are too short to hold one.
bool KwDibOfBitmapFile(const std::string& file, std::string& r_dib);
// A device-independent bitmap as a bitmap file: a file header put in front whose pixel offset
// counts the DIB's own header, its colour masks and its colour table; false when the DIB is too
// short for its header or its pixels would begin past its end.
bool KwBitmapFileOfDib(const std::string& dib, std::string& r_file);
// The bitmap as a version-5 DIB: a 124-byte header (32 bits, the masks of ARGB, the Windows
// colour space) and the pixels as they are, bottom row first.
std::string KwDibV5OfBitmap(const KwImageBitmap* bitmap);
