// The Strings module's format function: printf conversions over script values, and the
// backslash escapes of C.
#include "exec/exec-context.h"
#include "exec/exec-strings.h"

#include <algorithm>
#include <new>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// A width or precision past this is refused, and so is a conversion once the result has grown
// past kMaxResult: a script can't ask the formatter for gigabytes.
constexpr int32_t kMaxFieldSize = 1 << 20;
// Tested only at the start of a conversion. The result can therefore end above this by one last
// field and by literal text; it limits growth but is no exact ceiling.
constexpr uindex_t kMaxResult = 1u << 26;

bool IsHexDigit(unichar_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The caller must have checked the character with IsHexDigit. Setting bit 0x20 turns capitals into
// small letters, so "F" and "f" both give 15.
int HexValue(unichar_t c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

bool IsDecimalDigit(unichar_t c) {
    return c >= '0' && c <= '9';
}

// The result as it grows: units on the stack while they fit, as nearly every result does.
class UnitBuffer {
  public:
    UnitBuffer() = default;
    // data_ may point at local_ inside the object itself, so a copy would go on pointing into the
    // buffer it was copied from.
    UnitBuffer(const UnitBuffer&) = delete;
    UnitBuffer& operator=(const UnitBuffer&) = delete;

    size_t size() const { return size_; }
    const unichar_t* data() const { return data_; }

    // Room for count more units at the end, or null when memory runs out.
    unichar_t* extend(size_t count) {
        // Capacity at least doubles, which keeps the cost of many small appends low. With 250
        // units held and 10 more asked for, 260 exceeds 256 and the capacity becomes 512.
        if (size_ + count > capacity_) {
            size_t capacity = std::max(capacity_ * 2, size_ + count);
            try {
                // On the first move off the stack the old units have to be copied by hand. Later
                // on the vector's resize carries them over itself.
                if (data_ == local_) {
                    heap_.resize(capacity);
                    std::copy(local_, local_ + size_, heap_.data());
                } else {
                    heap_.resize(capacity);
                }
            } catch (const std::bad_alloc&) {
                // data_, size_ and capacity_ are still unchanged at this point, so after a failure
                // the units already held remain readable.
                return nullptr;
            }
            data_ = heap_.data();
            capacity_ = capacity;
        }
        unichar_t* end = data_ + size_;
        // The new units count as part of the result at once, so the caller has to fill all of
        // them. The returned pointer holds only until the next extend, which may move the buffer.
        size_ += count;
        return end;
    }

    // The units must come from outside this buffer, because growing may free the memory they lie
    // in before they are copied.
    bool append(const unichar_t* units, size_t count) {
        unichar_t* end = extend(count);
        return end != nullptr && (std::copy(units, units + count, end), true);
    }
    bool appendRepeated(unichar_t unit, size_t count) {
        unichar_t* end = extend(count);
        return end != nullptr && (std::fill(end, end + count, unit), true);
    }
    bool appendNative(const char* chars, size_t count) {
        unichar_t* end = extend(count);
        if (end == nullptr)
            return false;
        for (size_t i = 0; i < count; i++) {
            char_t c = char_t(chars[i]);
            // ASCII bytes are the same in UTF-16 and skip the lookup; the others are translated
            // from the platform's native character set.
            end[i] = c < 0x80 ? unichar_t(c) : unichar_t(KwUnicodeNativeCharToCodepoint(c));
        }
        return true;
    }

  private:
    unichar_t local_[256];
    std::vector<unichar_t> heap_;
    unichar_t* data_ = local_;
    size_t size_ = 0;
    size_t capacity_ = 256;
};

// Reads the format string and appends to the result, taking the values in order.
class Formatter {
  public:
    // The units and the values are borrowed and must outlive the formatter. It keeps its place in
    // both, so one object is good for a single run.
    Formatter(KwExecContext& ctxt, const unichar_t* units, uindex_t length, KwValueRef* values,
              uint32_t count, UnitBuffer& result)
        : ctxt_(ctxt), units_(units), length_(length), values_(values), count_(count),
          result_(result) {}

    bool run() {
        while (at_ < length_) {
            unichar_t c = units_[at_];
            if (c == '\\') {
                // "%%" is tested before the general "%" so that it prints a percent sign and takes
                // no value. A lone "%" at the very end goes to conversion, which finds no
                // conversion character and fails: "50%" is an error.
                if (!escape())
                    return false;
            } else if (c == '%' && at_ + 1 < length_ && units_[at_ + 1] == '%') {
                if (!result_.append(u"%", 1))
                    return false;
                at_ += 2;
            } else if (c == '%') {
                if (!conversion())
                    return false;
            } else if (!plainRun()) {
                return false;
            }
        }
        return true;
    }

  private:
    // Reading past the end gives 0, which is no digit, flag or conversion character. The parsing
    // code can therefore look ahead without checking the length each time.
    unichar_t at(uindex_t index) const { return index < length_ ? units_[index] : 0; }

    // Called only on a unit that is neither a backslash nor "%", so it takes at least one unit and
    // the loop in run always moves on.
    bool plainRun() {
        uindex_t start = at_;
        while (at_ < length_ && units_[at_] != '\\' && units_[at_] != '%')
            at_ += 1;
        return result_.append(units_ + start, at_ - start);
    }

    // One escape appends one native character.
    bool escape() {
        unichar_t c = at(at_ + 1);
        int value = 0;
        uindex_t used = 2;
        switch (c) {
        case '"': case '\'': case '?': case '\\': value = c; break;
        case 'a': value = 7; break;
        case 'b': value = 8; break;
        case 'f': value = 12; break;
        case 'n': value = 10; break;
        case 'r': value = 13; break;
        case 't': value = 9; break;
        case 'v': value = 11; break;
        case 'x':
            // Two hexadecimal digits, or one that no second follows; without any, the character
            // 0 stands for the backslash and the two characters after it.
            if (IsHexDigit(at(at_ + 2))) {
                value = HexValue(at(at_ + 2));
                used = 3;
                if (IsHexDigit(at(at_ + 3))) {
                    value = value * 16 + HexValue(at(at_ + 3));
                    used = 4;
                }
            }
            break;
        // Also takes a character that names no escape, and a backslash at the end of the format;
        // both append the character 0.
        default:
            if (IsDecimalDigit(c)) { // octal, up to three digits, 8 and 9 counted as they are
                used = 1;
                // used counts the backslash, so stopping at 4 allows three digits. "\101" gives 1,
                // 8, then 65, which is "A"; "\19" gives 1 * 8 + 9 = 17.
                while (used < 4 && IsDecimalDigit(at(at_ + used)))
                    value = value * 8 + (at(at_ + used++) - '0');
            }
            break;
        }
        // A backslash at the end has nothing behind it, so the two units counted would step past
        // the format; the minimum stops at its end.
        at_ = std::min(at_ + used, length_);
        // Three octal digits can exceed one byte, and only the low eight bits are kept: "\777" is
        // 511 and becomes 255.
        const char native = char(value & 0xFF);
        return result_.appendNative(&native, 1);
    }

    // Conversions and "*" sizes draw from the same list in the order they are met, so in "%*d" the
    // width comes before the number. Running out of values is an error.
    bool nextValue(KwValueRef& r_value) {
        if (next_ >= count_)
            return fail(nullptr);
        r_value = values_[next_++];
        return true;
    }

    // Throws the format error, with the offending value as a hint or null where no single value is
    // to blame. It returns false so that callers can leave in one statement. Running out of memory
    // returns false without passing through here.
    bool fail(KwValueRef hint) {
        ctxt_.throwError(kKwExecErrorFormat, hint);
        return false;
    }

    // Digits, or "*" for the next value; false for one that is no integer or is too large.
    bool fieldSize(bool precision, bool& r_given, int32_t& r_size) {
        if (at(at_) == '*') {
            at_ += 1;
            KwValueRef value;
            if (!nextValue(value))
                return false;
            bool read;
            if (precision) {
                uint32_t unsigned_size;
                // A precision is read as unsigned and can't be negative. A width may be: its sign
                // asks for justification to the left.
                read = ctxt_.convertToUInt(value, unsigned_size) && unsigned_size <= kMaxFieldSize;
                r_size = int32_t(unsigned_size);
            } else {
                read = ctxt_.convertToInt(value, r_size) && std::abs(r_size) <= kMaxFieldSize;
            }
            r_given = true;
            return read || fail(value);
        }
        int64_t size = 0;
        while (IsDecimalDigit(at(at_))) {
            // The running size is held at one past the limit, so a long row of digits can't
            // overflow and is still recognised as too large: "99999999999" stops at 1048577 and
            // fails below.
            size = std::min<int64_t>(size * 10 + (units_[at_++] - '0'), kMaxFieldSize + 1);
            r_given = true;
        }
        if (size > kMaxFieldSize)
            return fail(nullptr);
        r_size = int32_t(size);
        return true;
    }

    // The directive from its "%" to its conversion character, rebuilt for snprintf with the
    // width and precision as arguments.
    bool conversion() {
        // Checked before any values are taken, so a long format with wide fields stops here once
        // enough has piled up.
        if (result_.size() > kMaxResult)
            return fail(nullptr);
        at_ += 1;
        std::string spec = "%";
        // A leading "0" is read as a flag and not as part of the width: "%05d" leaves spec as "%0"
        // and then reads the width 5.
        while (at_ < length_ && std::string_view("-# +0").find(char(units_[at_])) !=
                                    std::string_view::npos)
            spec += char(units_[at_++]);
        bool digit_width = IsDecimalDigit(at(at_));
        // Matters for strings only; numbers get their zeros from snprintf through the flag in
        // spec. It asks for a width written as digits right after the "0", so "%05s" pads with
        // zeros but "%0*s" pads with spaces.
        bool zero_fill = digit_width && spec.size() > 1 && spec.back() == '0';
        bool has_width = false, has_precision = false;
        int32_t width = 0, precision = 0;
        if (!fieldSize(false, has_width, width))
            return false;
        if (at(at_) == '.') {
            at_ += 1;
            has_precision = true;
            // The dot alone gives a precision, which is 0 when no digits follow, as in "%.f".
            // Whether digits were found makes no difference here.
            bool given = false;
            if (!fieldSize(true, given, precision))
                return false;
        }
        bool short_integer = false;
        // "l" is dropped because integers are always passed as 32-bit ints, so keeping it would
        // name the wrong argument type. "h" is remembered because it changes the printed value:
        // 70000 under "%hd" comes out as 4464.
        for (; at(at_) == 'l' || at(at_) == 'h'; at_ += 1)
            short_integer = short_integer || at(at_) == 'h';
        unichar_t kind = at(at_);
        at_ += 1;
        // The sizes always reach snprintf as arguments, even when they were written as digits, and
        // the stars here must agree with the has_width and has_precision passed to print.
        if (has_width)
            spec += "*";
        if (has_precision)
            spec += ".*";
        // Without flags but "-", numbers need no printf: the shortest exact digits come from
        // to_chars, as printf would give them.
        bool plain = spec.find_first_not_of("%-*.") == std::string::npos;
        bool left = spec.find('-') != std::string::npos;
        switch (kind) {
        case 'e': case 'E': case 'f': case 'g': case 'G': {
            KwValueRef value;
            double real;
            if (!nextValue(value))
                return false;
            if (!ctxt_.convertToReal(value, real))
                return fail(value);
            // The limit of 100 keeps the digits within the buffer in printReal. Without a
            // precision, printf's default of 6 applies.
            if (plain && precision <= 100)
                return printReal(real, char(kind), has_precision ? precision : 6,
                                 has_width ? width : 0, left);
            return print(spec + char(kind), has_width, width, has_precision, precision, real);
        }
        case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'c': {
            KwValueRef value;
            int32_t integer;
            if (!nextValue(value))
                return false;
            if (!ctxt_.convertToInt(value, integer))
                return fail(value);
            // A precision on an integer means a least number of digits, and "h" narrows the value;
            // neither is handled by printInteger, so both go to snprintf, as "%c" does.
            if (plain && !has_precision && !short_integer && kind != 'c')
                return printInteger(integer, char(kind), has_width ? width : 0, left);
            if (short_integer && kind != 'c')
                spec += 'h';
            return print(spec + char(kind == 'i' ? 'd' : kind), has_width, width, has_precision,
                         precision, integer);
        }
        case 's': {
            KwValueRef value;
            KwStringRef text;
            if (!nextValue(value))
                return false;
            if (!ctxt_.convertToString(value, text))
                return fail(value);
            bool appended = appendText(text, width, zero_fill, has_precision ? precision : -1);
            // The converted string is owned here. It is released after the append and before the
            // result is returned, so a failed append doesn't leak it.
            KwValueRelease(text);
            return appended;
        }
        // Takes an unknown conversion character and also the 0 that at() gives when the format
        // ends in the middle of a directive.
        default:
            return fail(nullptr);
        }
    }

    // Strings are padded on the left whatever the flags, to the width in graphemes; a precision
    // keeps that many graphemes at most.
    bool appendText(KwStringRef text, int32_t width, bool zero_fill, int32_t precision) {
        uindex_t length = KwStringGetLength(text);
        KwRange graphemes;
        // The width is counted in graphemes but the copy in units, so both counts are needed: a
        // letter with a combining accent takes one place of the width and two units of the result.
        if (!KwStringUnmapIndices(text, kKwCharUnitGrapheme, 0, length, graphemes))
            return false;
        uindex_t shown = graphemes.length;
        if (precision >= 0 && uindex_t(precision) < shown) {
            KwRange kept;
            if (!KwStringMapIndices(text, kKwCharUnitGrapheme, 0, uindex_t(precision), kept))
                return false;
            // Cutting at a mapped grapheme boundary keeps the precision from splitting a surrogate
            // pair or parting a letter from its accent.
            length = kept.length;
            shown = uindex_t(precision);
        }
        // Worked out in 64 bits with a sign, so a text longer than the width, or a negative width,
        // gives a negative pad and no padding. "abc" under "%05s" has a pad of 2 and prints
        // "00abc".
        int64_t pad = int64_t(width) - int64_t(shown);
        if (pad > 0 && !result_.appendRepeated(zero_fill ? '0' : ' ', size_t(pad)))
            return false;
        unichar_t* end = result_.extend(length);
        return end != nullptr && (KwStringGetChars(text, 0, length, end), true);
    }

    bool appendPadded(const char* digits, size_t length, int32_t width, bool left) {
        if (width < 0) { // a negative width from "*" justifies to the left
            // Negating can't overflow, since fieldSize has already limited the width to
            // kMaxFieldSize either way.
            width = -width;
            left = true;
        }
        size_t pad = size_t(width) > length ? size_t(width) - length : 0;
        // The padding goes on one side only. "42" with width 5 gets a pad of 3, placed before the
        // digits, or after them when left is set.
        return (left || result_.appendRepeated(' ', pad)) && result_.appendNative(digits, length) &&
               (!left || result_.appendRepeated(' ', pad));
    }

    bool printReal(double real, char kind, int32_t precision, int32_t width, bool left) {
        // The longest fixed number tried here has a sign, 40 digits, a point and 100 decimals, or
        // 142 characters. That relies on the 1e40 test below and on the caller's limit for the
        // precision.
        char digits[160];
        std::chars_format form = kind == 'f'                 ? std::chars_format::fixed
                                 : kind == 'e' || kind == 'E' ? std::chars_format::scientific
                                                              : std::chars_format::general;
        std::to_chars_result done;
        if (kind == 'f' && std::fabs(real) >= 1e40) // long fixed digits: printf has the room
            done.ec = std::errc::value_too_large;
        else
            done = std::to_chars(digits, digits + sizeof digits, real, form, precision);
        if (done.ec != std::errc())
            return print(std::string("%*.*") + kind, true, width, true, precision, real);
        // to_chars writes the exponent and the names of special values in small letters, so the
        // capital conversions are converted afterwards.
        if (kind == 'E' || kind == 'G')
            for (char* c = digits; c < done.ptr; c++)
                *c = char(std::toupper(static_cast<unsigned char>(*c)));
        return appendPadded(digits, size_t(done.ptr - digits), width, left);
    }

    bool printInteger(int32_t integer, char kind, int32_t width, bool left) {
        // No error check is needed: the longest outputs are 11 characters, as in "-2147483648" and
        // the octal "37777777777".
        char digits[40];
        std::to_chars_result done;
        if (kind == 'd' || kind == 'i')
            done = std::to_chars(digits, digits + sizeof digits, integer);
        else
            done = std::to_chars(digits, digits + sizeof digits, uint32_t(integer),
                                 kind == 'o' ? 8 : kind == 'u' ? 10 : 16);
        if (kind == 'X')
            for (char* c = digits; c < done.ptr; c++)
                *c = char(std::toupper(static_cast<unsigned char>(*c)));
        return appendPadded(digits, size_t(done.ptr - digits), width, left);
    }

    // One pass into a buffer on the stack, which nearly every number fits; a longer one is
    // printed again into one of its own size.
    template <typename T>
    bool print(const std::string& spec, bool has_width, int32_t width, bool has_precision,
               int32_t precision, T value) {
        // snprintf takes its arguments by position, so the width must come first, then the
        // precision, then the value. The type T has to fit the conversion character: double for
        // the real ones, int32_t for the integer ones.
        auto printed = [&](char* buffer, size_t size) {
            if (has_width && has_precision)
                return snprintf(buffer, size, spec.c_str(), width, precision, value);
            if (has_width)
                return snprintf(buffer, size, spec.c_str(), width, value);
            if (has_precision)
                return snprintf(buffer, size, spec.c_str(), precision, value);
            return snprintf(buffer, size, spec.c_str(), value);
        };
        char buffer[256];
        int needed = printed(buffer, sizeof buffer);
        if (needed < 0)
            return fail(nullptr);
        // snprintf returns the full length without the closing null, so a length equal to the
        // buffer size was already cut short, hence the strict comparison. Appending by this count
        // and not up to the first null also keeps a "%c" of 0.
        if (size_t(needed) < sizeof buffer)
            return result_.appendNative(buffer, size_t(needed));
        // One more than the length, because snprintf needs room for the closing null; that null is
        // not appended to the result.
        std::string out(size_t(needed) + 1, '\0');
        printed(out.data(), out.size());
        return result_.appendNative(out.data(), size_t(needed));
    }

    KwExecContext& ctxt_;
    const unichar_t* units_;
    uindex_t length_;
    KwValueRef* values_;
    uint32_t count_;
    UnitBuffer& result_;
    uindex_t at_ = 0;
    uint32_t next_ = 0;
};

} // namespace

void KwStringsEvalFormat(KwExecContext& ctxt, KwStringRef format, KwValueRef* values,
                         uint32_t count, KwStringRef& r_result) {
    // The format's own units: it is read many times as a literal, and made UTF-16 once.
    const unichar_t* units = KwStringGetCharPtr(format);
    if (units == nullptr) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    UnitBuffer result;
    // Values left over once the format is used up are ignored; only too few are an error.
    if (!Formatter(ctxt, units, KwStringGetLength(format), values, count, result).run()) {
        // The run fails in two ways. A fault in the format or a value has already thrown its
        // error, which must be left as it is; a failure such as lack of memory has reported
        // nothing, so the status is set here.
        if (!ctxt.hasError())
            ctxt.setStatus(kKwExecStatusError);
        return;
    }
    if (!KwStringCreateWithChars(result.data(), uindex_t(result.size()), r_result))
        ctxt.setStatus(kKwExecStatusError);
}
