// The HyperCard stack reader: finds the stack in its container (a bare data fork, MacBinary or
// BinHex 4.0), walks its blocks into the reader's model and reads the resource fork.
//
// The whole file is read into memory first, and every block, record and list is checked against
// the bytes that hold it: a size or count that points past them refuses the file, so that a
// damaged stack can neither loop nor read beyond what was read.
#include "stacks/hc-reader-internal.h"

#include "system/file-io.h"

#include <algorithm>

// KwHcReaderRead loads the file into one buffer, FindForks marks out the data and resource forks
// as views, and BlockWalk copies the data fork's blocks into the reader; the resource fork is read
// only when that walk succeeded. The views own no bytes: they point into the file buffer or, for
// BinHex, into Forks::expanded, so both must outlive the walk. Block order matters, because the
// version taken from STAK selects the field offsets in later blocks and the reader's fill pattern
// carries over from one picture to the next. KwHcMaxId ends as the highest id among the cards,
// backgrounds and pictures read.
uint32_t KwHcMaxId = 0;

namespace {

constexpr size_t kDetectionBytes = 2048;
constexpr size_t kMaxFileBytes = 512u << 20;
constexpr size_t kMaxExpandedBytes = 512u << 20;
constexpr size_t kMacBinaryHeader = 128;
constexpr size_t kBinHexSearch = 255;
constexpr uint32_t kFixedSizeType = 0xFFFF5354; // a type word whose block is always 512 bytes

// BinHex 4.0's 64 characters in the order of their values.
constexpr char kBinHexAlphabet[] =
    "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
constexpr uint8_t kRunMark = 0x90;

// Logs the reason and yields the error status in one expression, so a caller can refuse and return
// in a single statement.
KwIOStatus Refuse(const char* why) {
    KwHcLog("Error: %s", why);
    return kKwIOStatusError;
}

// Appends chunk after chunk until the end of the data. The size is tested before the insert, so
// the buffer never grows past kMaxFileBytes, and a file of exactly that size still passes.
bool ReadWholeFile(KwFileHandle* handle, std::vector<uint8_t>& r_bytes) {
    uint8_t chunk[65536];
    for (;;) {
        uint32_t got = 0;
        KwIOStatus status = KwS_readsome(chunk, sizeof chunk, got, handle);
        if (status == kKwIOStatusError || r_bytes.size() + got > kMaxFileBytes)
            return false;
        r_bytes.insert(r_bytes.end(), chunk, chunk + got);
        // Tested after the insert, because the read that reports the end of data may also have
        // delivered bytes. A read that yields nothing also ends the loop, which could otherwise
        // spin forever.
        if (status == kKwIOStatusEndOfData || got == 0)
            return true;
    }
}

// The text from `at` to the next zero or the end of the view; empty when `at` lies past the end.
// The bytes are taken as they are, without the conversion that scripts and contents go through.
std::string CString(KwHcBytes bytes, size_t at) {
    size_t end = bytes.zeroFrom(at);
    return at < end ? std::string(reinterpret_cast<const char*>(bytes.data + at), end - at)
                    : std::string();
}

// The six-bit values of the text up to the closing ":", as bytes; false on a character outside
// the alphabet.
bool DecodeBinHexText(KwHcBytes file, size_t at, std::vector<uint8_t>& r_bytes) {
    uint32_t bits = 0;
    int held = 0;
    // Reaching the end of the view without a ":" is no failure: KwHcIsStack passes only the start
    // of a file, where the closing ":" is usually cut off.
    for (; at < file.size && file.data[at] != ':'; at++) {
        uint8_t c = file.data[at];
        if (c == '\r' || c == '\n')
            continue;
        // Zero is excluded first because strchr would match the string's own terminator and give
        // the value 64, which does not fit in six bits.
        const char* found = c != 0 ? strchr(kBinHexAlphabet, c) : nullptr;
        if (found == nullptr)
            return false;
        bits = bits << 6 | uint32_t(found - kBinHexAlphabet);
        held += 6;
        // A byte leaves as soon as eight bits are held, so four characters make three bytes. For
        // the characters "! (values 1 and 0), bits is 64 with 12 held; 4 stay held and 64 >> 4
        // outputs the byte 4. Bits left over at the end are dropped, and older bits still in the
        // word are cut off by the cast.
        if (held >= 8) {
            held -= 8;
            r_bytes.push_back(uint8_t(bits >> held));
        }
    }
    return true;
}

// Undoes the run-length coding: 0x90 0x00 is a literal 0x90; c 0x90 n is c n times in all, and
// the repeated byte is always the one output last, so c 0x90 0x00 0x90 n is c and n times 0x90.
bool ExpandRuns(const std::vector<uint8_t>& packed, std::vector<uint8_t>& r_bytes) {
    r_bytes.reserve(packed.size());
    bool have_last = false;
    uint8_t last = 0;
    for (size_t i = 0; i < packed.size(); i++) {
        uint8_t c = packed[i];
        // A mark that is the last byte has no count to read, so it is kept as a plain byte. This
        // can happen when the text was cut for detection.
        if (c != kRunMark || i + 1 >= packed.size()) {
            r_bytes.push_back(c);
            last = c;
            have_last = true;
            continue;
        }
        uint8_t count = packed[++i];
        if (count == 0) {
            r_bytes.push_back(kRunMark);
            last = kRunMark;
            have_last = true;
        } else if (have_last) {
            // Only runs need the test, since any other step outputs at most one byte per packed
            // byte while a run can turn two bytes into 254.
            if (r_bytes.size() + count > kMaxExpandedBytes)
                return false;
            // The count includes the byte already output, hence one less: 0x41 0x90 0x04 gives
            // 0x41 four times, and a count of 1 adds nothing. A run with no byte before it is
            // passed over.
            r_bytes.insert(r_bytes.end(), count - 1, last);
        }
    }
    return true;
}

// The views stay valid only while the bytes behind them stay put, so `expanded` must not change
// once they are set, and a copy of this struct would still point into the first one's buffer.
struct Forks {
    std::vector<uint8_t> expanded; // a BinHex file's decoded bytes, which the forks point into
    KwHcBytes data, resources;
    bool in_memory_only = false; // blocks of a BinHex file are taken from the decoded buffer
};

// Where the BinHex text's data starts: after the first ":" that follows the mark "BinHex" in the
// first 255 bytes; 0 when there is none.
size_t BinHexDataStart(KwHcBytes file) {
    static const char kMark[] = "BinHex";
    // The whole mark must lie within the window, but the ":" after it may come later, up to the
    // first zero byte. The result is always at least 1 when found, which leaves 0 free to mean
    // none.
    size_t window = std::min(file.size, kBinHexSearch);
    const uint8_t* mark = std::search(file.data, file.data + window, kMark, kMark + 6);
    if (mark == file.data + window)
        return 0;
    for (size_t at = size_t(mark - file.data); at < file.size && file.data[at] != 0; at++)
        if (file.data[at] == ':')
            return at + 1;
    return 0;
}

KwIOStatus FindBinHexForks(KwHcReader& reader, KwHcBytes file, Forks& r_forks) {
    size_t at = BinHexDataStart(file);
    if (at == 0)
        return Refuse("not a HyperCard stack");
    std::vector<uint8_t> packed;
    if (!DecodeBinHexText(file, at, packed))
        return Refuse("a character that is not BinHex");
    if (!ExpandRuns(packed, r_forks.expanded))
        return Refuse("the BinHex data expands beyond what can be read");
    KwHcBytes bytes{r_forks.expanded.data(), r_forks.expanded.size()};
    // n is the length of the name that follows it, and the other header fields are placed relative
    // to it. With n = 7 the type is at 9, the data length at 19 and the data at 29; 1000 bytes of
    // data and the two bytes after them put the resource fork at 1031.
    size_t n = bytes.u8(0);
    if (!bytes.has(n + 22, 0) || bytes.u32(n + 2) != KwHcType("STAK"))
        return Refuse("the BinHex file is not a HyperCard stack");
    // The name ends at its first zero or after n bytes, whichever comes first.
    size_t name_end = std::min(bytes.zeroFrom(1), n + 1);
    reader.stack_name.assign(reinterpret_cast<const char*>(bytes.data + 1), name_end - 1);
    size_t data_length = bytes.u32(n + 12), resource_length = bytes.u32(n + 16);
    size_t resource_at = n + 22 + data_length + 2;
    if (!bytes.has(n + 22, data_length) || !bytes.has(resource_at, resource_length))
        return Refuse("the BinHex forks are longer than the file");
    // The views are taken last, when `expanded` has stopped growing and both ranges are known to
    // lie inside it.
    r_forks.data = bytes.from(n + 22, data_length);
    r_forks.resources = bytes.from(resource_at, resource_length);
    r_forks.in_memory_only = true;
    return kKwIOStatusNormal;
}

// The tests run from the bare fork to MacBinary to BinHex. A file whose three marker bytes are
// zero is settled as MacBinary: if its type is wrong it is refused, not tried as BinHex.
KwIOStatus FindForks(KwHcReader& reader, KwHcBytes file, Forks& r_forks) {
    KwHcBytes head = file.from(0, std::min(file.size, kDetectionBytes));
    if (head.size >= 8 && head.u32(4) == KwHcType("STAK")) {
        // The file is the data fork in full, and the resource view stays empty, so no resource
        // fork is read later.
        r_forks.data = file;
        return kKwIOStatusNormal;
    }
    if (head.size >= kMacBinaryHeader && head.u8(0) == 0 && head.u8(74) == 0 && head.u8(82) == 0) {
        if (head.u32(65) != KwHcType("STAK"))
            return Refuse("the MacBinary file is not a HyperCard stack");
        // The name starts at 2 and ends at its first zero, or at 65 where the type begins, so it
        // has at most 63 bytes.
        size_t name_end = std::min(head.zeroFrom(2), size_t(65));
        reader.stack_name.assign(reinterpret_cast<const char*>(head.data + 2), name_end - 2);
        size_t data_length = head.u32(83), resource_length = head.u32(87);
        // The header's 128 bytes plus the data rounded up to a multiple of 128. For 1000 bytes of
        // data, 1255 / 128 is 9 and the fork starts at 1152, which is 128 + 1024.
        size_t resource_at = (data_length + 255) / 128 * 128;
        // With no resource fork its offset is not tested, because a file may end right after its
        // data without the padding.
        if (!file.has(kMacBinaryHeader, data_length) ||
            (resource_length != 0 && !file.has(resource_at, resource_length)))
            return Refuse("the MacBinary forks are longer than the file");
        r_forks.data = file.from(kMacBinaryHeader, data_length);
        r_forks.resources = file.from(resource_at, resource_length);
        return kKwIOStatusNormal;
    }
    return FindBinHexForks(reader, file, r_forks);
}

// Walks the blocks of the data fork into the reader.
class BlockWalk {
  public:
    BlockWalk(KwHcReader& reader, bool in_memory_only)
        : reader_(reader), in_memory_only_(in_memory_only) {}

