// What the stack IO fuzz target and its seeds share about object records: the versions, and an
// object's record with its custom property set records as one input.
#pragma once

#include "objects/object.h"
#include "system/io-primitives.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

// The record input's second byte picks the version among these.
constexpr uint32_t kFuzzRecordVersions[] = {2400, 2700, 5500, 7000, 8100};

// The object's record and its set records, then a byte that ends the sets; empty when the save
// fails.
inline std::vector<uint8_t> FuzzSavedRecord(KwObject& object, uint32_t version) {
    KwFileHandle* output = KwS_openmemorywrite();
    KwIOStatus status = object.save(output, 0, false, version);
    if (status == kKwIOStatusNormal)
        status = object.saveCustomPropertySets(output, version);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt8(0, output);
    void* bytes = nullptr;
    uint32_t length = 0;
    std::vector<uint8_t> saved;
    if (KwS_closetakingbuffer(output, bytes, length) == kKwIOStatusNormal &&
        status == kKwIOStatusNormal)
        saved.assign(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + length);
    free(bytes);
    return saved;
}

// Reads what FuzzSavedRecord writes.
inline KwIOStatus FuzzLoadRecord(KwObject& object, KwFileHandle* input, uint32_t version) {
    KwIOStatus status = object.load(input, version);
    return status != kKwIOStatusNormal ? status : object.loadCustomPropertySets(input, version);
}
