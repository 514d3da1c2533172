// Conversion between script values and module values: script values become a module type by the
// engine's own rules for text, numbers and booleans; module values come back as what scripts hold.
// Both directions go through arrays, lists and records element by element.
#include "compiled-conversion.h"
#include "module-internal.h"

#include <vector>

namespace {

// A reference released at the end of its scope.
struct Held {
    KwValueRef value;
    explicit Held(KwValueRef held) : value(held) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { KwValueRelease(value); }
};

// Replaces the owned reference.
void Replace(KwValueRef& x_value, KwValueRef replacement) {
    KwValueRelease(x_value);
    x_value = replacement;
}

bool IsBuiltin(KwTypeInfoRef concrete, KwTypeInfoRef named_builtin) {
    return concrete == KwNamedTypeInfoGetBoundTypeInfo(named_builtin);
}

bool ConvertValue(const KwExtensionConversionContext& context, KwTypeInfoRef type, KwValueRef& x_value,
                  bool& r_converted);

// To text. r_string is a new reference; false in r_converted where the value has no text.
bool ConvertToString(const KwExtensionConversionContext& context, KwValueRef value, KwStringRef& r_string,
                     bool& r_converted) {
    r_converted = true;
    switch (KwValueGetTypeCode(value)) {
    case kKwValueTypeCodeString:
        r_string = KwValueRetain(static_cast<KwStringRef>(value));
        return true;
    case kKwValueTypeCodeName:
        r_string = KwValueRetain(KwNameGetString(static_cast<KwNameRef>(value)));
        return true;
    case kKwValueTypeCodeData: {
        auto data = static_cast<KwDataRef>(value);
        return KwStringCreateWithNativeChars(KwDataGetBytePtr(data), KwDataGetLength(data), r_string);
    }
    case kKwValueTypeCodeBoolean:
        return KwStringCreateWithCString(value == kKwTrue ? "true" : "false", r_string);
    case kKwValueTypeCodeNumber: {
        auto number = static_cast<KwNumberRef>(value);
        if (!KwNumberIsInteger(number))
            return context.format_real(context.engine_context, KwNumberFetchAsReal(number), r_string);
        int32_t integer = KwNumberFetchAsInteger(number);
        if (!KwStringFormat(r_string, "%d", integer))
            return false;
        KwStringSetNumericValue(r_string, integer);
        return true;
    }
    case kKwValueTypeCodeArray:
    case kKwValueTypeCodeNull:
        r_string = KwValueRetain(kKwEmptyString);
        return true;
    default:
        r_converted = false;
        return true;
    }
}

// To an array, names inside made strings; anything with text is the empty array.
bool ConvertToArray(const KwExtensionConversionContext& context, KwValueRef value, KwArrayRef& r_array,
                    bool& r_converted) {
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeArray) {
        KwValueRef replacement;
        if (!KwExtensionConvertNamesToStrings(value, replacement))
            return false;
        r_array = static_cast<KwArrayRef>(replacement != nullptr ? replacement : KwValueRetain(value));
        r_converted = true;
        return true;
    }
    KwStringRef string;
    if (!ConvertToString(context, value, string, r_converted))
        return false;
    if (r_converted) {
        KwValueRelease(string);
        r_array = KwValueRetain(kKwEmptyArray);
    }
    return true;
}

// An array whose keys are exactly 1 to n, as the list of its elements in key order.
bool ConvertToList(const KwExtensionConversionContext& context, KwValueRef value, KwValueRef& r_list,
                   bool& r_converted) {
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeProperList) {
        r_list = KwValueRetain(value);
        r_converted = true;
        return true;
    }
    KwArrayRef array = nullptr;
    if (!ConvertToArray(context, value, array, r_converted))
        return false;
    if (!r_converted)
        return true;
    Held held(array);
    std::vector<KwValueRef> elements(KwArrayGetCount(array));
    r_converted = false;
    for (uindex_t i = 0; i < elements.size(); i++)
        if (KwArrayFetchResult found = KwArrayFetchValueAtIndex(array, index_t(i + 1), elements[i]);
            !found)
            return !found.failed(); // else a key that is not 1 to n
    KwProperListRef list;
    if (!KwProperListCreate(elements.data(), uindex_t(elements.size()), list))
        return false;
    r_list = list;
    r_converted = true;
    return true;
}

