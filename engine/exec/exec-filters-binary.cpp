// The Filters module's binaryEncode and binaryDecode: script values packed into bytes and
// unpacked again by a format of letters, each with an optional encoding name and count.
#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-filters.h"
#include "exec/exec-strings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// A count written in the format past this is refused, and so is a record that would grow past
// it: they would ask for more memory than any packed record needs ("x4000000000" is a script
// error, not gigabytes of zeros).
constexpr uint32_t kMaxCount = 1u << 26;

// A bare letter and an explicit 1 both carry count 1. The kind is kept apart because star has no
// number of its own and an explicit 0 gets special treatment in both Encoder and Decoder.
enum class CountKind { one, star, number };

// One letter of the format with what follows it.
struct Letter {
    // The defaults describe a bare letter, so the reader only has to overwrite what the format
    // spells out.
    char32_t letter = 0;
    KwStringRef encoding_name = nullptr; // "{...}", lent by the format reader's copy
    CountKind kind = CountKind::one;
    uint32_t count = 1;
    bool too_large = false;
};

// Reads the letters of a format one by one.
class FormatReader {
  public:
    // The format is held without being retained, so it must outlive the reader.
    explicit FormatReader(KwStringRef format) : format_(format), length_(KwStringGetLength(format)) {}
    ~FormatReader() { releaseName(); }

    bool atEnd() const { return at_ >= length_; }

    // The next letter; false when the format ends or memory runs out.
    bool next(Letter& r_letter) {
        // The name lent to the previous letter dies here, so a Letter's encoding_name must be used
        // before the next call.
        releaseName();
        r_letter = Letter();
        if (atEnd())
            return false;
        r_letter.letter = KwStringGetCharAtIndex(format_, at_++);
        // A name comes before the count, as in "u{name}12". If the closing brace is absent, the
        // scan stops at the end of the format and the rest of it becomes the name; the min below
        // then keeps at_ from passing length_.
        if (!atEnd() && KwStringGetCharAtIndex(format_, at_) == '{') {
            uindex_t close = at_ + 1;
            while (close < length_ && KwStringGetCharAtIndex(format_, close) != '}')
                close += 1;
            // A failed copy leaves at_ on the brace, so atEnd() is still false. That is how the
            // encoding loop tells lack of memory from the end of the format.
            if (!KwStringCopySubstring(format_, at_ + 1, close - at_ - 1, name_))
                return false;
            r_letter.encoding_name = name_;
            at_ = std::min(close + 1, length_);
        }
        if (!atEnd() && KwStringGetCharAtIndex(format_, at_) == '*') {
            r_letter.kind = CountKind::star;
            at_ += 1;
        } else if (!atEnd() && IsDigit(KwStringGetCharAtIndex(format_, at_))) {
            r_letter.kind = CountKind::number;
            uint64_t count = 0;
            // Clamping at every digit holds count to kMaxCount + 1, so a digit string of any
            // length cannot overflow the 64 bits. The clamped value still exceeds kMaxCount, which
            // sets too_large, and it fits the 32-bit field.
            for (; !atEnd() && IsDigit(KwStringGetCharAtIndex(format_, at_)); at_++)
                count = std::min<uint64_t>(count * 10 + (KwStringGetCharAtIndex(format_, at_) - '0'),
                                           uint64_t(kMaxCount) + 1);
            r_letter.too_large = count > kMaxCount;
            r_letter.count = uint32_t(count);
        }
        return true;
    }

  private:
    static bool IsDigit(unichar_t c) { return c >= '0' && c <= '9'; }
    void releaseName() {
        if (name_ != nullptr)
            KwValueRelease(name_);
        name_ = nullptr;
    }

    KwStringRef format_;
    uindex_t length_;
    uindex_t at_ = 0;
    KwStringRef name_ = nullptr;
};

