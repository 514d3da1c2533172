// The keyed sort: sort keys made once per item, then a stable sort of the items by them.
#include "script/exec-strings-sort.h"

#include "base/name-constants.h"
#include "base/script-error-list.h"
#include "exec/exec-context.h"
#include "script/variable.h"

#include "exec/exec-date-time.h"

#include <algorithm>
#include <string>
#include <vector>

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

// Nothing or empty text gives the missing number, a number itself, other text its leading number.
double numberOfSource(KwExecContext& ctxt, KwValueRef source) {
    if (source == nullptr)
        return kKwSortMissingNumber;
    if (KwValueGetTypeCode(source) == kKwValueTypeCodeNumber)
        return KwNumberFetchAsReal(static_cast<KwNumberRef>(source));
    KwStringRef text = nullptr;
    double number = kKwSortMissingNumber;
    if (!ctxt.convertToString(source, text) || KwStringIsEmpty(text) ||
        (!ctxt.convertToReal(text, number) && !scanLeadingNumber(ctxt, text, number)))
        number = kKwSortMissingNumber;
    if (text != nullptr)
        KwValueRelease(text);
    return number;
}

// A date in any of its forms as seconds since 1970; anything else the missing number.
double secondsOfSource(KwExecContext& ctxt, KwValueRef source) {
    KwStringRef seconds = nullptr;
    double number = kKwSortMissingNumber;
    if (source == nullptr ||
        !KwDateTimeConvert(ctxt, source, {kKwDateFormatDetect, 0}, {kKwDateFormatSeconds, 0},
                           seconds) ||
        !ctxt.convertToReal(seconds, number))
        number = kKwSortMissingNumber;
    if (seconds != nullptr)
        KwValueRelease(seconds);
    return number;
}