    // Fewer than 8 bytes left, too few for a size and a type, end the walk normally, as does TAIL;
    // what follows TAIL is not looked at. On an error the blocks already read stay in the reader.
    KwIOStatus run(KwHcBytes fork) {
        for (size_t at = 0; fork.has(at, 8);) {
            size_t size = fork.u32(at);
            uint32_t type = fork.u32(at + 4);
            if (type == kFixedSizeType)
                size = 512;
            // A size under 8 could not even cover the block's own header, and a size of 0 would
            // keep the walk at the same place forever. TAIL must pass this test too before it ends
            // the walk.
            if (size < 8 || !fork.has(at, size)) {
                KwHcLog("Error: a block of size %zu at offset %zu does not fit in the file", size,
                        at);
                return kKwIOStatusError;
            }
            if (type == KwHcType("TAIL"))
                break;
            if (!readBlock(type, fork.from(at, size)))
                return kKwIOStatusError;
            at += size;
        }
        return kKwIOStatusNormal;
    }

  private:
    bool v1() const { return reader_.version == 1; }
    // Chooses a field's offset by format. Version 2 places the fields four bytes further on,
    // except the card flags, which move from 18 to 20. STAK must have been read by then.
    size_t pick(size_t version1, size_t version2) const { return v1() ? version1 : version2; }