// The width in bytes of a numeric letter, 0 for any other letter.
uindex_t NumberWidth(char32_t letter) {
    // The width also serves as the test for a numeric letter: both Encoder and Decoder treat 0 as
    // an unknown letter once their text letters have been handled.
    switch (letter) {
    case 'c': case 'C': return 1;
    case 's': case 'S': case 'n': case 'm': return 2;
    case 'i': case 'I': case 'N': case 'M': case 'f': return 4;
    case 'd': return 8;
    default: return 0;
    }
}

bool IsBigEndian(char32_t letter) {
    return letter == 'n' || letter == 'm' || letter == 'N' || letter == 'M';
}

// The encoding a u or U letter names; native when it names none.
bool EncodingOf(const Letter& letter, KwStringEncoding& r_encoding) {
    // An empty pair of braces counts as no name. Only a name that the lookup does not know makes
    // this fail.
    if (letter.encoding_name == nullptr || KwStringGetLength(letter.encoding_name) == 0) {
        r_encoding = kKwStringEncodingNative;
        return true;
    }
    return KwStringsLookUpTextEncoding(letter.encoding_name, r_encoding);
}

// A double truncated toward zero into 64 bits, saturating, NaN as 0.
int64_t TruncatedInteger(double real) {
    // NaN and out-of-range values are caught first because converting them to int64_t is undefined
    // in C++. The limit 9.2e18 lies just below 2^63, so values between the two saturate as well.
    if (std::isnan(real))
        return 0;
    if (real >= 9.2e18)
        return INT64_MAX;
    if (real <= -9.2e18)
        return INT64_MIN;
    return int64_t(std::trunc(real));
}

// Integers keep only their low bytes, so 300 (0x12C) under C is written as 0x2C. Letters f and d
// are copied in the host's byte order, without the reversal that n, m, N and M get.
void AppendNumber(std::vector<uint8_t>& out, char32_t letter, double real) {
    uint8_t bytes[8];
    uindex_t width = NumberWidth(letter);
    if (letter == 'f') {
        float single = float(real);
        std::memcpy(bytes, &single, 4);
    } else if (letter == 'd') {
        std::memcpy(bytes, &real, 8);
    } else {
        uint64_t bits = uint64_t(TruncatedInteger(real));
        // Shifting instead of copying memory gives the same bytes on any host. For n, the value
        // 258 (0x0102) first yields 02 01 and is then reversed to 01 02.
        for (uindex_t i = 0; i < width; i++) // little-endian, turned below for network order
            bytes[i] = uint8_t(bits >> (8 * i));
        if (IsBigEndian(letter))
            std::reverse(bytes, bytes + width);
    }
    out.insert(out.end(), bytes, bytes + width);
}

// Takes the format one letter at a time and appends to out, while next_ walks the values. After a
// failure out may hold part of a field, so it is to be used only when every letter has succeeded.
class Encoder {
  public:
    Encoder(KwExecContext& ctxt, KwValueRef* values, uint32_t count)
        : ctxt_(ctxt), values_(values), count_(count) {}

    bool letter(const Letter& letter) {
        if (letter.too_large)
            return fail(kKwExecErrorBinaryEncodeBadValue, nullptr);
        // This runs before the check for remaining values, so a zero count raises no error when
        // the values are used up. next_ may then pass count_, which the next check catches before
        // anything is read or subtracted.
        if (letter.kind == CountKind::number && letter.count == 0) {
            next_ += 1; // consumed, nothing written
            return true;
        }
        if (next_ >= count_)
            return fail(kKwExecErrorBinaryEncodeTooFewValues, nullptr);
        // Only a written count is tested here, because a star takes its size from the value's own
        // text.
        if (letter.kind == CountKind::number && out.size() + letter.count > kMaxCount)
            return fail(kKwExecErrorBinaryEncodeBadValue, nullptr);
        switch (letter.letter) {
        case 'a': case 'A': case 'b': case 'B': case 'h': case 'H': case 'x':
            return text(letter);
        case 'u': case 'U':
            return encoded(letter);
        default:
            if (NumberWidth(letter.letter) != 0)
                return numbers(letter);
            return fail(kKwExecErrorBinaryEncodeBadValue, values_[next_]);
        }
    }

