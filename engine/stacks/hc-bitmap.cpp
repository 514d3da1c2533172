// The decoder of HyperCard's compressed card and background pictures.
//
// The picture is a stream of one-byte instructions that write rows of 1-bit pixels: runs of
// zeros and of input bytes, whole rows copied, filled or repeated, and after each row a transform
// that undoes the encoder's delta step. The output holds 64 rows more than the picture because
// the last instruction may overrun it; every write is clamped to the output and every copy to
// the input, and rows above the picture read as zeros.
#include "stacks/hc-reader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

constexpr size_t kMaxOutputBytes = 16u << 20; // 128 megapixels: far beyond any card
constexpr uint32_t kOverrunRows = 64;

// T1: each bit the XOR of itself and every bit to its left; T2: of itself and the bits 2, 4 and
// 6 places to its left.
struct XorTables {
    uint8_t t1[256], t2[256];
    constexpr XorTables() : t1(), t2() {
        for (int x = 0; x < 256; x++) {
            uint8_t a = 0, b = 0;
            for (int bit = 0; bit < 8; bit++) {
                int left = x >> bit; // this bit and those to its left
                int ones = 0;
                for (int k = 0; k < 8 - bit; k++)
                    ones ^= (left >> k) & 1;
                a |= uint8_t(ones << bit);
                int alternate = 0;
                for (int k = 0; k < 8 - bit; k += 2)
                    alternate ^= (left >> k) & 1;
                b |= uint8_t(alternate << bit);
            }
            t1[x] = a;
            t2[x] = b;
        }
    }
};
constexpr XorTables kXor;

class Decoder {
  public:
    Decoder(uint32_t width, uint32_t height, const uint8_t* data, size_t length,
            KwHcPattern& pattern, std::vector<uint8_t>& bits)
        : row_bytes_(((size_t(width) + 31) / 32) * 4), picture_end_(row_bytes_ * height),
          data_(data), length_(length), pattern_(pattern), bits_(bits) {}

    bool allocate(uint32_t height) {
        size_t size = row_bytes_ * (size_t(height) + kOverrunRows);
        if (row_bytes_ == 0 || size / row_bytes_ != size_t(height) + kOverrunRows ||
            size > kMaxOutputBytes)
            return false;
        bits_.assign(size, 0);
        return true;
    }

    void run() {
        while (out_ < picture_end_) {
            if (in_ >= length_) {
                KwHcLog("Error: picture data ends at offset %zu line %zu", in_, row());
                break;
            }
            uint8_t op = data_[in_++];
            if (op == 0) {
                if (in_ >= length_)
                    continue; // reported at the top
                op = data_[in_++];
            }
            if (!execute(op))
                break;
        }
        if (out_ > picture_end_)
            KwHcLog("Error: ran off end of image at offset %zu line %zu", in_, row());
        bits_.resize(picture_end_);
    }

  private:
    size_t row() const { return row_bytes_ ? out_ / row_bytes_ : 0; }

    // The byte at an output position, rows above the picture being zeros.
    uint8_t at(std::ptrdiff_t position) const {
        return position < 0 || size_t(position) >= bits_.size() ? 0 : bits_[position];
    }

    void put(uint8_t byte) {
        if (out_ < bits_.size())
            bits_[out_] = byte;
        out_++;
    }

    void zeros(size_t count) {
        for (size_t i = 0; i < count; i++)
            put(0);
    }

    void copy(size_t count) {
        for (size_t i = 0; i < count && in_ < length_; i++)
            put(data_[in_++]);
    }

    void rows(size_t count, uint8_t byte) {
        for (size_t i = 0; i < count * row_bytes_; i++)
            put(byte);
    }

    void repeatRow(size_t distance) {
        for (size_t r = 0; r < repeat_; r++)
            for (size_t i = 0; i < row_bytes_; i++)
                put(at(std::ptrdiff_t(out_) - std::ptrdiff_t(distance * row_bytes_)));
    }

