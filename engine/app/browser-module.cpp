// The browser extension module's image and its handlers over the browser library.
#include "app/browser-module.h"

#include "app/engine-module.h"
#include "browser-objects.h"
#include "base/engine-fiber.h"
#include "base/script-run-globals.h"
#include "compiled-images.h"
#include "graphics-text.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace {

// Handles travel as plain pointers and enumerations as Int32. The handler signatures below spell
// those out as Pointer and Int32, and use names from this table only for the four callback types.
constexpr KwScriptImageType kTypes[] = {
    {"KwBrowserFactoryRef", "Pointer"},
    {"KwBrowserRef", "Pointer"},
    {"KwBrowserListRef", "Pointer"},
    {"KwBrowserDictionaryRef", "Pointer"},
    {"KwBrowserProperty", "Int32"},
    {"KwBrowserValueType", "Int32"},
    {"KwBrowserRequestType", "Int32"},
    {"KwBrowserRequestState", "Int32"},
    // The library calls these back: a handler given for one is a native function.
    {"KwBrowserWaitFunction", "foreign () returns CBool"},
    {"KwBrowserBreakWaitFunction", "foreign ()"},
    {"KwBrowserRequestCallback",
     "foreign (in pContext optional Pointer, in pBrowser Pointer, in pType Int32, in pState Int32, "
     "in pFrame CBool, in pUrl ZStringUTF8, in pError optional ZStringUTF8)"},
    {"KwBrowserJavaScriptCallback",
     "foreign (in pContext optional Pointer, in pBrowser Pointer, in pHandler ZStringUTF8, "
     "in pParams Pointer)"},
};