    std::vector<uint8_t> out;

  private:
    bool fail(uint16_t code, KwValueRef hint) {
        ctxt_.throwError(code, hint);
        return false;
    }

    // A star is treated like a bare letter and packs one number. The check for enough values comes
    // before the loop, so a short list fails before any number of this letter is written.
    bool numbers(const Letter& letter) {
        uint32_t n = letter.kind == CountKind::number ? letter.count : 1;
        if (count_ - next_ < n)
            return fail(kKwExecErrorBinaryEncodeTooFewValues, nullptr);
        for (uint32_t i = 0; i < n; i++) {
            KwValueRef value = values_[next_++];
            double real;
            if (!ctxt_.convertToReal(value, real))
                return fail(kKwExecErrorBinaryEncodeBadValue, value);
            AppendNumber(out, letter.letter, real);
        }
        return true;
    }

    // The letters of a native text: a and A bytes, b and B bits, h and H nibbles, and x zeros.
    bool text(const Letter& letter) {
        // One value is consumed whatever the count says, and x consumes one too although its
        // characters are not written.
        KwValueRef value = values_[next_++];
        KwStringRef string = nullptr;
        char_t* chars = nullptr;
        uindex_t length = 0;
        bool converted = ctxt_.convertToString(value, string) &&
                         KwStringConvertToNative(string, chars, length);
        // The converted string is released before the outcome is examined, so success and failure
        // share one release. Both pointers start null, so the cleanup can tell when no string was
        // made.
        if (string != nullptr)
            KwValueRelease(string);
        if (!converted) {
            KwMemoryDeallocate(chars);
            ctxt_.setStatus(kKwExecStatusError);
            return false;
        }
        // For a star the length of the text becomes the count, which means neither padding nor
        // cutting. A bare letter has count 1 and takes just the first character.
        uindex_t count = letter.kind == CountKind::star ? length : letter.count;
        bool done = packText(letter.letter, chars, length, count, value);
        KwMemoryDeallocate(chars);
        return done;
    }

    bool packText(char32_t letter, const char_t* chars, uindex_t length, uindex_t count,
                  KwValueRef value) {
        switch (letter) {
        case 'a': case 'A':
            out.insert(out.end(), chars, chars + std::min(length, count));
            // The field is exactly count bytes: "abc" under a5 gains two zero bytes, under A5 two
            // spaces, and under a2 it is cut to "ab".
            out.insert(out.end(), count - std::min(length, count), letter == 'a' ? 0 : ' ');
            return true;
        case 'x':
            out.insert(out.end(), count, 0);
            return true;
        case 'b': case 'B':
            // The reserved bytes follow the count, rounded up, and not the digits at hand: B9
            // reserves (9 + 7) / 8 = 2 bytes even for a shorter text. The digits read are limited
            // to those the text has.
            return packDigits(chars, std::min(length, count), (count + 7) / 8, 1, letter == 'B',
                              value);
        default: // h, H
            return packDigits(chars, std::min(length, count), (count + 1) / 2, 4, letter == 'H',
                              value);
        }
    }

    // Digits of bits (1 bit each) or of hexadecimal (4 bits each) into reserved bytes, from the
    // high end of each byte (high_first) or from the low end.
    bool packDigits(const char_t* digits, uindex_t count, uindex_t reserved, unsigned bits,
                    bool high_first, KwValueRef value) {
        size_t start = out.size();
        // The zeros are laid down first because the loop sets bits with OR; positions without a
        // digit stay 0.
        out.insert(out.end(), reserved, 0);
        unsigned per_byte = 8 / bits;
        for (uindex_t i = 0; i < count; i++) {
            int digit = DigitValue(digits[i], bits);
            if (digit < 0)
                return fail(kKwExecErrorBinaryEncodeBadValue, value);
            unsigned place = i % per_byte;
            // For "4a", H shifts by 4 and then 0, giving 0x4A, while h shifts by 0 and then 4,
            // giving 0xA4. For a single "1", B sets 0x80 and b sets 0x01.
            unsigned shift = high_first ? 8 - bits * (place + 1) : bits * place;
            out[start + i / per_byte] |= uint8_t(digit << shift);
        }
        return true;
    }

