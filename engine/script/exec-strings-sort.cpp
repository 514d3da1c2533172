// The value sort and the keyed sort: sort keys made once per item, then a stable sort of the
// items by them.
#include "script/exec-strings-sort.h"

#include "base/name-constants.h"
#include "base/script-error-list.h"
#include "exec/exec-context.h"
#include "exec/exec-date-time.h"
#include "script/variable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

// Keys as byte strings laid out one after another, each ordered by its bytes. An entry of the
// sort holds its key's first eight bytes, so that most comparisons read nothing else.
class ByteKeys {
  public:
    explicit ByteKeys(uindex_t count) { ends_.reserve(count); }
    // The text's UTF-16 units, in a buffer that the keys reuse.
    const std::vector<unichar_t>& unitsOf(KwStringRef text) {
        units_.resize(KwStringGetLength(text));
        KwStringGetChars(text, 0, uindex_t(units_.size()), units_.data());
        return units_;
    }
    void append(const uint8_t* bytes, size_t length) {
        bytes_.insert(bytes_.end(), bytes, bytes + length);
    }
    void appendByte(uint8_t byte) { bytes_.push_back(byte); }
    void endKey() { ends_.push_back(bytes_.size()); }
    size_t count() const { return ends_.size(); }

    uint64_t prefix(uindex_t key) const {
        size_t start = startOf(key), length = ends_[key] - start;
        uint64_t prefix = 0;
        for (size_t i = 0; i < 8; i++)
            prefix = prefix << 8 | (i < length ? bytes_[start + i] : 0);
        return prefix;
    }
    int32_t compare(uindex_t a, uindex_t b) const {
        size_t a_start = startOf(a), a_length = ends_[a] - a_start;
        size_t b_start = startOf(b), b_length = ends_[b] - b_start;
        int c = std::memcmp(bytes_.data() + a_start, bytes_.data() + b_start,
                            std::min(a_length, b_length));
        if (c != 0)
            return c;
        return a_length < b_length ? -1 : a_length > b_length ? 1 : 0;
    }

  private:
    size_t startOf(uindex_t key) const { return key == 0 ? 0 : ends_[key - 1]; }

    std::vector<uint8_t> bytes_;
    std::vector<size_t> ends_;
    std::vector<unichar_t> units_;
};

void appendUtf8(ByteKeys& keys, codepoint_t codepoint) {
    if (codepoint < 0x80) {
        keys.appendByte(uint8_t(codepoint));
    } else if (codepoint < 0x800) {
        keys.appendByte(uint8_t(0xC0 | codepoint >> 6));
        keys.appendByte(uint8_t(0x80 | (codepoint & 0x3F)));
    } else if (codepoint < 0x10000) {
        keys.appendByte(uint8_t(0xE0 | codepoint >> 12));
        keys.appendByte(uint8_t(0x80 | (codepoint >> 6 & 0x3F)));
        keys.appendByte(uint8_t(0x80 | (codepoint & 0x3F)));
    } else {
        keys.appendByte(uint8_t(0xF0 | codepoint >> 18));
        keys.appendByte(uint8_t(0x80 | (codepoint >> 12 & 0x3F)));
        keys.appendByte(uint8_t(0x80 | (codepoint >> 6 & 0x3F)));
        keys.appendByte(uint8_t(0x80 | (codepoint & 0x3F)));
    }
}

codepoint_t lowered(codepoint_t codepoint) {
    if (codepoint < 0x80)
        return codepoint >= 'A' && codepoint <= 'Z' ? codepoint + 32 : codepoint;
    codepoint_t mapped =
        KwUnicodeGetCodepointMapping(codepoint, kKwUnicodePropertySimpleLowercaseMapping);
    return mapped == kKwUnicodeNoCodepointMapping ? codepoint : mapped;
}

// The text key of the source (nothing and what has no text are empty) as UTF-8, so that keys of
// native and Unicode text alike order by code point: lower-cased when the comparison options are
// caseless, composed when they ignore forms.
bool appendTextKey(KwExecContext& ctxt, KwValueRef source, uint32_t options, ByteKeys& keys) {
    KwStringRef text = nullptr;
    if (source != nullptr && KwValueGetTypeCode(source) == kKwValueTypeCodeString)
        text = static_cast<KwStringRef>(KwValueRetain(source));
    else if (source == nullptr || !ctxt.convertToString(source, text))
        text = static_cast<KwStringRef>(KwValueRetain(kKwEmptyString));
    bool caseless = (options & kKwStringOptionCaseless) != 0;
    uindex_t length = 0;
    if (const char_t* chars = KwStringGetNativeCharPtrAndLength(text, length)) {
        for (uindex_t i = 0; i < length; i++) {
            codepoint_t codepoint =
                chars[i] < 0x80 ? chars[i] : KwUnicodeNativeCharToCodepoint(chars[i]);
            appendUtf8(keys, caseless ? lowered(codepoint) : codepoint);
        }
        KwValueRelease(text);
        keys.endKey();
        return true;
    }
    if (options & kKwStringOptionNormalized) {
        KwStringRef composed = nullptr;
        bool made = KwStringNormalizedCopyNFC(text, composed);
        KwValueRelease(text);
        if (!made)
            return false;
        text = composed;
    }
    const std::vector<unichar_t>& units = keys.unitsOf(text);
    KwValueRelease(text);
    for (size_t i = 0; i < units.size(); i++) {
        codepoint_t codepoint = units[i];
        if (units[i] >= 0xD800 && units[i] < 0xDC00 && i + 1 < units.size() &&
            units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            codepoint = KwUnicodeSurrogatesToCodepoint(units[i], units[i + 1]);
            i++;
        }
        appendUtf8(keys, caseless ? lowered(codepoint) : codepoint);
    }
    keys.endKey();
    return true;
}