// An array with one element per field, found by the field's name, each converted to its type.
bool ConvertToRecord(const KwExtensionConversionContext& context, KwTypeInfoRef type, KwValueRef value,
                     KwValueRef& r_record, bool& r_converted) {
    KwArrayRef array = nullptr;
    if (!ConvertToArray(context, value, array, r_converted))
        return false;
    if (!r_converted)
        return true;
    Held held(array);
    r_converted = false;
    uindex_t count = KwRecordTypeInfoGetFieldCount(type);
    if (KwArrayGetCount(array) != count)
        return true;
    std::vector<KwValueRef> fields;
    bool ok = true, converted = true;
    for (uindex_t i = 0; ok && converted && i < count; i++) {
        KwValueRef element;
        KwArrayFetchResult found =
            KwArrayFetchValue(array, false, KwRecordTypeInfoGetFieldName(type, i), element);
        ok = !found.failed();
        converted = bool(found);
        if (!converted)
            break;
        fields.push_back(KwValueRetain(element));
        ok = ConvertValue(context, KwRecordTypeInfoGetFieldType(type, i), fields.back(), converted);
    }
    KwRecordRef record;
    if (ok && converted) {
        ok = KwRecordCreate(type, fields.data(), count, record);
        if (ok) {
            r_record = record;
            r_converted = true;
        }
    }
    for (KwValueRef field : fields)
        KwValueRelease(field);
    return ok;
}

// A boolean or a number: a value of the kind stays; any other goes through its text, where the empty
// text is nothing for an optional type and other text is read by the parser (false in r_converted
// where it does not read).
template <typename Parse>
bool ConvertThroughText(const KwExtensionConversionContext& context, KwValueRef value, KwValueTypeCode kind,
                        bool optional, Parse parse, KwValueRef& r_value, bool& r_converted) {
    if (KwValueGetTypeCode(value) == kind) {
        r_value = KwValueRetain(value);
        r_converted = true;
        return true;
    }
    KwStringRef string = nullptr;
    if (!ConvertToString(context, value, string, r_converted))
        return false;
    if (!r_converted)
        return true;
    Held held(string);
    if (optional && KwStringIsEmpty(string)) {
        r_value = KwValueRetain(kKwNull);
        return true;
    }
    return parse(string, r_value, r_converted);
}

// "true" and "false" in any case.
bool ParseBoolean(KwStringRef string, KwValueRef& r_boolean, bool& r_converted) {
    bool is_true = KwStringIsEqualToCString(string, "true", kKwStringOptionCaseless);
    r_converted = is_true || KwStringIsEqualToCString(string, "false", kKwStringOptionCaseless);
    if (r_converted)
        r_boolean = KwValueRetain(is_true ? kKwTrue : kKwFalse);
    return true;
}

// A value of the foreign type itself, or its bridge type's value exported to it. The type is the
// concrete foreign type; a new value is of the type it was reached through (named, say).
bool ConvertToForeign(const KwExtensionConversionContext& context, KwTypeInfoRef foreign_type,
                      KwTypeInfoRef value_type, KwValueRef value, KwValueRef& r_foreign, bool& r_converted) {
    r_converted = false;
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeForeignValue &&
        KwScriptResolveType(KwValueGetTypeInfo(value)) == foreign_type) {
        r_foreign = KwValueRetain(value);
        r_converted = true;
        return true;
    }
    const KwForeignTypeDescriptor* descriptor = KwForeignTypeInfoGetDescriptor(foreign_type);
    if (descriptor->bridgetype == kKwNullTypeInfo)
        return true;
    Held bridged(KwValueRetain(value));
    bool converted;
    if (!ConvertValue(context, descriptor->bridgetype, bridged.value, converted))
        return false;
    if (!converted)
        return true;
    KwForeignValueRef exported;
    if (!KwForeignValueExport(value_type, bridged.value, exported))
        return false;
    r_foreign = exported;
    r_converted = true;
    return true;
}

