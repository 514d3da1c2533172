// Conversion of page values into the library's lists and dictionaries, and of results to text.
#include "webkit-values.h"

#include <cmath>
#include <cstdio>
#include <glib.h>

namespace {

// Page values can refer to themselves; no real argument nests this deep.
constexpr int kDeepest = 64;
// Nor holds this many values in all: an array may hold one array many times over, or claim a
// length far beyond its elements, and neither may cost the engine more than this.
constexpr uint32_t kMostValues = 100000;

// What the rest of a conversion may still convert, counted down value by value.
struct Budget {
    // One budget is passed by reference through every nested call, so it limits the whole
    // conversion. An outer array of 1000 elements leaves 99000; if each element is the same
    // 200-element array, 495 of them fit and the 496th fails.
    uint32_t left = kMostValues;
    bool take(uint32_t count) {
        // Comparing before subtracting keeps the unsigned count from wrapping; a refusal leaves it
        // as it was.
        if (count > left)
            return false;
        left -= count;
        return true;
    }
};

// NaN fails the first comparison because it equals nothing, and infinities pass it but fail the
// range. The cast comes last, since casting a double outside the range is undefined. 3.0 gives 3;
// 2147483648.0 and 0.5 are refused with r_value untouched.
bool WholeInt32(double number, int32_t& r_value) {
    if (std::trunc(number) != number || number < INT32_MIN || number > INT32_MAX)
        return false;
    r_value = static_cast<int32_t>(number);
    return true;
}

// Takes over a string that GLib allocated and frees it once copied; null becomes the empty text.
std::string Taken(char* text) {
    std::string copy = text != nullptr ? text : "";
    g_free(text);
    return copy;
}

// Declared ahead because StoreValue and these two call each other for nested values.
bool ListFromArray(JSCValue* array, int depth, Budget& budget, KwBrowserListRef& r_list);
bool DictionaryFromObject(JSCValue* object, int depth, Budget& budget,
                          KwBrowserDictionaryRef& r_dictionary);

// Stores one page value through the setters given for a list index or a dictionary key.
template <typename Container, typename Slot, typename Setters>
bool StoreValue(JSCValue* value, int depth, Budget& budget, Container container, Slot slot,
                const Setters& set) {
    if (jsc_value_is_boolean(value))
        return set.boolean(container, slot, jsc_value_to_boolean(value));
    if (jsc_value_is_number(value)) {
        double number = jsc_value_to_double(value);
        int32_t whole;
        return WholeInt32(number, whole) ? set.integer(container, slot, whole)
                                         : set.real(container, slot, number);
    }
    if (jsc_value_is_string(value))
        return set.string(container, slot, Taken(jsc_value_to_string(value)).c_str());
    // Arrays are objects to JavaScriptCore too, so this test must precede the object one, or
    // arrays would become dictionaries.
    if (jsc_value_is_array(value)) {
        KwBrowserListRef list = nullptr;
        // The outermost array has depth 0, so depth 64 is still converted and 65 fails the whole
        // call.
        if (!ListFromArray(value, depth + 1, budget, list))
            return false;
        bool stored = set.list(container, slot, list);
        // The reference made here is dropped whether or not the setter succeeded.
        KwBrowserListRelease(list);
        return stored;
    }
    if (jsc_value_is_object(value)) {
        KwBrowserDictionaryRef dictionary = nullptr;
        if (!DictionaryFromObject(value, depth + 1, budget, dictionary))
            return false;
        bool stored = set.dictionary(container, slot, dictionary);
        KwBrowserDictionaryRelease(dictionary);
        return stored;
    }
    // A hole in an array, as in [1,,3], reads as undefined and so ends here as well.
    return false; // null, undefined and what else a page may hold
}

// Both setter structs use the same member names, which lets StoreValue serve an index and a key
// alike.
struct ListSetters {
    decltype(&KwBrowserListSetBoolean) boolean = KwBrowserListSetBoolean;
    decltype(&KwBrowserListSetInteger) integer = KwBrowserListSetInteger;
    decltype(&KwBrowserListSetDouble) real = KwBrowserListSetDouble;
    decltype(&KwBrowserListSetUTF8String) string = KwBrowserListSetUTF8String;
    decltype(&KwBrowserListSetList) list = KwBrowserListSetList;
    decltype(&KwBrowserListSetDictionary) dictionary = KwBrowserListSetDictionary;
};

struct DictionarySetters {
    decltype(&KwBrowserDictionarySetBoolean) boolean = KwBrowserDictionarySetBoolean;
    decltype(&KwBrowserDictionarySetInteger) integer = KwBrowserDictionarySetInteger;
    decltype(&KwBrowserDictionarySetDouble) real = KwBrowserDictionarySetDouble;
    decltype(&KwBrowserDictionarySetUTF8String) string = KwBrowserDictionarySetUTF8String;
    decltype(&KwBrowserDictionarySetList) list = KwBrowserDictionarySetList;
    decltype(&KwBrowserDictionarySetDictionary) dictionary = KwBrowserDictionarySetDictionary;
};

// Each element counts against the budget before the list is made for them.
bool ListFromArray(JSCValue* array, int depth, Budget& budget, KwBrowserListRef& r_list) {
    if (depth > kDeepest)
        return false;
    JSCValue* length_value = jsc_value_object_get_property(array, "length");
    double length = jsc_value_to_double(length_value);
    g_object_unref(length_value);
    int32_t size;
    KwBrowserListRef list = nullptr;
    // The order matters: size is set by the first test, and is known not to be negative before the
    // cast. A length of 3000000000 fails the first test, 200000 fails the budget.
    if (!WholeInt32(length, size) || size < 0 || !budget.take(uint32_t(size)) ||
        !KwBrowserListCreate(list, uint32_t(size)))
        return false;
    bool ok = true;
    for (int32_t i = 0; ok && i < size; i++) {
        JSCValue* element = jsc_value_object_get_property_at_index(array, uint32_t(i));
        ok = StoreValue(element, depth, budget, list, uint32_t(i), ListSetters{});
        g_object_unref(element);
    }
    if (!ok) {
        // A partly filled list is dropped, and r_list is written only on success.
        KwBrowserListRelease(list);
        return false;
    }
    r_list = list;
    return true;
}

bool DictionaryFromObject(JSCValue* object, int depth, Budget& budget,
                          KwBrowserDictionaryRef& r_dictionary) {
    if (depth > kDeepest)
        return false;
    char** keys = jsc_value_object_enumerate_properties(object);
    // An object without enumerable properties may give null keys; it counts as 0 and becomes an
    // empty dictionary.
    uint32_t count = keys != nullptr ? g_strv_length(keys) : 0;
    KwBrowserDictionaryRef dictionary = nullptr;
    bool ok = budget.take(count) && KwBrowserDictionaryCreate(dictionary, count);
    for (char** key = keys; ok && key != nullptr && *key != nullptr; key++) {
        JSCValue* value = jsc_value_object_get_property(object, *key);
        ok = StoreValue(value, depth, budget, dictionary, static_cast<const char*>(*key),
                        DictionarySetters{});
        g_object_unref(value);
    }
    // The keys are used until the loop ends and are freed on success and failure alike.
    g_strfreev(keys);
    if (!ok) {
        KwBrowserDictionaryRelease(dictionary);
        return false;
    }
    r_dictionary = dictionary;
    return true;
}

} // namespace

bool KwWebKitListFromArray(JSCValue* array, KwBrowserListRef& r_list) {
    // Each call starts with a full budget.
    Budget budget;
    return array != nullptr && jsc_value_is_array(array) && ListFromArray(array, 0, budget, r_list);
}

std::string KwWebKitResultText(JSCValue* value) {
    if (jsc_value_is_undefined(value) || jsc_value_is_null(value))
        return "";
    int32_t whole;
    if (jsc_value_is_number(value) && WholeInt32(jsc_value_to_double(value), whole)) {
        // The longest text, -2147483648, takes 11 characters and the terminator.
        char digits[16];
        snprintf(digits, sizeof digits, "%d", whole);
        return digits;
    }
    // Functions have no JSON form, so they go to the plain string conversion below. Where JSON
    // gives null, as for an object that contains itself, Taken makes it the empty text.
    if (jsc_value_is_array(value) || (jsc_value_is_object(value) && !jsc_value_is_function(value)))
        return Taken(jsc_value_to_json(value, 0));
    return Taken(jsc_value_to_string(value));
}