    // False ends the whole read, so a reader function returns it only when the file is to be
    // refused.
    bool readBlock(uint32_t type, KwHcBytes block) {
        switch (type) {
        case KwHcType("STAK"): return readStack(block);
        case KwHcType("STBL"): return readStyles(block);
        case KwHcType("FTBL"): return readFonts(block);
        case KwHcType("LIST"): return readList(block);
        case KwHcType("PAGE"):
            // The whole block is copied, header included, since the file buffer is gone once
            // KwHcReaderRead returns.
            reader_.pages.emplace_back(block.data, block.data + block.size);
            return true;
        case KwHcType("CARD"): return readCard(block, true);
        case KwHcType("BKGD"): return readCard(block, false);
        case KwHcType("BMAP"): return readBitmap(block);
        case KwHcType("PRFT"):
        case KwHcType("PRNT"):
        case KwHcType("PRST"):
        case KwHcType("MAST"):
        case KwHcType("FREE"):
        case kFixedSizeType: return true;
        default:
            KwHcLog("Error: unknown section type -> %x", type);
            // An unknown block stops the read of a BinHex file; in other containers it is logged
            // and stepped over by its size.
            return !in_memory_only_;
        }
    }

    bool readStack(KwHcBytes block) {
        uint8_t version = block.u8(108);
        if (version > 2) {
            KwHcLog("Error: stack format %u is newer than this reader", version);
            return false;
        }
        // Zero counts as version 1. Version 1 cards are always 512 by 342, and version 2 cards are
        // too when either stored side is zero: 640 by 0 becomes 512 by 342, not 640 by 342.
        reader_.version = version == 0 ? 1 : version;
        uint16_t width = block.u16(442), height = block.u16(440);
        if (v1() || width == 0 || height == 0)
            width = 512, height = 342;
        reader_.card_width = width;
        reader_.card_height = height;
        size_t end = block.zeroFrom(1536);
        if (end > 1536)
            reader_.stack_script = KwHcConvertScript(block.data + 1536, end - 1536);
        return true;
    }

