// The player's stack-file record: the common control record, then the file name, the selection,
// the play rate and the callbacks text.
#include "controls/player.h"

#include "system/io-fixed-values.h"
#include "system/io-primitives.h"

#include <algorithm>

#include <cmath>

namespace {
constexpr uint32_t kUnicodeVersion = 7000;
// The rate is stored as a fraction of ten in a signed 32-bit integer.
constexpr double kRateScale = 2147483647.0;

// Truncated toward zero, after a nudge of far less than one unit away from it: a rate read from a
// file comes back a hair short of its stored value, and must store that value again rather than
// lose one unit each time the stack is saved.
int32_t StoredRate(double rate) {
    double scaled = rate / 10 * kRateScale;
    double stored = std::trunc(scaled + (scaled < 0 ? -1e-6 : 1e-6));
    if (!(stored == stored))
        return 0;
    return int32_t(std::clamp(stored, -kRateScale - 1, kRateScale));
}
} // namespace

KwIOStatus KwPlayer::save(KwFileHandle* handle, uint32_t part, bool force_extension,
                          uint32_t version) {
    // A player the engine made to play something once is not part of the stack.
    if (temporary_)
        return kKwIOStatusNormal;
    bool unicode = version >= kUnicodeVersion;
    KwIOStatus status = KwIOWriteUInt8(kKwPlayerRecordTag, handle);
    if (status == kKwIOStatusNormal)
        status = KwCardControl::save(handle, part, force_extension, version);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteString(file_name_ != nullptr ? file_name_ : kKwEmptyString, handle,
                                 unicode, 2);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt32(uint32_t(selection_start_), handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteUInt32(uint32_t(selection_end_), handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteInt32(StoredRate(play_rate_), handle);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteString(callbacks_text_ != nullptr ? callbacks_text_ : kKwEmptyString,
                                 handle, unicode, 2);
    if (status == kKwIOStatusNormal)
        status = saveCustomPropertySets(handle, version);
    return status;
}

KwIOStatus KwPlayer::load(KwFileHandle* handle, uint32_t version) {
    bool unicode = version >= kUnicodeVersion;
    KwIOStatus status = KwCardControl::load(handle, version);
    KwStringRef name = nullptr, callbacks = nullptr;
    uint32_t start = 0, end = 0;
    int32_t rate = 0;
    if (status == kKwIOStatusNormal)
        status = KwIOReadString(name, handle, unicode, 2);
    if (status == kKwIOStatusNormal)
        status = KwIOReadUInt32(start, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOReadUInt32(end, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOReadInt32(rate, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOReadString(callbacks, handle, unicode, 2);
    if (status == kKwIOStatusNormal) {
        std::swap(file_name_, name);
        std::swap(callbacks_text_, callbacks);
        selection_start_ = start;
        selection_end_ = end;
        play_rate_ = double(rate) * 10 / kRateScale;
    }
    for (KwStringRef text : {name, callbacks})
        if (text != nullptr)
            KwValueRelease(text);
    if (status != kKwIOStatusNormal)
        return status;
    return loadCustomPropertySets(handle, version);
}