// Each row gives the script name and the signature, which has to agree with the native function in
// parameter order and types: an "out" parameter is a reference on the C++ side. A third string
// names the native function where it differs from the script name, and those functions are the
// extern "C" ones at the end.
constexpr KwScriptImageHandler kHandlers[] = {
    {"KwBrowserLibraryInitialize", "() returns CBool"},
    {"KwBrowserLibraryFinalize", "()"},
    {"KwBrowserLibrarySetWaitFunction", "(in pWait KwBrowserWaitFunction)"},
    {"KwBrowserLibrarySetBreakWaitFunction", "(in pBreakWait KwBrowserBreakWaitFunction)"},
    {"KwBrowserLibraryGetRunloopCallback",
     "(out rCallback Pointer, out rContext Pointer) returns CBool"},
    {"KwBrowserFactoryGet", "(in pFactoryId ZStringUTF8, out rFactory Pointer) returns CBool"},
    {"KwBrowserFactoryCreateBrowser",
     "(in pFactory Pointer, in pDisplay Pointer, in pParentView Pointer, out rBrowser Pointer) "
     "returns CBool"},
    {"KwBrowserRetain", "(in pBrowser Pointer) returns Pointer"},
    {"KwBrowserRelease", "(in pBrowser Pointer)"},
    {"KwBrowserGetNativeLayer", "(in pBrowser Pointer) returns Pointer"},
    {"KwBrowserGetBoolProperty",
     "(in pBrowser Pointer, in pProperty Int32, out rValue CBool) returns CBool"},
    {"KwBrowserSetBoolProperty",
     "(in pBrowser Pointer, in pProperty Int32, in pValue CBool) returns CBool"},
    {"KwBrowserGetStringProperty",
     "(in pBrowser Pointer, in pProperty Int32, out rValue ZStringUTF8) returns CBool"},
    {"KwBrowserSetStringProperty",
     "(in pBrowser Pointer, in pProperty Int32, in pValue ZStringUTF8) returns CBool"},
    {"KwBrowserGoBack", "(in pBrowser Pointer) returns CBool"},
    {"KwBrowserGoForward", "(in pBrowser Pointer) returns CBool"},
    {"KwBrowserGoToURL", "(in pBrowser Pointer, in pUrl ZStringUTF8) returns CBool"},
    {"KwBrowserEvaluateJavaScript",
     "(in pBrowser Pointer, in pScript ZStringUTF8, out rResult ZStringUTF8) returns CBool"},
    {"KwBrowserListGetSize", "(in pList Pointer, out rSize UInt32) returns CBool"},
    {"KwBrowserListGetType", "(in pList Pointer, in pIndex UInt32, out rType Int32) returns CBool"},
    {"KwBrowserListGetBoolean",
     "(in pList Pointer, in pIndex UInt32, out rValue CBool) returns CBool"},
    {"KwBrowserListGetInteger",
     "(in pList Pointer, in pIndex UInt32, out rValue Int32) returns CBool"},
    {"KwBrowserListGetDouble",
     "(in pList Pointer, in pIndex UInt32, out rValue Float64) returns CBool"},
    {"KwBrowserListGetUTF8String",
     "(in pList Pointer, in pIndex UInt32, out rValue ZStringUTF8) returns CBool"},
    {"KwBrowserListGetList",
     "(in pList Pointer, in pIndex UInt32, out rValue Pointer) returns CBool"},
    {"KwBrowserListGetDictionary",
     "(in pList Pointer, in pIndex UInt32, out rValue Pointer) returns CBool"},
    {"KwBrowserDictionaryGetKeys",
     "(in pDict Pointer, out rKeys Pointer, out rCount UInt32) returns CBool"},
    {"KwBrowserDictionaryGetKeyCount", "(in pDict Pointer, out rCount UInt32) returns CBool"},
    {"KwBrowserDictionaryGetKey",
     "(in pDict Pointer, in pIndex UInt32, out rKey ZStringUTF8) returns CBool"},
    {"KwBrowserDictionaryGetType",
     "(in pDict Pointer, in pKey ZStringUTF8, out rType Int32) returns CBool"},
    {"KwBrowserDictionaryGetBoolean",
     "(in pDict Pointer, in pKey ZStringUTF8, out rValue CBool) returns CBool"},
    {"KwBrowserDictionaryGetInteger",
     "(in pDict Pointer, in pKey ZStringUTF8, out rValue Int32) returns CBool"},
    {"KwBrowserDictionaryGetDouble",
     "(in pDict Pointer, in pKey ZStringUTF8, out rValue Float64) returns CBool"},
    {"KwBrowserDictionaryGetUTF8String",
     "(in pDict Pointer, in pKey ZStringUTF8, out rValue ZStringUTF8) returns CBool"},
    {"KwBrowserDictionaryGetList",
     "(in pDict Pointer, in pKey ZStringUTF8, out rValue Pointer) returns CBool"},
    {"KwBrowserDictionaryGetDictionary",
     "(in pDict Pointer, in pKey ZStringUTF8, out rValue Pointer) returns CBool"},
    {"KwBrowserSetRequestHandler",
     "(in pBrowser Pointer, in pHandler KwBrowserRequestCallback, in pContext optional Pointer) "
     "returns CBool"},
    {"KwBrowserSetJavaScriptHandler",
     "(in pBrowser Pointer, in pHandler KwBrowserJavaScriptCallback, in pContext optional "
     "Pointer) returns CBool"},
    {"browserListToOVBList", "(in pBrowserList Pointer, out rList List) returns CBool",
     "KwBrowserModuleListToList"},
    {"browserDictionaryToOVBArray", "(in pBrowserDict Pointer, out rArray Array) returns CBool",
     "KwBrowserModuleDictionaryToArray"},
    {"browserGetEnumProperty",
     "(in pBrowser Pointer, in pProperty Int32, out rValue optional any) returns CBool",
     "KwBrowserModuleGetEnumProperty"},
    {"browserGetProperty", "(in pBrowser Pointer, in pProperty String) returns optional any",
     "KwBrowserModuleGetProperty"},
    {"browserSetEnumProperty",
     "(in pBrowser Pointer, in pProperty Int32, in pValue optional any) returns CBool",
     "KwBrowserModuleSetEnumProperty"},
    {"browserSetProperty", "(in pBrowser Pointer, in pProperty String, in pValue optional any)",
     "KwBrowserModuleSetProperty"},
    {"libbrowserInit", "()", "KwBrowserModuleInit"},
};