    bool readStyles(KwHcBytes block) {
        size_t count = block.u16(18);
        // One test covers the table before the loop: 3 styles need 26 + 72 = 98 bytes. Without it,
        // entries past the end would be read as zeros and added as styles.
        if (!block.has(26, count * 24)) {
            KwHcLog("Error: the style table holds fewer than its %zu styles", count);
            return false;
        }
        for (size_t i = 0, at = 26; i < count; i++, at += 24)
            reader_.styles.push_back({block.u16(at), block.u16(at + 10), block.u16(at + 14),
                                      KwHcMapStyle(block.u16(at + 12))});
        return true;
    }

    bool readFonts(KwHcBytes block) {
        size_t count = block.u16(18);
        size_t at = 24;
        for (size_t i = 0; i < count; i++) {
            size_t end = block.zeroFrom(at + 2);
            // zeroFrom gives the block's size when there is no zero, so a name that runs to the
            // end unterminated is refused.
            if (!block.has(at, 2) || end >= block.size) {
                KwHcLog("Error: the font table holds fewer than its %zu fonts", count);
                return false;
            }
            reader_.fonts.push_back({block.u16(at), CString(block, at + 2)});
            // A name at 26 with six letters has its zero at 32, and the next entry starts at 34;
            // with five letters the zero is at 31 and the next entry starts at 32.
            at = (end + 2) & ~size_t(1); // past the zero, to an even length
        }
        return true;
    }