    static int DigitValue(char_t c, unsigned bits) {
        if (bits == 1)
            return c == '0' ? 0 : c == '1' ? 1 : -1;
        if (c >= '0' && c <= '9')
            return c - '0';
        // Setting this bit turns A to F into a to f, so one range test covers both cases. Decimal
        // digits have returned before this point.
        c |= 0x20;
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    }

    // u and U: the text in an encoding, whole or grapheme by grapheme within the count.
    bool encoded(const Letter& letter) {
        KwValueRef value = values_[next_++];
        KwStringEncoding encoding;
        if (!EncodingOf(letter, encoding))
            return fail(kKwExecErrorBinaryEncodeBadValue, value);
        KwStringRef string = nullptr;
        if (!ctxt_.convertToString(value, string)) {
            ctxt_.setStatus(kKwExecStatusError);
            return false;
        }
        // A star passes SIZE_MAX so that the whole text always fits, and it adds no padding, not
        // even for U.
        bool done = letter.kind == CountKind::star
                        ? appendEncoded(string, 0, KwStringGetLength(string), encoding, SIZE_MAX)
                        : encodeWithin(string, encoding, letter.count, letter.letter == 'U');
        KwValueRelease(string);
        // The helpers report failure only by returning false, so the status is set here unless an
        // error is already listed.
        if (!done && !ctxt_.hasError())
            ctxt_.setStatus(kKwExecStatusError);
        return done;
    }

    // The units [start, start + length) encoded and appended when they fit within limit bytes;
    // r_fits (when given) tells whether they did.
    bool appendEncoded(KwStringRef string, uindex_t start, uindex_t length,
                       KwStringEncoding encoding, size_t limit, bool* r_fits = nullptr) {
        // A return of true means that the conversion worked, not that anything was appended. A
        // piece too long for the limit leaves out untouched and is reported through r_fits alone.
        KwStringRef piece;
        if (!KwStringCopySubstring(string, start, length, piece))
            return false;
        uint8_t* bytes = nullptr;
        uindex_t count = 0;
        bool converted = KwStringConvertToBytes(piece, encoding, false, bytes, count);
        KwValueRelease(piece);
        if (!converted)
            return false;
        bool fits = count <= limit;
        if (fits)
            out.insert(out.end(), bytes, bytes + count);
        if (r_fits != nullptr)
            *r_fits = fits;
        KwMemoryDeallocate(bytes);
        return true;
    }

    // Fills exactly count bytes without splitting a grapheme. In an encoding of two bytes per
    // character, "ab" under u3 writes a, finds that b needs two bytes where one is left, and ends
    // with one zero byte.
    bool encodeWithin(KwStringRef string, KwStringEncoding encoding, uint32_t count, bool spaces) {
        size_t end = out.size() + count;
        uindex_t length = KwStringGetLength(string);
        for (uindex_t at = 0; at < length;) {
            uindex_t boundary = KwStringNextGraphemeBoundary(string, at);
            // A missing, excessive or non-advancing boundary becomes the end of the text, so each
            // pass moves at forward and the loop terminates.
            if (boundary == kKwStringNoGraphemeBoundary || boundary > length || boundary <= at)
                boundary = length;
            bool fits;
            if (!appendEncoded(string, at, boundary - at, encoding, end - out.size(), &fits))
                return false;
            if (!fits)
                break;
            at = boundary;
        }
        if (spaces) {
            bool fits = true;
            // Spaces are added in the target encoding, and one may be wider than a byte. When the
            // next one no longer fits, fits turns false and the loop ends.
            while (fits && out.size() < end)
                if (!appendEncoded(KwSTR(" "), 0, 1, encoding, end - out.size(), &fits))
                    return false;
        }
        // For u this is all of the padding; for U it fills what is too short for one more encoded
        // space.
        out.insert(out.end(), end - out.size(), 0);
        return true;
    }