// The names of the property ids, request types and request states, indexed by id.
constexpr const char* kPropertyMap[] = {
    "verticalScrollbarEnabled", "horizontalScrollbarEnabled", "allowNewWindows",
    "enableContextMenu",        "url",                        "htmlText",
    "userAgent",                "javaScriptHandlers",
};
// The C++ code here does not look anything up in this list or the next one; they are there for the
// module's users, through kConstants.
constexpr const char* kRequestTypeMap[] = {"navigate", "documentLoad"};
constexpr const char* kRequestStateMap[] = {"begin", "complete", "failed", "unhandled"};

// Which getter and setter of the library serve a property id.
constexpr int32_t kStringProps[] = {kKwBrowserPropertyUrl, kKwBrowserPropertyHtmlText,
                                    kKwBrowserPropertyUserAgent,
                                    kKwBrowserPropertyJavaScriptHandlers};
// An id belongs in this array or in kStringProps, as the enum getter and setter answer false for
// an id found in neither. A new property therefore needs its id in one of the two arrays and its
// name at that index of kPropertyMap.
constexpr int32_t kBoolProps[] = {
    kKwBrowserPropertyVerticalScrollbarEnabled, kKwBrowserPropertyHorizontalScrollbarEnabled,
    kKwBrowserPropertyAllowNewWindows, kKwBrowserPropertyEnableContextMenu};

// The library's enumerations and the name lists, as the module's users read them; the two
// property classes are the module's own.
constexpr KwScriptImageConstant kConstants[] = {
    {"kKwBrowserValueTypeNone", kKwBrowserValueTypeNone},
    {"kKwBrowserValueTypeBoolean", kKwBrowserValueTypeBoolean},
    {"kKwBrowserValueTypeInteger", kKwBrowserValueTypeInteger},
    {"kKwBrowserValueTypeDouble", kKwBrowserValueTypeDouble},
    {"kKwBrowserValueTypeUTF8String", kKwBrowserValueTypeUTF8String},
    {"kKwBrowserValueTypeList", kKwBrowserValueTypeList},
    {"kKwBrowserValueTypeDictionary", kKwBrowserValueTypeDictionary},
    {"kKwBrowserPropertyVerticalScrollbarEnabled", kKwBrowserPropertyVerticalScrollbarEnabled},
    {"kKwBrowserPropertyHorizontalScrollbarEnabled", kKwBrowserPropertyHorizontalScrollbarEnabled},
    {"kKwBrowserPropertyAllowNewWindows", kKwBrowserPropertyAllowNewWindows},
    {"kKwBrowserPropertyEnableContextMenu", kKwBrowserPropertyEnableContextMenu},
    {"kKwBrowserPropertyUrl", kKwBrowserPropertyUrl},
    {"kKwBrowserPropertyHtmlText", kKwBrowserPropertyHtmlText},
    {"kKwBrowserPropertyUserAgent", kKwBrowserPropertyUserAgent},
    {"kKwBrowserPropertyJavaScriptHandlers", kKwBrowserPropertyJavaScriptHandlers},
    {"kKwBrowserRequestTypeNavigate", kKwBrowserRequestTypeNavigate},
    {"kKwBrowserRequestTypeDocumentLoad", kKwBrowserRequestTypeDocumentLoad},
    {"kKwBrowserRequestStateBegin", kKwBrowserRequestStateBegin},
    {"kKwBrowserRequestStateComplete", kKwBrowserRequestStateComplete},
    {"kKwBrowserRequestStateFailed", kKwBrowserRequestStateFailed},
    {"kKwBrowserRequestStateUnhandled", kKwBrowserRequestStateUnhandled},
    {"kKwBrowserPropertyMap", kPropertyMap},
    {"kKwBrowserRequestTypeMap", kRequestTypeMap},
    {"kKwBrowserRequestStateMap", kRequestStateMap},
    {"kStringProps", kStringProps, kKwScriptImagePrivate},
    {"kBoolProps", kBoolProps, kKwScriptImagePrivate},
};

// Ties the tables above together under the module's name. KwBrowserModuleSupply reads the name
// from here too, so the row and the image cannot disagree.
constexpr KwScriptModuleImage kImage = {
    "com.orvane.extensions.libbrowser", kTypes, kHandlers, {}, {}, kConstants};

// Handed over as a function pointer in KwBrowserModuleSupply, so the image is produced when the
// stream is there to receive it.
bool WriteImage(KwStreamRef stream) {
    return KwScriptWriteModuleImage(kImage, stream);
}

