// The browser library's exported interface: factories that make browsers for a parent view,
// browsers that navigate, run JavaScript and report their requests, and the typed lists and
// dictionaries in which JavaScript handler calls pass their arguments. Every object is reference
// counted; every function answers false (or none) rather than throwing, and the strings it hands
// out are new UTF-8 copies the caller frees with the foundation's deallocator.
#pragma once

#include <cstddef>
#include <cstdint>

// Lets a host embed and drive browsers through opaque pointers and plain functions, without seeing
// the classes behind them. The host installs its memory and waiting hooks, gets a factory, and has
// it create a browser in a parent view. Control comes back through callbacks, each with a context
// pointer the host chose, and script calls carry their arguments in a list that may nest further
// lists and dictionaries. Results come back through reference parameters, so the header needs a
// C++ compiler even where the functions have C linkage.
class KwBrowser;
class KwBrowserFactory;
class KwBrowserList;
class KwBrowserDictionary;

typedef KwBrowser* KwBrowserRef;
typedef KwBrowserFactory* KwBrowserFactoryRef;
typedef KwBrowserList* KwBrowserListRef;
typedef KwBrowserDictionary* KwBrowserDictionaryRef;

// In the parent view's pixels.
struct KwBrowserRect {
    // Four edges, not a corner and a size: left 10 and right 110 make a width of 100.
    int32_t left, top, right, bottom;
};

// The first four are switches for the Bool functions; the rest are text for the String functions.
// The numbers are part of the exported interface, so give a new property a new number rather than
// moving these.
enum KwBrowserProperty : uint32_t {
    kKwBrowserPropertyVerticalScrollbarEnabled = 0,
    kKwBrowserPropertyHorizontalScrollbarEnabled = 1,
    kKwBrowserPropertyAllowNewWindows = 2,
    kKwBrowserPropertyEnableContextMenu = 3,
    kKwBrowserPropertyUrl = 4,
    kKwBrowserPropertyHtmlText = 5,
    kKwBrowserPropertyUserAgent = 6,
    kKwBrowserPropertyJavaScriptHandlers = 7, // handler names, one a line
};

// Tells the request callback what an event is about, while KwBrowserRequestState tells how far it
// has got. A page that loads normally can thus report both types, each with its own begin and
// complete.
enum KwBrowserRequestType : uint32_t {
    kKwBrowserRequestTypeNavigate = 0,
    kKwBrowserRequestTypeDocumentLoad = 1,
};

enum KwBrowserRequestState : uint32_t {
    kKwBrowserRequestStateBegin = 0,
    kKwBrowserRequestStateComplete = 1,
    kKwBrowserRequestStateFailed = 2,
    // Goes with navigation: KwBrowserEventHandler has an unhandled call for a navigation request
    // and none for a document load.
    kKwBrowserRequestStateUnhandled = 3,
};

// Tells which typed getter fits an element or key. There is a setter for each type but None.
enum KwBrowserValueType : uint32_t {
    kKwBrowserValueTypeNone = 0,
    kKwBrowserValueTypeBoolean = 1,
    // Held as int32_t, so a whole number above 2147483647 has to go in as a double.
    kKwBrowserValueTypeInteger = 2,
    kKwBrowserValueTypeDouble = 3,
    kKwBrowserValueTypeUTF8String = 4,
    kKwBrowserValueTypeList = 5,
    kKwBrowserValueTypeDictionary = 6,
};