bool ConvertValue(const KwExtensionConversionContext& context, KwTypeInfoRef type, KwValueRef& x_value,
                  bool& r_converted) {
    KwResolvedTypeInfo resolved;
    if (!KwTypeInfoResolve(type, resolved))
        return false;
    KwTypeInfoRef concrete = resolved.type;
    KwTypeInfoRef reached = resolved.named_type != nullptr ? resolved.named_type : concrete;
    bool optional = (resolved.is_optional & 1) != 0;
    KwValueRef converted = nullptr;
    bool ok;
    if (resolved.named_type == kKwAnyTypeInfo || IsBuiltin(concrete, kKwAnyTypeInfo)) {
        ok = KwExtensionConvertNamesToStrings(x_value, converted);
        r_converted = true;
        if (ok && converted == nullptr)
            return true;
    } else if (IsBuiltin(concrete, kKwStringTypeInfo)) {
        KwStringRef string = nullptr;
        ok = ConvertToString(context, x_value, string, r_converted);
        converted = string;
    } else if (IsBuiltin(concrete, kKwDataTypeInfo)) {
        KwStringRef string = nullptr;
        if (KwValueGetTypeCode(x_value) == kKwValueTypeCodeData) {
            r_converted = true;
            return true;
        }
        ok = ConvertToString(context, x_value, string, r_converted);
        KwDataRef data;
        if (ok && r_converted) {
            ok = KwDataConvertStringToData(string, data);
            if (ok)
                converted = data;
        }
        KwValueRelease(string);
    } else if (IsBuiltin(concrete, kKwArrayTypeInfo)) {
        KwArrayRef array = nullptr;
        ok = ConvertToArray(context, x_value, array, r_converted);
        converted = array;
    } else if (IsBuiltin(concrete, kKwProperListTypeInfo)) {
        ok = ConvertToList(context, x_value, converted, r_converted);
    } else if (KwTypeInfoIsRecord(concrete)) {
        if (KwValueGetTypeCode(x_value) == kKwValueTypeCodeRecord &&
            KwScriptResolveType(KwValueGetTypeInfo(x_value)) == concrete) {
            r_converted = true;
            return true;
        }
        ok = ConvertToRecord(context, reached, x_value, converted, r_converted);
    } else if (IsBuiltin(concrete, kKwBooleanTypeInfo)) {
        ok = ConvertThroughText(context, x_value, kKwValueTypeCodeBoolean, optional, ParseBoolean, converted,
                                r_converted);
    } else if (IsBuiltin(concrete, kKwNumberTypeInfo)) {
        // Octal prefixes count where the context says so.
        auto parse = [&context](KwStringRef string, KwValueRef& r_number, bool& r_parsed) {
            double real;
            r_parsed = KwTypeConvertStringToReal(string, real, context.convert_octals);
            KwNumberRef number;
            if (r_parsed && !KwNumberCreateWithReal(real, number))
                return false;
            if (r_parsed)
                r_number = number;
            return true;
        };
        ok = ConvertThroughText(context, x_value, kKwValueTypeCodeNumber, optional, parse, converted, r_converted);
    } else if (KwTypeInfoIsForeign(concrete)) {
        ok = ConvertToForeign(context, concrete, reached, x_value, converted, r_converted);
    } else {
        r_converted = false;
        return true;
    }
    if (!ok) {
        KwValueRelease(converted);
        return false;
    }
    if (r_converted && converted != nullptr)
        Replace(x_value, converted);
    return true;
}

// The array with each element mapped, copied at the first element that changes; r_mapped is null
// where none does. The map gives a new reference, or null (or the element itself) for an element
// that stays.
template <typename Map> bool MapArray(KwArrayRef array, Map map, KwArrayRef& r_mapped) {
    KwArrayRef copy = nullptr;
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef element;
    while (KwArrayIterate(array, iterator, key, element)) {
        KwValueRef mapped = nullptr;
        if (!map(element, mapped)) {
            KwValueRelease(copy);
            return false;
        }
        Held held(mapped);
        if (mapped == nullptr || mapped == element)
            continue;
        if ((copy == nullptr && !KwArrayMutableCopy(array, copy)) || !KwArrayStoreValue(copy, true, key, mapped)) {
            KwValueRelease(copy);
            return false;
        }
    }
    if (KwArrayIterationFailed(iterator)) {
        KwValueRelease(copy);
        return false;
    }
    r_mapped = nullptr;
    return copy == nullptr || KwArrayCopyAndRelease(copy, r_mapped);
}