// The array is taken by reference so that its length is deduced, and adding an id needs no change
// here.
template <size_t N> bool IsAmong(const int32_t (&properties)[N], int32_t property) {
    return std::find(std::begin(properties), std::end(properties), property) !=
           std::end(properties);
}

// Logging does not stop anything by itself: the callers return false after it.
void Log(const char* message) {
    KwEngineExecLog(KwSTR(message));
}

// A message whose "%@" shows the number (an index or a type).
void LogWithNumber(const char* format, uint32_t number) {
    KwNumberRef value;
    KwProperListRef values;
    // If the number cannot be created the message is dropped, and the caller reports its failure
    // all the same.
    if (!KwNumberCreateWithUnsignedInteger(number, value))
        return;
    if (KwProperListCreateMutable(values) && KwProperListPushElementOntoBack(values, value))
        KwEngineExecLogWithValues(KwSTR(format), values);
    KwValueRelease(values);
    KwValueRelease(value);
}

// Takes over the buffer the library returned: it is freed here whether or not the string could be
// made, so callers must not touch it afterwards. r_value is set only on success and is then a new
// reference.
bool StringFromUTF8(char* utf8, KwValueRef& r_value) {
    KwStringRef string;
    bool made = KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(utf8), uindex_t(strlen(utf8)),
                                        kKwStringEncodingUTF8, false, string);
    // The buffer goes only after the string has been made from its bytes, and before the result is
    // looked at, so that both outcomes free it.
    KwMemoryDeallocate(utf8);
    if (made)
        r_value = string;
    return made;
}

// How a list index and a dictionary key read the same typed slot.
struct ListSlot {
    KwBrowserListRef list;
    uint32_t index;
    // These methods add nothing to the library's answers. Their names and parameter types are what
    // ReadSlot relies on, so they have to stay the same as those of DictionarySlot.
    bool type(KwBrowserValueType& r) const { return KwBrowserListGetType(list, index, r); }
    bool boolean(bool& r) const { return KwBrowserListGetBoolean(list, index, r); }
    bool integer(int32_t& r) const { return KwBrowserListGetInteger(list, index, r); }
    bool real(double& r) const { return KwBrowserListGetDouble(list, index, r); }
    bool string(char*& r) const { return KwBrowserListGetUTF8String(list, index, r); }
    bool nestedList(KwBrowserListRef& r) const { return KwBrowserListGetList(list, index, r); }
    bool dictionary(KwBrowserDictionaryRef& r) const {
        return KwBrowserListGetDictionary(list, index, r);
    }
};
// Offers the same methods as ListSlot, which lets ReadSlot take either. The key is held as a bare
// pointer, so its buffer must outlive the slot.
struct DictionarySlot {
    KwBrowserDictionaryRef dictionary_ref;
    const char* key;
    bool type(KwBrowserValueType& r) const { return KwBrowserDictionaryGetType(dictionary_ref, key, r); }
    bool boolean(bool& r) const { return KwBrowserDictionaryGetBoolean(dictionary_ref, key, r); }
    bool integer(int32_t& r) const { return KwBrowserDictionaryGetInteger(dictionary_ref, key, r); }
    bool real(double& r) const { return KwBrowserDictionaryGetDouble(dictionary_ref, key, r); }
    bool string(char*& r) const { return KwBrowserDictionaryGetUTF8String(dictionary_ref, key, r); }
    bool nestedList(KwBrowserListRef& r) const {
        return KwBrowserDictionaryGetList(dictionary_ref, key, r);
    }
    bool dictionary(KwBrowserDictionaryRef& r) const {
        return KwBrowserDictionaryGetDictionary(dictionary_ref, key, r);
    }
};

