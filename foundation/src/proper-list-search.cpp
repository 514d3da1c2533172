// Proper lists: comparison, kind tests and searches for elements and runs of elements.
#include "foundation-value.h"
#include "proper-list-internal.h"

// True when the count elements at a and b are pairwise equal.
static bool ElementsAreEqual(const KwValueRef* a, const KwValueRef* b, uindex_t count) {
    // With a count of zero neither pointer is read, so the null vector of an empty list is fine
    // here. Callers check the lengths first, since nothing here stops a read past the shorter
    // list.
    for (uindex_t i = 0; i < count; i += 1)
        if (!KwValueIsEqualTo(a[i], b[i]))
            return false;
    return true;
}

extern "C" bool KwProperListIsEqualTo(KwProperListRef list_ref, KwProperListRef other_ref) {
    const KwProperListRecord* list = KwProperListResolve(list_ref);
    const KwProperListRecord* other = KwProperListResolve(other_ref);
    // Both sides are resolved first, so an indirect list equals a direct one that holds equal
    // elements. The length test must come first: it keeps the element loop inside both vectors.
    return list->length == other->length &&
           ElementsAreEqual(list->elements, other->elements, list->length);
}

extern "C" bool KwProperListBeginsWithList(KwProperListRef list_ref, KwProperListRef prefix_ref) {
    const KwProperListRecord* list = KwProperListResolve(list_ref);
    const KwProperListRecord* prefix = KwProperListResolve(prefix_ref);
    // An empty prefix fits every list, and a prefix longer than the list is turned down before its
    // elements are read.
    return prefix->length <= list->length &&
           ElementsAreEqual(list->elements, prefix->elements, prefix->length);
}

extern "C" bool KwProperListEndsWithList(KwProperListRef list_ref, KwProperListRef suffix_ref) {
    const KwProperListRecord* list = KwProperListResolve(list_ref);
    const KwProperListRecord* suffix = KwProperListResolve(suffix_ref);
    // The length test also guards the subtraction, which would wrap around for a suffix longer
    // than the list. For 5 elements and a suffix of 2, the comparison starts at element 3.
    return suffix->length <= list->length &&
           ElementsAreEqual(list->elements + (list->length - suffix->length), suffix->elements,
                            suffix->length);
}

// Stops at the first element of another kind. An empty list passes for whatever kind is asked.
extern "C" bool KwProperListIsListOfType(KwProperListRef list_ref, KwValueTypeCode kind) {
    const KwProperListRecord* list = KwProperListResolve(list_ref);
    for (uindex_t i = 0; i < list->length; i += 1)
        if (KwValueGetTypeCode(list->elements[i]) != kind)
            return false;
    return true;
}

extern "C" bool KwProperListIsHomogeneous(KwProperListRef list_ref, KwValueTypeCode& r_kind) {
    const KwProperListRecord* list = KwProperListResolve(list_ref);
    // The first element sets the kind that the rest must match. An empty list has none to look at,
    // so it counts as homogeneous and reports the null kind. A mixed list leaves r_kind as it was.
    KwValueTypeCode kind =
        list->length == 0 ? kKwValueTypeCodeNull : KwValueGetTypeCode(list->elements[0]);
    if (!KwProperListIsListOfType(list_ref, kind))
        return false;
    r_kind = kind;
    return true;
}

extern "C" bool KwProperListFirstIndexOfElementInRange(KwProperListRef list_ref, KwValueRef value,
                                                       uindex_t start, uindex_t count,
                                                       uindex_t& r_index) {
    const KwProperListRecord* list = KwProperListResolve(list_ref);
    KwRange range = KwStringClampRange(list->length, start, count);
    for (uindex_t i = 0; i < range.length; i += 1)
        if (KwValueIsEqualTo(list->elements[range.offset + i], value)) {
            // The index counts from the start of the clamped range, not of the list: with a range
            // that begins at 2, a match at element 5 gives 3. When nothing matches, r_index is
            // left alone.
            r_index = i;
            return true;
        }
    return false;
}

