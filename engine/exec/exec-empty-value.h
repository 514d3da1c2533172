// What the engine takes for an empty value: one that reads as nothing at all.
#pragma once

#include "foundation.h"

// Nothing, empty text, name or data, and the empty array.
inline bool KwValueIsEmpty(KwValueRef value) {
    switch (KwValueGetTypeCode(value)) {
    case kKwValueTypeCodeNull:
        return true;
    case kKwValueTypeCodeString:
        return KwStringIsEmpty(static_cast<KwStringRef>(value));
    case kKwValueTypeCodeName:
        return KwNameIsEmpty(static_cast<KwNameRef>(value));
    case kKwValueTypeCodeData:
        return KwDataGetLength(static_cast<KwDataRef>(value)) == 0;
    case kKwValueTypeCodeArray:
        return KwArrayIsEmpty(static_cast<KwArrayRef>(value));
    default:
        return false;
    }
}