    KwExecContext& ctxt_;
    KwValueRef* values_;
    uint32_t count_;
    uint32_t next_ = 0;
};

// Walks the data with at_ and the output variables with slot_, one format letter per call. The
// bytes and slots are borrowed, so the data must outlive the decoder.
class Decoder {
  public:
    Decoder(KwExecContext& ctxt, KwDataRef data, KwValueRef* slots, uint32_t slot_count)
        : ctxt_(ctxt), bytes_(KwDataGetBytePtr(data)), length_(KwDataGetLength(data)),
          slots_(slots), slot_count_(slot_count) {}

    bool dataLeft() const { return at_ < length_; }

    // One letter; false when it fails (listed) or when the numbers ran past the data's end,
    // which ends the decoding as the data's end does (r_ended).
    bool letter(const Letter& letter, bool& r_ended) {
        r_ended = false;
        if (letter.kind == CountKind::number && letter.count == 0)
            return true; // skipped, no variable used
        // Letter x is exempt because it stores no value, so it may still move through the data
        // after the last variable.
        if (letter.letter != 'x' && slot_ >= slot_count_)
            return fail(kKwExecErrorBinaryDecodeNoVariable);
        bool done;
        switch (letter.letter) {
        case 'a': case 'A': case 'u': case 'U':
            done = bytesField(letter);
            break;
        case 'b': case 'B': case 'h': case 'H':
            done = digitsField(letter);
            break;
        case 'x':
            skip(letter);
            done = true;
            break;
        default:
            if (NumberWidth(letter.letter) == 0)
                return fail(kKwExecErrorBinaryDecodeBadLetter);
            done = numbers(letter, r_ended);
            break;
        }
        // This moves past the last slot the letter used. A numeric letter with a count has already
        // advanced within numbers(), so three numbers starting at slot 0 fill 0, 1 and 2 and leave
        // slot_ at 3.
        slot_ += 1;
        return done;
    }

    int32_t stored() const { return stored_; }

  private:
    bool fail(uint16_t code) {
        ctxt_.throwError(code);
        return false;
    }

    uindex_t remaining() const { return length_ - at_; }

    // Takes over the value passed in, and the slot becomes its owner. Null stands for a failed
    // creation, which lets callers pass on a result without testing it first.
    bool give(KwValueRef value) {
        if (value == nullptr) {
            ctxt_.setStatus(kKwExecStatusError);
            return false;
        }
        if (slots_[slot_] != nullptr)
            KwValueRelease(slots_[slot_]);
        slots_[slot_] = value;
        stored_ += 1;
        return true;
    }

