// Unsigned 32-bit integers written and read as digits in a base from 2 to 36.
#include "foundation-memory.h"
#include "foundation-string-encoding.h"
#include "string-internal.h"

// Digits 0-9 then A-Z: a base above 36 has no digit for some remainders, and a base below 2
// never reaches zero (or divides by it).
static bool IsUsableBase(uint32_t base) {
    return base >= 2 && base <= 36;
}

extern "C" bool KwNumberFormatInBase(uint32_t value, bool negative, uint32_t base, KwStringRef& r_string) {
    if (!IsUsableBase(base))
        return false;
    char_t digits[64]; // 32 binary digits and a sign fit with room to spare
    uindex_t start = sizeof(digits);
    do {
        uint32_t remainder = value % base;
        digits[--start] = char_t(remainder < 10 ? '0' + remainder : 'A' + remainder - 10);
        value /= base;
    } while (value != 0);
    if (negative)
        digits[--start] = '-';
    return KwStringCreateWithNativeChars(digits + start, sizeof(digits) - start, r_string);
}

// The value of a digit in any base up to 36, or 36 for a character that is none.
static uint32_t DigitValue(char_t upper) {
    if (upper >= '0' && upper <= '9')
        return upper - '0';
    if (upper >= 'A' && upper <= 'Z')
        return upper - 55;
    return 36;
}

extern "C" bool KwNumberParseInBase(KwStringRef string, uint32_t base, bool& r_negative, uint32_t& r_value,
                                    bool& r_error) {
    if (KwStringIsEmpty(string) || !IsUsableBase(base)) {
        r_error = true;
        return false;
    }
    bool negative = false;
    uint32_t value = 0;
    uindex_t length = KwStringGetLength(string);
    for (uindex_t i = 0; i < length; i++) {
        char_t native = KwStringGetNativeCharAtIndex(string, i);
        if (i == 0 && (native == '+' || native == '-')) {
            negative = native == '-';
            continue;
        }
        uint32_t digit = DigitValue(kKwStringNativeUppercase[native]);
        if (digit >= base) {
            r_error = true;
            return false;
        }
        value = value * base + digit; // wraps, as the language's base conversions always have
    }
    r_negative = negative;
    r_value = value;
    r_error = false;
    return true;
}
