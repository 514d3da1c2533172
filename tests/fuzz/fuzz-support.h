// What every fuzz target does around one input: start the library once, leave nothing pending.
#pragma once

#include "foundation-stream.h"
#include "foundation.h"

#include <cstddef>
#include <cstdlib>
#include <vector>

// Starts the foundation library on the first call; a library that cannot start ends the run.
inline void FuzzStartFoundation() {
    static bool s_started = KwInitialize();
    if (!s_started)
        std::abort();
}

// A failed call may leave its error pending; the next input starts with none.
inline void FuzzDropPendingError() {
    KwErrorRef error;
    if (KwErrorCatch(error))
        KwValueRelease(error);
}

// The check a target makes of what it ran: a broken promise ends the run as a crash.
inline void FuzzRequire(bool holds) {
    if (!holds)
        std::abort();
}

// A value's pickled bytes, empty when it has no pickled form.
inline std::vector<uint8_t> FuzzPickledValue(KwValueRef value) {
    struct Record {
        KwValueRef value;
    } record = {value};
    static const KwPickleFieldInfo kFields[] = {
        {kKwPickleFieldKindValueRef, "value", offsetof(Record, value), 0, {nullptr}},
        {kKwPickleFieldKindNone, nullptr, 0, 0, {nullptr}},
    };
    static const KwPickleRecordInfo kInfo = {sizeof(Record), kFields};
    KwStreamRef output;
    FuzzRequire(KwMemoryOutputStreamCreate(output));
    bool written = KwPickleWrite(output, &kInfo, &record);
    void* bytes;
    uindex_t count;
    FuzzRequire(KwMemoryOutputStreamFinish(output, bytes, count));
    KwValueRelease(output);
    std::vector<uint8_t> pickled;
    if (written)
        pickled.assign(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + count);
    KwMemoryDeallocate(bytes);
    return pickled;
}

// Equal values by what they hold: arrays key by key and lists element by element down to their
// elements (the library's own equality asks for the very same element records), type infos by
// their pickled form (a type named by the empty name equals no other, not even its copy).
inline bool FuzzValuesAreEqual(KwValueRef left, KwValueRef right) {
    KwValueTypeCode kind = KwValueGetTypeCode(left);
    if (kind != KwValueGetTypeCode(right))
        return false;
    switch (kind) {
    case kKwValueTypeCodeArray: {
        KwArrayRef left_array = static_cast<KwArrayRef>(left),
                   right_array = static_cast<KwArrayRef>(right);
        if (KwArrayGetCount(left_array) != KwArrayGetCount(right_array))
            return false;
        uindex_t iterator = 0;
        KwNameRef key;
        KwValueRef element, other;
        while (KwArrayIterate(left_array, iterator, key, element))
            if (!KwArrayFetchValue(right_array, true, key, other) ||
                !FuzzValuesAreEqual(element, other))
                return false;
        return true;
    }
    case kKwValueTypeCodeProperList: {
        KwProperListRef left_list = static_cast<KwProperListRef>(left),
                        right_list = static_cast<KwProperListRef>(right);
        if (KwProperListGetLength(left_list) != KwProperListGetLength(right_list))
            return false;
        for (uindex_t i = 0; i < KwProperListGetLength(left_list); i++)
            if (!FuzzValuesAreEqual(KwProperListFetchElementAtIndex(left_list, i),
                                    KwProperListFetchElementAtIndex(right_list, i)))
                return false;
        return true;
    }
    case kKwValueTypeCodeTypeInfo:
        return left == right || FuzzPickledValue(left) == FuzzPickledValue(right);
    default:
        return KwValueIsEqualTo(left, right);
    }
}
