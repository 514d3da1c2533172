// The netpbm family: P1 to P6 read, binary P6 written, and a picture's transparency as binary P4.
#include "images/image-codecs.h"
#include "system/file-io.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads a picture in one pass through a small look-ahead buffer and writes pictures back as a text
// header followed by packed rows. Loading goes header first, then a check that the stream can hold
// the claimed pixels, then the rows, each unpacked to plain numbers and scaled to opaque 8-bit
// colour. Header and pixels must come through the same reader, because reading the header already
// takes pixel bytes into the buffer. The encoders need no loader and report their byte count only
// on success.
bool IsBlank(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Tokens and bytes over a 256-byte look-ahead of the stream. A comment runs from '#' to the end of
// its line and is cut out of the buffer where it stands, so what follows its line joins the token
// it interrupted.
class NetpbmReader {
  public:
    explicit NetpbmReader(KwFileHandle* stream) : stream_(stream) {}

    // Skips leading blanks, then grows k until a blank, a comment's end or the end of the data
    // settles the token. The token stays in the buffer while it grows, and ensure may move it to
    // the front, so bytes are addressed as position_ + k each time and no pointer into the buffer
    // may be kept.
    bool readToken(std::string& r_token) {
        while (ensure(1) && IsBlank(buffer_[position_]))
            position_++;
        uint32_t k = 0;
        for (;;) {
            if (!ensure(k + 1))
                break; // the end of the data ends the token
            if (buffer_[position_ + k] == '#') {
                if (!removeComment(k) || !ensure(k + 1))
                    break;
            }
            if (IsBlank(buffer_[position_ + k]))
                break;
            // A 256th byte is refused here, because ensure(257) would fail and look like the end
            // of the data, passing off a cut token as whole.
            if (++k >= kSize)
                return false; // longer than the buffer
        }
        r_token.assign(reinterpret_cast<const char*>(buffer_ + position_), k);
        // The blank that ended the token stays unread; readPixels counts on finding it before
        // binary samples.
        position_ += k;
        return k != 0;
    }

    // Buffered bytes go out first and the rest comes straight from the stream, so large rows don't
    // pass through the 256-byte buffer. False when the stream can't give the full count.
    bool readBytes(uint8_t* out, uint32_t count) {
        uint32_t buffered = std::min(count, fill_ - position_);
        memcpy(out, buffer_ + position_, buffered);
        position_ += buffered;
        return buffered == count ||
               KwS_readfixed(out + buffered, count - buffered, stream_) == kKwIOStatusNormal;
    }

  private:
    static constexpr uint32_t kSize = 256;

    // True when n unread bytes are buffered, reading more when they are not.
    bool ensure(uint32_t n) {
        if (fill_ - position_ >= n)
            return true;
        if (n > kSize)
            return false;
        // Unread bytes move to the front so that the whole buffer is available to them. A later
        // failure still leaves them in place, which lets readToken return a token that the end of
        // the data closes.
        memmove(buffer_, buffer_ + position_, fill_ - position_);
        fill_ -= position_;
        position_ = 0;
        // One read may give fewer bytes than asked, so it repeats until n are there; a read of
        // nothing counts as the end.
        while (fill_ < n) {
            uint32_t got = 0;
            if (KwS_readsome(buffer_ + fill_, kSize - fill_, got, stream_) == kKwIOStatusError || got == 0)
                return false;
            fill_ += got;
        }
        return true;
    }

    // Cuts from offset k to the first line end after it, inclusive; false when the data ends first.
    bool removeComment(uint32_t k) {
        for (;;) {
            for (uint32_t j = position_ + k; j < fill_; j++)
                if (buffer_[j] == '\n' || buffer_[j] == '\r') {
                    // With "12#x", a line end and "34 " buffered, k is 2 and j is 4: the last
                    // three bytes move to offset 2, fill_ drops from 8 to 5 and the token goes on
                    // as 1234.
                    memmove(buffer_ + position_ + k, buffer_ + j + 1, fill_ - j - 1);
                    fill_ -= j + 1 - (position_ + k);
                    return true;
                }
            // Dropping the part already searched lets a comment be longer than the buffer, while
            // the k token bytes before it survive.
            fill_ = position_ + k; // the comment so far
            if (!ensure(k + 1))
                return false;
        }
    }

    KwFileHandle* stream_;
    uint8_t buffer_[kSize];
    uint32_t position_ = 0, fill_ = 0;
};

// A whole token of decimal digits.
bool ParseNumber(const std::string& token, uint32_t& r_value) {
    // Nine digits reach 999999999 at most, so the sum can't overflow 32 bits. r_value is written
    // only on success.
    if (token.empty() || token.size() > 9)
        return false;
    uint32_t value = 0;
    for (char c : token) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + uint32_t(c - '0');
    }
    r_value = value;
    return true;
}