extern "C" bool KwProperListLastIndexOfElementInRange(KwProperListRef list_ref, KwValueRef value,
                                                      uindex_t start, uindex_t count,
                                                      uindex_t& r_index) {
    const KwProperListRecord* list = KwProperListResolve(list_ref);
    KwRange range = KwStringClampRange(list->length, start, count);
    // i runs one above the position it tests, because an unsigned counter could never fall below
    // zero to end the loop. An empty range skips the loop and gives false. The index reported is
    // again relative to the range.
    for (uindex_t i = range.length; i > 0; i -= 1)
        if (KwValueIsEqualTo(list->elements[range.offset + i - 1], value)) {
            r_index = i - 1;
            return true;
        }
    return false;
}

extern "C" bool KwProperListFirstIndexOfElement(KwProperListRef list, KwValueRef value,
                                                uindex_t start, uindex_t& r_index) {
    // The largest count is cut down to what the list holds after start. Since the result is
    // relative to start, a caller must add start back to get a position in the list.
    return KwProperListFirstIndexOfElementInRange(list, value, start, UINT32_MAX, r_index);
}

// The positions in the clamped range where a run as long as the needle can begin; none for an
// empty needle or one longer than the range.
static bool NeedlePositions(const KwProperListRecord* list, const KwProperListRecord* needle,
                            uindex_t start, uindex_t count, KwRange& r_range, uindex_t& r_positions) {
    // The range is filled in even when the answer is false, but r_positions is not, so callers use
    // neither in that case.
    r_range = KwStringClampRange(list->length, start, count);
    if (needle->length == 0 || needle->length > r_range.length)
        return false;
    // A range of 5 and a needle of 2 give 4 positions, 0 to 3. The length test above keeps the
    // subtraction from wrapping, and starting only at these positions keeps every comparison
    // inside the range.
    r_positions = r_range.length - needle->length + 1;
    return true;
}

extern "C" bool KwProperListFirstOffsetOfListInRange(KwProperListRef list_ref,
                                                     KwProperListRef needle_ref, uindex_t start,
                                                     uindex_t count, uindex_t& r_offset) {
    const KwProperListRecord* list = KwProperListResolve(list_ref);
    const KwProperListRecord* needle = KwProperListResolve(needle_ref);
    KwRange range;
    uindex_t positions;
    if (!NeedlePositions(list, needle, start, count, range, positions))
        return false;
    // Tries each position in turn and compares the whole needle there, so the cost can reach
    // positions times needle length. The offset found is relative to the range.
    for (uindex_t i = 0; i < positions; i += 1)
        if (ElementsAreEqual(list->elements + range.offset + i, needle->elements, needle->length)) {
            r_offset = i;
            return true;
        }
    return false;
}

extern "C" bool KwProperListLastOffsetOfListInRange(KwProperListRef list_ref,
                                                    KwProperListRef needle_ref, uindex_t start,
                                                    uindex_t count, uindex_t& r_offset) {
    const KwProperListRecord* list = KwProperListResolve(list_ref);
    const KwProperListRecord* needle = KwProperListResolve(needle_ref);
    KwRange range;
    uindex_t positions;
    if (!NeedlePositions(list, needle, start, count, range, positions))
        return false;
    // Walks the same positions from the last one down, with i one above the position tested.
    // Looking for a, b in a, b, a, b over the whole list starts at position 2 and finds it there,
    // where the forward search would give 0.
    for (uindex_t i = positions; i > 0; i -= 1)
        if (ElementsAreEqual(list->elements + range.offset + i - 1, needle->elements,
                             needle->length)) {
            r_offset = i - 1;
            return true;
        }
    return false;
}

extern "C" bool KwProperListFirstOffsetOfList(KwProperListRef list, KwProperListRef needle,
                                              uindex_t start, uindex_t& r_offset) {
    // As with the single element search, the range reaches to the end of the list and the offset
    // counts from start. An empty needle is never found, although the prefix and suffix tests
    // accept an empty list.
    return KwProperListFirstOffsetOfListInRange(list, needle, start, UINT32_MAX, r_offset);
}