// Module values as script values.

bool FromModule(KwValueRef value, KwValueRef& r_value);

// Stores the element, as a script value, in the new array under the key, or at the index for none.
bool StoreFromModule(KwArrayRef array, KwNameRef key, uindex_t index, KwValueRef element) {
    KwValueRef converted;
    if (!FromModule(element, converted))
        return false;
    Held held(converted);
    return key != nullptr ? KwArrayStoreValue(array, false, key, converted)
                          : KwArrayStoreValueAtIndex(array, index_t(index), converted);
}

// A list becomes an array keyed 1 to n, a record one keyed by its field names.
bool ArrayFromElements(KwValueRef value, KwValueRef& r_value) {
    KwArrayRef array;
    if (!KwArrayCreateMutable(array))
        return false;
    Held held(array);
    uindex_t iterator = 0;
    KwNameRef field;
    KwValueRef element;
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeProperList) {
        while (KwProperListIterate(static_cast<KwProperListRef>(value), iterator, element))
            if (!StoreFromModule(array, nullptr, iterator, element))
                return false;
    } else {
        while (KwRecordIterate(static_cast<KwRecordRef>(value), iterator, field, element))
            if (!StoreFromModule(array, field, 0, element))
                return false;
    }
    KwArrayRef finished;
    if (!KwArrayCopy(array, finished))
        return false;
    r_value = finished;
    return true;
}

// r_value is a new reference: the value itself where it needs no change.
bool FromModule(KwValueRef value, KwValueRef& r_value) {
    switch (KwValueGetTypeCode(value)) {
    case kKwValueTypeCodeNull:
    case kKwValueTypeCodeBoolean:
    case kKwValueTypeCodeNumber:
    case kKwValueTypeCodeName:
    case kKwValueTypeCodeString:
    case kKwValueTypeCodeData:
        r_value = KwValueRetain(value);
        return true;
    case kKwValueTypeCodeArray: {
        KwArrayRef mapped;
        if (!MapArray(static_cast<KwArrayRef>(value), FromModule, mapped))
            return false;
        r_value = mapped != nullptr ? mapped : KwValueRetain(value);
        return true;
    }
    case kKwValueTypeCodeProperList:
    case kKwValueTypeCodeRecord:
        return ArrayFromElements(value, r_value);
    default:
        return KwErrorThrowGeneric(KwSTR("unrepresentable value"));
    }
}

} // namespace

extern "C" bool KwExtensionTryToConvertValueToType(const KwExtensionConversionContext& context, KwTypeInfoRef type,
                                                   KwValueRef& x_value, bool& r_converted) {
    return ConvertValue(context, type, x_value, r_converted);
}

extern "C" bool KwExtensionConvertValueToType(const KwExtensionConversionContext& context, KwTypeInfoRef type,
                                              KwValueRef& x_value) {
    bool converted;
    if (!ConvertValue(context, type, x_value, converted))
        return false;
    return converted || KwErrorThrowGeneric(KwSTR("cannot convert value"));
}

extern "C" bool KwExtensionConvertValueFromModule(KwValueRef& x_value) {
    KwValueRef converted;
    if (!FromModule(x_value, converted))
        return false;
    Replace(x_value, converted);
    return true;
}

extern "C" bool KwExtensionConvertNamesToStrings(KwValueRef value, KwValueRef& r_replacement) {
    r_replacement = nullptr;
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeName) {
        r_replacement = KwValueRetain(KwNameGetString(static_cast<KwNameRef>(value)));
        return true;
    }
    if (KwValueGetTypeCode(value) != kKwValueTypeCodeArray)
        return true;
    KwArrayRef mapped;
    if (!MapArray(static_cast<KwArrayRef>(value), KwExtensionConvertNamesToStrings, mapped))
        return false;
    r_replacement = mapped;
    return true;
}