    // a, A, u and U: count bytes as text; a field longer than the data left assigns nothing.
    bool bytesField(const Letter& letter) {
        uindex_t count = letter.kind == CountKind::star ? remaining() : letter.count;
        // Returning here leaves at_ where it was, so the next letter reads the same bytes, but the
        // caller still moves on to the next slot.
        if (count > remaining())
            return true;
        const uint8_t* field = bytes_ + at_;
        // The position advances by the full field before trailing padding is trimmed from count;
        // otherwise the next letter would start inside that padding.
        at_ += count;
        KwStringRef text = nullptr;
        if (letter.letter == 'a' || letter.letter == 'A') {
            if (letter.letter == 'A')
                while (count > 0 && (field[count - 1] == 0 || field[count - 1] == ' '))
                    count -= 1;
            KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(field), count, text);
            return give(text);
        }
        KwStringEncoding encoding;
        if (!EncodingOf(letter, encoding))
            return fail(kKwExecErrorBinaryDecodeBadLetter);
        if (letter.letter == 'U' && !dropEncodedSpaces(field, count, encoding))
            return give(nullptr);
        KwStringCreateWithBytes(field, count, encoding, false, text);
        return give(text);
    }

    // U: the field without the trailing copies of the encoded space.
    static bool dropEncodedSpaces(const uint8_t* field, uindex_t& x_count,
                                  KwStringEncoding encoding) {
        uint8_t* space = nullptr;
        uindex_t width = 0;
        if (!KwStringConvertToBytes(KwSTR(" "), encoding, false, space, width))
            return false;
        // The comparison steps back by whole encoded spaces, so with a two-byte space a field
        // loses two bytes at a time. The width > 0 test prevents an endless loop on an empty
        // encoding.
        while (width > 0 && x_count >= width &&
               std::memcmp(field + x_count - width, space, width) == 0)
            x_count -= width;
        KwMemoryDeallocate(space);
        return true;
    }

    // b, B, h and H: count bits or nibbles as a text of digits.
    bool digitsField(const Letter& letter) {
        bool bits = letter.letter == 'b' || letter.letter == 'B';
        unsigned width = bits ? 1 : 4, per_byte = 8 / width;
        // The digits available are counted in 64 bits, since eight per byte could exceed the range
        // of a narrower type.
        uint64_t available = uint64_t(remaining()) * per_byte;
        uint64_t count = letter.kind == CountKind::star ? available : letter.count;
        if (count > available)
            return true;
        bool high_first = letter.letter == 'B' || letter.letter == 'H';
        std::string digits;
        digits.reserve(size_t(count));
        for (uint64_t i = 0; i < count; i++) {
            unsigned place = unsigned(i % per_byte);
            // These are the shifts that packDigits uses, so the digits come back in the order they
            // were packed: 0x4A reads as "4a" under H and as "a4" under h.
            unsigned shift = high_first ? 8 - width * (place + 1) : width * place;
            unsigned digit = (bytes_[at_ + i / per_byte] >> shift) & ((1u << width) - 1);
            digits += "0123456789abcdef"[digit];
        }
        // A partly used byte is consumed whole: B9 moves the position by (9 + 7) / 8 = 2 bytes.
        at_ += uindex_t((count + per_byte - 1) / per_byte);
        KwStringRef text = nullptr;
        KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(digits.data()),
                                      uindex_t(digits.size()), text);
        return give(text);
    }

    // x: the variable it passes over stays as it is, and counts as one stored.
    void skip(const Letter& letter) {
        uindex_t count = letter.kind == CountKind::star ? remaining() : letter.count;
        // A count beyond the data moves to its end instead of failing, and comparing first keeps
        // the addition from going past length_.
        at_ = count >= remaining() ? length_ : at_ + count;
        if (slot_ < slot_count_)
            stored_ += 1;
    }

    bool numbers(const Letter& letter, bool& r_ended) {
        uint32_t n = letter.kind == CountKind::number ? letter.count : 1;
        uindex_t width = NumberWidth(letter.letter);
        for (uint32_t i = 0; i < n; i++) {
            // The data is checked before the slot advances, so running out of bytes ends the
            // decoding quietly even if no variable is left. Numbers already stored remain.
            if (remaining() < width) {
                r_ended = true;
                return true;
            }
            // The first number uses the slot that letter() has checked; each later one needs a
            // slot of its own.
            if (i > 0 && ++slot_ >= slot_count_)
                return fail(kKwExecErrorBinaryDecodeData);
            if (!give(readNumber(letter.letter, width)))
                return false;
        }
        return true;
    }

    KwValueRef readNumber(char32_t letter, uindex_t width) {
        uint8_t bytes[8];
        std::memcpy(bytes, bytes_ + at_, width);
        at_ += width;
        KwNumberRef number = nullptr;
        // These are copied back in the host's byte order, matching AppendNumber, and a float is
        // widened to double.
        if (letter == 'f' || letter == 'd') {
            double real;
            if (letter == 'f') {
                float single;
                std::memcpy(&single, bytes, 4);
                real = single;
            } else {
                std::memcpy(&real, bytes, 8);
            }
            KwNumberCreateWithReal(real, number);
            return number;
        }
        // Reversing network order first lets a single loop assemble the bits from the low byte
        // upwards on any host.
        if (IsBigEndian(letter))
            std::reverse(bytes, bytes + width);
        uint32_t bits = 0;
        for (uindex_t i = 0; i < width; i++)
            bits |= uint32_t(bytes[i]) << (8 * i);
        // The narrowing casts restore the sign: byte 0xFF becomes -1 under c, while C takes the
        // unsigned default and gives 255.
        switch (letter) {
        case 'c': KwNumberCreateWithInteger(int8_t(bits), number); break;
        case 's': case 'n': KwNumberCreateWithInteger(int16_t(bits), number); break;
        case 'i': case 'N': KwNumberCreateWithInteger(int32_t(bits), number); break;
        default: KwNumberCreateWithUnsignedInteger(bits, number); break; // C, S, m, I, M
        }
        return number;
    }

    KwExecContext& ctxt_;
    const uint8_t* bytes_;
    uindex_t length_;
    uindex_t at_ = 0;
    KwValueRef* slots_;
    uint32_t slot_count_;
    uint32_t slot_ = 0;
    int32_t stored_ = 0;
};

} // namespace

