// What the fuzz targets over control records share: a control read from arbitrary bytes (the
// first picks the file version) fails cleanly, or loads a control whose record reads back; from
// the second save on the bytes stay the same (the first may still normalise, as the common object
// record does).
#pragma once

#include "fuzz-engine-support.h"
#include "object-record-support.h"
#include "system/file-io.h"

#include <cstdlib>
#include <iterator>
#include <vector>

// The record without its tag, then a byte that ends the custom property sets.
template <typename Control>
std::vector<uint8_t> FuzzWrittenControl(Control& control, uint32_t version) {
    KwFileHandle* output = KwS_openmemorywrite();
    bool saved = control.save(output, 0, false, version) == kKwIOStatusNormal &&
                 KwIOWriteUInt8(0, output) == kKwIOStatusNormal;
    void* bytes = nullptr;
    uint32_t length = 0;
    FuzzRequire(KwS_closetakingbuffer(output, bytes, length) == kKwIOStatusNormal && saved &&
                length > 1);
    std::vector<uint8_t> record(static_cast<uint8_t*>(bytes) + 1,
                                static_cast<uint8_t*>(bytes) + length);
    free(bytes);
    return record;
}

template <typename Control>
bool FuzzReadControl(const uint8_t* data, size_t size, Control& control, uint32_t version) {
    KwFileHandle* input = KwS_openmemoryread(data, uint32_t(size));
    bool loaded = control.load(input, version) == kKwIOStatusNormal;
    KwS_close(input);
    return loaded;
}

// Reads the input into a new control; when it loads, inspect sees it before the saves are checked.
template <typename Control, typename Inspect>
void FuzzControlRecord(const uint8_t* data, size_t size, Inspect inspect) {
    if (size < 1)
        return;
    uint32_t version = kFuzzRecordVersions[data[0] % std::size(kFuzzRecordVersions)];
    Control control;
    if (FuzzReadControl(data + 1, size - 1, control, version)) {
        inspect(control);
        // Custom property sets have their own target; arrays need not list their keys in order.
        FuzzRequire(control.setCustomPropertySetNames(kKwEmptyString) &&
                    control.setCustomProperties(kKwEmptyName, kKwEmptyString));
        std::vector<uint8_t> first = FuzzWrittenControl(control, version);
        Control copy;
        FuzzRequire(FuzzReadControl(first.data(), first.size(), copy, version));
        std::vector<uint8_t> second = FuzzWrittenControl(copy, version);
        Control third;
        FuzzRequire(FuzzReadControl(second.data(), second.size(), third, version));
        FuzzRequire(FuzzWrittenControl(third, version) == second);
    }
    FuzzDropPendingError();
}
