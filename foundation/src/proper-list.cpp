// Proper lists: creation, copying, element access and value behaviour.
#include "foundation-list.h"
#include "foundation-memory.h"
#include "foundation-string-edit.h"
#include "foundation-string.h"
#include "foundation-value.h"
#include "modules.h"
#include "proper-list-internal.h"

#include <cstring>

KwProperListRef kKwEmptyProperList = nullptr;

bool KwProperListCreateRecord(KwValueRef* elements, uindex_t length, bool is_mutable,
                              KwProperListRecord*& r_list) {
    KwProperListRecord* list;
    if (!KwValueCreateOfKind(kKwValueTypeCodeProperList, list))
        return false;
    list->elements = elements;
    list->length = length;
    if (is_mutable)
        list->flags |= kProperListIsMutable;
    r_list = list;
    return true;
}

// A new vector holding a reference to each of the values.
static bool CopyVector(const KwValueRef* values, uindex_t count, KwValueRef*& r_vector) {
    if (count == 0) {
        r_vector = nullptr;
        return true;
    }
    if (!KwMemoryNewArray(count, r_vector))
        return false;
    for (uindex_t i = 0; i < count; i += 1)
        r_vector[i] = KwValueRetain(values[i]);
    return true;
}

static void ReleaseVector(KwValueRef* vector, uindex_t count) {
    for (uindex_t i = 0; i < count; i += 1)
        KwValueRelease(vector[i]);
    KwMemoryDeleteArray(vector);
}

static bool CreateWithValues(const KwValueRef* values, uindex_t count, bool is_mutable,
                             KwProperListRef& r_list) {
    KwValueRef* vector;
    if (!CopyVector(values, count, vector))
        return false;
    KwProperListRecord* list;
    if (!KwProperListCreateRecord(vector, count, is_mutable, list)) {
        ReleaseVector(vector, count);
        return false;
    }
    r_list = list;
    return true;
}

extern "C" bool KwProperListCreate(const KwValueRef* values, uindex_t count, KwProperListRef& r_list) {
    return CreateWithValues(values, count, false, r_list);
}

extern "C" bool KwProperListCreateMutable(KwProperListRef& r_list) {
    return CreateWithValues(nullptr, 0, true, r_list);
}

extern "C" bool KwProperListCreateTakingVector(KwValueRef*& x_values, uindex_t& x_count,
                                               KwProperListRef& r_list) {
    KwProperListRecord* list;
    if (!KwProperListCreateRecord(x_values, x_count, false, list))
        return false;
    x_values = nullptr;
    x_count = 0;
    r_list = list;
    return true;
}

// Gives a mutable direct list's elements to a new immutable list, each made immutable first, and
// makes the list an indirect view of it.
static bool HandElementsToImmutableList(KwProperListRecord* list) {
    for (uindex_t i = 0; i < list->length; i += 1)
        if (!KwValueCopyAndRelease(list->elements[i], list->elements[i]))
            return false;
    KwProperListRecord* target;
    if (!KwProperListCreateRecord(list->elements, list->length, false, target))
        return false;
    list->elements = nullptr;
    list->length = 0;
    list->target = target;
    list->flags |= kProperListIsIndirect;
    return true;
}

static bool CopyList(KwProperListRef list_ref, bool release, KwProperListRef& r_copy) {
    KwProperListRecord* list = KwProperListRecordOf(list_ref);
    if ((list->flags & kProperListIsMutable) == 0) {
        r_copy = release ? list : KwValueRetain(list);
        return true;
    }
    if ((list->flags & kProperListIsIndirect) == 0) {
        if (release && KwValueIsSolelyOwned(list)) {
            list->flags &= ~kProperListIsMutable;
            r_copy = list;
            return true;
        }
        if (!HandElementsToImmutableList(list))
            return false;
    }
    r_copy = KwValueRetain(list->target);
    if (release)
        KwValueRelease(list);
    return true;
}

extern "C" bool KwProperListCopy(KwProperListRef list, KwProperListRef& r_copy) {
    return CopyList(list, false, r_copy);
}

extern "C" bool KwProperListCopyAndRelease(KwProperListRef list, KwProperListRef& r_copy) {
    return CopyList(list, true, r_copy);
}

static bool MutableCopyList(KwProperListRef list, bool release, KwProperListRef& r_copy) {
    if (release && KwValueIsSolelyOwned(list)) {
        list->flags |= kProperListIsMutable;
        r_copy = list;
        return true;
    }
    KwProperListRef target;
    if (!KwProperListCopy(list, target))
        return false;
    KwProperListRecord* copy;
    if (!KwProperListCreateRecord(nullptr, 0, true, copy)) {
        KwValueRelease(target);
        return false;
    }
    copy->target = KwProperListRecordOf(target);
    copy->flags |= kProperListIsIndirect;
    r_copy = copy;
    if (release)
        KwValueRelease(list);
    return true;
}

extern "C" bool KwProperListMutableCopy(KwProperListRef list, KwProperListRef& r_copy) {
    return MutableCopyList(list, false, r_copy);
}

extern "C" bool KwProperListMutableCopyAndRelease(KwProperListRef list, KwProperListRef& r_copy) {
    return MutableCopyList(list, true, r_copy);
}

extern "C" bool KwProperListIsMutable(KwProperListRef list) {
    return (list->flags & kProperListIsMutable) != 0;
}

