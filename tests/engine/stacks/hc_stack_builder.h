// Builds HyperCard stack files for the reader's tests and fuzz seeds: blocks, part records,
// contents, compressed pictures, a resource fork, and the MacBinary and BinHex wrappers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using HcFile = std::vector<uint8_t>;

// Big-endian fields written at offsets, the bytes growing to hold them.
class HcRecord {
  public:
    explicit HcRecord(size_t size = 0) : bytes_(size, 0) {}
    explicit HcRecord(HcFile bytes) : bytes_(std::move(bytes)) {}
    // Writing past the end extends the record, with zeros in any gap; writing inside it replaces
    // what is there. The setters return the record, so calls can be chained.
    HcRecord& u8(size_t at, uint8_t value) {
        grow(at + 1);
        bytes_[at] = value;
        return *this;
    }
    HcRecord& u16(size_t at, uint16_t value) {
        return u8(at, uint8_t(value >> 8)).u8(at + 1, uint8_t(value));
    }
    HcRecord& u32(size_t at, uint32_t value) {
        return u16(at, uint16_t(value >> 16)).u16(at + 2, uint16_t(value));
    }
    // Copies by the string's length and adds no end mark, so zero bytes inside it are kept. An
    // empty text changes nothing, not even the size.
    HcRecord& text(size_t at, const std::string& text) {
        for (size_t i = 0; i < text.size(); i++)
            u8(at + i, uint8_t(text[i]));
        return *this;
    }
    // An empty value still writes its one zero byte.
    HcRecord& cstring(size_t at, const std::string& value) {
        return text(at, value).u8(at + value.size(), 0);
    }
    // Adds at the current end, which is set by the furthest byte written so far. A header must
    // therefore have its full size before the first append.
    HcRecord& append(const HcFile& bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    HcRecord& appendCString(const std::string& text) { return cstring(bytes_.size(), text); }
    size_t size() const { return bytes_.size(); }
    // The reference lives only as long as the record; the builders below return HcFile by value
    // and so hand out a copy.
    const HcFile& bytes() const { return bytes_; }

  private:
    void grow(size_t size) {
        if (bytes_.size() < size)
            bytes_.resize(size, 0);
    }
    HcFile bytes_;
};

// A block: its size (set when the block is finished) and its type, then the fields.
inline HcRecord HcBlock(const char* type, size_t size = 8) {
    HcRecord block(size);
    block.text(4, type);
    return block;
}

// The size counts the whole block, its own four bytes and the type included, so this has to come
// after the last field. The record is taken by value, and the caller's own copy stays unfinished.
inline HcFile HcFinish(HcRecord block) {
    block.u32(0, uint32_t(block.size()));
    return block.bytes();
}

inline HcFile HcStackBlock(uint8_t version, uint16_t width, uint16_t height,
                           const std::string& script) {
    HcRecord block = HcBlock("STAK", 1536);
    // Height lies before width in the file, the reverse of the parameters. The script starts right
    // behind the fixed 1536 bytes: 22 characters and the zero make a block of 1559.
    block.u8(108, version).u16(440, height).u16(442, width).cstring(1536, script);
    return HcFinish(block);
}

struct HcStyleEntry {
    uint16_t id, font_id, style, size;
};

inline HcFile HcStyleTable(const std::vector<HcStyleEntry>& entries) {
    HcRecord block = HcBlock("STBL", 26);
    block.u16(18, uint16_t(entries.size()));
    for (size_t i = 0; i < entries.size(); i++) {
        size_t at = 26 + 24 * i;
        block.u16(at, entries[i].id).u16(at + 10, entries[i].font_id);
        // The zero at 22 fills the entry up to its 24 bytes, so even the last entry is complete:
        // two styles make 26 + 48 = 74 bytes.
        block.u16(at + 12, entries[i].style).u16(at + 14, entries[i].size).u16(at + 22, 0);
    }
    return HcFinish(block);
}

inline HcFile HcFontTable(const std::vector<std::pair<uint16_t, std::string>>& fonts) {
    HcRecord block = HcBlock("FTBL", 24);
    block.u16(18, uint16_t(fonts.size()));
    size_t at = 24;
    for (const auto& [id, name] : fonts) {
        block.u16(at, id).cstring(at + 2, name);
        // Goes past the id, the name and its zero, then rounds up to an even offset. "Geneva" at
        // 24 ends at 33 and moves on to 34; "Times" at 34 ends at 42, already even.
        at = (at + 2 + name.size() + 2) & ~size_t(1);
        if (block.size() < at)
            block.u8(at - 1, 0); // the pad byte
    }
    return HcFinish(block);
}

inline HcFile HcListBlock(uint8_t version, uint16_t page_entry_size) {
    HcRecord block = HcBlock("LIST", 32);
    // Version 1 lacks four bytes that version 2 has before this field, a shift seen again in the
    // card and picture blocks.
    block.u16(version == 1 ? 24 : 28, page_entry_size);
    return HcFinish(block);
}

// A PAGE block of the card ids in order, each in an entry of `entry_size` bytes.
inline HcFile HcPageBlock(const std::vector<uint32_t>& card_ids, uint16_t entry_size) {
    HcRecord block = HcBlock("PAGE", 24);
    for (size_t i = 0; i < card_ids.size(); i++)
        block.u32(24 + i * entry_size, card_ids[i]).u8(24 + (i + 1) * entry_size - 1, 0);
    return HcFinish(block);
}

struct HcPartSpec {
    uint16_t id;
    uint8_t type; // 1 button, 2 field, anything else to test the unknown type
    uint8_t flags_high = 0, flags_low = 0, style = 0;
    // `bottom` and `right` are the last row and column inside the part: 100 to 199 is read as a
    // width of 100. Negative values are written in two's complement.
    int16_t top = 0, left = 0, bottom = 0, right = 0;
    uint16_t title_width = 0;
    int16_t icon = 0;
    uint8_t alignment = 0;
    uint16_t font_id = 0, text_size = 0, text_style = 0, text_height = 0;
    std::string name = {}, script = {};
};

// Thirty fixed bytes, then the name and the script, each ended by a zero. With both empty the
// record is 32 bytes long.
inline HcFile HcPartRecord(const HcPartSpec& part) {
    HcRecord record(30);
    record.u16(2, part.id).u8(4, part.type).u8(5, part.flags_high);
    record.u16(6, uint16_t(part.top)).u16(8, uint16_t(part.left));
    record.u16(10, uint16_t(part.bottom)).u16(12, uint16_t(part.right));
    record.u8(14, part.flags_low).u8(15, part.style).u16(16, part.title_width);
    // The alignment is one byte in the spec but is written as a 16-bit field, so its value lands
    // in byte 21 and byte 20 stays zero.
    record.u16(18, uint16_t(part.icon)).u16(20, part.alignment).u16(22, part.font_id);
    record.u16(24, part.text_size).u16(26, part.text_style).u16(28, part.text_height);
    record.cstring(30, part.name).appendCString(part.script);
    if (record.size() % 2)
        record.u8(record.size(), 0);
    // Set after the padding, because a reader finds the next record by this size and the pad byte
    // has to be counted.
    record.u16(0, uint16_t(record.size()));
    return record.bytes();
}

struct HcContentsSpec {
    int16_t part_id; // negative for a card part
    std::string text;
    std::vector<std::pair<uint16_t, uint16_t>> runs; // (character offset, style id); version 2
};

// Version 1 is the part id and a zero-ended text, and any runs are dropped. Version 2 gives a
// length in place of the end mark, then the styles or a single zero byte, then the text.
inline HcFile HcContentsRecord(uint8_t version, const HcContentsSpec& contents) {
    HcRecord record(2);
    record.u16(0, uint16_t(contents.part_id));
    if (version == 1)
        return record.appendCString(contents.text).bytes();
    size_t styles = contents.runs.empty() ? 0 : 2 + 4 * contents.runs.size();
    // The length covers the styles and the text but not the part id or the length field itself.
    // "label" gives 1 + 5 = 6; the sample's "bold\rplain" with two runs gives 10 + 10 = 20.
    size_t length = contents.runs.empty() ? 1 + contents.text.size() : styles + contents.text.size();
    record.u16(2, uint16_t(length));
    if (contents.runs.empty()) {
        record.u8(4, 0).text(5, contents.text);
    } else {
        // The top bit tells styled contents from plain ones, which have a zero byte here. The low
        // bits give the size of the styles with this word included: two runs make 2 + 8 = 10,
        // written as 0x800A.
        record.u16(4, uint16_t(0x8000 | styles));
        for (size_t i = 0; i < contents.runs.size(); i++)
            record.u16(6 + 4 * i, contents.runs[i].first).u16(8 + 4 * i, contents.runs[i].second);
        record.text(4 + styles, contents.text);
    }
    // Unlike the pad of a part record, this byte is not in the stored length, so a reader has to
    // round up to an even offset by itself.
    if (record.size() % 2)
        record.u8(record.size(), 0);
    return record.bytes();
}

// Serves cards and backgrounds alike; `is_card` picks the block type and the offsets, and
// `background_id` is written for cards only.
struct HcCardSpec {
    bool is_card = true;
    uint32_t id = 0, background_id = 0, picture_id = 0;
    uint8_t flags = 0;
    std::vector<HcPartSpec> parts;
    std::vector<HcContentsSpec> contents;
    std::string name, script;
};

inline HcFile HcCardBlock(uint8_t version, const HcCardSpec& card) {
    bool v1 = version == 1;
    // A card has four bytes more than a background, for its background's id, and version 2 four
    // more than version 1. The same two shifts run through the offsets below.
    size_t first_part = card.is_card ? (v1 ? 50 : 54) : (v1 ? 46 : 50);
    HcRecord block = HcBlock(card.is_card ? "CARD" : "BKGD", first_part);
    block.u32(8, card.id).u32(v1 ? 12 : 16, card.picture_id).u8(v1 ? 18 : 20, card.flags);
    // In a background this offset holds the part count, so writing the id there would damage the
    // block.
    if (card.is_card)
        block.u32(v1 ? 32 : 36, card.background_id);
    block.u16(card.is_card ? (v1 ? 36 : 40) : (v1 ? 32 : 36), uint16_t(card.parts.size()));
    block.u16(card.is_card ? (v1 ? 44 : 48) : (v1 ? 40 : 44), uint16_t(card.contents.size()));
    // The order is fixed: there are counts but no offsets in the block, so a reader reaches the
    // contents by stepping over the parts, and the name and script by stepping over both.
    for (const HcPartSpec& part : card.parts)
        block.append(HcPartRecord(part));
    for (const HcContentsSpec& contents : card.contents)
        block.append(HcContentsRecord(version, contents));
    block.appendCString(card.name).appendCString(card.script);
    return HcFinish(block);
}

// Here `bottom` and `right` lie just outside the picture, unlike in HcPartSpec: 10 to 12 is two
// rows.
struct HcRectSpec {
    uint16_t top = 0, left = 0, bottom = 0, right = 0;
};

inline HcFile HcBitmapBlock(uint8_t version, uint32_t id, HcRectSpec mask, HcRectSpec image,
                            const HcFile& mask_data, const HcFile& image_data) {
    bool v1 = version == 1;
    HcRecord block = HcBlock("BMAP", v1 ? 60 : 64);
    block.u32(8, id);
    size_t mask_at = v1 ? 28 : 32, image_at = v1 ? 36 : 40;
    block.u16(mask_at, mask.top).u16(mask_at + 2, mask.left).u16(mask_at + 4, mask.bottom);
    block.u16(mask_at + 6, mask.right);
    block.u16(image_at, image.top).u16(image_at + 2, image.left).u16(image_at + 4, image.bottom);
    block.u16(image_at + 6, image.right);
    // Only the mask data has its size stored. It marks where the image data starts, and that runs
    // on to the end of the block; with no mask the size is 0 and the image data follows the header
    // at once.
    block.u32(v1 ? 52 : 56, uint32_t(mask_data.size()));
    block.append(mask_data).append(image_data);
    return HcFinish(block);
}

// The blocks must already be finished, since they are joined as they are. The TAIL block closes
// the fork even when the list is empty.
inline HcFile HcDataFork(const std::vector<HcFile>& blocks) {
    HcRecord fork;
    for (const HcFile& block : blocks)
        fork.append(block);
    return fork.append(HcFinish(HcBlock("TAIL", 16))).bytes();
}

struct HcResourceSpec {
    std::string type; // four characters
    int16_t id;
    std::string name; // empty: no name
    HcFile data;
};

// A resource fork: the header, the data area, then the map with the types in the order first met.
inline HcFile HcResourceFork(const std::vector<HcResourceSpec>& resources) {
    constexpr size_t kDataArea = 256;
    HcRecord fork(kDataArea);
    std::vector<size_t> data_offsets;
    for (const HcResourceSpec& resource : resources) {
        // Offsets count from the start of the data area, and this one must be taken before the
        // append moves the end. It points at the four-byte length that precedes the data.
        data_offsets.push_back(fork.size() - kDataArea);
        fork.u32(fork.size(), uint32_t(resource.data.size())).append(resource.data);
    }
    size_t data_length = fork.size() - kDataArea;
    std::vector<std::string> types;
    for (const HcResourceSpec& resource : resources)
        if (std::find(types.begin(), types.end(), resource.type) == types.end())
            types.push_back(resource.type);
    HcRecord map(30);
    // The map stores counts less one, here and for each type below. With no resources this wraps
    // to 0xFFFF.
    map.u16(28, uint16_t(types.size() - 1));
    // The reference entries of 12 bytes start after the type entries of 8: with the sample's four
    // types that is 30 + 32 = 62.
    size_t references = 30 + 8 * types.size();
    HcRecord names;
    for (size_t t = 0; t < types.size(); t++) {
        size_t count = 0;
        for (const HcResourceSpec& resource : resources)
            count += resource.type == types[t];
        map.text(30 + 8 * t, types[t]).u16(34 + 8 * t, uint16_t(count - 1));
        // Measured from byte 28 of the map, where the type count lies, so 62 is stored as 34.
        // `references` has already moved past the earlier types, which makes this the first entry
        // of type `t`.
        map.u16(36 + 8 * t, uint16_t(references - 28));
        for (size_t r = 0; r < resources.size(); r++) {
            if (resources[r].type != types[t])
                continue;
            map.u16(references, uint16_t(resources[r].id));
            if (resources[r].name.empty()) {
                map.u16(references + 2, 0xFFFF);
            } else {
                // The offset is taken before the name is added and points at its length byte.
                map.u16(references + 2, uint16_t(names.size()));
                names.u8(names.size(), uint8_t(resources[r].name.size()));
                names.text(names.size(), resources[r].name);
            }
            // The zeros at 8 extend the map to the end of the entry, so the names appended later
            // start exactly at `references`. The format keeps the top byte of the offset field for
            // attributes, and offsets below 16 MiB leave it zero.
            map.u32(references + 4, uint32_t(data_offsets[r])).u32(references + 8, 0);
            references += 12;
        }
    }
    // Only after the loops does `references` stand at the end of the entries, where the names
    // begin: 62 + 5 * 12 = 122 for the sample.
    map.u16(26, uint16_t(references));
    map.append(names.bytes());
    fork.u32(0, kDataArea).u32(4, uint32_t(kDataArea + data_length));
    fork.u32(8, uint32_t(data_length)).u32(12, uint32_t(map.size()));
    return fork.append(map.bytes()).bytes();
}

inline HcFile HcMacBinary(const std::string& name, const HcFile& data, const HcFile& resources) {
    HcRecord file(128);
    // The name has room for 63 characters; a longer one would be overwritten by the type at 65.
    file.u8(1, uint8_t(name.size())).text(2, name).text(65, "STAK").text(69, "WILD");
    file.u32(83, uint32_t(data.size())).u32(87, uint32_t(resources.size()));
    file.append(data);
    // The resource fork has to start on a multiple of 128. The fill is not part of the data length
    // stored at 83.
    while (file.size() % 128)
        file.u8(file.size(), 0);
    return file.append(resources).bytes();
}

// The run-length coding: runs of three or more as c 0x90 n, a literal 0x90 as 0x90 0x00.
inline HcFile HcBinHexRuns(const HcFile& bytes) {
    HcFile packed;
    // There is no step in the loop head: a coded run moves `i` on by its whole length, a shorter
    // one by a single byte, so a pair comes out as two plain bytes.
    for (size_t i = 0; i < bytes.size();) {
        uint8_t c = bytes[i];
        size_t run = 1;
        // The count is one byte, so longer runs are split: 300 equal bytes become runs of 255 and
        // 45.
        while (i + run < bytes.size() && bytes[i + run] == c && run < 255)
            run++;
        packed.push_back(c);
        // The literal mark must be complete before a count follows it: three bytes of 0x90 become
        // 0x90 0x00 0x90 0x03. Since a count is at least 3, it cannot be taken for the zero of a
        // literal.
        if (c == 0x90)
            packed.push_back(0);
        if (run >= 3) {
            packed.push_back(0x90);
            packed.push_back(uint8_t(run));
            i += run;
        } else {
            i++;
        }
    }
    return packed;
}

// Six bits a character, lines of 64 characters ended by returns, between colons.
inline std::string HcBinHexText(const HcFile& bytes) {
    static const char kAlphabet[] =
        "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
    std::string text = ":";
    uint32_t bits = 0;
    int held = 0;
    // The opening colon already takes the first column, so the first line holds 63 coded
    // characters.
    size_t column = 1;
    auto emit = [&](char c) {
        text += c;
        if (++column == 64) {
            text += '\r';
            column = 0;
        }
    };
    for (uint8_t byte : bytes) {
        // Sent bits stay in the upper part and are shifted out in time; the mask below ignores
        // them. At most 5 bits are left over, so no more than 13 are waiting.
        bits = bits << 8 | byte;
        held += 8;
        while (held >= 6) {
            held -= 6;
            emit(kAlphabet[(bits >> held) & 0x3F]);
        }
    }
    // The last bits are moved to the top of a character and filled with zeros. One byte leaves 2
    // bits, shifted by 4; with a multiple of three bytes nothing is left.
    if (held > 0)
        emit(kAlphabet[(bits << (6 - held)) & 0x3F]);
    return text + ":";
}

// The BinHex 4.0 stream of the forks before its run-length coding, its checksums left zero.
inline HcFile HcBinHexStream(const std::string& name, const HcFile& data, const HcFile& resources) {
    size_t n = name.size();
    // The header is the name and 22 more bytes, the last two of them its checksum.
    HcRecord stream(n + 22);
    stream.u8(0, uint8_t(n)).text(1, name).u8(n + 1, 0).text(n + 2, "STAK").text(n + 6, "WILD");
    stream.u32(n + 12, uint32_t(data.size())).u32(n + 16, uint32_t(resources.size()));
    // Each stream.size() is read after the call before it in the chain, as C++17 evaluates the
    // object before the arguments. Both checksums thus land right behind their forks.
    stream.append(data).u16(stream.size(), 0).append(resources).u16(stream.size(), 0);
    return stream.bytes();
}

// A BinHex file of run-coded bytes, after `lead` bytes of text.
inline HcFile HcBinHexFile(const HcFile& packed,
                           const std::string& lead = "(This file must be converted with BinHex 4.0)\r\r") {
    // The coded text must follow `lead` directly. The default lead holds the marker "BinHex " by
    // which the reader knows the format.
    std::string text = lead + HcBinHexText(packed) + "\r";
    return HcFile(text.begin(), text.end());
}

inline HcFile HcBinHex(const std::string& name, const HcFile& data, const HcFile& resources,
                       const std::string& lead = "(This file must be converted with BinHex 4.0)\r\r") {
    // The order matters: the run-length coding works on the finished stream, and its result is
    // then spelled out six bits at a time.
    return HcBinHexFile(HcBinHexRuns(HcBinHexStream(name, data, resources)), lead);
}

// The sample stack of the tests and fuzz seeds: a stack of one background with a field and one card with a button, styled contents
// for the field and plain contents for the button.
inline HcFile HcSampleDataFork(uint8_t version = 2) {
    HcCardSpec background;
    background.is_card = false;
    background.id = 2000;
    background.parts = {{.id = 1, .type = 2, .flags_high = 0x01, .top = 10, .left = 20,
                         .bottom = 59, .right = 219, .alignment = 1, .font_id = 3,
                         .text_size = 12, .text_style = 0x0100, .text_height = 16,
                         .name = "notes", .script = "on closeField\rbeep\rend closeField"}};
    // The second numbers are ids in the style table below, not positions in it: 7 is its first
    // entry and 8 its second.
    background.contents = {{1, "bold\rplain", {{0, 7}, {4, 8}}}};
    background.name = "bg";
    HcCardSpec card;
    card.id = 3000;
    card.background_id = 2000;
    card.flags = 0x40 | 0x08;
    card.parts = {{.id = 2, .type = 1, .style = 11, .top = 100, .left = 100, .bottom = 119,
                   .right = 199, .title_width = 40, .icon = 1000, .alignment = 255,
                   .text_style = 0xFFFF, .name = "Go", .script = "on mouseUp\rgo next\rend mouseUp"}};
    // Negative, so it belongs to the button with id 2 on the card itself.
    card.contents = {{-2, "label", {}}};
    card.name = "first";
    // The return and the space also end the hex escapes; a hex digit right after one would be read
    // as part of it.
    card.script = "on openCard \xC2\rput 1 \xB2 2\rend openCard";
    // The damage tests compute offsets from this order and these arguments, so a change here needs
    // the same change there.
    return HcDataFork({HcStackBlock(version, 640, 480, "on startUp\rend startUp"),
                       HcStyleTable({{7, 3, 0x0100, 12}, {8, 3, 0xFFFF, 10}}),
                       HcFontTable({{3, "Geneva"}, {20, "Times"}}), HcListBlock(version, 8),
                       HcPageBlock({3000}, 8), HcCardBlock(version, background),
                       HcCardBlock(version, card)});
}

// A format-1 sound of four samples at 11025 per second, base note 60.
inline HcFile HcSampleSound() {
    HcRecord snd(20);
    // The word at 16 is the offset of the sound header, which follows at byte 20.
    snd.u16(0, 1).u32(16, 20);
    // The rate is 16.16 fixed point, hence the shift by 16.
    snd.u32(20 + 4, 4).u32(20 + 8, 11025u << 16).u8(20 + 20, 0).u8(20 + 21, 60);
    // Unsigned samples from byte 42, the end of the 22-byte header; 0x80 is silence.
    snd.u8(42, 0x80).u8(43, 0xFF).u8(44, 0x00).u8(45, 0x7F);
    return snd.bytes();
}

inline HcFile HcSampleResources() {
    HcRecord cursor(68);
    // The image takes bytes 0 to 31, the mask 32 to 63 and the hot spot the last four, vertical
    // first. Different bytes in image and mask show a mix-up.
    cursor.u8(0, 0xF0).u8(32, 0xFF).u16(64, 3).u16(66, 5);
    // Covers a type with two entries, an entry without a name, and a type that the reader only
    // logs.
    return HcResourceFork({{"ICON", 1000, "house", HcFile(128, 0x55)},
                           {"ICON", 1001, "", HcFile(128, 0xAA)},
                           {"CURS", 129, "hand", cursor.bytes()},
                           {"snd ", 8000, "boing", HcSampleSound()},
                           {"PICT", 128, "pic", HcFile(10, 0)}});
}
