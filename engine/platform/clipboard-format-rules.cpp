// The rules of the Windows clipboard formats as bytes.
#include "platform/clipboard-format-rules.h"

#include "images/image-bitmap.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Converts between engine data and the byte layouts of the Windows clipboard formats, and names
// those formats. The table is read two ways: by position for an engine type and by number for a
// standard format, so moving a row changes which type it answers for. The HTML, file-list and
// bitmap functions come in pairs, one building a layout and the other taking it apart, and they
// share no state. Those that read foreign bytes check lengths and offsets against the data's size
// before using them.
const KwClipboardFormatRow kKwClipboardFormatTable[kKwClipboardFormatRowCount] = {
    {0, nullptr},
    {13, "CF_UNICODETEXT"},
    {0, nullptr},
    {0, nullptr},
    {1, "CF_TEXT"},
    {0, "Rich Text Format"},
    {0, "HTML Format"},
    {0, "PNG"},
    {0, "GIF"},
    {0, "JFIF"},
    {6, "CF_TIFF"},
    {3, "CF_METAFILEPICT"},
    {14, "CF_ENHMETAFILE"},
    {8, "CF_DIB"},
    {17, "CF_DIBV5"},
    {0, "com.ostrel.quorlin.objects/1"},
    {0, "com.ostrel.quorlin.text/styled/1"},
    {0, nullptr},
    {15, "CF_HDROP"},
    {0, nullptr},
    {0, nullptr},
    {2, "CF_BITMAP"},
    {5, "CF_DIF"},
    {130, "CF_DSPBITMAP"},
    {142, "CF_DSPENHMETAFILE"},
    {131, "CF_DSPMETAFILEPICT"},
    {129, "CF_DSPTEXT"},
    {16, "CF_LOCALE"},
    {7, "CF_OEMTEXT"},
    {128, "CF_OWNERDISPLAY"},
    {9, "CF_PALETTE"},
    {10, "CF_PENDATA"},
    {11, "CF_RIFF"},
    {4, "CF_SYLK"},
    {12, "CF_WAVE"},
};

const char* KwClipboardTableTypeName(uint32_t type) {
    // Rows from 21 on belong to no engine type and are reached by number alone, so the bound is
    // the count of types and not of rows.
    return type < kKwClipboardEngineTypeCount ? kKwClipboardFormatTable[type].name : nullptr;
}

const char* KwClipboardTableNameOfFormat(uint32_t id) {
    // Many rows share id 0, so it identifies none of them.
    if (id == 0)
        return nullptr;
    for (const KwClipboardFormatRow& row : kKwClipboardFormatTable)
        if (row.id == id)
            return row.name;
    return nullptr;
}

uint32_t KwClipboardTerminatorSize(uint32_t format) {
    switch (format) {
    case kKwFormatText:
    case kKwFormatOemText:
        return 1;
    case kKwFormatUnicodeText:
        return 2;
    default:
        return 0;
    }
}

size_t KwClipboardLengthWithoutTerminator(uint32_t format, const uint8_t* bytes, size_t length) {
    uint32_t unit = KwClipboardTerminatorSize(format);
    if (unit == 0)
        return length;
    // A UTF-16 block of 7 bytes counts as 6, which also keeps the read of bytes[at + 1] inside the
    // data.
    size_t whole = length - length % unit;
    // Stepping by whole characters matters: in 41 00 00 42 the two zeros in the middle belong to
    // different characters and do not end the text.
    for (size_t at = 0; at < whole; at += unit)
        if (bytes[at] == 0 && (unit == 1 || bytes[at + 1] == 0))
            return at;
    return whole;
}

// --- HTML ---

namespace {
constexpr char kHtmlPrefix[] = "<html><body><!--StartFragment -->";
constexpr char kHtmlSuffix[] = "<!--EndFragment --></body></html>";
// The exact length of the header printed by KwHtmlClipboardWrap, with each offset padded to ten
// digits. Any change to that format string must change this number too, or all four offsets will
// be wrong.
constexpr size_t kHtmlHeaderSize = 105;

bool IsCaselessly(const std::string& text, const char* lower) {
    if (text.size() != strlen(lower))
        return false;
    for (size_t i = 0; i < text.size(); i++)
        if (tolower(static_cast<unsigned char>(text[i])) != lower[i])
            return false;
    return true;
}
} // namespace

std::string KwHtmlClipboardWrap(const std::string& fragment) {
    // Offsets count bytes from the start of the header; the - 1 leaves out the literal's closing
    // zero. For the fragment "Hi" the prefix ends at 105 + 33 = 138, the fragment at 140 and the
    // document at 173.
    size_t fragment_start = kHtmlHeaderSize + sizeof kHtmlPrefix - 1;
    size_t fragment_end = fragment_start + fragment.size();
    size_t end = fragment_end + sizeof kHtmlSuffix - 1;
    char header[kHtmlHeaderSize + 1];
    snprintf(header, sizeof header,
             "Version:0.9\r\nStartHTML:%010d\r\nEndHTML:%010d\r\nStartFragment:%010d\r\n"
             "EndFragment:%010d\r\n",
             int(kHtmlHeaderSize), int(end), int(fragment_start), int(fragment_end));
    return header + (kHtmlPrefix + fragment) + kHtmlSuffix;
}