    bool readList(KwHcBytes block) {
        reader_.page_entry_size = block.u16(pick(24, 28));
        if (reader_.page_entry_size == 0) {
            KwHcLog("Error: the card list has entries of size 0");
            return false;
        }
        return true;
    }

    bool readCard(KwHcBytes block, bool is_card) {
        // Filled locally and added to the model at the end, so a refused block leaves no half-read
        // card behind.
        KwHcCard card;
        card.id = block.u32(8);
        card.picture_id = block.u32(pick(12, 16));
        card.flags = block.u8(pick(18, 20));
        if (is_card)
            card.background_id = block.u32(pick(32, 36));
        // A background has no background id, so from here on its fields lie four bytes earlier
        // than a card's: in version 2 the part count is at 36 instead of 40.
        size_t parts = block.u16(is_card ? pick(36, 40) : pick(32, 36));
        size_t contents = block.u16(is_card ? pick(44, 48) : pick(40, 44));
        size_t at = is_card ? pick(50, 54) : pick(46, 50);
        for (size_t i = 0; i < parts; i++) {
            size_t size = block.u16(at);
            // Past the end of the block the size reads as 0, so a part count that is too high ends
            // here as well. The lower bound also makes sure that `at` moves on.
            if (size < 2 || !block.has(at, size)) {
                KwHcLog("Error: a part of size %zu at offset %zu does not fit in its card", size,
                        at);
                return false;
            }
            // A part of unknown type is logged and left out but does not refuse the card, since
            // its size still leads to the next part.
            readPart(block.from(at, size), is_card, card);
            at += size;
        }
        for (size_t i = 0; i < contents; i++)
            if (!readContents(block, at, is_card ? card.id : 0, card))
                return false;
        card.name = CString(block, at);
        // The script follows the name's zero: a name of four letters at 100 has its zero at 104
        // and the script at 105. If the name has no zero, this lies past the end and the card gets
        // no script.
        size_t script = block.zeroFrom(at) + 1;
        size_t script_end = block.zeroFrom(script);
        if (script < script_end)
            card.script = KwHcConvertScript(block.data + script, script_end - script);
        KwHcMaxId = std::max(KwHcMaxId, card.id);
        (is_card ? reader_.cards : reader_.backgrounds).push_back(std::move(card));
        return true;
    }

    void readPart(KwHcBytes record, bool in_card, KwHcCard& card) {
        uint8_t type = record.u8(4);
        if (type != kKwHcPartButton && type != kKwHcPartField) {
            KwHcLog(in_card ? "Error: Unknown object type %x" : "Error: bad object type %x", type);
            return;
        }
        KwHcPartRecord part;
        part.id = record.u16(2);
        // Two bytes that lie apart make one word, byte 5 the high half: 0x80 and 0x03 give 0x8003.
        part.flags = uint16_t(record.u8(5) << 8 | record.u8(14));
        part.top = record.i16(6);
        part.left = record.i16(8);
        // The stored bottom and right belong to the part, hence the 1: top 10 and bottom 29 make a
        // height of 20.
        part.height = record.i16(10) - part.top + 1;
        part.width = record.i16(12) - part.left + 1;
        part.style = record.u8(15);
        part.alignment = record.u8(21);
        part.font_id = record.u16(22);
        part.text_size = record.u16(24);
        part.raw_text_style = record.u16(26);
        part.text_style = KwHcMapStyle(part.raw_text_style);
        part.name = CString(record, 30);
        size_t script = record.zeroFrom(30) + 1;
        size_t script_end = record.zeroFrom(script);
        if (script < script_end)
            part.script = KwHcConvertScript(record.data + script, script_end - script);
        // Buttons and fields go into separate lists, so this is the one place that keeps how they
        // were interleaved.
        card.part_order.push_back(KwHcPartType(type));
        if (type == kKwHcPartButton) {
            KwHcButtonPart button;
            // The common fields are moved into the base of the new object, after which `part` must
            // not be read; the fields that only this kind has are then taken from the record.
            static_cast<KwHcPartRecord&>(button) = std::move(part);
            button.title_width = record.u16(16);
            button.icon_id = record.i16(18);
            card.buttons.push_back(std::move(button));
        } else {
            KwHcFieldPart field;
            static_cast<KwHcPartRecord&>(field) = std::move(part);
            field.text_height = record.u16(28);
            card.fields.push_back(std::move(field));
        }
    }

