// Small value helpers of the engine: appending native text and numbers to string lists, joining
// an array's values, and holding value references in slots.
#include "base/value-helpers.h"

#include <cstring>

// Thin helpers over the foundation's lists, arrays, values and strings, whose main concern is who
// owns each reference. Functions that make a string hand the caller a reference to release, while
// the slot helpers keep one reference for each non-null slot. Failures come back as false, null or
// empty text.
bool KwListAppendCString(KwListRef list, const char* s) {
    if (s == nullptr)
        return true;
    return KwListAppendNativeChars(list, reinterpret_cast<const char_t*>(s), uindex_t(strlen(s)));
}

bool KwListAppendInteger(KwListRef list, int32_t n) {
    return KwListAppendFormat(list, "%d", n);
}

bool KwListAppendUnsigned(KwListRef list, uint32_t n) {
    return KwListAppendFormat(list, "%u", n);
}

bool KwArrayCombineElements(KwArrayRef array, char_t delimiter, KwStringRef& r_string) {
    KwListRef list;
    if (!KwListCreateMutable(delimiter, list))
        return false;
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef value;
    bool listed = true;
    while (listed && KwArrayIterate(array, iterator, key, value))
        listed = KwListAppend(list, value);
    // A successful copy also releases the list, so it is released here only when the loop, the
    // iteration or the copy has failed.
    if (!listed || KwArrayIterationFailed(iterator) ||
        !KwListCopyAsStringAndRelease(list, r_string)) {
        KwValueRelease(list);
        return false;
    }
    return true;
}

bool KwValueCopyRetained(KwValueRef value, KwValueRef& r_copy) {
    r_copy = value != nullptr ? KwValueRetain(value) : nullptr;
    return true;
}

void KwValueAssign(KwValueRef value, KwValueRef& x_slot) {
    // This test is needed as well as quick: if the slot held the last reference, releasing it
    // first would destroy the value about to be retained.
    if (x_slot == value)
        return;
    KwValueRelease(x_slot); // null is released as nothing
    x_slot = value != nullptr ? KwValueRetain(value) : nullptr;
}

bool KwStringToUTF8Text(KwStringRef text, std::string& r_utf8) {
    char* bytes = nullptr;
    uindex_t count = 0;
    if (text == nullptr || !KwStringConvertToUTF8(text, bytes, count))
        return false;
    r_utf8.assign(bytes, count);
    // The converted bytes belong to this function once the call succeeds, and are freed after the
    // string has copied them.
    KwMemoryDeallocate(bytes);
    return true;
}

std::string KwUTF8TextOf(KwStringRef text) {
    std::string utf8;
    return KwStringToUTF8Text(text, utf8) ? utf8 : std::string();
}

KwStringRef KwStringFromUTF8Text(const std::string& utf8) {
    KwStringRef string = nullptr;
    if (!KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(utf8.data()),
                                 uindex_t(utf8.size()), kKwStringEncodingUTF8, false, string))
        return nullptr;
    return string;
}
