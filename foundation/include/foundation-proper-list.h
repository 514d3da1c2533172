// Proper lists: ordered sequences of values, the list type of the compiled language.
#pragma once

#include "foundation-types.h"

// Lists are immutable unless created mutable. A mutable copy shows its source until its first
// change; copying a mutable list hands its elements to a new immutable list. Ranges (start, count)
// are clamped to the list, so a count of 0xFFFFFFFF reaches the end. Fetched elements are lent.

typedef bool (*KwProperListApplyCallback)(void* context, KwValueRef element);
typedef bool (*KwProperListMapCallback)(void* context, KwValueRef element, KwValueRef& r_new_element);
typedef int (*KwProperListQuickSortCompare)(const KwValueRef* left, const KwValueRef* right);
typedef int (*KwProperListCompareCallback)(void* context, KwValueRef left, KwValueRef right);

extern "C" {

extern KwProperListRef kKwEmptyProperList;

bool KwProperListCreate(const KwValueRef* values, uindex_t count, KwProperListRef& r_list);
bool KwProperListCreateMutable(KwProperListRef& r_list);
// Takes over the vector (from the foundation allocator) and the reference each element holds;
// on success the caller's vector and count are emptied.
bool KwProperListCreateTakingVector(KwValueRef*& x_values, uindex_t& x_count, KwProperListRef& r_list);

bool KwProperListCopy(KwProperListRef list, KwProperListRef& r_copy);
bool KwProperListCopyAndRelease(KwProperListRef list, KwProperListRef& r_copy);
bool KwProperListMutableCopy(KwProperListRef list, KwProperListRef& r_copy);
bool KwProperListMutableCopyAndRelease(KwProperListRef list, KwProperListRef& r_copy);
bool KwProperListIsMutable(KwProperListRef list);

uindex_t KwProperListGetLength(KwProperListRef list);
bool KwProperListIsEmpty(KwProperListRef list);
// kKwNull for an empty list or an index past the end.
KwValueRef KwProperListFetchHead(KwProperListRef list);
KwValueRef KwProperListFetchTail(KwProperListRef list);
KwValueRef KwProperListFetchElementAtIndex(KwProperListRef list, uindex_t index);
bool KwProperListIterate(KwProperListRef list, uindex_t& x_index, KwValueRef& r_element);
bool KwProperListApply(KwProperListRef list, KwProperListApplyCallback callback, void* context);
bool KwProperListMap(KwProperListRef list, KwProperListMapCallback callback, KwProperListRef& r_list,
                     void* context);

bool KwProperListIsEqualTo(KwProperListRef list, KwProperListRef other);
bool KwProperListBeginsWithList(KwProperListRef list, KwProperListRef prefix);
bool KwProperListEndsWithList(KwProperListRef list, KwProperListRef suffix);
bool KwProperListIsListOfType(KwProperListRef list, KwValueTypeCode kind);
bool KwProperListIsHomogeneous(KwProperListRef list, KwValueTypeCode& r_kind);

// Searches answer indices relative to the range start; false with nothing pending when not found.
bool KwProperListFirstIndexOfElementInRange(KwProperListRef list, KwValueRef value, uindex_t start,
                                            uindex_t count, uindex_t& r_index);
bool KwProperListLastIndexOfElementInRange(KwProperListRef list, KwValueRef value, uindex_t start,
                                           uindex_t count, uindex_t& r_index);
bool KwProperListFirstIndexOfElement(KwProperListRef list, KwValueRef value, uindex_t start,
                                     uindex_t& r_index);
bool KwProperListFirstOffsetOfListInRange(KwProperListRef list, KwProperListRef needle, uindex_t start,
                                          uindex_t count, uindex_t& r_offset);
bool KwProperListLastOffsetOfListInRange(KwProperListRef list, KwProperListRef needle, uindex_t start,
                                         uindex_t count, uindex_t& r_offset);
bool KwProperListFirstOffsetOfList(KwProperListRef list, KwProperListRef needle, uindex_t start,
                                   uindex_t& r_offset);
bool KwProperListCopySublist(KwProperListRef list, uindex_t start, uindex_t count,
                             KwProperListRef& r_list);

// Changes: the list must be mutable. Insertion indices past the end insert at the end.
bool KwProperListPushElementOntoBack(KwProperListRef list, KwValueRef value);
bool KwProperListPushElementOntoFront(KwProperListRef list, KwValueRef value);
bool KwProperListPushElementsOntoBack(KwProperListRef list, const KwValueRef* values, uindex_t count);
bool KwProperListPushElementsOntoFront(KwProperListRef list, const KwValueRef* values, uindex_t count);
bool KwProperListInsertElement(KwProperListRef list, KwValueRef value, uindex_t index);
bool KwProperListInsertElements(KwProperListRef list, const KwValueRef* values, uindex_t count,
                                uindex_t index);
bool KwProperListInsertList(KwProperListRef list, KwProperListRef other, uindex_t index);
bool KwProperListAppendList(KwProperListRef list, KwProperListRef other);
// The removed element comes with the list's reference. An empty list answers false.
bool KwProperListPopBack(KwProperListRef list, KwValueRef& r_value);
bool KwProperListPopFront(KwProperListRef list, KwValueRef& r_value);
// The range must lie inside the list.
bool KwProperListRemoveElement(KwProperListRef list, uindex_t index);
bool KwProperListRemoveElements(KwProperListRef list, uindex_t start, uindex_t count);
// Unstable, by the C library's quicksort; the reverse flag is not used.
bool KwProperListSort(KwProperListRef list, bool reverse, KwProperListQuickSortCompare compare);
// Stable merge sort; equal elements keep their order in either direction.
bool KwProperListStableSort(KwProperListRef list, bool descending, KwProperListCompareCallback compare,
                            void* context);
}
