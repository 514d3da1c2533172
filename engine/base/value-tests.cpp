// Tests on values for the legacy array formats: arrays, indexes and sequences.
#include "base/value-tests.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

// Decides whether array keys are integers and whether an array is a numbered sequence.
// KwArrayKeyToIndex is the lenient reading and KwArrayKeyIsExactIndex the strict one; the
// contiguity and sequence tests build on the lenient one.
bool KwValueIsArray(KwValueRef value) {
    return KwValueGetTypeCode(value) == kKwValueTypeCodeArray;
}

bool KwArrayKeyToIndex(KwNameRef key, int32_t& r_index) {
    KwStringRef text = KwNameGetString(key);
    uindex_t length = KwStringGetLength(text);
    // "0" itself passes, while "01" and "0.5" are turned away here, before any cached number is
    // looked at.
    if (length == 0 || (length > 1 && KwStringGetCharAtIndex(text, 0) == '0'))
        return false;
    double cached;
    // A cached 3.0 gives 3 at once. A cached fraction or a number outside 32 bits does not decide
    // the matter; the text is then parsed below.
    if (KwStringGetNumericValue(text, cached) && cached == std::trunc(cached) &&
        cached >= INT32_MIN && cached <= INT32_MAX) {
        r_index = int32_t(cached);
        return true;
    }
    std::string chars(length, '\0');
    KwStringGetNativeChars(text, 0, length, reinterpret_cast<char_t*>(chars.data()));
    char* end;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good key fail.
    errno = 0;
    long value = strtol(chars.c_str(), &end, 10);
    // The explicit bounds matter where long has 64 bits, since there a value such as 3000000000
    // raises no ERANGE.
    if (end == chars.c_str() || *end != '\0' || errno == ERANGE || value < INT32_MIN ||
        value > INT32_MAX)
        return false;
    KwStringSetNumericValue(text, double(value)); // refused, harmlessly, for a mutable string
    r_index = int32_t(value);
    return true;
}

bool KwArrayKeyIsExactIndex(KwNameRef key, int32_t& r_index) {
    KwStringRef text = KwNameGetString(key);
    uindex_t length = KwStringGetLength(text);
    bool negative = length > 0 && KwStringGetCharAtIndex(text, 0) == '-';
    uindex_t start = negative ? 1 : 0;
    uindex_t digits = length - start;
    // Ten digits are enough for 2147483648, the largest magnitude allowed. Testing the whole
    // length, sign included, refuses "-0" as well as "07" but keeps "0".
    if (digits == 0 || digits > 10 || (KwStringGetCharAtIndex(text, start) == '0' && length > 1))
        return false;
    // Ten digits reach at most 9999999999, which 64 bits hold, so the range can be tested after
    // the loop. That also lets -2147483648 through, whose magnitude does not fit in 32 bits.
    int64_t magnitude = 0;
    for (uindex_t i = start; i < length; i++) {
        unichar_t c = KwStringGetCharAtIndex(text, i);
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c - '0');
    }
    int64_t index = negative ? -magnitude : magnitude;
    if (index < INT32_MIN || index > INT32_MAX)
        return false;
    r_index = int32_t(index);
    return true;
}

bool KwArrayIsContiguous(KwArrayRef array, int32_t& r_first, bool& r_failed) {
    r_failed = false;
    // The bounds are 64-bit so that the span of two far-apart 32-bit keys cannot overflow.
    int64_t smallest = INT64_MAX, largest = INT64_MIN;
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef value;
    while (KwArrayIterate(array, iterator, key, value)) {
        int32_t index;
        if (!KwArrayKeyToIndex(key, index))
            return false;
        smallest = index < smallest ? index : smallest;
        largest = index > largest ? index : largest;
    }
    r_failed = KwArrayIterationFailed(iterator);
    // Keys 3, 4, 5 span 5 - 3 + 1 = 3 and match the count; 1, 2, 4 span 4 against 3 entries. The
    // empty test must come before the subtraction, which would overflow on the untouched starting
    // bounds.
    if (r_failed || KwArrayGetCount(array) == 0 || largest - smallest + 1 != KwArrayGetCount(array))
        return false;
    r_first = int32_t(smallest);
    return true;
}

bool KwArrayIsSequence(KwArrayRef array, bool& r_failed) {
    int32_t first;
    // The first index is set only on success, so it must be read after the call has answered true.
    return KwArrayIsContiguous(array, first, r_failed) && first == 1;
}

bool KwArrayHasNestedArrays(KwArrayRef array) {
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef value;
    while (KwArrayIterate(array, iterator, key, value))
        if (KwValueIsArray(value))
            return true;
    return KwArrayIterationFailed(iterator);
}