// The text the comparison options make of the source (nothing and what has no text are empty):
// lower case when they are caseless, the composed form when they ignore forms. Lower case is the
// same for native and Unicode text, so that keys of both kinds order alike.
bool foldedText(KwExecContext& ctxt, KwValueRef source, uint32_t options, KwStringRef& r_key) {
    KwStringRef text = nullptr;
    if (source == nullptr || !ctxt.convertToString(source, text))
        text = static_cast<KwStringRef>(KwValueRetain(kKwEmptyString));
    if (options & kKwStringOptionNormalized) {
        KwStringRef composed = nullptr;
        bool made = KwStringNormalizedCopyNFC(text, composed);
        KwValueRelease(text);
        if (!made)
            return false;
        text = composed;
    }
    if (options & kKwStringOptionCaseless) {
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

bool dataOfSource(KwExecContext& ctxt, KwValueRef source, KwDataRef& r_key) {
    if (source == nullptr || !ctxt.convertToData(source, r_key))
        r_key = static_cast<KwDataRef>(KwValueRetain(kKwEmptyData));
    return true;
}

// The source's value, or the key expression's with the item in "each"; false when the expression
// fails, which adds no error and leaves the status normal.
bool evalKeySource(KwExecContext& ctxt, KwValueRef item, KwExpression* key, KwValueRef& r_source) {
    if (key == nullptr) {
        r_source = item != nullptr ? KwValueRetain(item) : nullptr;
        return true;
    }
    if (KwVariable* each = item != nullptr ? KwVariableLookupGlobal(KwN_each) : nullptr)
        each->setValueRef(item);
    KwValueRef value = nullptr;
    Kwerrorlock++;
    bool evaluated = ctxt.evalExprAsValue(key, 0, value);
    Kwerrorlock--;
    if (!evaluated) {
        ctxt.setStatus(kKwExecStatusNormal);
        return false;
    }
    r_source = value;
    return true;
}

// Values the sort owns, released when it ends.
struct OwnedValues {
    std::vector<KwValueRef> values;
    OwnedValues() = default;
    OwnedValues(const OwnedValues&) = delete;
    OwnedValues& operator=(const OwnedValues&) = delete;
    ~OwnedValues() {
        for (KwValueRef value : values)
            if (value != nullptr)
                KwValueRelease(value);
    }
};

// The collation keys of the texts, made once by one collator of the comparison options; a text
// with no key (no collator, no memory) gets the empty key.
std::vector<std::string> collationKeys(KwExecContext& ctxt, const KwValueRef* sources,
                                       uindex_t count, uint32_t options) {
    std::vector<std::string> keys(count);
    KwUnicodeCollatorRef collator = nullptr;
    if (!KwUnicodeCreateCollator(
            kKwBasicLocale, KwUnicodeCollateOptionFromCompareOption(KwStringOptions(options)),
            collator))
        return keys;
    std::vector<unichar_t> units;
    for (uindex_t i = 0; i < count; i++) {
        KwStringRef text = nullptr;
        if (sources[i] == nullptr || !ctxt.convertToString(sources[i], text))
            continue;
        units.resize(KwStringGetLength(text));
        KwStringGetChars(text, 0, uindex_t(units.size()), units.data());
        KwValueRelease(text);
        uint8_t* bytes = nullptr;
        uindex_t length = 0;
        if (KwUnicodeCreateSortKey(collator, units.data(), uindex_t(units.size()), bytes,
                                   length)) {
            keys[i].assign(reinterpret_cast<const char*>(bytes), length);
            KwMemoryDeallocate(bytes);
        }
    }
    KwUnicodeDestroyCollator(collator);
    return keys;
}

// A stable sort of the indices by the comparison (negative, zero or positive), either way round.
template <typename Compare>
void sortIndices(std::vector<uindex_t>& indices, bool descending, Compare compare) {
    std::stable_sort(indices.begin(), indices.end(), [&](uindex_t a, uindex_t b) {
        int32_t c = compare(a, b);
        return descending ? c > 0 : c < 0;
    });
}

template <typename Number> int32_t compareNumbers(Number a, Number b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

// The keys of the sources by the type (international ones as collation keys) and the order of
// the sources they give.
// Keys made by the key maker (prepared) are compared as they are.
bool sortIndicesByType(KwExecContext& ctxt, uint32_t type, const KwValueRef* sources,
                       uindex_t count, bool descending, bool prepared,
                       std::vector<uindex_t>& x_indices) {
    uint32_t options = ctxt.getStringOptions();
    switch (type) {
    case kKwSortTypeNumeric:
    case kKwSortTypeDateTime: {
        std::vector<double> keys(count);
        for (uindex_t i = 0; i < count; i++)
            keys[i] = type == kKwSortTypeNumeric ? numberOfSource(ctxt, sources[i])
                                                 : secondsOfSource(ctxt, sources[i]);
        sortIndices(x_indices, descending,
                    [&](uindex_t a, uindex_t b) { return compareNumbers(keys[a], keys[b]); });
        return true;
    }
    case kKwSortTypeInternational: {
        std::vector<std::string> keys = collationKeys(ctxt, sources, count, options);
        sortIndices(x_indices, descending,
                    [&](uindex_t a, uindex_t b) { return keys[a].compare(keys[b]); });
        return true;
    }
    case kKwSortTypeBinary: {
        OwnedValues keys;
        keys.values.resize(count);
        for (uindex_t i = 0; i < count; i++)
            dataOfSource(ctxt, sources[i], reinterpret_cast<KwDataRef&>(keys.values[i]));
        sortIndices(x_indices, descending, [&](uindex_t a, uindex_t b) {
            return KwDataCompareTo(static_cast<KwDataRef>(keys.values[a]),
                                   static_cast<KwDataRef>(keys.values[b]));
        });
        return true;
    }
    default: {
        // Strings compared exactly need no keys of their own.
        bool as_they_are = prepared || options == 0;
        for (uindex_t i = 0; as_they_are && i < count; i++)
            as_they_are = sources[i] != nullptr &&
                          KwValueGetTypeCode(sources[i]) == kKwValueTypeCodeString;
        OwnedValues keys;
        if (!as_they_are) {
            keys.values.resize(count);
            for (uindex_t i = 0; i < count; i++)
                if (!foldedText(ctxt, sources[i], options,
                                reinterpret_cast<KwStringRef&>(keys.values[i])))
                    return false;
        }
        const KwValueRef* texts = as_they_are ? sources : keys.values.data();
        sortIndices(x_indices, descending, [&](uindex_t a, uindex_t b) {
            return KwStringCompareTo(static_cast<KwStringRef>(texts[a]),
                                     static_cast<KwStringRef>(texts[b]), kKwStringOptionExact);
        });
        return true;
    }
    }
}
} // namespace

bool KwStringsSortValues(KwExecContext& ctxt, uint32_t order, uint32_t type, KwValueRef* values,
                         uindex_t count, KwExpression* key) {
    if (count < 2)
        return true;
    OwnedValues evaluated;
    if (key != nullptr) {
        evaluated.values.resize(count);
        for (uindex_t i = 0; i < count; i++)
            if (!evalKeySource(ctxt, values[i], key, evaluated.values[i]))
                evaluated.values[i] = values[i] != nullptr ? KwValueRetain(values[i]) : nullptr;
    }
    std::vector<uindex_t> indices(count);
    for (uindex_t i = 0; i < count; i++)
        indices[i] = i;
    if (!sortIndicesByType(ctxt, type, key != nullptr ? evaluated.values.data() : values, count,
                           order == kKwSortDescending, false, indices)) {
        ctxt.setStatus(kKwExecStatusError);
        return false;
    }
    std::vector<KwValueRef> sorted(count);
    for (uindex_t i = 0; i < count; i++)
        sorted[i] = values[indices[i]];
    std::copy(sorted.begin(), sorted.end(), values);
    return true;
}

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
    KwValueRef source = nullptr;
    if (!evalKeySource(ctxt, item, key, source))
        return KwStringsSortMakeFallbackKey(type, r_key);
    bool made;
    switch (type) {
    case kKwSortTypeBinary:
        made = dataOfSource(ctxt, source, reinterpret_cast<KwDataRef&>(r_key));
        break;
    case kKwSortTypeNumeric:
        made = numberKey(numberOfSource(ctxt, source), r_key);
        break;
    case kKwSortTypeDateTime:
        made = numberKey(secondsOfSource(ctxt, source), r_key);
        break;
    default:
        made = foldedText(ctxt, source, ctxt.getStringOptions(),
                          reinterpret_cast<KwStringRef&>(r_key));
        break;
    }
    if (source != nullptr)
        KwValueRelease(source);
    return made;
}

void KwStringsSortKeyedItems(KwExecContext& ctxt, KwSortKeyedItem* items, uint32_t count,
                             uint32_t order, uint32_t type) {
    std::vector<KwValueRef> keys(count);
    std::vector<uindex_t> indices(count);
    for (uint32_t i = 0; i < count; i++) {
        keys[i] = items[i].key;
        indices[i] = i;
    }
    // The keys are made already: text ones are folded, so they compare exactly.
    sortIndicesByType(ctxt, type, keys.data(), count, order == kKwSortDescending, true, indices);
    std::vector<KwSortKeyedItem> sorted(count);
    for (uint32_t i = 0; i < count; i++)
        sorted[i] = items[indices[i]];
    std::copy(sorted.begin(), sorted.end(), items);
    for (KwValueRef key : keys)
        KwValueRelease(key);
}
