// X window dumps (version 7): a big-endian header of 25 words, the window name, the colours and
// the pixels. Also the loader of data no other format recognises, which its header check refuses.
#include "images/image-codecs.h"
#include "system/file-io.h"

#include <bit>
#include <cstring>
#include <vector>

namespace {

// Positions in the header, counted in 32-bit words, which serve as indices into words_. The words
// between them are read but not used.
enum Word : uint32_t {
    kHeaderSize = 0, kFileVersion = 1, kPixmapFormat = 2, kPixmapDepth = 3, kPixmapWidth = 4,
    kPixmapHeight = 5, kBitsPerPixel = 11, kBytesPerLine = 12, kRedMask = 14, kGreenMask = 15,
    kBlueMask = 16, kColourCount = 19, kWordCount = 25,
};

struct MaskChannel {
    uint32_t mask, shift, width;
    // Finds the lowest set bit and the length of the run of ones from there: 0x07E0 gives shift 5
    // and width 6. The zero test is needed since a shift by 32 would be undefined. The width uses
    // shift, so shift must stay declared before it.
    explicit MaskChannel(uint32_t m) : mask(m), shift(m == 0 ? 0 : uint32_t(std::countr_zero(m))),
                                       width(m == 0 ? 0 : uint32_t(std::countr_one(m >> shift))) {}
    // Kept to 8 bits: a channel wider than 8 bits keeps its high bits.
    uint32_t scale(uint32_t v) const {
        uint32_t c = (v & mask) >> shift;
        // A narrow channel is moved up to the top of the byte: a full 6-bit value 63 becomes 252.
        // A mask of 0 gives 0.
        return (width <= 8 ? c << (8 - width) : c >> (width - 8)) & 0xFF;
    }
};

// The stream is read strictly in order: header and name in loadHeader, then colours and pixels in
// readPixels. The header words kept in words_ are all that links the two steps.
class KwXWDImageLoader : public KwImageLoader {
  public:
    explicit KwXWDImageLoader(KwFileHandle* stream) : KwImageLoader(stream) {}
    KwImageLoaderFormat getFormat() const override { return kKwImageFormatXWD; }

  protected:
    bool loadHeader(Header& r_header) override {
        uint8_t bytes[kWordCount * 4];
        if (KwS_readfixed(bytes, sizeof(bytes), getStream()) != kKwIOStatusNormal)
            return false;
        for (uint32_t i = 0; i < kWordCount; i++)
            words_[i] = uint32_t(bytes[4 * i]) << 24 | uint32_t(bytes[4 * i + 1]) << 16 |
                        uint32_t(bytes[4 * i + 2]) << 8 | bytes[4 * i + 3];
        uint32_t name_length = words_[kHeaderSize] - 100; // wraps for a header below 100 bytes
        // A stated header size of 90 wraps to a huge name length and fails the same test as one
        // that is too long. The limit of 256 also keeps the name inside its buffer.
        if (words_[kFileVersion] != 7 || words_[kColourCount] > 256 || name_length > 256 ||
            !KwImageSizeIsAcceptable(words_[kPixmapWidth], words_[kPixmapHeight]))
            return false;
        char name[256];
        if (name_length != 0 && KwS_readfixed(name, name_length, getStream()) != kKwIOStatusNormal)
            return false;
        r_header.width = words_[kPixmapWidth];
        r_header.height = words_[kPixmapHeight];
        // The name ends at its first zero byte or, if it has none, at its stated length.
        return KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(name),
                                             uindex_t(strnlen(name, name_length)), r_header.name);
    }

    bool loadFrames(KwBitmapFrame*& r_frames, uint32_t& r_count) override {
        // Lines too short for their pixels are refused, so that the picture is never larger than
        // the data that describes it.
        uint32_t bits = words_[kBitsPerPixel];
        // A row of 10 pixels with 4 bits each takes 40 bits and so needs at least 5 bytes per
        // line; longer lines are accepted as padding. Each colour entry counts 12 bytes.
        if (uint64_t(words_[kBytesPerLine]) * 8 < uint64_t(width()) * bits ||
            !KwImageStreamHolds(getStream(), uint64_t(words_[kColourCount]) * 12 + pixelDataSize()))
            return false;
        return KwImageLoadOneFrame(
            width(), height(), [this](KwImageBitmap* bitmap) { return readPixels(bitmap); }, r_frames, r_count);
    }

