// Windows bitmap files: the OS/2 core header and the Windows information headers, uncompressed
// rows, bit fields and both run-length compressions; the encoder writes uncompressed files.
#include "images/byte-reader.h"
#include "images/image-codecs.h"
#include "system/file-io.h"

#include <bit>
#include <cstring>
#include <vector>

namespace {

// Decodes Windows bitmaps into a frame and encodes bitmaps as uncompressed files, with
// little-endian helpers for both directions. Decoding takes two steps: loadHeader checks the
// headers and leaves depth, compression, masks and row order in members, and loadFrames relies on
// these and on the stream standing just after the headers. loadFrames reads the colour table,
// moves to the pixels and hands them to readRows or readRunLengths. The encoder works without the
// loader class and writes a palette with 1, 4 or 8 bits a pixel, or 24-bit rows.
uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }
void Put16(std::vector<uint8_t>& out, uint32_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

enum Compression : uint32_t { kNone = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// A colour mask as a shift and a maximum, in 64 bits so that a mask of any width scales safely.
struct Channel {
    uint32_t mask = 0, shift = 0;
    uint64_t maximum = 1;
    // A zero mask keeps shift 0 and maximum 1, so scale gives 0 for it and does not divide by
    // zero. Otherwise maximum is the largest value the field holds once shifted down: 0x7C00 gives
    // shift 10 and maximum 31.
    explicit Channel(uint32_t m = 0) : mask(m) {
        if (m == 0)
            return;
        shift = uint32_t(std::countr_zero(m));
        maximum = m >> shift;
    }
    // Stretches the field to 0..255, rounding down: with mask 0x7C00 the value 0x4000 is 16 of 31,
    // and 16 * 255 / 31 gives 131. The product needs 64 bits once the field is wider than 24 bits.
    uint32_t scale(uint32_t value) const { return uint32_t(uint64_t((value & mask) >> shift) * 255 / maximum); }
};

class KwBMPImageLoader : public KwImageLoader {
  public:
    explicit KwBMPImageLoader(KwFileHandle* stream) : KwImageLoader(stream) {}
    KwImageLoaderFormat getFormat() const override { return kKwImageFormatBMP; }

  protected:
    bool loadHeader(Header& r_header) override;
    bool loadFrames(KwBitmapFrame*& r_frames, uint32_t& r_count) override;

  private:
    bool readColourTable();
    // y counts rows in the order the file stores them. Unless the height was negative, that is
    // bottom first: row 0 of a file 10 high is bitmap row 9.
    uint32_t* row(KwImageBitmap* bitmap, uint32_t y) const {
        return KwImageBitmapRow(bitmap, top_down_ ? y : bitmap->height - 1 - y);
    }
    uint32_t colour(uint32_t index) const { return index < colours_.size() ? colours_[index] : 0; }
    bool readRows(KwImageBitmap* bitmap);
    bool readRunLengths(KwImageBitmap* bitmap);

    int64_t start_ = 0;
    uint32_t pixel_offset_ = 0, header_size_ = 0;
    uint32_t bit_count_ = 0, compression_ = 0, colours_used_ = 0;
    Channel red_, green_, blue_, alpha_;
    bool top_down_ = false, core_ = false;
    std::vector<uint32_t> colours_;
};

bool KwBMPImageLoader::loadHeader(Header& r_header) {
    start_ = KwS_tell(getStream());
    uint8_t file[14 + 4];
    if (KwS_readfixed(file, sizeof(file), getStream()) != kKwIOStatusNormal)
        return false;
    r_header.hot_x = Le16(file + 6);
    r_header.hot_y = Le16(file + 8);
    pixel_offset_ = Le32(file + 10);
    header_size_ = Le32(file + 14);
    uint8_t info[124] = {};
    int64_t width, height;
    uint32_t planes;
    switch (header_size_) {
    case 12:
        if (KwS_readfixed(info, 8, getStream()) != kKwIOStatusNormal)
            return false;
        core_ = true;
        width = Le16(info);
        height = Le16(info + 2);
        planes = Le16(info + 4);
        bit_count_ = Le16(info + 6);
        break;
    case 40: case 52: case 56: case 108: case 124:
        // Four bytes of this header are already read, so each offset into info is 4 less than the
        // offset in the header: the width, at 4 there, is at info + 0.
        if (KwS_readfixed(info, header_size_ - 4, getStream()) != kKwIOStatusNormal)
            return false;
        width = int32_t(Le32(info));
        height = int32_t(Le32(info + 4));
        planes = Le16(info + 8);
        bit_count_ = Le16(info + 10);
        compression_ = Le32(info + 12);
        colours_used_ = Le32(info + 28);
        if (header_size_ >= 52) {
            red_ = Channel(Le32(info + 36));
            green_ = Channel(Le32(info + 40));
            blue_ = Channel(Le32(info + 44));
        }
        if (header_size_ >= 56)
            alpha_ = Channel(Le32(info + 48));
        break;
    default: return false;
    }
    if (planes != 1)
        return false;
    if (height < 0) {
        top_down_ = true;
        height = -height;
    }
    // Masks follow a 40-byte header only when the file asks for bit fields.
    bool masks_follow = compression_ == kBitFields && header_size_ == 40;
    switch (bit_count_) {
    case 1: case 2: case 4: case 8: case 24: case 32: break;
    case 16:
        if (compression_ == kNone) {
            // Plain 16-bit pixels become bit fields of five bits a channel, so readRows needs no
            // case for them. masks_follow was settled before this change; computed after it, a
            // 40-byte header would have 12 bytes that are not masks read as masks.
            compression_ = kBitFields;
            red_ = Channel(0x7C00);
            green_ = Channel(0x03E0);
            blue_ = Channel(0x001F);
        }
        break;
    default: return false;
    }
    if (compression_ > kBitFields || (compression_ == kBitFields && bit_count_ < 16))
        return false;
    if (masks_follow) {
        uint8_t masks[12];
        if (KwS_readfixed(masks, 12, getStream()) != kKwIOStatusNormal)
            return false;
        red_ = Channel(Le32(masks));
        green_ = Channel(Le32(masks + 4));
        blue_ = Channel(Le32(masks + 8));
    }
    if (!KwImageSizeIsAcceptable(uint64_t(width), uint64_t(height)) || width <= 0)
        return false;
    r_header.width = uint32_t(width);
    r_header.height = uint32_t(height);
    return true;
}

bool KwBMPImageLoader::readColourTable() {
    if (bit_count_ > 8)
        return true;
    // More entries than the depth can index are not read past the first 256; the pixel-data
    // offset passes over the rest.
    uint32_t count = colours_used_ != 0 ? colours_used_ : 1u << bit_count_;
    count = std::min(count, 256u);
    uint32_t entry = core_ ? 3 : 4;
    std::vector<uint8_t> table(size_t(count) * entry);
    if (KwS_readfixed(table.data(), uint32_t(table.size()), getStream()) != kKwIOStatusNormal)
        return false;
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t* e = &table[size_t(i) * entry];
        colours_.push_back(0xFF000000 | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0]);
    }
    return true;
}