bool KwProperListPrepareChange(KwProperListRef list_ref, KwProperListRecord*& r_record) {
    KwProperListRecord* list = KwProperListRecordOf(list_ref);
    if ((list->flags & kProperListIsMutable) == 0)
        return false;
    if ((list->flags & kProperListIsIndirect) != 0) {
        KwProperListRecord* target = list->target;
        if (KwValueIsSolelyOwned(target)) { // nobody else sees the target: take its vector
            list->elements = target->elements;
            list->length = target->length;
            target->elements = nullptr;
            target->length = 0;
        } else {
            if (!CopyVector(target->elements, target->length, list->elements))
                return false;
            list->length = target->length;
        }
        list->target = nullptr;
        list->flags &= ~kProperListIsIndirect;
        KwValueRelease(target);
    }
    r_record = list;
    return true;
}

extern "C" uindex_t KwProperListGetLength(KwProperListRef list) {
    return KwProperListResolve(list)->length;
}

extern "C" bool KwProperListIsEmpty(KwProperListRef list) {
    return KwProperListGetLength(list) == 0;
}

extern "C" KwValueRef KwProperListFetchElementAtIndex(KwProperListRef list_ref, uindex_t index) {
    const KwProperListRecord* list = KwProperListResolve(list_ref);
    return index < list->length ? list->elements[index] : kKwNull;
}

extern "C" KwValueRef KwProperListFetchHead(KwProperListRef list) {
    return KwProperListFetchElementAtIndex(list, 0);
}

extern "C" KwValueRef KwProperListFetchTail(KwProperListRef list) {
    uindex_t length = KwProperListGetLength(list);
    return length != 0 ? KwProperListFetchElementAtIndex(list, length - 1) : kKwNull;
}

extern "C" bool KwProperListIterate(KwProperListRef list_ref, uindex_t& x_index,
                                    KwValueRef& r_element) {
    const KwProperListRecord* list = KwProperListResolve(list_ref);
    if (x_index >= list->length)
        return false;
    r_element = list->elements[x_index];
    x_index += 1;
    return true;
}

extern "C" bool KwProperListApply(KwProperListRef list_ref, KwProperListApplyCallback callback,
                                  void* context) {
    const KwProperListRecord* list = KwProperListResolve(list_ref);
    for (uindex_t i = 0; i < list->length; i += 1)
        if (!callback(context, list->elements[i]))
            return false;
    return true;
}

extern "C" bool KwProperListMap(KwProperListRef list_ref, KwProperListMapCallback callback,
                                KwProperListRef& r_list, void* context) {
    const KwProperListRecord* list = KwProperListResolve(list_ref);
    uindex_t length = list->length;
    KwValueRef* results = nullptr;
    if (length != 0 && !KwMemoryNewArray(length, results))
        return false;
    for (uindex_t made = 0; made < length; made += 1) {
        if (!callback(context, list->elements[made], results[made])) {
            ReleaseVector(results, made);
            return false;
        }
    }
    KwProperListRecord* mapped;
    if (!KwProperListCreateRecord(results, length, false, mapped)) {
        ReleaseVector(results, length);
        return false;
    }
    r_list = mapped;
    return true;
}

extern "C" bool KwProperListCopySublist(KwProperListRef list_ref, uindex_t start, uindex_t count,
                                        KwProperListRef& r_list) {
    const KwProperListRecord* list = KwProperListResolve(list_ref);
    KwRange range = KwStringClampRange(list->length, start, count);
    return CreateWithValues(list->elements + range.offset, range.length, false, r_list);
}

static void ProperListDestroy(KwValueRef value) {
    KwProperListRecord* list = KwProperListRecordOf(static_cast<KwProperListRef>(value));
    if ((list->flags & kProperListIsIndirect) != 0)
        KwValueRelease(list->target);
    else
        ReleaseVector(list->elements, list->length);
}

static bool ProperListCopy(KwValueRef value, bool release, KwValueRef& r_copy) {
    KwProperListRef copy;
    if (!CopyList(static_cast<KwProperListRef>(value), release, copy))
        return false;
    r_copy = copy;
    return true;
}

static bool ProperListEqual(KwValueRef left, KwValueRef right) {
    return KwProperListIsEqualTo(static_cast<KwProperListRef>(left),
                                 static_cast<KwProperListRef>(right));
}

static hash_t ProperListHash(KwValueRef value) {
    return KwProperListGetLength(static_cast<KwProperListRef>(value));
}

// "[1, 2, 3]": the element descriptions joined by ", ".
static bool ProperListDescribe(KwValueRef value, KwStringRef& r_description) {
    const KwProperListRecord* list = KwProperListResolve(static_cast<KwProperListRef>(value));
    if (list->length == 0)
        return KwStringCreateWithCString("[]", r_description);
    KwStringRef separator = KwSTR(", ");
    KwListRef items;
    if (separator == nullptr || !KwListCreateMutableWithDelimiter(separator, items))
        return false;
    bool described = true;
    for (uindex_t i = 0; described && i < list->length; i += 1) {
        KwStringRef description;
        described = KwValueCopyDescription(list->elements[i], description);
        if (described) {
            described = KwListAppend(items, description);
            KwValueRelease(description);
        }
    }
    KwStringRef text;
    if (!described || !KwListCopyAsStringAndRelease(items, text)) {
        KwValueRelease(items);
        return false;
    }
    bool formatted = KwStringFormat(r_description, "[%@]", text);
    KwValueRelease(text);
    return formatted;
}

bool KwProperListInitialize() {
    KwValueRegisterKind(kKwValueTypeCodeProperList,
                        {ProperListDestroy, ProperListCopy, ProperListEqual, ProperListHash,
                         ProperListDescribe, nullptr});
    return CreateWithValues(nullptr, 0, false, kKwEmptyProperList);
}

void KwProperListFinalize() {
    KwValueRelease(kKwEmptyProperList);
    kKwEmptyProperList = nullptr;
}