    // False when the decode stops at an unknown instruction.
    bool execute(uint8_t op) {
        if (op < 0x80) {
            zeros(op & 0x0F);
            copy(op >> 4);
            transformIfRowEnds();
        } else if (op <= 0x86) {
            switch (op) {
            case 0x80: copy(row_bytes_); break;
            case 0x81: rows(repeat_, 0x00); break;
            case 0x82: rows(repeat_, 0xFF); break;
            case 0x83:
                if (in_ < length_)
                    pattern_.bytes[pattern_index_] = data_[in_++];
                fillWithPattern();
                break;
            case 0x84: fillWithPattern(); break;
            case 0x85: repeatRow(1); break;
            case 0x86: repeatRow(2); break;
            }
            repeat_ = 1;
        } else if (op >= 0x88 && op <= 0x8F) {
            transform_ = op;
            repeat_ = 1;
        } else if (op >= 0xA0 && op <= 0xBF) {
            repeat_ = op & 0x1F;
        } else if (op >= 0xC0 && op <= 0xDF) {
            copy(size_t(op & 0x1F) * 8);
            transformIfRowEnds();
        } else if (op >= 0xE0) {
            zeros(size_t(op & 0x1F) * 16);
            transformIfRowEnds();
        } else {
            KwHcLog("Unknown BMAP opcode %x at offset %zu, line %zu", op, in_ - 1, row());
            return false;
        }
        return true;
    }

    void fillWithPattern() {
        for (size_t r = 0; r < repeat_; r++) {
            rows(1, pattern_.bytes[pattern_index_]);
            pattern_index_ = (pattern_index_ + 1) % 8;
        }
    }

    void xorWithRowAbove(size_t start, size_t distance) {
        for (size_t i = 0; i < row_bytes_; i++)
            bits_[start + i] ^= at(std::ptrdiff_t(start + i) - std::ptrdiff_t(distance * row_bytes_));
    }

    // The row just completed, when the output stands exactly at the end of a row.
    void transformIfRowEnds() {
        if (out_ % row_bytes_ != 0 || out_ > bits_.size() || out_ == 0)
            return;
        size_t start = out_ - row_bytes_;
        bool below_first = start > 0;
        uint8_t* row = &bits_[start];
        switch (transform_) {
        case 0x88:
            if (below_first)
                for (size_t i = 2; i < row_bytes_; i++)
                    row[i] ^= row[i - 2];
            break;
        case 0x8A:
            if (below_first)
                xorWithRowAbove(start, 1);
            break;
        case 0x8B:
            if (below_first)
                xorWithRowAbove(start, 2);
            break;
        case 0x8C:
        case 0x8D: {
            uint8_t carry = 0;
            for (size_t i = 0; i < row_bytes_; i++) {
                row[i] = kXor.t1[row[i] ^ carry];
                carry = uint8_t(row[i] << 7);
            }
            if (transform_ == 0x8D && below_first)
                xorWithRowAbove(start, 1);
            break;
        }
        case 0x8E: {
            uint8_t carry = 0;
            for (size_t i = 0; i < row_bytes_; i++) {
                row[i] = kXor.t2[row[i] ^ carry];
                carry = uint8_t(row[i] << 6);
            }
            if (below_first)
                xorWithRowAbove(start, 2);
            break;
        }
        case 0x8F:
            if (below_first)
                for (size_t i = 1; i < row_bytes_; i++)
                    row[i] ^= row[i - 1];
            break;
        default: break; // 0x89: none
        }
    }

    size_t row_bytes_, picture_end_;
    const uint8_t* data_;
    size_t length_;
    KwHcPattern& pattern_;
    std::vector<uint8_t>& bits_;
    size_t in_ = 0, out_ = 0;
    size_t repeat_ = 1;
    uint8_t transform_ = 0x89;
    unsigned pattern_index_ = 0;
};

} // namespace

bool KwHcDecodeBitmap(uint32_t width, uint32_t height, const uint8_t* data, size_t length,
                      KwHcPattern& pattern, std::vector<uint8_t>& r_bits) {
    Decoder decoder(width, height, data, length, pattern, r_bits);
    if (!decoder.allocate(height))
        return false;
    decoder.run();
    return true;
}
