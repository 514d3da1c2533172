// The HyperCard stack reader: the model a HyperCard file reads into, ready for conversion.
#pragma once

#include "foundation-types.h"
#include "system/file-handle.h"

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

// Everything here is plain data owned by its reader and freed with it. Numbers in the file are
// big-endian; the model holds them in host order. Names are kept as stored (Mac OS Roman);
// scripts and text are converted to the native character set with line feeds.

struct KwHcStyle {
    uint16_t id = 0;
    uint16_t font_id = 0;
    uint16_t text_size = 0;
    uint16_t text_style = 0; // the engine's text-style word
};

struct KwHcFont {
    uint16_t id = 0;
    std::string name;
};

// The part record buttons and fields share.
struct KwHcPartRecord {
    uint16_t id = 0;
    int32_t left = 0, top = 0, width = 0, height = 0;
    uint16_t flags = 0; // the flags byte at +5 in the high half, the one at +14 in the low half
    uint8_t style = 0;
    uint16_t font_id = 0;
    uint16_t text_size = 0;
    uint16_t raw_text_style = 0;
    uint16_t text_style = 0; // mapped to the engine's word
    uint8_t alignment = 0;   // 0 left, 1 centre, 255 right
    std::string name;
    std::string script;
};

struct KwHcButtonPart : KwHcPartRecord {
    uint16_t title_width = 0;
    int16_t icon_id = 0;
};

struct KwHcFieldPart : KwHcPartRecord {
    uint16_t text_height = 0;
};

enum KwHcPartType : uint8_t { kKwHcPartButton = 1, kKwHcPartField = 2 };

// A style run of styled contents: from this character on, the style of this id.
struct KwHcStyleRun {
    uint16_t offset = 0;
    uint16_t style_id = 0;
};

struct KwHcContents {
    uint16_t part_id = 0;
    bool card_part = false; // the contents of a card part, not of a background part
    uint32_t card_id = 0;   // the card's id from a CARD block, 0 from a BKGD block
    std::string text;
    std::vector<KwHcStyleRun> style_runs; // empty for plain text; they end at the text's length
};

// A card or a background.
struct KwHcCard {
    uint32_t id = 0;
    uint32_t picture_id = 0; // the BMAP block of its picture, 0 for none
    uint8_t flags = 0;       // kKwHcCardCantDelete, kKwHcCardHidePicture, kKwHcCardDontSearch
    uint32_t background_id = 0; // cards only
    std::vector<KwHcPartType> part_order;
    std::vector<KwHcButtonPart> buttons;
    std::vector<KwHcFieldPart> fields;
    std::vector<KwHcContents> contents;
    std::string name;
    std::string script;
};

enum KwHcCardFlags : uint8_t {
    kKwHcCardDontSearch = 0x08,
    kKwHcCardHidePicture = 0x20,
    kKwHcCardCantDelete = 0x40,
};

struct KwHcRect {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

// One bit a pixel, 1 black or opaque, rows padded to 32 bits.
struct KwHcBitmap {
    uint32_t id = 0;
    KwHcRect image_rect, mask_rect;
    std::vector<uint8_t> image, mask;
    bool show = true;
    std::string name;
    int32_t hot_x = 0, hot_y = 0; // cursors
};

struct KwHcSound {
    uint32_t id = 0;
    std::string name;
    std::vector<int8_t> samples;
    uint16_t rate = 0; // samples per second
};

// The eight-byte fill pattern of the picture decoder, which keeps what instruction 0x83 stores
// from one picture to the next of an import.
struct KwHcPattern {
    uint8_t bytes[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
};

struct KwHcReader {
    std::string stack_name; // the path given to the import, or the name a wrapper stores
    std::string stack_script;
    uint16_t card_width = 512, card_height = 342;
    uint8_t version = 1; // 1 or 2: where the records keep their fields
    std::vector<KwHcStyle> styles;
    std::vector<KwHcFont> fonts;
    uint16_t page_entry_size = 0;
    std::vector<std::vector<uint8_t>> pages; // the PAGE blocks whole, for the card order
    std::vector<KwHcCard> backgrounds, cards;
    std::vector<KwHcBitmap> bitmaps, icons, cursors;
    std::vector<KwHcSound> sounds;
    KwHcPattern pattern;
};

// The highest id of a card, background, bitmap or sound met in the import; new objects are
// numbered above it. Reset when a read starts.
extern uint32_t KwHcMaxId;

// Whether the first bytes of a file (2048 are enough) are those of a HyperCard stack: a bare data
// fork, or a MacBinary or BinHex 4.0 file of the stack type.
bool KwHcIsStack(const uint8_t* bytes, size_t length);

// Reads the whole file (a bare data fork, MacBinary or BinHex 4.0) into the reader: normal also
// when some blocks were skipped, an error when the file is no HyperCard stack or is malformed.
// Every problem is a line of the import log.
KwIOStatus KwHcReaderRead(KwHcReader& reader, KwFileHandle* handle);

// Decodes one compressed picture of width x height pixels into r_bits (rows of
// ((width + 31) / 32) * 4 bytes): false only when it is too large to allocate. The pattern is the
// import's. Data that ends before the picture does leaves the rest white, with a line in the log.
bool KwHcDecodeBitmap(uint32_t width, uint32_t height, const uint8_t* data, size_t length,
                      KwHcPattern& pattern, std::vector<uint8_t>& r_bits);

// The import log: each message on a line of its own. Scripts read it as the hcImportStat.
void KwHcLog(const char* format, ...) KW_PRINTF_FORMAT(1, 2);
const std::string& KwHcLogText();
void KwHcLogClear();

// Mac OS Roman to native, each return a line feed; scripts also get "<>", "<=", ">=" and the
// continuation backslash for the Mac characters that stood for them.
std::string KwHcConvertText(const uint8_t* bytes, size_t length);
std::string KwHcConvertScript(const uint8_t* bytes, size_t length);

// HyperCard's style word as the engine's text-style word.
uint16_t KwHcMapStyle(uint16_t hc_style);