class KwNetpbmImageLoader : public KwImageLoader {
  public:
    explicit KwNetpbmImageLoader(KwFileHandle* stream) : KwImageLoader(stream), reader_(stream) {}
    KwImageLoaderFormat getFormat() const override { return kKwImageFormatNetpbm; }

  protected:
    bool loadHeader(Header& r_header) override {
        std::string token;
        if (!reader_.readToken(token) || token.size() != 2 || token[0] != 'P' || token[1] < '1' || token[1] > '6')
            return false;
        // The digit after P selects the layout everywhere below: 1 to 3 are text, 4 to 6 binary,
        // and 3 and 6 have three samples a pixel.
        form_ = uint32_t(token[1] - '0');
        uint32_t width, height;
        if (!reader_.readToken(token) || !ParseNumber(token, width) || !reader_.readToken(token) ||
            !ParseNumber(token, height))
            return false;
        // A maximum of 0 would divide by zero when samples are scaled.
        if (form_ != 1 && form_ != 4 &&
            (!reader_.readToken(token) || !ParseNumber(token, maximum_) || maximum_ >= 65536 || maximum_ == 0))
            return false;
        if (!KwImageSizeIsAcceptable(width, height))
            return false;
        r_header.width = width;
        r_header.height = height;
        return true;
    }

    bool loadFrames(KwBitmapFrame*& r_frames, uint32_t& r_count) override {
        // Binary rows are stored whole and every text sample takes two bytes at least (what the
        // reader holds ahead is at most a buffer's worth).
        uint64_t samples = uint64_t(width()) * height() * (form_ == 3 || form_ == 6 ? 3 : 1);
        // A P4 picture 10 wide and 3 high needs 2 bytes a row, 6 in all. A P6 one of 1000 by 1000
        // with a maximum of 255 needs 3000000, of which 2999488 are asked of the stream.
        uint64_t least = form_ == 4 ? (width() + 7) / 8 * uint64_t(height())
                         : form_ >= 5 ? samples * (maximum_ < 256 ? 1 : 2)
                                      : samples * 2;
        if (!KwImageStreamHolds(getStream(), least > 512 ? least - 512 : 0))
            return false;
        return KwImageLoadOneFrame(
            width(), height(), [this](KwImageBitmap* bitmap) { return readPixels(bitmap); }, r_frames, r_count);
    }

  private:
    uint32_t scale(uint32_t v) const {
        // Binary samples can exceed the maximum; they count as the maximum.
        v = std::min(v, maximum_);
        // In P1 and P4 a set bit is black, so 1 gives 0 and 0 gives 255. Other maxima scale with
        // the fraction dropped: 500 of 1000 gives 127. The product stays within 32 bits, as the
        // maximum is below 65536.
        return maximum_ == 1 ? (1 - v) * 255 : v * 255 / maximum_;
    }

    bool readPixels(KwImageBitmap* bitmap) {
        uint32_t channels = form_ == 3 || form_ == 6 ? 3 : 1;
        uint32_t bits = form_ == 4 ? 1 : form_ == 1 || maximum_ < 256 ? 8 : 16;
        uint32_t samples = bitmap->width * channels;
        // One stored row, rounded up to whole bytes, since each binary row starts on a new byte:
        // 10 one-bit samples take 2.
        std::vector<uint8_t> stored((uint64_t(bits) * samples + 7) / 8);
        std::vector<uint32_t> values(samples);
        bool binary = form_ >= 4;
        uint8_t separator;
        // Exactly one byte separates the header from binary samples. Skipping blanks here instead
        // would eat samples whose value happens to equal a blank.
        if (binary && !reader_.readBytes(&separator, 1))
            return false;
        std::string token;
        for (uint32_t y = 0; y < bitmap->height; y++) {
            if (binary) {
                if (!reader_.readBytes(stored.data(), uint32_t(stored.size())))
                    return false;
                // The leftmost pixel is the top bit of its byte, so sample 9 is bit 6 of byte 1.
                // Two-byte samples have the high byte first: 0x01 0x2C is 300.
                for (uint32_t i = 0; i < samples; i++)
                    values[i] = bits == 1   ? (stored[i / 8] >> (7 - i % 8)) & 1
                                : bits == 8 ? stored[i]
                                            : uint32_t(stored[2 * i]) << 8 | stored[2 * i + 1];
            } else {
                // Text samples above the maximum fail the load, unlike binary ones, which scale
                // clamps.
                for (uint32_t i = 0; i < samples; i++)
                    if (!reader_.readToken(token) || !ParseNumber(token, values[i]) || values[i] > maximum_)
                        return false;
            }
            uint32_t* row = KwImageBitmapRow(bitmap, y);
            for (uint32_t x = 0; x < bitmap->width; x++) {
                const uint32_t* v = &values[size_t(x) * channels];
                // A single-channel sample is repeated in red, green and blue.
                uint32_t r = scale(v[0]), g = channels == 3 ? scale(v[1]) : r, b = channels == 3 ? scale(v[2]) : r;
                row[x] = 0xFF000000 | r << 16 | g << 8 | b;
            }
        }
        return true;
    }