// The collation key of the source's text under one collator of the comparison options; a text
// with no key (no collator, no memory) gets the empty key.
void appendCollationKey(KwExecContext& ctxt, KwUnicodeCollatorRef collator, KwValueRef source,
                        ByteKeys& keys) {
    KwStringRef text = nullptr;
    if (collator != nullptr && source != nullptr && ctxt.convertToString(source, text)) {
        const std::vector<unichar_t>& units = keys.unitsOf(text);
        KwValueRelease(text);
        uint8_t* bytes = nullptr;
        uindex_t length = 0;
        if (KwUnicodeCreateSortKey(collator, units.data(), uindex_t(units.size()), bytes,
                                   length)) {
            keys.append(bytes, length);
            KwMemoryDeallocate(bytes);
        }
    }
    keys.endKey();
}

// One item of the sort: its key, or the first bytes of it, and the item's index.
template <typename Key> struct Entry {
    Key key;
    uindex_t index;
};

// A stable sort of the entries by key, either way round; keys that tie are compared further by
// the comparison (negative, zero or positive) when there is one. The sorted indices go back.
template <typename Key, typename Compare>
void sortEntries(std::vector<Entry<Key>>& entries, bool descending, Compare compare,
                 std::vector<uindex_t>& r_indices) {
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry<Key>& a, const Entry<Key>& b) {
        int32_t c = a.key < b.key ? -1 : b.key < a.key ? 1 : compare(a.index, b.index);
        return descending ? c > 0 : c < 0;
    });
    for (size_t i = 0; i < entries.size(); i++)
        r_indices[i] = entries[i].index;
}

void sortByteKeys(const ByteKeys& keys, bool descending, std::vector<uindex_t>& r_indices) {
    std::vector<Entry<uint64_t>> entries(keys.count());
    for (uindex_t i = 0; i < entries.size(); i++)
        entries[i] = {keys.prefix(i), i};
    sortEntries(entries, descending, [&](uindex_t a, uindex_t b) { return keys.compare(a, b); },
                r_indices);
}

// The keys of the sources by the type and the order of the sources they give; false when memory
// runs out.
bool sortIndicesByType(KwExecContext& ctxt, uint32_t type, const KwValueRef* sources,
                       uindex_t count, bool descending, std::vector<uindex_t>& r_indices) {
    uint32_t options = ctxt.getStringOptions();
    r_indices.resize(count);
    switch (type) {
    case kKwSortTypeNumeric:
    case kKwSortTypeDateTime: {
        std::vector<Entry<double>> entries(count);
        for (uindex_t i = 0; i < count; i++) {
            double number = type == kKwSortTypeNumeric ? numberOfSource(ctxt, sources[i])
                                                       : secondsOfSource(ctxt, sources[i]);
            entries[i] = {std::isnan(number) ? kKwSortMissingNumber : number, i};
        }
        sortEntries(entries, descending, [](uindex_t, uindex_t) { return 0; }, r_indices);
        return true;
    }
    case kKwSortTypeInternational: {
        KwUnicodeCollatorRef collator = nullptr;
        if (!KwUnicodeCreateCollator(
                kKwBasicLocale, KwUnicodeCollateOptionFromCompareOption(KwStringOptions(options)),
                collator))
            collator = nullptr;
        ByteKeys keys(count);
        for (uindex_t i = 0; i < count; i++)
            appendCollationKey(ctxt, collator, sources[i], keys);
        if (collator != nullptr)
            KwUnicodeDestroyCollator(collator);
        sortByteKeys(keys, descending, r_indices);
        return true;
    }
    case kKwSortTypeBinary: {
        ByteKeys keys(count);
        for (uindex_t i = 0; i < count; i++) {
            KwDataRef data = nullptr;
            dataOfSource(ctxt, sources[i], data);
            keys.append(KwDataGetBytePtr(data), KwDataGetLength(data));
            keys.endKey();
            KwValueRelease(data);
        }
        sortByteKeys(keys, descending, r_indices);
        return true;
    }
    default: {
        ByteKeys keys(count);
        for (uindex_t i = 0; i < count; i++)
            if (!appendTextKey(ctxt, sources[i], options, keys))
                return false;
        sortByteKeys(keys, descending, r_indices);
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
    std::vector<uindex_t> indices;
    if (!sortIndicesByType(ctxt, type, key != nullptr ? evaluated.values.data() : values, count,
                           order == kKwSortDescending, indices)) {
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
    default: // folded as the sort compares
        if (source == nullptr || !ctxt.convertToString(source, reinterpret_cast<KwStringRef&>(r_key)))
            r_key = KwValueRetain(kKwEmptyString);
        made = true;
        break;
    }
    if (source != nullptr)
        KwValueRelease(source);
    return made;
}

void KwStringsSortKeyedItems(KwExecContext& ctxt, KwSortKeyedItem* items, uint32_t count,
                             uint32_t order, uint32_t type) {
    std::vector<KwValueRef> keys(count);
    for (uint32_t i = 0; i < count; i++)
        keys[i] = items[i].key;
    std::vector<uindex_t> indices;
    if (sortIndicesByType(ctxt, type, keys.data(), count, order == kKwSortDescending, indices)) {
        std::vector<KwSortKeyedItem> sorted(count);
        for (uint32_t i = 0; i < count; i++)
            sorted[i] = items[indices[i]];
        std::copy(sorted.begin(), sorted.end(), items);
    } else {
        ctxt.setStatus(kKwExecStatusError);
    }
    for (KwValueRef key : keys)
        KwValueRelease(key);
}
