// The chunk operations that the code unit, char, byte and list modules share: fetching, storing
// and deleting units by the chunk rules, over a description of what a unit of the text is.
#pragma once

#include "library-modules.h"

#include <cstdint>

// Units describe a kind of text: its type, its empty value, how many units a value has, where a
// run of units lies in the value's storage, and copying and replacing stored runs.
struct KwCodeunitUnits {
    using Text = KwStringRef;
    static KwStringRef Empty() { return kKwEmptyString; }
    static uindex_t Count(KwStringRef text) { return KwStringGetLength(text); }
    static KwRange Stored(KwStringRef, uindex_t start, uindex_t count) { return {start, count}; }
    static bool Copy(KwStringRef text, KwRange stored, KwStringRef& r_copy) {
        return KwStringCopySubstring(text, stored.offset, stored.length, r_copy);
    }
    static bool Replace(KwStringRef text, KwRange stored, KwStringRef value, KwStringRef& r_text) {
        KwStringRef edited;
        if (!KwStringMutableCopy(text, edited))
            return false;
        if (!KwStringReplace(edited, stored.offset, stored.length, value)) {
            KwValueRelease(edited);
            return false;
        }
        r_text = KwLibraryFinish(edited);
        return r_text != nullptr;
    }
};

// Characters: grapheme clusters, stored as the code units they cover.
struct KwCharUnits : KwCodeunitUnits {
    static uindex_t Count(KwStringRef text) {
        KwRange characters;
        KwStringUnmapGraphemeIndices(text, 0, KwStringGetLength(text), characters);
        return characters.length;
    }
    static KwRange Stored(KwStringRef text, uindex_t start, uindex_t count) {
        KwRange stored;
        KwStringMapGraphemeIndices(text, start, count, stored);
        return stored;
    }
};

struct KwByteUnits {
    using Text = KwDataRef;
    static KwDataRef Empty() { return kKwEmptyData; }
    static uindex_t Count(KwDataRef data) { return KwDataGetLength(data); }
    static KwRange Stored(KwDataRef, uindex_t start, uindex_t count) { return {start, count}; }
    static bool Copy(KwDataRef data, KwRange stored, KwDataRef& r_copy) {
        return KwDataCopyRange(data, stored.offset, stored.length, r_copy);
    }
    static bool Replace(KwDataRef data, KwRange stored, KwDataRef value, KwDataRef& r_data) {
        KwDataRef edited;
        if (!KwDataMutableCopy(data, edited))
            return false;
        if (!KwDataReplace(edited, stored.offset, stored.length, value)) {
            KwValueRelease(edited);
            return false;
        }
        r_data = KwLibraryFinish(edited);
        return r_data != nullptr;
    }
};

// Elements of a proper list; a run of them is a sub-list.
struct KwElementUnits {
    using Text = KwProperListRef;
    static KwProperListRef Empty() { return kKwEmptyProperList; }
    static uindex_t Count(KwProperListRef list) { return KwProperListGetLength(list); }
    static KwRange Stored(KwProperListRef, uindex_t start, uindex_t count) { return {start, count}; }
    static bool Copy(KwProperListRef list, KwRange stored, KwProperListRef& r_copy) {
        return KwProperListCopySublist(list, stored.offset, stored.length, r_copy);
    }
    static bool Replace(KwProperListRef list, KwRange stored, KwProperListRef value,
                        KwProperListRef& r_list) {
        KwProperListRef edited;
        if (!KwProperListMutableCopy(list, edited))
            return false;
        if ((stored.length != 0 &&
             !KwProperListRemoveElements(edited, stored.offset, stored.length)) ||
            !KwProperListInsertList(edited, value, stored.offset)) {
            KwValueRelease(edited);
            return false;
        }
        r_list = KwLibraryFinish(edited);
        return r_list != nullptr;
    }
};

// The code-unit offset (in the whole string) of the first or the last exact occurrence of the
// needle inside the range of the target; false when there is none, and for an empty needle.
inline bool KwTextSearchFind(bool last, KwStringRef needle, KwStringRef target, KwRange range,
                             uindex_t& r_found) {
    if (KwStringIsEmpty(needle))
        return false;
    return last ? KwStringLastIndexOfStringInRange(target, needle, range.offset, range.length,
                                                   kKwStringOptionExact, r_found)
                : KwStringFirstIndexOfStringInRange(target, needle, range.offset, range.length,
                                                    kKwStringOptionExact, r_found);
}

template <typename Units> struct KwUnitChunks {
    using Text = typename Units::Text;

    // Units first to last of the target; nothing is stored when the range is out of the rules.
    static void Fetch(int32_t first, int32_t last, Text target, Text& r_value) {
        uindex_t start, count;
        Text value;
        if (KwLibraryResolveRange(Units::Count(target), first, last, start, count) &&
            Units::Copy(target, Units::Stored(target, start, count), value))
            r_value = value;
    }

    // The value replaces those units; a failure leaves the target as it was.
    static void Store(Text value, int32_t first, int32_t last, Text& x_target) {
        uindex_t start, count;
        Text edited;
        if (KwLibraryResolveRange(Units::Count(x_target), first, last, start, count) &&
            Units::Replace(x_target, Units::Stored(x_target, start, count), value, edited))
            KwLibraryAssign(x_target, edited);
    }

    static void Delete(int32_t first, int32_t last, Text& x_target) {
        Store(Units::Empty(), first, last, x_target);
    }

    // The next unit of a repeat, by the 0-based position the iterator slot holds (nothing is 0).
    static bool Repeat(KwValueRef& x_iterator, Text& r_iterand, Text container) {
        uintptr_t position = reinterpret_cast<uintptr_t>(KwLibraryIteratorPointer(x_iterator));
        Text unit;
        if (position >= Units::Count(container) ||
            !Units::Copy(container, Units::Stored(container, uindex_t(position), 1), unit))
            return false;
        if (!KwLibrarySetIteratorPointer(x_iterator, reinterpret_cast<void*>(position + 1))) {
            KwValueRelease(unit);
            return false;
        }
        r_iterand = unit;
        return true;
    }
};