// r_result is written only after the whole format has been encoded, so a failing letter yields no
// partial data. That letter has already reported its error, hence the plain return.
void KwFiltersEvalBinaryEncode(KwExecContext& ctxt, KwStringRef format, KwValueRef* values,
                               uint32_t count, KwDataRef& r_result) {
    try {
        FormatReader reader(format);
        Encoder encoder(ctxt, values, count);
        Letter letter;
        while (reader.next(letter))
            if (!encoder.letter(letter))
                return;
        if (!reader.atEnd() ||
            !KwDataCreateWithBytes(encoder.out.data(), uindex_t(encoder.out.size()), r_result))
            ctxt.setStatus(kKwExecStatusError);
    } catch (const std::bad_alloc&) {
        ctxt.setStatus(kKwExecStatusError);
    }
}

void KwFiltersEvalBinaryDecode(KwExecContext& ctxt, KwStringRef format, KwDataRef data,
                               KwValueRef* r_slots, uint32_t slot_count, int32_t& r_stored) {
    // The slots are cleared before anything can fail, because give() and the final cleanup both
    // take a non-null slot as a value to release.
    for (uint32_t i = 0; i < slot_count; i++)
        r_slots[i] = nullptr;
    if (data == nullptr) {
        ctxt.throwError(kKwExecErrorBinaryDecodeData);
        return;
    }
    try {
        FormatReader reader(format);
        Decoder decoder(ctxt, data, r_slots, slot_count);
        Letter letter;
        bool ended = false;
        // The order matters: once the data is used up, no further letter is read, so the rest of
        // the format is ignored and its variables stay null.
        while (!ended && decoder.dataLeft() && reader.next(letter))
            if (!decoder.letter(letter, ended))
                break;
        // Success is judged by the context, not by how the loop ended. In every other case the
        // values already stored are released below and r_stored is left unset.
        if (!ctxt.hasError()) {
            r_stored = decoder.stored();
            return;
        }
    } catch (const std::bad_alloc&) {
        ctxt.setStatus(kKwExecStatusError);
    }
    for (uint32_t i = 0; i < slot_count; i++)
        if (r_slots[i] != nullptr) {
            KwValueRelease(r_slots[i]);
            r_slots[i] = nullptr;
        }
}