  private:
    uint32_t depth() const { return words_[kPixmapDepth] == 24 ? 32 : words_[kPixmapDepth]; }
    // A bitmap dump holds a plane of lines for each bit of depth.
    uint64_t pixelDataSize() const {
        // With 4 bytes per line, 10 lines, one bit per pixel and a depth of 2 this gives 80 bytes.
        // A depth of 0 still counts as one plane.
        return uint64_t(words_[kBytesPerLine]) * height() *
               (words_[kBitsPerPixel] == 1 ? std::max(depth(), 1u) : 1);
    }

    bool readPixels(KwImageBitmap* bitmap) {
        std::vector<uint8_t> entries(size_t(words_[kColourCount]) * 12);
        if (!entries.empty() && KwS_readfixed(entries.data(), uint32_t(entries.size()), getStream()) != kKwIOStatusNormal)
            return false;
        std::vector<uint32_t> colours;
        // Each 16-bit channel is reduced to its high byte, which comes first. The colour is found
        // later by its place in this table.
        for (size_t at = 0; at < entries.size(); at += 12)
            colours.push_back(0xFF000000 | uint32_t(entries[at + 4]) << 16 | uint32_t(entries[at + 6]) << 8 |
                              entries[at + 8]);
        uint32_t bits = words_[kBitsPerPixel];
        // Leaves 32 as the one value that reaches the default case below.
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 32)
            return false;
        uint64_t line = words_[kBytesPerLine];
        uint64_t size = pixelDataSize();
        // The read takes a 32-bit length, so a larger size is refused before the buffer is
        // allocated.
        if (size > UINT32_MAX)
            return false;
        std::vector<uint8_t> data(size);
        if (size != 0 && KwS_readfixed(data.data(), uint32_t(size), getStream()) != kKwIOStatusNormal)
            return false;
        MaskChannel red(words_[kRedMask]), green(words_[kGreenMask]), blue(words_[kBlueMask]);
        // An index beyond the table gives opaque black.
        auto colour = [&colours](uint32_t index) { return index < colours.size() ? colours[index] : 0xFF000000; };
        for (uint32_t y = 0; y < bitmap->height; y++) {
            // Steps by the stated line length, not by the width, so padding at the end of a line
            // is skipped.
            const uint8_t* row = data.data() + y * line;
            uint32_t* out = KwImageBitmapRow(bitmap, y);
            for (uint32_t x = 0; x < bitmap->width; x++) {
                switch (bits) {
                // The highest bit is the leftmost pixel. With several planes, just the lines of
                // the first are shown.
                case 1: out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFFFF : 0xFF000000; break;
                // The low half of a byte comes first: 0x21 gives index 1, then index 2.
                case 4: out[x] = colour(x % 2 == 0 ? row[x / 2] & 0x0F : row[x / 2] >> 4); break;
                case 8: out[x] = colour(row[x]); break;
                case 16: {
                    uint16_t v;
                    // Copied because a line of odd length leaves the value at an address not
                    // aligned for 16 bits.
                    memcpy(&v, row + 2 * x, 2);
                    out[x] = 0xFF000000 | red.scale(v) << 16 | green.scale(v) << 8 | blue.scale(v);
                    break;
                }
                default:
                    // Four bytes per pixel, of which the fourth is ignored; the masks play no part
                    // here.
                    out[x] = 0xFF000000 | uint32_t(row[4 * x]) << 16 | uint32_t(row[4 * x + 1]) << 8 | row[4 * x + 2];
                    break;
                }
            }
        }
        return true;
    }

    uint32_t words_[kWordCount] = {};
};

} // namespace

KwImageLoader* KwXWDImageLoaderCreate(KwFileHandle* stream) {
    return new (std::nothrow) KwXWDImageLoader(stream);
}
