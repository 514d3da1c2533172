// The Arrays module's arrayEncode and arrayDecode: arrays as data in either stored form.
#include "exec/exec-arrays.h"

#include "base/number-parse.h"
#include "exec/exec-context.h"
#include "system/io-primitives.h"
#include "system/legacy-arrays.h"

#include <cstdio>

namespace {

// Turns arrays into data and back, in one of two stored forms told apart by the first byte.
// Encoding picks the form from a version number, writes into a memory file and makes the data from
// the buffer that closing the file yields. Decoding answers empty data and the empty-array byte by
// itself, then opens the data as a memory file and lets ReadEncoded choose the reader by that
// first byte. The byte values and the version threshold are part of the stored format, so changing
// them would make existing data unreadable.
constexpr uint8_t kEmptyArrayByte = 2;
constexpr uint8_t kLegacyFormatByte = 5;
constexpr uint8_t kValueFormatByte = 6;
constexpr uint32_t kValueFormatVersion = 7000;

// "major.minor[.patch]" as major * 1000 + minor * 100 + patch * 10; false for fewer than two
// numbers or a version no stack file has.
KwIOStatus WriteEncoded(KwArrayRef array, uint32_t version, KwFileHandle* handle) {
    // A version of 7000 takes the value form, led by 6, and one of 5500 the legacy form, led by 5.
    // The format byte must come first because the decoder chooses by it.
    if (version >= kValueFormatVersion) {
        KwIOStatus status = KwIOWriteUInt8(kValueFormatByte, handle);
        return status != kKwIOStatusNormal ? status : KwIOWriteValue(array, handle);
    }
    KwObjectOutputStream stream(handle);
    KwIOStatus status = stream.writeUInt8(kLegacyFormatByte);
    if (status == kKwIOStatusNormal)
        status = KwLegacyArraySaveElements(array, false, stream);
    // The flush is part of the write: its status is returned, so an error at this point also fails
    // the encoding. It is skipped when an earlier write failed.
    return status != kKwIOStatusNormal ? status : stream.flush(true);
}

// The caller must have ruled out zero length, as the first byte is read unconditionally. A byte of
// 6 or more selects the value form and a lower one the legacy form.
KwIOStatus ReadEncoded(const uint8_t* bytes, uint32_t length, KwFileHandle* handle,
                       KwArrayRef& r_array) {
    if (bytes[0] >= kValueFormatByte) {
        KwValueRef value = nullptr;
        // Moves past the format byte, which was looked at in memory and not read from the file;
        // the value begins at offset 1.
        KwIOStatus status = KwS_seek_cur(handle, 1);
        if (status == kKwIOStatusNormal)
            status = KwIOReadValue(value, handle);
        if (status != kKwIOStatusNormal)
            return status;
        // The value form can hold other types, so the type is checked before the cast below. A
        // value that is no array is released and reported as an error.
        if (KwValueGetTypeCode(value) != kKwValueTypeCodeArray) {
            KwValueRelease(value);
            return kKwIOStatusError;
        }
        r_array = static_cast<KwArrayRef>(value);
        return kKwIOStatusNormal;
    }
    KwArrayRef array;
    if (!KwArrayCreateMutable(array))
        return kKwIOStatusError;
    KwIOStatus status;
    {
        // The stream lives in its own block so that it is gone before the array is handed over and
        // the caller closes the file. The format byte is read only to get past it.
        KwObjectInputStream stream(handle, length, false);
        uint8_t format;
        status = stream.readUInt8(format);
        if (status == kKwIOStatusNormal)
            status = KwLegacyArrayLoadElements(array, stream);
    }
    return KwIOHandOverArray(status, array, r_array);
}

} // namespace

void KwArraysEvalArrayEncode(KwExecContext& ctxt, KwArrayRef array, KwStringRef version,
                             KwDataRef& r_result) {
    // A null version leaves this default in place, which selects the value form.
    uint32_t format = kValueFormatVersion;
    if (version != nullptr && !KwStackFileVersionFromString(version, format)) {
        ctxt.throwError(kKwExecErrorStackFileVersion);
        return;
    }
    KwFileHandle* handle = KwS_openmemorywrite();
    if (handle == nullptr) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    KwIOStatus status = WriteEncoded(array, format, handle);
    void* bytes = nullptr;
    uint32_t length = 0;
    // Closing comes before the status is examined, so the file is closed even after a failed
    // write. A failed close also fails the encoding.
    KwIOStatus closed = KwS_closetakingbuffer(handle, bytes, length);
    bool made = status == kKwIOStatusNormal && closed == kKwIOStatusNormal &&
                KwDataCreateWithBytes(static_cast<const uint8_t*>(bytes), length, r_result);
    // The buffer passed to this function at closing, so it is freed on success and failure alike.
    KwMemoryDeallocate(bytes);
    if (!made)
        ctxt.setStatus(kKwExecStatusError);
}

void KwArraysEvalArrayDecode(KwExecContext& ctxt, KwDataRef data, KwArrayRef& r_result) {
    uindex_t length = KwDataGetLength(data);
    const uint8_t* bytes = KwDataGetBytePtr(data);
    // Has to come before the first-byte test, since empty data has no byte to read.
    if (length == 0) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    if (bytes[0] == kEmptyArrayByte) {
        r_result = KwValueRetain(kKwEmptyArray);
        return;
    }
    KwFileHandle* handle = KwS_openmemoryread(bytes, length);
    if (handle == nullptr) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    // The array is held apart from r_result until the file is closed and the status checked, so a
    // failed read does not assign the result.
    KwArrayRef array = nullptr;
    KwIOStatus status = ReadEncoded(bytes, length, handle, array);
    KwS_close(handle);
    if (status != kKwIOStatusNormal) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    r_result = array;
}