// Reads the slot at position index as a value of the language, logging what failed.
template <typename Slot> bool ReadSlot(const Slot& slot, uint32_t index, KwValueRef& r_value) {
    // The type is asked for first because it decides which getter may be called and what kind of
    // value is made.
    KwBrowserValueType type;
    if (!slot.type(type)) {
        LogWithNumber("couldn't get type of %@", index);
        return false;
    }
    switch (type) {
    case kKwBrowserValueTypeBoolean: {
        bool value;
        if (!slot.boolean(value)) {
            LogWithNumber("couldn't get boolean %@", index);
            return false;
        }
        // The shared boolean is retained so that the caller can release any value from here in the
        // same way.
        r_value = KwValueRetain(value ? kKwTrue : kKwFalse);
        return true;
    }
    case kKwBrowserValueTypeInteger: {
        int32_t value;
        KwNumberRef number;
        if (!slot.integer(value)) {
            LogWithNumber("couldn't get integer %@", index);
            return false;
        }
        // The comma expression stores the number only once it has been created and then yields
        // true; on failure r_value keeps what the caller put there.
        return KwNumberCreateWithInteger(value, number) && (r_value = number, true);
    }
    case kKwBrowserValueTypeDouble: {
        double value;
        KwNumberRef number;
        if (!slot.real(value)) {
            LogWithNumber("couldn't get double %@", index);
            return false;
        }
        return KwNumberCreateWithReal(value, number) && (r_value = number, true);
    }
    case kKwBrowserValueTypeUTF8String: {
        char* value = nullptr;
        if (!slot.string(value)) {
            LogWithNumber("couldn't get string %@", index);
            return false;
        }
        // StringFromUTF8 frees the buffer, so there is no deallocation in this case.
        return StringFromUTF8(value, r_value);
    }
    case kKwBrowserValueTypeList: {
        KwBrowserListRef nested;
        KwProperListRef converted;
        if (!slot.nestedList(nested)) {
            LogWithNumber("couldn't get list %@", index);
            return false;
        }
        // The conversion calls back into ReadSlot for each nested element, to whatever depth the
        // data has. A failure inside is logged at each level on the way out: if element 2 is a
        // list holding something unreadable, the inner message comes first and "couldn't convert
        // list 2" follows.
        if (!KwBrowserModuleListToList(nested, converted)) {
            LogWithNumber("couldn't convert list %@", index);
            return false;
        }
        r_value = converted;
        return true;
    }
    case kKwBrowserValueTypeDictionary: {
        KwBrowserDictionaryRef nested;
        KwArrayRef converted;
        if (!slot.dictionary(nested)) {
            LogWithNumber("couldn't get dictionary %@", index);
            return false;
        }
        // Nested dictionaries recurse in the same way. For a dictionary slot the logged index is
        // the position of the key, not the key itself.
        if (!KwBrowserModuleDictionaryToArray(nested, converted)) {
            LogWithNumber("couldn't convert dictionary %@", index);
            return false;
        }
        // The reference made by the conversion passes to the caller, so it is not released here.
        r_value = converted;
        return true;
    }
    // kKwBrowserValueTypeNone has no case and ends here too, so a single element of that type
    // makes the whole surrounding conversion fail. The number logged is the type, not the index.
    default:
        LogWithNumber("unrecognised type %@", uint32_t(type));
        return false;
    }
}

// The result is false in every case, so that a caller can throw and return in one statement.
bool ThrowWithName(const char* message, KwStringRef name) {
    KwStringRef reason;
    if (KwStringFormat(reason, "%s%@", message, name)) {
        KwErrorThrowGeneric(reason);
        KwValueRelease(reason);
    }
    return false;
}

// The property id of a name of the map; throws "Unknown property: " for any other.
bool LookupProperty(KwStringRef name, int32_t& r_property) {
    // The position in the map is the id: "url" stands at index 4 and gives 4. A name that is not
    // found leaves r_property unset, so callers must test the result before using it.
    for (int32_t id = 0; id < int32_t(std::size(kPropertyMap)); id++)
        if (KwValueIsEqualTo(name, KwSTR(kPropertyMap[id]))) { // the list module's element equality
            r_property = id;
            return true;
        }
    return ThrowWithName("Unknown property: ", name);
}

// Set at the end of KwBrowserModuleInit, so that a repeated libbrowserInit does not register the
// callbacks and the runloop action again.
bool s_initialized = false;
// Receives the action registered for the library's runloop callback, and stays null where the
// library offers none.
KwRunloopAction* s_runloop_action = nullptr;

} // namespace