extern "C" {

// Answers whether it worked and gives the block through r_block, so failure is told by the return
// value and not by a null pointer.
typedef bool (*KwBrowserAllocator)(size_t size, void*& r_block);
typedef void (*KwBrowserDeallocator)(void* block);
typedef bool (*KwBrowserReallocator)(void* block, size_t size, void*& r_block);
// One turn of the host's event loop while the library waits; false ends the wait.
typedef bool (*KwBrowserWaitFunction)();
// Called to end a wait early, the counterpart of the wait function that runs one turn.
typedef void (*KwBrowserBreakWaitFunction)();
typedef void (*KwBrowserRunloopCallback)(void* context);
// The frame flag is true for an event of a frame other than the main one; error is none unless
// the state is failed.
typedef void (*KwBrowserRequestCallback)(void* context, KwBrowserRef browser,
                                         KwBrowserRequestType type, KwBrowserRequestState state,
                                         bool frame, const char* url, const char* error);
// One callback serves every handler name, so the host tells calls apart by the handler string. A
// host that keeps the arguments beyond the call needs its own reference to the list.
typedef void (*KwBrowserJavaScriptCallback)(void* context, KwBrowserRef browser,
                                            const char* handler, KwBrowserListRef arguments);

bool KwBrowserLibraryInitialize();
void KwBrowserLibraryFinalize();
// Set the three memory hooks as one family and before anything is allocated; otherwise a block
// from one heap could reach the deallocator of another.
void KwBrowserLibrarySetAllocator(KwBrowserAllocator allocator);
void KwBrowserLibrarySetDeallocator(KwBrowserDeallocator deallocator);
void KwBrowserLibrarySetReallocator(KwBrowserReallocator reallocator);
void KwBrowserLibrarySetWaitFunction(KwBrowserWaitFunction wait);
void KwBrowserLibrarySetBreakWaitFunction(KwBrowserBreakWaitFunction break_wait);
// Gives the host one function and context to call at each turn of its loop; the actions the
// library has added run from there.
bool KwBrowserLibraryGetRunloopCallback(KwBrowserRunloopCallback& r_callback, void*& r_context);

// None, empty or "default" (any case) names the first factory that can be made.
bool KwBrowserFactoryGet(const char* name, KwBrowserFactoryRef& r_factory);
// The display and parent view are untyped because their real types depend on the platform. Objects
// start at one reference, so the new browser needs one KwBrowserRelease from the caller. Factories
// have no retain or release in this interface.
bool KwBrowserFactoryCreateBrowser(KwBrowserFactoryRef factory, void* display, void* parent_view,
                                   KwBrowserRef& r_browser);

// The count is a plain integer, not an atomic one, so retain and release must not run on two
// threads at once.
KwBrowserRef KwBrowserRetain(KwBrowserRef browser);
// The release that drops the last reference destroys the browser, and the pointer must not be used
// after it.
void KwBrowserRelease(KwBrowserRef browser);
void* KwBrowserGetNativeLayer(KwBrowserRef browser);
// The return value says whether the property could be read, and r_value what it is: a scrollbar
// that is switched off gives true with r_value false.
bool KwBrowserGetBoolProperty(KwBrowserRef browser, KwBrowserProperty property, bool& r_value);
bool KwBrowserSetBoolProperty(KwBrowserRef browser, KwBrowserProperty property, bool value);
bool KwBrowserGetStringProperty(KwBrowserRef browser, KwBrowserProperty property,
                                char*& r_utf8_string);
bool KwBrowserSetStringProperty(KwBrowserRef browser, KwBrowserProperty property,
                                const char* utf8_string);
bool KwBrowserGoBack(KwBrowserRef browser);
bool KwBrowserGoForward(KwBrowserRef browser);
bool KwBrowserGoToURL(KwBrowserRef browser, const char* url);
// The script's result comes back as text, whatever its type in JavaScript.
bool KwBrowserEvaluateJavaScript(KwBrowserRef browser, const char* script, char*& r_result);
// A browser holds one event handler, so a second call replaces the first and does not add to it.
// The context is handed back as a bare pointer and has to stay valid for as long as the callback
// is installed.
bool KwBrowserSetRequestHandler(KwBrowserRef browser, KwBrowserRequestCallback callback,
                                void* context);
bool KwBrowserSetJavaScriptHandler(KwBrowserRef browser, KwBrowserJavaScriptCallback callback,
                                   void* context);

// Elements are reached by index with the Set functions, or added at the end with the Append
// functions, which need no index.
bool KwBrowserListCreate(KwBrowserListRef& r_list, uint32_t size);
KwBrowserListRef KwBrowserListRetain(KwBrowserListRef list);
void KwBrowserListRelease(KwBrowserListRef list);
bool KwBrowserListGetSize(KwBrowserListRef list, uint32_t& r_size);
// To walk a list of unknown content, get the size, then ask each index for its type and call the
// getter that matches.
bool KwBrowserListGetType(KwBrowserListRef list, uint32_t index, KwBrowserValueType& r_type);
bool KwBrowserListGetBoolean(KwBrowserListRef list, uint32_t index, bool& r_value);
bool KwBrowserListGetInteger(KwBrowserListRef list, uint32_t index, int32_t& r_value);
bool KwBrowserListGetDouble(KwBrowserListRef list, uint32_t index, double& r_value);
bool KwBrowserListGetUTF8String(KwBrowserListRef list, uint32_t index, char*& r_value);
bool KwBrowserListGetList(KwBrowserListRef list, uint32_t index, KwBrowserListRef& r_value);
bool KwBrowserListGetDictionary(KwBrowserListRef list, uint32_t index,
                                KwBrowserDictionaryRef& r_value);
bool KwBrowserListSetBoolean(KwBrowserListRef list, uint32_t index, bool value);
bool KwBrowserListSetInteger(KwBrowserListRef list, uint32_t index, int32_t value);
bool KwBrowserListSetDouble(KwBrowserListRef list, uint32_t index, double value);
bool KwBrowserListSetUTF8String(KwBrowserListRef list, uint32_t index, const char* value);
bool KwBrowserListSetList(KwBrowserListRef list, uint32_t index, KwBrowserListRef value);
bool KwBrowserListSetDictionary(KwBrowserListRef list, uint32_t index,
                                KwBrowserDictionaryRef value);
// Appending makes the list longer by one, so it suits arguments whose number is not known when the
// list is created.
bool KwBrowserListAppendBoolean(KwBrowserListRef list, bool value);
bool KwBrowserListAppendInteger(KwBrowserListRef list, int32_t value);
bool KwBrowserListAppendDouble(KwBrowserListRef list, double value);
bool KwBrowserListAppendUTF8String(KwBrowserListRef list, const char* value);
bool KwBrowserListAppendList(KwBrowserListRef list, KwBrowserListRef value);
bool KwBrowserListAppendDictionary(KwBrowserListRef list, KwBrowserDictionaryRef value);

// Takes a capacity where a list takes a size: it makes room for entries and adds no keys, which
// come only with the Set functions.
bool KwBrowserDictionaryCreate(KwBrowserDictionaryRef& r_dictionary, uint32_t capacity);
KwBrowserDictionaryRef KwBrowserDictionaryRetain(KwBrowserDictionaryRef dictionary);
void KwBrowserDictionaryRelease(KwBrowserDictionaryRef dictionary);
bool KwBrowserDictionaryGetKeyCount(KwBrowserDictionaryRef dictionary, uint32_t& r_count);
// The dictionary's own keys in the order they were added, not copied.
bool KwBrowserDictionaryGetKeys(KwBrowserDictionaryRef dictionary, char**& r_keys,
                                uint32_t& r_count);
// This key is a copy for the caller to free, unlike the array from KwBrowserDictionaryGetKeys,
// which belongs to the dictionary and must not be freed or kept after it is gone.
bool KwBrowserDictionaryGetKey(KwBrowserDictionaryRef dictionary, uint32_t index, char*& r_key);
bool KwBrowserDictionaryGetType(KwBrowserDictionaryRef dictionary, const char* key,
                                KwBrowserValueType& r_type);
bool KwBrowserDictionaryGetBoolean(KwBrowserDictionaryRef dictionary, const char* key,
                                   bool& r_value);
bool KwBrowserDictionaryGetInteger(KwBrowserDictionaryRef dictionary, const char* key,
                                   int32_t& r_value);
bool KwBrowserDictionaryGetDouble(KwBrowserDictionaryRef dictionary, const char* key,
                                  double& r_value);
bool KwBrowserDictionaryGetUTF8String(KwBrowserDictionaryRef dictionary, const char* key,
                                      char*& r_value);
bool KwBrowserDictionaryGetList(KwBrowserDictionaryRef dictionary, const char* key,
                                KwBrowserListRef& r_value);
bool KwBrowserDictionaryGetDictionary(KwBrowserDictionaryRef dictionary, const char* key,
                                      KwBrowserDictionaryRef& r_value);
// Values are stored by key, so there is no append as with lists, and the interface has no call
// that removes a key.
bool KwBrowserDictionarySetBoolean(KwBrowserDictionaryRef dictionary, const char* key,
                                   bool value);
bool KwBrowserDictionarySetInteger(KwBrowserDictionaryRef dictionary, const char* key,
                                   int32_t value);
bool KwBrowserDictionarySetDouble(KwBrowserDictionaryRef dictionary, const char* key,
                                  double value);
bool KwBrowserDictionarySetUTF8String(KwBrowserDictionaryRef dictionary, const char* key,
                                      const char* value);
bool KwBrowserDictionarySetList(KwBrowserDictionaryRef dictionary, const char* key,
                                KwBrowserListRef value);
bool KwBrowserDictionarySetDictionary(KwBrowserDictionaryRef dictionary, const char* key,
                                      KwBrowserDictionaryRef value);

} // extern "C"

// The rectangle functions are C++ names: they take the rectangle by reference.
bool KwBrowserGetRect(KwBrowserRef browser, KwBrowserRect& r_rect);
// To move a browser without resizing it, read its rectangle and shift opposite edges by the same
// amount: left 0 and right 100 moved by 20 become 20 and 120.
bool KwBrowserSetRect(KwBrowserRef browser, const KwBrowserRect& rect);
