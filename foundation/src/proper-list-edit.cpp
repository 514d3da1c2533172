// Proper lists: insertion and removal of elements in mutable lists.
#include "foundation-error.h"
#include "foundation-memory.h"
#include "foundation-value.h"
#include "proper-list-internal.h"

#include <cstdlib>
#include <cstring>

// Inserts the values (each retained) before the index, clamped to the end. Values that lie in the
// list's own vector are copied aside first, because growing the vector moves them.
static bool InsertValues(KwProperListRecord* list, uindex_t index, const KwValueRef* values,
                         uindex_t count) {
    if (count == 0)
        return true;
    if (count > UINT32_MAX - list->length)
        return KwErrorThrowOutOfMemory();
    KwValueRef* aside = nullptr;
    if (list->elements != nullptr && values >= list->elements &&
        values < list->elements + list->length) {
        if (!KwMemoryNewArray(count, aside))
            return false;
        std::memcpy(aside, values, count * sizeof(KwValueRef));
        values = aside;
    }
    uindex_t length = list->length;
    bool grown = KwMemoryReallocateArray(length + count, list->elements, length);
    if (grown) {
        if (index > list->length)
            index = list->length;
        std::memmove(list->elements + index + count, list->elements + index,
                     (list->length - index) * sizeof(KwValueRef));
        for (uindex_t i = 0; i < count; i += 1)
            list->elements[index + i] = KwValueRetain(values[i]);
        list->length = length;
    }
    KwMemoryDeleteArray(aside);
    return grown;
}

// Gives back the room of removed elements. A shrink that cannot be had leaves the larger block,
// which is no failure.
static void ShrinkVector(KwProperListRecord* list) {
    if (list->length == 0) {
        KwMemoryDeleteArray(list->elements);
        list->elements = nullptr;
        return;
    }
    if (void* smaller = std::realloc(list->elements, list->length * sizeof(KwValueRef)))
        list->elements = static_cast<KwValueRef*>(smaller);
}

extern "C" bool KwProperListInsertElements(KwProperListRef list_ref, const KwValueRef* values,
                                           uindex_t count, uindex_t index) {
    KwProperListRecord* list;
    return KwProperListPrepareChange(list_ref, list) && InsertValues(list, index, values, count);
}

extern "C" bool KwProperListInsertElement(KwProperListRef list, KwValueRef value, uindex_t index) {
    return KwProperListInsertElements(list, &value, 1, index);
}

extern "C" bool KwProperListPushElementsOntoBack(KwProperListRef list, const KwValueRef* values,
                                                 uindex_t count) {
    return KwProperListInsertElements(list, values, count, UINT32_MAX);
}

extern "C" bool KwProperListPushElementsOntoFront(KwProperListRef list, const KwValueRef* values,
                                                  uindex_t count) {
    return KwProperListInsertElements(list, values, count, 0);
}

extern "C" bool KwProperListPushElementOntoBack(KwProperListRef list, KwValueRef value) {
    return KwProperListInsertElements(list, &value, 1, UINT32_MAX);
}

extern "C" bool KwProperListPushElementOntoFront(KwProperListRef list, KwValueRef value) {
    return KwProperListInsertElements(list, &value, 1, 0);
}

// The other list's elements are read after the target is readied, so a list inserted into itself
// (or into a mutable copy showing it) inserts what it held before.
extern "C" bool KwProperListInsertList(KwProperListRef list_ref, KwProperListRef other,
                                       uindex_t index) {
    KwProperListRecord* list;
    if (!KwProperListPrepareChange(list_ref, list))
        return false;
    const KwProperListRecord* source = KwProperListResolve(other);
    return InsertValues(list, index, source->elements, source->length);
}

extern "C" bool KwProperListAppendList(KwProperListRef list, KwProperListRef other) {
    return KwProperListInsertList(list, other, UINT32_MAX);
}

// Removes the elements of a range inside the list and hands their references to r_removed.
static void TakeOut(KwProperListRecord* list, uindex_t start, uindex_t count, KwValueRef* r_removed) {
    std::memcpy(r_removed, list->elements + start, count * sizeof(KwValueRef));
    std::memmove(list->elements + start, list->elements + start + count,
                 (list->length - start - count) * sizeof(KwValueRef));
    list->length -= count;
    ShrinkVector(list);
}

// An empty list has nothing to pop: false with nothing pending.
static bool Pop(KwProperListRef list_ref, bool back, KwValueRef& r_value) {
    KwProperListRecord* list;
    if (!KwProperListPrepareChange(list_ref, list) || list->length == 0)
        return false;
    TakeOut(list, back ? list->length - 1 : 0, 1, &r_value);
    return true;
}

extern "C" bool KwProperListPopBack(KwProperListRef list, KwValueRef& r_value) {
    return Pop(list, true, r_value);
}

extern "C" bool KwProperListPopFront(KwProperListRef list, KwValueRef& r_value) {
    return Pop(list, false, r_value);
}

// A range that does not lie inside the list is refused with nothing pending. The removed values
// are released only once the list has been shrunk, so their destruction sees a sound list.
extern "C" bool KwProperListRemoveElements(KwProperListRef list_ref, uindex_t start, uindex_t count) {
    KwProperListRecord* list;
    if (!KwProperListPrepareChange(list_ref, list) || start > list->length ||
        count > list->length - start)
        return false;
    if (count == 0)
        return true;
    KwValueRef* removed;
    if (!KwMemoryNewArray(count, removed))
        return false;
    TakeOut(list, start, count, removed);
    for (uindex_t i = 0; i < count; i += 1)
        KwValueRelease(removed[i]);
    KwMemoryDeleteArray(removed);
    return true;
}

extern "C" bool KwProperListRemoveElement(KwProperListRef list, uindex_t index) {
    return KwProperListRemoveElements(list, index, 1);
}
