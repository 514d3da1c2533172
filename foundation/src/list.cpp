// String lists: delimited text built by appending values one by one.
#include "foundation-list.h"
#include "foundation-name.h"
#include "foundation-string-edit.h"
#include "foundation-string.h"
#include "foundation-value.h"
#include "modules.h"
#include "value-internal.h"

constexpr uint32_t kListIsMutable = 0x1;

// The text is made by the first append and is null until then, so that an empty first append
// still makes the next one add a delimiter.
struct KwListRecord : __KwList {
    KwStringRef delimiter;
    KwStringRef text; // mutable while the list is
};

KwListRef kKwEmptyList = nullptr;

static KwListRecord* Record(KwListRef list) {
    return static_cast<KwListRecord*>(list);
}

static bool IsMutable(KwListRef list) {
    return (list->flags & kListIsMutable) != 0;
}

// Takes over the caller's reference to the delimiter when it succeeds.
static bool CreateList(KwStringRef delimiter, KwStringRef text, bool is_mutable, KwListRef& r_list) {
    KwListRecord* list;
    if (!KwValueCreateOfKind(kKwValueTypeCodeList, list))
        return false;
    list->delimiter = delimiter;
    list->text = text;
    if (is_mutable)
        list->flags |= kListIsMutable;
    r_list = list;
    return true;
}

extern "C" bool KwListCreateMutable(char_t delimiter, KwListRef& r_list) {
    KwStringRef delimiter_string;
    if (!KwStringCreateWithNativeChars(&delimiter, 1, delimiter_string))
        return false;
    if (CreateList(delimiter_string, nullptr, true, r_list))
        return true;
    KwValueRelease(delimiter_string);
    return false;
}

extern "C" bool KwListCreateMutableWithDelimiter(KwStringRef delimiter, KwListRef& r_list) {
    if (!CreateList(KwValueRetain(delimiter), nullptr, true, r_list)) {
        KwValueRelease(delimiter);
        return false;
    }
    return true;
}

// Readies the text for the next piece: makes it on the first append, adds the delimiter on every
// later one. An immutable list (the shared empty list among them) is never changed.
static bool BeginAppend(KwListRef list_ref) {
    if (!IsMutable(list_ref))
        return false;
    KwListRecord* list = Record(list_ref);
    if (list->text == nullptr)
        return KwStringCreateMutable(0, list->text);
    return KwStringAppend(list->text, list->delimiter);
}

// The text a value appends, with one reference for the caller.
static bool CopyTextOfValue(KwValueRef value, KwStringRef& r_text) {
    switch (KwValueGetTypeCode(value)) {
    case kKwValueTypeCodeBoolean:
        r_text = KwValueRetain(value == kKwTrue ? kKwTrueString : kKwFalseString);
        return true;
    case kKwValueTypeCodeString:
        // A list appended to itself must add its text as it was before the delimiter went in.
        return KwStringCopy(static_cast<KwStringRef>(value), r_text);
    case kKwValueTypeCodeName:
        r_text = KwValueRetain(KwNameGetString(static_cast<KwNameRef>(value)));
        return true;
    case kKwValueTypeCodeList:
        return KwListCopyAsString(static_cast<KwListRef>(value), r_text);
    default:
        return KwStringFormat(r_text, "%@", value);
    }
}

extern "C" bool KwListAppend(KwListRef list, KwValueRef value) {
    KwStringRef text;
    if (!IsMutable(list) || !CopyTextOfValue(value, text))
        return false;
    bool appended = BeginAppend(list) && KwStringAppend(Record(list)->text, text);
    KwValueRelease(text);
    return appended;
}

extern "C" bool KwListAppendNativeChars(KwListRef list, const char_t* chars, uindex_t count) {
    return BeginAppend(list) && KwStringAppendNativeChars(Record(list)->text, chars, count);
}