void KwBrowserModuleSupply() {
    // The library's own initialise and finalise functions go into the row directly. The same
    // initialise function is also called by KwBrowserModuleInit.
    KwScriptSupplyBuiltinModule(
        {kImage.name, WriteImage, KwBrowserLibraryInitialize, KwBrowserLibraryFinalize});
}

extern "C" {

// Converts all or nothing: one unreadable element fails the whole list, and r_list is written only
// at the end. Order is kept, so library index 0 becomes the first element, and a size of 0 gives
// an empty list.
bool KwBrowserModuleListToList(KwBrowserListRef list, KwProperListRef& r_list) {
    uint32_t size;
    if (!KwBrowserListGetSize(list, size)) {
        Log("couldn't get size");
        return false;
    }
    KwProperListRef built;
    if (!KwProperListCreateMutable(built))
        return false;
    bool ok = true;
    for (uint32_t index = 0; ok && index < size; index++) {
        // Starts as null in each round, which is how the release below can tell whether ReadSlot
        // delivered a value.
        KwValueRef element = nullptr;
        ok = ReadSlot(ListSlot{list, index}, index, element) &&
             KwProperListPushElementOntoBack(built, element);
        // Pushing leaves this reference with the loop, so it is given up whether or not the push
        // succeeded.
        if (element != nullptr)
            KwValueRelease(element);
    }
    // After a failed loop the copy is not attempted, so the unfinished list still has to be
    // released here.
    if (!ok || !KwProperListCopyAndRelease(built, r_list)) {
        if (!ok)
            KwValueRelease(built);
        return false;
    }
    return true;
}

// The counterpart of KwBrowserModuleListToList for keyed data: a dictionary of "a" with 1 and "b"
// with a list becomes an array with a number under "a" and a converted list under "b". It also
// fails as a whole, and without keys it gives an empty array.
bool KwBrowserModuleDictionaryToArray(KwBrowserDictionaryRef dictionary, KwArrayRef& r_array) {
    uint32_t count;
    if (!KwBrowserDictionaryGetKeyCount(dictionary, count)) {
        Log("couldn't get size");
        return false;
    }
    KwArrayRef built;
    if (!KwArrayCreateMutable(built))
        return false;
    bool ok = true;
    for (uint32_t index = 0; ok && index < count; index++) {
        char* key = nullptr;
        // There is no key, value or name to clean up yet at this point, so leaving the loop
        // directly skips nothing.
        if (!KwBrowserDictionaryGetKey(dictionary, index, key)) {
            LogWithNumber("couldn't get key of %@", index);
            ok = false;
            break;
        }
        // All three start as null because any of the steps below may fail and the release loop
        // runs regardless.
        KwValueRef value = nullptr, key_string = nullptr;
        KwNameRef name = nullptr;
        // The slot has to be read before the key is made a string, since the slot points into the
        // key's buffer and StringFromUTF8 frees it. The two results are kept apart so that the key
        // is converted, and thereby freed, even when the read failed.
        bool read = ReadSlot(DictionarySlot{dictionary, key}, index, value);
        bool named = StringFromUTF8(key, key_string); // takes the key's copy
        ok = read && named && KwNameCreate(static_cast<KwStringRef>(key_string), name) &&
             KwArrayStoreValue(built, false, name, value);
        // The name is cast so that the braces hold a single type. The array keeps its own
        // reference to a stored value, so these are given up on success as well.
        for (KwValueRef held : {value, key_string, static_cast<KwValueRef>(name)})
            if (held != nullptr)
                KwValueRelease(held);
    }
    if (!ok || !KwArrayCopyAndRelease(built, r_array)) {
        if (!ok)
            KwValueRelease(built);
        return false;
    }
    return true;
}

// Picks the library getter by the array the id is in. On success r_value is a new reference. An id
// in neither array gives false without an error being thrown here; KwBrowserModuleGetProperty
// turns that false into one.
bool KwBrowserModuleGetEnumProperty(KwBrowserRef browser, int32_t property, KwValueRef& r_value) {
    if (IsAmong(kStringProps, property)) {
        char* text = nullptr;
        // The text is passed on only if the library delivered it, and StringFromUTF8 then frees
        // it.
        return KwBrowserGetStringProperty(browser, KwBrowserProperty(property), text) &&
               StringFromUTF8(text, r_value);
    }
    if (IsAmong(kBoolProps, property)) {
        bool value;
        if (!KwBrowserGetBoolProperty(browser, KwBrowserProperty(property), value))
            return false;
        r_value = KwValueRetain(value ? kKwTrue : kKwFalse);
        return true;
    }
    return false;
}

// Values are not converted: a string property takes only a string and a boolean property only a
// boolean. The string "true" given for "allowNewWindows" is therefore refused with false.
bool KwBrowserModuleSetEnumProperty(KwBrowserRef browser, int32_t property, KwValueRef value) {
    if (IsAmong(kStringProps, property)) {
        char* text = nullptr;
        // The order matters: null is ruled out before the type code is read, and the cast is
        // reached only for a string.
        if (value == nullptr || KwValueGetTypeCode(value) != kKwValueTypeCodeString ||
            !KwStringConvertToUTF8String(static_cast<KwStringRef>(value), text))
            return false;
        // The result is held back so that the converted text can be freed before returning.
        bool set = KwBrowserSetStringProperty(browser, KwBrowserProperty(property), text);
        KwMemoryDeallocate(text);
        return set;
    }
    // Once the type code has shown a boolean, comparing with kKwTrue is enough to tell the two
    // values apart.
    if (IsAmong(kBoolProps, property))
        return value != nullptr && KwValueGetTypeCode(value) == kKwValueTypeCodeBoolean &&
               KwBrowserSetBoolProperty(browser, KwBrowserProperty(property), value == kKwTrue);
    return false;
}

// Returns a new reference, or null with an error thrown: by LookupProperty for an unknown name,
// and here for a known one that could not be read.
KwValueRef KwBrowserModuleGetProperty(KwBrowserRef browser, KwStringRef property) {
    int32_t id;
    KwValueRef value = nullptr;
    if (!LookupProperty(property, id))
        return nullptr;
    if (!KwBrowserModuleGetEnumProperty(browser, id, value)) {
        ThrowWithName("Error retrieving browser property: ", property);
        return nullptr;
    }
    return value;
}

void KwBrowserModuleSetProperty(KwBrowserRef browser, KwStringRef property, KwValueRef value) {
    int32_t id;
    // An unknown name has already thrown in LookupProperty, and the && keeps a second error from
    // following it. A known name with a refused value, such as a number for "url", throws "Error
    // setting browser property: url".
    if (LookupProperty(property, id) && !KwBrowserModuleSetEnumProperty(browser, id, value))
        ThrowWithName("Error setting browser property: ", property);
}

// Does its work once. If the library does not initialise, the flag stays false and a later call
// tries again.
void KwBrowserModuleInit() {
    if (s_initialized || !KwBrowserLibraryInitialize())
        return;
    // The two functions belong together: the library waits through the first and has that wait
    // ended through the second, so both are set before anything else is registered.
    KwBrowserLibrarySetWaitFunction(KwBrowserModuleWait);
    KwBrowserLibrarySetBreakWaitFunction(KwBrowserModuleBreakWait);
    KwBrowserSetDispatchRunner(KwFiberCallOnThreadStack);
    KwGPlatformTextShareFontConfiguration();
    KwBrowserRunloopCallback callback;
    void* context;
    // A library without a runloop callback is accepted: the action is left out and initialisation
    // still completes.
    if (KwBrowserLibraryGetRunloopCallback(callback, context))
        KwEngineAddRunloopAction(callback, context, s_runloop_action);
    // Comes last, so an early return above never marks the module as initialised.
    s_initialized = true;
}

// False once the engine quits, so that the browser gives up waiting at once.
bool KwBrowserModuleWait() {
    // The quit flag is read after the wait, so a quit that happens during it is already reported
    // by this call.
    KwEngineRunloopWait();
    return !Kwquitting;
}

// The engine's break is a notification queued under its lock: safe from the browser's threads,
// and it touches no interpreter state.
void KwBrowserModuleBreakWait() {
    // The other half of the KwEngineRunloopWait call in KwBrowserModuleWait.
    KwEngineRunloopBreakWait();
}

} // extern "C"