bool KwBMPImageLoader::readRows(KwImageBitmap* bitmap) {
    // Rows are padded to 4 bytes: three 24-bit pixels are 72 bits, (72 + 31) / 32 is 3, so 12
    // bytes are read for 9 of pixels. loadFrames works out the same figure for its length check,
    // and the two must agree.
    uint64_t row_bytes = (uint64_t(bit_count_) * bitmap->width + 31) / 32 * 4;
    std::vector<uint8_t> stored(row_bytes);
    uint32_t pixel_bytes = (bit_count_ + 7) / 8;
    for (uint32_t y = 0; y < bitmap->height; y++) {
        if (KwS_readfixed(stored.data(), uint32_t(row_bytes), getStream()) != kKwIOStatusNormal)
            return false;
        uint32_t* out = row(bitmap, y);
        const uint8_t* in = stored.data();
        if (compression_ == kBitFields) {
            for (uint32_t x = 0; x < bitmap->width; x++, in += pixel_bytes) {
                uint32_t v = 0;
                for (uint32_t b = 0; b < pixel_bytes; b++)
                    v |= uint32_t(in[b]) << (8 * b);
                uint32_t a = alpha_.mask != 0 ? alpha_.scale(v) : 255;
                out[x] = a << 24 | red_.scale(v) << 16 | green_.scale(v) << 8 | blue_.scale(v);
            }
        } else if (bit_count_ <= 8) {
            for (uint32_t x = 0; x < bitmap->width; x++) {
                uint32_t bit = x * bit_count_;
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 1 starts at bit 4,
                // so the shift is 8 - 4 - 4 = 0 and the low nibble is taken.
                uint32_t index = (in[bit / 8] >> (8 - bit_count_ - bit % 8)) & ((1u << bit_count_) - 1);
                out[x] = colour(index);
            }
        } else if (bit_count_ == 24)
            KwImageBGRToPixels(in, bitmap->width, out);
        else
            KwImageBGRXToPixels(in, bitmap->width, out);
    }
    return true;
}