    // One contents record at `at`, which it moves past the record.
    bool readContents(KwHcBytes block, size_t& at, uint32_t card_id, KwHcCard& card) {
        KwHcContents contents;
        int16_t id = block.i16(at);
        contents.card_part = id < 0;
        // A negative id marks a part of the card itself: -5 is card part 5. Negating in 32 bits
        // keeps -32768 from overflowing, and 32768 fits in the unsigned id.
        contents.part_id = uint16_t(id < 0 ? -int32_t(id) : id);
        contents.card_id = card_id;
        // In version 1 the text follows the id and ends at a zero, with the next record right
        // behind it. Version 2 stores a length instead and pads records to an even size.
        if (v1()) {
            size_t end = block.zeroFrom(at + 2);
            if (!block.has(at, 2) || end >= block.size) {
                KwHcLog("Error: the contents of part %u do not end in their card", contents.part_id);
                return false;
            }
            contents.text = KwHcConvertText(block.data + at + 2, end - at - 2);
            at = end + 1;
        } else {
            size_t length = block.u16(at + 2);
            if (!block.has(at, 4 + length)) {
                KwHcLog("Error: the contents of part %u pass the end of their card",
                        contents.part_id);
                return false;
            }
            // Without styles, the first of the `length` bytes is not text, so the text starts one
            // byte later and is one shorter.
            size_t text_at = at + 5, text_length = length == 0 ? 0 : length - 1;
            if (length > 0 && (block.u8(at + 4) & 0x80)) {
                // The word's low 15 bits give the size of the style data, this word included. With
                // length 30 and the word 0x800A that is 10 bytes: two runs at 6 to 13 from the
                // record's start, then 20 bytes of text at 14.
                size_t styles = block.u16(at + 4) & 0x7FFF;
                // Below 2 the word count would wrap below zero, and above `length` the text length
                // would.
                if (styles < 2 || styles > length) {
                    KwHcLog("Error: the styles of part %u are longer than its contents",
                            contents.part_id);
                    return false;
                }
                size_t words = styles / 2 - 1;
                for (size_t w = 0; w + 1 < words; w += 2)
                    contents.style_runs.push_back(
                        {block.u16(at + 6 + 2 * w), block.u16(at + 8 + 2 * w)});
                text_at = at + 4 + styles;
                text_length = length - styles;
            }
            contents.text = KwHcConvertText(block.data + text_at, text_length);
            // Length 30 moves on by 34 bytes and length 31 by 36.
            at += (4 + length + 1) & ~size_t(1);
        }
        card.contents.push_back(std::move(contents));
        return true;
    }

    // A rectangle of the bitmap block, its left and width widened to multiples of 32.
    static KwHcRect BitmapRect(KwHcBytes block, size_t top_at) {
        int32_t top = block.u16(top_at), left = block.u16(top_at + 2);
        int32_t bottom = block.u16(top_at + 4), right = block.u16(top_at + 6);
        KwHcRect rect;
        // Left 40 and right 100 become left 32 and width 96, as 68 + 31 = 99 is cut to a multiple
        // of 32. Right and bottom are exclusive here, unlike a part's, and a reversed rectangle
        // gets size 0.
        rect.left = left & ~31;
        rect.top = top;
        rect.width = std::max(0, (right - rect.left + 31) & ~31);
        rect.height = std::max(0, bottom - top);
        return rect;
    }