extern "C" bool KwListAppendFormat(KwListRef list, const char* format, ...) {
    if (!IsMutable(list))
        return false;
    va_list arguments;
    va_start(arguments, format);
    KwStringRef text;
    bool formatted = KwStringFormatV(text, format, arguments);
    va_end(arguments);
    if (!formatted)
        return false;
    bool appended = BeginAppend(list) && KwStringAppend(Record(list)->text, text);
    KwValueRelease(text);
    return appended;
}

extern "C" bool KwListAppendSubstring(KwListRef list, KwStringRef string, KwRange range) {
    return BeginAppend(list) &&
           KwStringAppendSubstring(Record(list)->text, string, range.offset, range.length);
}

extern "C" bool KwListIsEmpty(KwListRef list) {
    return Record(list)->text == nullptr;
}

extern "C" bool KwListCopyAsString(KwListRef list, KwStringRef& r_string) {
    KwStringRef text = Record(list)->text;
    if (text == nullptr) {
        r_string = KwValueRetain(kKwEmptyString);
        return true;
    }
    return KwStringCopy(text, r_string);
}

extern "C" bool KwListCopyAsStringAndRelease(KwListRef list, KwStringRef& r_string) {
    if (!KwListCopyAsString(list, r_string))
        return false;
    KwValueRelease(list);
    return true;
}

static bool CopyList(KwListRef list_ref, bool release, KwListRef& r_copy) {
    KwListRecord* list = Record(list_ref);
    if (!IsMutable(list)) {
        r_copy = release ? list : KwValueRetain(list);
        return true;
    }
    if (release && KwValueIsSolelyOwned(list)) {
        if (list->text != nullptr && !KwStringCopyAndRelease(list->text, list->text))
            return false;
        list->flags &= ~kListIsMutable;
        r_copy = list;
        return true;
    }
    KwStringRef text = nullptr;
    if (list->text != nullptr && !KwStringCopy(list->text, text))
        return false;
    if (!CreateList(KwValueRetain(list->delimiter), text, false, r_copy)) {
        KwValueRelease(list->delimiter);
        KwValueRelease(text);
        return false;
    }
    if (release)
        KwValueRelease(list);
    return true;
}

extern "C" bool KwListCopy(KwListRef list, KwListRef& r_copy) {
    return CopyList(list, false, r_copy);
}

extern "C" bool KwListCopyAndRelease(KwListRef list, KwListRef& r_copy) {
    return CopyList(list, true, r_copy);
}

// The text compared and hashed: the empty string while nothing has been appended.
static KwStringRef TextOf(KwValueRef value) {
    KwStringRef text = Record(static_cast<KwListRef>(value))->text;
    return text != nullptr ? text : kKwEmptyString;
}

static void ListDestroy(KwValueRef value) {
    KwListRecord* list = Record(static_cast<KwListRef>(value));
    KwValueRelease(list->delimiter);
    KwValueRelease(list->text);
}

static bool ListCopy(KwValueRef value, bool release, KwValueRef& r_copy) {
    KwListRef copy;
    if (!CopyList(static_cast<KwListRef>(value), release, copy))
        return false;
    r_copy = copy;
    return true;
}

static bool ListEqual(KwValueRef left, KwValueRef right) {
    return KwStringIsEqualTo(TextOf(left), TextOf(right), kKwStringOptionExact);
}

static hash_t ListHash(KwValueRef value) {
    return KwStringHash(TextOf(value), kKwStringOptionExact);
}

static bool ListDescribe(KwValueRef value, KwStringRef& r_description) {
    return KwValueCopyDescription(TextOf(value), r_description);
}

bool KwListInitialize() {
    KwValueRegisterKind(kKwValueTypeCodeList,
                        {ListDestroy, ListCopy, ListEqual, ListHash, ListDescribe, nullptr});
    return CreateList(KwValueRetain(kKwStringNewLine), nullptr, false, kKwEmptyList);
}

void KwListFinalize() {
    KwValueRelease(kKwEmptyList);
    kKwEmptyList = nullptr;
}
