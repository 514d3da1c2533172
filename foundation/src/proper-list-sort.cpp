// Proper lists: sorting in place, by the C library's quicksort or by a stable merge sort.
#include "foundation-memory.h"
#include "proper-list-internal.h"

#include <cstdlib>
#include <cstring>

// The comparison of the sort that runs on this thread: the C library's quicksort passes none.
static thread_local KwProperListQuickSortCompare t_compare = nullptr;

static int CompareThroughCallback(const void* left, const void* right) {
    return t_compare(static_cast<const KwValueRef*>(left), static_cast<const KwValueRef*>(right));
}

extern "C" bool KwProperListSort(KwProperListRef list_ref, bool /*reverse*/,
                                 KwProperListQuickSortCompare compare) {
    KwProperListRecord* list;
    if (!KwProperListPrepareChange(list_ref, list))
        return false;
    if (list->length > 1) {
        // A comparison may sort another list: the outer one's comparison comes back after it.
        KwProperListQuickSortCompare outer = t_compare;
        t_compare = compare;
        qsort(list->elements, list->length, sizeof(KwValueRef), CompareThroughCallback);
        t_compare = outer;
    }
    return true;
}

namespace {
struct MergeSort {
    KwProperListCompareCallback compare;
    void* context;
    bool descending;
    KwValueRef* scratch;

    // The right head goes first only when it is strictly before the left one, so ties keep their
    // order in either direction.
    bool TakeRight(KwValueRef left, KwValueRef right) const {
        int order = compare(context, left, right);
        return descending ? order < 0 : order > 0;
    }

    void Sort(KwValueRef* elements, uindex_t count) {
        if (count < 2)
            return;
        uindex_t half = count / 2;
        Sort(elements, half);
        Sort(elements + half, count - half);
        uindex_t left = 0, right = half, merged = 0;
        while (left < half && right < count)
            scratch[merged++] =
                TakeRight(elements[left], elements[right]) ? elements[right++] : elements[left++];
        while (left < half)
            scratch[merged++] = elements[left++];
        std::memcpy(elements, scratch, merged * sizeof(KwValueRef)); // the right rest is in place
    }
};
} // namespace

extern "C" bool KwProperListStableSort(KwProperListRef list_ref, bool descending,
                                       KwProperListCompareCallback compare, void* context) {
    KwProperListRecord* list;
    if (!KwProperListPrepareChange(list_ref, list))
        return false;
    if (list->length < 2)
        return true;
    MergeSort sort{compare, context, descending, nullptr};
    if (!KwMemoryNewArray(list->length, sort.scratch))
        return false;
    sort.Sort(list->elements, list->length);
    KwMemoryDeleteArray(sort.scratch);
    return true;
}