    bool decode(const KwHcRect& rect, KwHcBytes data, std::vector<uint8_t>& r_bits, uint32_t id) {
        // The decoder gets the reader's pattern by reference and may change its bytes, so pictures
        // must be decoded in file order, the mask before the image.
        if (KwHcDecodeBitmap(uint32_t(rect.width), uint32_t(rect.height), data.data, data.size,
                             reader_.pattern, r_bits))
            return true;
        KwHcLog("Error: picture %u of %d by %d pixels is too large", id, rect.width, rect.height);
        return false;
    }

    bool readBitmap(KwHcBytes block) {
        KwHcBitmap bitmap;
        bitmap.id = block.u32(8);
        bitmap.mask_rect = BitmapRect(block, pick(28, 32));
        bitmap.image_rect = BitmapRect(block, pick(36, 40));
        size_t mask_at = pick(60, 64), mask_size = block.u32(pick(52, 56));
        // This also keeps image_at within the block, so the image's size, which is whatever
        // remains after the mask, cannot wrap below zero.
        if (!block.has(mask_at, mask_size)) {
            KwHcLog("Error: the mask of picture %u is longer than its block", bitmap.id);
            return false;
        }
        size_t image_at = mask_at + mask_size;
        // The result is not used: a mask or image that is too large is logged and stays empty,
        // while the picture is still added and the read goes on.
        if (bitmap.mask_rect.width > 0 && bitmap.mask_rect.height > 0)
            decode(bitmap.mask_rect, block.from(mask_at, mask_size), bitmap.mask, bitmap.id);
        if (bitmap.image_rect.width > 0 && bitmap.image_rect.height > 0)
            decode(bitmap.image_rect, block.from(image_at, block.size - image_at), bitmap.image,
                   bitmap.id);
        KwHcMaxId = std::max(KwHcMaxId, bitmap.id);
        reader_.bitmaps.push_back(std::move(bitmap));
        return true;
    }

    KwHcReader& reader_;
    bool in_memory_only_;
};

} // namespace

// Applies the tests of FindForks in the same order, and the two must stay in step. It looks at no
// more than the first 2048 bytes and does not check that the forks fit, so a file accepted here
// can still be refused when read.
bool KwHcIsStack(const uint8_t* bytes, size_t length) {
    KwHcBytes head{bytes, std::min(length, kDetectionBytes)};
    if (head.size >= 8 && head.u32(4) == KwHcType("STAK"))
        return true;
    if (head.size >= kMacBinaryHeader && head.u8(0) == 0 && head.u8(74) == 0 && head.u8(82) == 0)
        return head.u32(65) == KwHcType("STAK");
    // BinHex: the file type in the header that the first bytes of its data decode to.
    size_t at = BinHexDataStart(head);
    std::vector<uint8_t> packed, expanded;
    if (at == 0 || !DecodeBinHexText(head, at, packed) || !ExpandRuns(packed, expanded))
        return false;
    KwHcBytes header{expanded.data(), expanded.size()};
    size_t n = header.u8(0);
    // The decoded start may be too short to hold the type, which then counts as no stack.
    return header.has(n + 2, 4) && header.u32(n + 2) == KwHcType("STAK");
}

KwIOStatus KwHcReaderRead(KwHcReader& reader, KwFileHandle* handle) {
    KwHcMaxId = 0;
    std::vector<uint8_t> file;
    if (!ReadWholeFile(handle, file))
        return Refuse("the file could not be read");
    // Declared here, beside `file`, so that the bytes behind the fork views last until both the
    // walk and the resource reader are done.
    Forks forks;
    KwIOStatus status = FindForks(reader, KwHcBytes{file.data(), file.size()}, forks);
    if (status != kKwIOStatusNormal)
        return status;
    status = BlockWalk(reader, forks.in_memory_only).run(forks.data);
    // A resource fork that cannot be read turns the result into an error, though the blocks
    // already read remain in the reader.
    if (status == kKwIOStatusNormal && forks.resources.size != 0 &&
        !KwHcReadResourceFork(reader, forks.resources))
        status = kKwIOStatusError;
    return status;
}
