// The keyed sort: sort keys made once per item, then a stable sort of the items by them.
#include "script/exec-strings-sort.h"

#include "base/name-constants.h"
#include "base/script-error-list.h"
#include "exec/exec-context.h"
#include "script/variable.h"

#include <algorithm>
#include <string>

namespace {
// The longest run of digits, ".", "-" and "+" after leading white space, as a number.
bool scanLeadingNumber(KwExecContext& ctxt, KwStringRef text, double& r_number) {
    uindex_t length = KwStringGetLength(text);
    uindex_t start = 0;
    while (start < length && KwUnicodeIsWhitespace(KwStringGetCodepointAtIndex(text, start)))
        start++;
    uindex_t end = start;
    for (; end < length; end++) {
        unichar_t unit = KwStringGetCharAtIndex(text, end);
        if (!((unit >= '0' && unit <= '9') || unit == '.' || unit == '-' || unit == '+'))
            break;
    }
    if (end == start)
        return false;
    KwStringRef run = nullptr;
    if (!KwStringCopySubstring(text, start, end - start, run))
        return false;
    bool converted = ctxt.convertToReal(run, r_number);
    KwValueRelease(run);
    return converted;
}

bool numberKey(double number, KwValueRef& r_key) {
    KwNumberRef value = nullptr;
    if (!KwNumberCreateWithReal(number, value))
        return false;
    r_key = value;
    return true;
}

// A numeric key: nothing gives the missing number, a number itself, text its leading number.
// Dates are their seconds, the one date form read here.
bool numericKey(KwExecContext& ctxt, KwValueRef source, KwValueRef& r_key) {
    double number = kKwSortMissingNumber;
    KwStringRef text = nullptr;
    bool empty = source == nullptr || (ctxt.convertToString(source, text) && KwStringIsEmpty(text));
    if (!empty && !ctxt.convertToReal(source, number) &&
        (text == nullptr || !scanLeadingNumber(ctxt, text, number)))
        number = kKwSortMissingNumber;
    if (text != nullptr)
        KwValueRelease(text);
    return numberKey(empty ? kKwSortMissingNumber : number, r_key);
}

bool textKey(KwExecContext& ctxt, KwValueRef source, KwValueRef& r_key) {
    KwStringRef text = nullptr;
    if (source == nullptr || !ctxt.convertToString(source, text))
        text = static_cast<KwStringRef>(KwValueRetain(kKwEmptyString));
    if (!ctxt.getCaseSensitive()) {
        KwStringRef lowered = nullptr;
        bool made =
            KwStringMutableCopy(text, lowered) && KwStringLowercase(lowered, kKwBasicLocale);
        KwValueRelease(text);
        if (!made) {
            if (lowered != nullptr)
                KwValueRelease(lowered);
            return false;
        }
        text = lowered;
    }
    r_key = text;
    return true;
}

std::u16string unitsOf(KwValueRef key) {
    auto* text = static_cast<KwStringRef>(key);
    std::u16string units(KwStringGetLength(text), u'\0');
    KwStringGetChars(text, 0, uindex_t(units.size()), reinterpret_cast<unichar_t*>(units.data()));
    return units;
}

double numberOf(KwValueRef key) {
    return KwNumberFetchAsReal(static_cast<KwNumberRef>(key));
}
} // namespace

bool KwStringsSortMakeFallbackKey(uint32_t type, KwValueRef& r_key) {
    switch (type) {
    case kKwSortTypeBinary:
        r_key = KwValueRetain(kKwEmptyData);
        return true;
    case kKwSortTypeNumeric:
    case kKwSortTypeDateTime:
        return numberKey(kKwSortMissingNumber, r_key);
    default:
        r_key = KwValueRetain(kKwEmptyString);
        return true;
    }
}

bool KwStringsSortMakeKey(KwExecContext& ctxt, uint32_t type, KwValueRef item, KwExpression* key,
                          KwValueRef& r_key) {
    KwValueRef source = item != nullptr ? KwValueRetain(item) : nullptr;
    if (key != nullptr) {
        if (KwVariable* each = item != nullptr ? KwVariableLookupGlobal(KwN_each) : nullptr)
            each->setValueRef(item);
        if (source != nullptr)
            KwValueRelease(source);
        source = nullptr;
        Kwerrorlock++;
        bool evaluated = ctxt.evalExprAsValue(key, 0, source);
        Kwerrorlock--;
        if (!evaluated) {
            ctxt.setStatus(kKwExecStatusNormal);
            return KwStringsSortMakeFallbackKey(type, r_key);
        }
    }
    bool made;
    switch (type) {
    case kKwSortTypeBinary: {
        KwDataRef data = nullptr;
        if (source == nullptr || !ctxt.convertToData(source, data))
            data = static_cast<KwDataRef>(KwValueRetain(kKwEmptyData));
        r_key = data;
        made = true;
        break;
    }
    case kKwSortTypeNumeric:
    case kKwSortTypeDateTime:
        made = numericKey(ctxt, source, r_key);
        break;
    default:
        made = textKey(ctxt, source, r_key);
        break;
    }
    if (source != nullptr)
        KwValueRelease(source);
    return made;
}

void KwStringsSortKeyedItems(KwSortKeyedItem* items, uint32_t count, uint32_t order, uint32_t type,
                             uint32_t options) {
    // Negative, zero or positive as the left key sorts before, with or after the right one.
    auto compare = [type, options](KwValueRef left, KwValueRef right) -> int32_t {
        switch (type) {
        case kKwSortTypeBinary:
            return KwDataCompareTo(static_cast<KwDataRef>(left), static_cast<KwDataRef>(right));
        case kKwSortTypeNumeric:
        case kKwSortTypeDateTime: {
            double a = numberOf(left), b = numberOf(right);
            return a < b ? -1 : a > b ? 1 : 0;
        }
        case kKwSortTypeInternational: {
            std::u16string a = unitsOf(left), b = unitsOf(right);
            return KwUnicodeCollate(
                kKwBasicLocale, KwUnicodeCollateOptionFromCompareOption(KwStringOptions(options)),
                reinterpret_cast<const unichar_t*>(a.data()), uindex_t(a.size()),
                reinterpret_cast<const unichar_t*>(b.data()), uindex_t(b.size()));
        }
        default:
            return KwStringCompareTo(static_cast<KwStringRef>(left),
                                     static_cast<KwStringRef>(right), kKwStringOptionExact);
        }
    };
    bool descending = order == kKwSortDescending;
    // Stable: equal keys keep their order whichever the direction.
    std::stable_sort(items, items + count, [&](const KwSortKeyedItem& a, const KwSortKeyedItem& b) {
        int32_t c = compare(a.key, b.key);
        return descending ? c > 0 : c < 0;
    });
    for (uint32_t i = 0; i < count; i++)
        KwValueRelease(items[i].key);
}
