// The Strings module's format function: printf conversions over script values, and the
// backslash escapes of C.
#include "exec/exec-context.h"
#include "exec/exec-strings.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A width or precision past this is refused: the text it asks for would not be worth its
// memory, and a script can't ask the formatter for gigabytes.
constexpr int32_t kMaxFieldSize = 1 << 20;

bool IsHexDigit(unichar_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(unichar_t c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

bool IsDecimalDigit(unichar_t c) {
    return c >= '0' && c <= '9';
}

// Reads the format string and appends to the result, taking the values in order.
class Formatter {
  public:
    Formatter(KwExecContext& ctxt, const unichar_t* units, uindex_t length, KwValueRef* values,
              uint32_t count, KwStringRef result)
        : ctxt_(ctxt), units_(units), length_(length), values_(values), count_(count),
          result_(result) {}

    bool run() {
        while (at_ < length_) {
            unichar_t c = units_[at_];
            if (c == '\\') {
                if (!escape())
                    return false;
            } else if (c == '%' && at_ + 1 < length_ && units_[at_ + 1] == '%') {
                if (!KwStringAppendChar(result_, '%'))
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
    unichar_t at(uindex_t index) const { return index < length_ ? units_[index] : 0; }

    bool plainRun() {
        uindex_t start = at_;
        while (at_ < length_ && units_[at_] != '\\' && units_[at_] != '%')
            at_ += 1;
        return KwStringAppendChars(result_, units_ + start, at_ - start);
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
        default:
            if (IsDecimalDigit(c)) { // octal, up to three digits, 8 and 9 counted as they are
                used = 1;
                while (used < 4 && IsDecimalDigit(at(at_ + used)))
                    value = value * 8 + (at(at_ + used++) - '0');
            }
            break;
        }
        at_ = std::min(at_ + used, length_);
        return KwStringAppendNativeChar(result_, char_t(value & 0xFF));
    }

    bool nextValue(KwValueRef& r_value) {
        if (next_ >= count_)
            return fail(nullptr);
        r_value = values_[next_++];
        return true;
    }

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
            size = std::min<int64_t>(size * 10 + (units_[at_++] - '0'), kMaxFieldSize + 1);
            r_given = true;
        }
        if (size > kMaxFieldSize)
            return fail(nullptr);
        r_size = int32_t(size);
        return true;
    }

    // The specification from its "%" to its conversion character, rebuilt for snprintf with the
    // width and precision as arguments.
    bool conversion() {
        at_ += 1;
        std::string spec = "%";
        while (at_ < length_ && std::string_view("-# +0").find(char(units_[at_])) !=
                                    std::string_view::npos)
            spec += char(units_[at_++]);
        bool digit_width = IsDecimalDigit(at(at_));
        bool zero_fill = digit_width && spec.size() > 1 && spec.back() == '0';
        bool has_width = false, has_precision = false;
        int32_t width = 0, precision = 0;
        if (!fieldSize(false, has_width, width))
            return false;
        if (at(at_) == '.') {
            at_ += 1;
            has_precision = true;
            bool given = false;
            if (!fieldSize(true, given, precision))
                return false;
        }
        bool short_integer = false;
        for (; at(at_) == 'l' || at(at_) == 'h'; at_ += 1)
            short_integer = short_integer || at(at_) == 'h';
        unichar_t kind = at(at_);
        at_ += 1;
        if (has_width)
            spec += "*";
        if (has_precision)
            spec += ".*";
        switch (kind) {
        case 'e': case 'E': case 'f': case 'g': case 'G': {
            KwValueRef value;
            double real;
            if (!nextValue(value))
                return false;
            if (!ctxt_.convertToReal(value, real))
                return fail(value);
            return print(spec + char(kind), has_width, width, has_precision, precision, real);
        }
        case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'c': {
            KwValueRef value;
            int32_t integer;
            if (!nextValue(value))
                return false;
            if (!ctxt_.convertToInt(value, integer))
                return fail(value);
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
            KwValueRelease(text);
            return appended;
        }
        default:
            return fail(nullptr);
        }
    }

    // Strings are padded on the left whatever the flags, to the width in graphemes; a precision
    // keeps that many graphemes at most.
    bool appendText(KwStringRef text, int32_t width, bool zero_fill, int32_t precision) {
        uindex_t length = KwStringGetLength(text);
        KwRange graphemes;
        if (!KwStringUnmapIndices(text, kKwCharUnitGrapheme, 0, length, graphemes))
            return false;
        uindex_t shown = graphemes.length;
        if (precision >= 0 && uindex_t(precision) < shown) {
            KwRange kept;
            if (!KwStringMapIndices(text, kKwCharUnitGrapheme, 0, uindex_t(precision), kept))
                return false;
            length = kept.length;
            shown = uindex_t(precision);
        }
        for (int64_t pad = int64_t(width) - int64_t(shown); pad > 0; pad--)
            if (!KwStringAppendChar(result_, zero_fill ? '0' : ' '))
                return false;
        return KwStringAppendSubstring(result_, text, 0, length);
    }

    template <typename T>
    bool print(const std::string& spec, bool has_width, int32_t width, bool has_precision,
               int32_t precision, T value) {
        int needed = has_width && has_precision ? snprintf(nullptr, 0, spec.c_str(), width, precision, value)
                     : has_width                ? snprintf(nullptr, 0, spec.c_str(), width, value)
                     : has_precision            ? snprintf(nullptr, 0, spec.c_str(), precision, value)
                                                : snprintf(nullptr, 0, spec.c_str(), value);
        if (needed < 0)
            return fail(nullptr);
        std::string out(size_t(needed) + 1, '\0');
        if (has_width && has_precision)
            snprintf(out.data(), out.size(), spec.c_str(), width, precision, value);
        else if (has_width)
            snprintf(out.data(), out.size(), spec.c_str(), width, value);
        else if (has_precision)
            snprintf(out.data(), out.size(), spec.c_str(), precision, value);
        else
            snprintf(out.data(), out.size(), spec.c_str(), value);
        return KwStringAppendNativeChars(result_, reinterpret_cast<const char_t*>(out.data()),
                                         uindex_t(needed));
    }

    KwExecContext& ctxt_;
    const unichar_t* units_;
    uindex_t length_;
    KwValueRef* values_;
    uint32_t count_;
    KwStringRef result_;
    uindex_t at_ = 0;
    uint32_t next_ = 0;
};

} // namespace

void KwStringsEvalFormat(KwExecContext& ctxt, KwStringRef format, KwValueRef* values,
                         uint32_t count, KwStringRef& r_result) {
    unichar_t* units = nullptr;
    uindex_t length = 0;
    KwStringRef result = nullptr;
    if (!KwStringConvertToUnicode(format, units, length) || !KwStringCreateMutable(0, result)) {
        KwMemoryDeallocate(units);
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    bool formatted = Formatter(ctxt, units, length, values, count, result).run();
    KwMemoryDeallocate(units);
    if (formatted && KwStringCopyAndRelease(result, r_result))
        return;
    KwValueRelease(result);
    if (!ctxt.hasError())
        ctxt.setStatus(kKwExecStatusError);
}