std::string KwHtmlClipboardUnwrap(const std::string& data) {
    // -1 stands for an offset not yet seen or not usable, since 0 is a valid number.
    long long start = -1, end = -1;
    size_t position = 0;
    while (position < data.size()) {
        // Finds whichever comes first: the colon that ends a key, or a sign that this is no header
        // line.
        size_t colon = data.find_first_of(":<\r\n", position);
        if (colon == std::string::npos || data[colon] != ':')
            break; // a tag or a line break in the key: the header is over
        std::string key = data.substr(position, colon - position);
        size_t line_end = data.find_first_of("\r\n", colon + 1);
        if (line_end == std::string::npos)
            line_end = data.size();
        std::string value = data.substr(colon + 1, line_end - colon - 1);
        // The offsets are the numbers used; the fragment's and the selection's are not needed.
        long long* slot = IsCaselessly(key, "starthtml") ? &start
                          : IsCaselessly(key, "endhtml") ? &end
                                                         : nullptr;
        if (slot != nullptr) {
            char* after = nullptr;
            // Base 10 is given explicitly because the offsets are padded with zeros: "0000000105"
            // must read as 105 and not as octal. A value without digits or below zero puts the
            // slot back to -1, even after an earlier good line.
            long long number = strtoll(value.c_str(), &after, 10);
            *slot = after != value.c_str() && number >= 0 ? number : -1;
        }
        position = line_end;
        while (position < data.size() && (data[position] == '\r' || data[position] == '\n'))
            ++position;
    }
    if (start < 0 || end < 0)
        return {};
    // An end past the data is cut to its size, so a truncated block still gives what it holds; a
    // start at or beyond the end gives an empty string.
    size_t first = size_t(start), last = std::min(size_t(end), data.size());
    return first < last ? data.substr(first, last - first) : std::string();
}

// --- file lists ---

namespace {
constexpr uint32_t kDropFilesHeaderSize = 20;

uint32_t ReadLittle32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

void AppendLittle(std::string& x_bytes, uint32_t value, size_t size) {
    // Lowest byte first whatever the host's own byte order: 0x1234 in two bytes becomes 34 12.
    for (size_t i = 0; i < size; i++)
        x_bytes += char((value >> (8 * i)) & 0xFF);
}
} // namespace

bool KwDropFilesEncode(KwStringRef native_list, KwDataRef& r_bytes) {
    KwDataRef wide = nullptr;
    if (!KwStringEncode(native_list, kKwStringEncodingUTF16, false, wide))
        return false;
    // DROPFILES: the offset of the list, the point (0, 0), not in the non-client area, wide.
    std::string bytes;
    AppendLittle(bytes, kDropFilesHeaderSize, 4);
    AppendLittle(bytes, 0, 4);
    AppendLittle(bytes, 0, 4);
    AppendLittle(bytes, 0, 4);
    AppendLittle(bytes, 1, 4);
    size_t list_start = bytes.size();
    bytes.append(reinterpret_cast<const char*>(KwDataGetBytePtr(wide)), KwDataGetLength(wide));
    // The characters have been copied into bytes by now, so the encoded data can go.
    KwValueRelease(wide);
    // Each line feed becomes the zero that ends a path. Both bytes are tested because 0A also
    // occurs as the low byte of other characters, such as 0A 01.
    for (size_t i = list_start; i + 1 < bytes.size(); i += 2)
        if (bytes[i] == '\n' && bytes[i + 1] == 0)
            bytes[i] = 0;
    // Two zero characters: one ends the last path, the other ends the list. "a" and "b" give 61 00
    // 00 00 62 00 00 00 00 00.
    bytes.append(4, '\0');
    return KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                                 uindex_t(bytes.size()), r_bytes);
}

namespace {
// Adds the entry to the list, a line feed (in the list's characters) before all but the first.
void AppendEntry(std::vector<uint8_t>& x_list, std::vector<uint8_t>& x_entry, size_t unit) {
    if (x_entry.empty())
        return;
    if (!x_list.empty()) {
        x_list.push_back('\n');
        // Fills the line feed up to a whole character: nothing more for single bytes, one zero
        // byte for UTF-16.
        x_list.resize(x_list.size() + unit - 1, 0);
    }
    x_list.insert(x_list.end(), x_entry.begin(), x_entry.end());
    x_entry.clear();
}
} // namespace