bool KwBMPImageLoader::readRunLengths(KwImageBitmap* bitmap) {
    KwImageByteReader bytes(getStream());
    bool four = compression_ == kRle4;
    uint64_t x = 0, y = 0;
    auto store = [&](uint32_t index) {
        // Pixels outside the bitmap or the colour table are dropped, yet x still advances, so the
        // rest of the run stays in place.
        if (index < colours_.size() && x < bitmap->width && y < bitmap->height)
            row(bitmap, uint32_t(y))[x] = colours_[index];
        x++;
    };
    for (;;) {
        uint8_t n, d;
        if (!bytes.next(n) || !bytes.next(d))
            return false;
        // A count above 0 repeats d; at 4 bits d holds two colours that alternate, high nibble
        // first. A count of 0 makes d a command: 0 ends the row, 1 ends the picture, 2 is a jump,
        // and 3 or more is the number of literal pixels that follow.
        if (n > 0) {
            for (uint32_t i = 0; i < n; i++)
                store(four ? (i % 2 == 0 ? d >> 4 : d & 0x0F) : d);
        } else if (d == 0) {
            y++;
            x = 0;
        } else if (d == 1)
            return true;
        else if (d == 2) {
            uint8_t dx, dy;
            if (!bytes.next(dx) || !bytes.next(dy))
                return false;
            x += dx;
            y += dy;
        } else {
            // Literal pixels are padded to an even number of bytes, which must all be consumed or
            // the next pair would be read out of step. Five 4-bit pixels take (5 + 1) / 2 = 3
            // bytes, rounded to 4; the i < d test below keeps the padding from being drawn.
            uint32_t stored = four ? ((d + 1) / 2 + 1) & ~1u : (d + 1) & ~1u;
            uint8_t byte = 0;
            for (uint32_t i = 0, read = 0; read < stored; read++) {
                if (!bytes.next(byte))
                    return false;
                for (uint32_t half = 0; half < (four ? 2u : 1u) && i < d; half++, i++)
                    store(four ? (half == 0 ? byte >> 4 : byte & 0x0F) : byte);
            }
        }
    }
}

