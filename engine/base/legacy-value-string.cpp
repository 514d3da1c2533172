// The legacy string form of a value, built with the legacy array formats.
#include "base/legacy-value-string.h"

#include "base/number-format.h"

bool KwLegacyValueToString(KwValueRef value, KwStringRef& r_string) {
    switch (value == nullptr ? kKwValueTypeCodeNull : KwValueGetTypeCode(value)) {
    case kKwValueTypeCodeBoolean:
        return KwStringCopy(value == kKwTrue ? kKwTrueString : kKwFalseString, r_string);
    case kKwValueTypeCodeNumber:
        // The default number format, whatever the script has set.
        return KwStringFormatReal(KwNumberFetchAsReal(static_cast<KwNumberRef>(value)),
                                  KwNumberFormat{}, r_string);
    case kKwValueTypeCodeName:
        return KwStringCopy(KwNameGetString(static_cast<KwNameRef>(value)), r_string);
    case kKwValueTypeCodeString:
        return KwStringCopy(static_cast<KwStringRef>(value), r_string);
    case kKwValueTypeCodeData: {
        KwDataRef data = static_cast<KwDataRef>(value);
        return KwStringCreateWithNativeChars(KwDataGetBytePtr(data), KwDataGetLength(data),
                                             r_string);
    }
    default:
        return KwStringCopy(kKwEmptyString, r_string);
    }
}