bool KwDropFilesDecode(const uint8_t* bytes, size_t length, KwStringRef& r_native_list) {
    if (length < kDropFilesHeaderSize)
        return false;
    // The list's offset is at byte 0 and the wide flag at byte 16; the flag sets the step for
    // everything below.
    size_t offset = ReadLittle32(bytes), unit = ReadLittle32(bytes + 16) != 0 ? 2 : 1;
    std::vector<uint8_t> list, entry; // in the data's own characters
    bool previous_zero = false;
    // An offset that points into the header or past the data never enters the loop, and the result
    // is then an empty list rather than a failure.
    for (size_t at = offset; at >= kDropFilesHeaderSize && at + unit <= length; at += unit) {
        bool zero = bytes[at] == 0 && (unit == 1 || bytes[at + 1] == 0);
        // The zero that ended a path has already stored it, so a second one straight after can
        // only be the end of the list.
        if (zero && previous_zero)
            break;
        previous_zero = zero;
        if (zero)
            AppendEntry(list, entry, unit);
        else
            entry.insert(entry.end(), bytes + at, bytes + at + unit);
    }
    AppendEntry(list, entry, unit); // one the data ended inside
    return KwStringCreateWithBytes(list.data(), uindex_t(list.size()),
                                   unit == 2 ? kKwStringEncodingUTF16 : kKwStringEncodingNative,
                                   false, r_native_list);
}

// --- bitmaps ---

namespace {
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kV5HeaderSize = 124;
constexpr uint32_t kBitFields = 3, kAlphaBitFields = 6;

uint16_t ReadLittle16(const uint8_t* bytes) {
    return uint16_t(bytes[0] | bytes[1] << 8);
}
} // namespace

bool KwDibOfBitmapFile(const std::string& file, std::string& r_dib) {
    if (file.size() < kFileHeaderSize)
        return false;
    r_dib = file.substr(kFileHeaderSize);
    return true;
}

bool KwBitmapFileOfDib(const std::string& dib, std::string& r_file) {
    auto* bytes = reinterpret_cast<const uint8_t*>(dib.data());
    if (dib.size() < 4)
        return false;
    uint32_t header_size = ReadLittle32(bytes);
    // From here on the whole header lies inside the data, so the fields below can be read once its
    // kind is known.
    if (header_size < kCoreHeaderSize || header_size > dib.size())
        return false;
    uint64_t masks = 0, palette = 0;
    if (header_size == kCoreHeaderSize) {
        uint16_t depth = ReadLittle16(bytes + 10);
        palette = depth <= 8 ? (uint64_t(1) << depth) * 3 : 0; // three bytes an entry
    } else {
        // Sizes between the two known headers are refused, as the fields read below reach up to
        // byte 35.
        if (header_size < kInfoHeaderSize)
            return false;
        uint16_t depth = ReadLittle16(bytes + 14);
        uint32_t compression = ReadLittle32(bytes + 16), used = ReadLittle32(bytes + 32);
        // The version-1 header keeps its masks after it; later versions hold them inside.
        if (header_size == kInfoHeaderSize)
            masks = compression == kBitFields ? 12 : compression == kAlphaBitFields ? 16 : 0;
        // A count of 0 means the full table for depths up to 8 and no table above: 4 bits give 16
        // entries, 64 bytes.
        uint64_t entries = used != 0 ? used : depth <= 8 ? uint64_t(1) << depth : 0;
        palette = entries * 4;
    }
    // Summed in 64 bits, so a huge colour count cannot wrap round and pass the check below. A
    // 40-byte header with 8-bit pixels and a count of 0 gives 40 + 1024 = 1064, and a file offset
    // of 1078.
    uint64_t pixels = header_size + masks + palette;
    if (pixels > dib.size())
        return false;
    std::string file = "BM";
    AppendLittle(file, uint32_t(dib.size() + kFileHeaderSize), 4);
    AppendLittle(file, 0, 4);
    AppendLittle(file, uint32_t(kFileHeaderSize + pixels), 4);
    r_file = file + dib;
    return true;
}

std::string KwDibV5OfBitmap(const KwImageBitmap* bitmap) {
    std::string dib;
    AppendLittle(dib, kV5HeaderSize, 4);
    AppendLittle(dib, bitmap->width, 4);
    AppendLittle(dib, bitmap->height, 4); // positive: bottom row first
    AppendLittle(dib, 1, 2);              // planes
    AppendLittle(dib, 32, 2);
    AppendLittle(dib, 3, 4); // BI_BITFIELDS: the masks below say where alpha is
    dib.append(20, '\0');    // image size, resolutions, colours used and important
    // Red, green, blue and alpha in the header's order, matching pixels held as 0xAARRGGBB.
    AppendLittle(dib, 0x00FF0000, 4);
    AppendLittle(dib, 0x0000FF00, 4);
    AppendLittle(dib, 0x000000FF, 4);
    AppendLittle(dib, 0xFF000000, 4);
    AppendLittle(dib, 0x57696E20, 4); // 'Win ': the system's colour space
    // 60 bytes are written so far; the zeros bring the header to its declared 124, where the
    // pixels must start.
    dib.resize(kV5HeaderSize, '\0');  // endpoints, gammas, intent and profile
    dib.reserve(kV5HeaderSize + size_t(bitmap->width) * bitmap->height * 4);
    // The test comes before the decrement, so the unsigned counter runs from height - 1 down to 0
    // and a height of 0 writes no rows.
    for (uint32_t y = bitmap->height; y-- > 0;) {
        const uint32_t* row = KwImageBitmapRow(bitmap, y);
        for (uint32_t x = 0; x < bitmap->width; x++)
            AppendLittle(dib, row[x], 4);
    }
    return dib;
}