bool KwBMPImageLoader::loadFrames(KwBitmapFrame*& r_frames, uint32_t& r_count) {
    if (!readColourTable())
        return false;
    // The pixels begin where the file header says, when that lies past the headers and table.
    int64_t here = KwS_tell(getStream());
    if (pixel_offset_ != 0 && start_ + int64_t(pixel_offset_) > here &&
        KwS_seek_set(getStream(), start_ + pixel_offset_) != kKwIOStatusNormal)
        return false;
    bool run_lengths = compression_ == kRle8 || compression_ == kRle4;
    uint64_t row_bytes = (uint64_t(bit_count_) * width() + 31) / 32 * 4;
    // The size of run-length data is not known beforehand, so only plain rows are checked against
    // the stream, before the frame is made.
    if (!run_lengths && !KwImageStreamHolds(getStream(), row_bytes * height()))
        return false;
    return KwImageLoadOneFrame(width(), height(), [&](KwImageBitmap* bitmap) {
        if (!(run_lengths ? readRunLengths(bitmap) : readRows(bitmap)))
            return false;
        if (compression_ == kBitFields && alpha_.mask != 0)
            KwImageBitmapCheckTransparency(bitmap);
        return true;
    }, r_frames, r_count);
}

} // namespace

KwImageLoader* KwBMPImageLoaderCreate(KwFileHandle* stream) {
    return new (std::nothrow) KwBMPImageLoader(stream);
}

bool KwImageEncodeBMP(const KwImageBitmap* bitmap, KwFileHandle* stream, uint32_t& r_bytes_written) {
    KwImageIndexedBitmap* indexed = nullptr;
    bool paletted = KwImageBitmapToIndexedExact(bitmap, false, indexed);
    uint32_t colours = paletted ? indexed->palette_count : 0;
    uint32_t bits = !paletted ? 24 : colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
    // The same 4-byte padding as in readRows, reached another way: 5 pixels at 4 bits give (20 +
    // 31) / 8 = 6, and clearing the low two bits leaves 4.
    uint64_t row_bytes = (uint64_t(bitmap->width) * bits + 31) / 8 & ~uint64_t(3);
    uint64_t file_size = 54 + 4 * uint64_t(colours) + row_bytes * bitmap->height;
    // The header holds its sizes in 32 bits, so a larger file cannot be described.
    if (file_size > UINT32_MAX) {
        KwImageIndexedBitmapDestroy(indexed);
        return false;
    }
    std::vector<uint8_t> out = {'B', 'M'};
    Put32(out, uint32_t(file_size));
    Put32(out, 0);
    Put32(out, 54 + 4 * colours);
    for (uint32_t v : {40u, bitmap->width, bitmap->height})
        Put32(out, v);
    Put16(out, 1);
    Put16(out, bits);
    for (uint32_t v : {0u, uint32_t(row_bytes * bitmap->height), 0u, 0u, colours, 0u})
        Put32(out, v);
    for (uint32_t i = 0; i < colours; i++)
        out.insert(out.end(), {uint8_t(indexed->palette[i].blue >> 8), uint8_t(indexed->palette[i].green >> 8),
                               uint8_t(indexed->palette[i].red >> 8), 0});
    bool written = KwS_write(out.data(), 1, uint32_t(out.size()), stream) == kKwIOStatusNormal;
    std::vector<uint8_t> row(row_bytes);
    // Rows go out bottom first, to match the positive height in the header. written is tested
    // before y changes, so a failed write ends the loop.
    for (uint32_t y = bitmap->height; written && y-- > 0;) {
        // The packing below only sets bits and does not touch the padding, so the row must be
        // cleared each time.
        std::fill(row.begin(), row.end(), 0);
        if (paletted) {
            const uint8_t* in = indexed->data + size_t(y) * indexed->stride;
            for (uint32_t x = 0; x < bitmap->width; x++) {
                uint32_t bit = x * bits;
                row[bit / 8] |= uint8_t(in[x] << (8 - bits - bit % 8));
            }
        } else
            KwImagePixelsToBGR(KwImageBitmapRow(bitmap, y), bitmap->width, row.data());
        written = KwS_write(row.data(), 1, uint32_t(row_bytes), stream) == kKwIOStatusNormal;
    }
    KwImageIndexedBitmapDestroy(indexed);
    if (written)
        r_bytes_written = uint32_t(file_size);
    return written;
}