    NetpbmReader reader_;
    // maximum_ stays 1 for P1 and P4, whose headers carry no maximum.
    uint32_t form_ = 0, maximum_ = 1;
};

// The length is added before the write is known to succeed, so the total counts only when this
// returns true.
bool WriteText(KwFileHandle* stream, const char* text, uint32_t& x_total) {
    uint32_t length = uint32_t(strlen(text));
    x_total += length;
    return KwS_write(text, 1, length, stream) == kKwIOStatusNormal;
}

} // namespace

// Null when memory runs out.
KwImageLoader* KwNetpbmImageLoaderCreate(KwFileHandle* stream) {
    return new (std::nothrow) KwNetpbmImageLoader(stream);
}

bool KwImageDecodeNetpbm(KwFileHandle* stream, KwImageBitmap*& r_bitmap) {
    KwNetpbmImageLoader loader(stream);
    KwBitmapFrame* frames;
    uint32_t count;
    if (!loader.takeFrames(frames, count) || count == 0)
        return false;
    r_bitmap = frames[0].bitmap;
    // The bitmap now belongs to the caller, so the frame must let go of it before the frames are
    // freed.
    frames[0].bitmap = nullptr;
    KwImageFreeBitmapFrames(frames, count);
    return true;
}

// The count covers header and pixels: 10 by 2 gives 12 + 60 = 72 bytes. On failure r_bytes_written
// is untouched, though part of the picture may already be in the stream.
bool KwImageEncodePPM(const KwImageBitmap* bitmap, KwFileHandle* stream, uint32_t& r_bytes_written) {
    char header[64];
    snprintf(header, sizeof(header), "P6\n%u %u\n255\n", bitmap->width, bitmap->height);
    uint32_t total = 0;
    if (!WriteText(stream, header, total))
        return false;
    std::vector<uint8_t> row(size_t(bitmap->width) * 3);
    for (uint32_t y = 0; y < bitmap->height; y++) {
        KwImagePixelsToRGB(KwImageBitmapRow(bitmap, y), bitmap->width, row.data());
        if (KwS_write(row.data(), 1, uint32_t(row.size()), stream) != kKwIOStatusNormal)
            return false;
        total += uint32_t(row.size());
    }
    r_bytes_written = total;
    return true;
}

bool KwImageEncodePBMMask(const KwImageBitmap* bitmap, KwFileHandle* stream, uint32_t& r_bytes_written) {
    char header[64];
    snprintf(header, sizeof(header), "P4\n%u %u\n", bitmap->width, bitmap->height);
    uint32_t total = 0;
    if (!WriteText(stream, header, total))
        return false;
    // Rows are padded to whole bytes, so a width of 9 takes 2 bytes.
    uint32_t row_bytes = (bitmap->width + 7) / 8;
    std::vector<uint8_t> row(row_bytes);
    for (uint32_t y = 0; y < bitmap->height; y++) {
        // Converts one row per call into the same buffer, so memory doesn't grow with the height.
        KwImageBitmapToMask(KwImageBitmapRow(bitmap, y), bitmap->stride, row.data(), row_bytes,
                            bitmap->width, 1, 0);
        if (KwS_write(row.data(), 1, row_bytes, stream) != kKwIOStatusNormal)
            return false;
        total += row_bytes;
    }
    r_bytes_written = total;
    return true;
}
