// Fuzz target: stack-file readers given arbitrary bytes must fail cleanly or read what they can
// write back. The first byte picks the reader (typed values, the font table, object record
// streams, counted strings, legacy arrays, the dictionary blob, an object's common record with its
// custom property sets), the rest is its input.
#include "base/binary-blobs.h"
#include "base/script-error-globals.h"
#include "foundation.h"
#include "fuzz-engine-support.h"
#include "object-record-support.h"
#include "objects/font-table.h"
#include "system/io-primitives.h"
#include "system/legacy-arrays.h"
#include "system/object-stream.h"

#include <cstdlib>
#include <iterator>

static void DropPendingError() {
    KwErrorRef error;
    if (KwErrorCatch(error))
        KwValueRelease(error);
}

static void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Whatever a reader accepted, the writer takes, and its bytes read back.
static void TypedValueRoundTrip(KwFileHandle* input) {
    KwValueRef value;
    if (KwIOReadValue(value, input) != kKwIOStatusNormal)
        return;
    KwFileHandle* output = KwS_openmemorywrite();
    Check(KwIOWriteValue(value, output) == kKwIOStatusNormal);
    KwValueRelease(value);
    void* bytes = nullptr;
    uint32_t length = 0;
    Check(KwS_closetakingbuffer(output, bytes, length) == kKwIOStatusNormal);
    KwFileHandle* again = KwS_openmemoryread(bytes, uint32_t(length));
    Check(KwIOReadValue(value, again) == kKwIOStatusNormal && KwS_tell(again) == int64_t(length));
    KwValueRelease(value);
    KwS_close(again);
    free(bytes);
}

static void FontTableRoundTrip(KwFileHandle* input, uint32_t version) {
    if (KwLogicalFontTableLoad(input, version) == kKwIOStatusNormal) {
        uint32_t count = KwLogicalFontTableGet().count;
        KwFileHandle* output = KwS_openmemorywrite();
        Check(KwLogicalFontTableSave(output, version) == kKwIOStatusNormal);
        void* bytes = nullptr;
        uint32_t length = 0;
        Check(KwS_closetakingbuffer(output, bytes, length) == kKwIOStatusNormal);
        KwFileHandle* again = KwS_openmemoryread(bytes, uint32_t(length));
        Check(KwLogicalFontTableLoad(again, version) == kKwIOStatusNormal);
        Check(KwLogicalFontTableGet().count == count);
        KwS_close(again);
        free(bytes);
    }
    KwLogicalFontTableClear();
}

// Records as a class's loader reads them: a header, the fields its flags announce, a skip.
static void ObjectRecords(KwFileHandle* input, uint32_t block_length, bool unicode) {
    KwObjectInputStream stream(input, block_length, unicode);
    for (;;) {
        uint32_t tag, length, header;
        if (stream.readTag(tag, length, header) != kKwIOStatusNormal)
            return;
        stream.mark();
        KwIOStatus status = kKwIOStatusNormal;
        if (tag & 1) {
            KwStringRef string;
            status = stream.readString(string, unicode);
            if (status == kKwIOStatusNormal)
                KwValueRelease(string);
        }
        if (status == kKwIOStatusNormal && (tag & 2)) {
            KwColor color;
            status = stream.readColor(color);
        }
        if (status == kKwIOStatusNormal && (tag & 4)) {
            KwStringRef string;
            status = stream.readLegacyString(string);
            if (status == kKwIOStatusNormal)
                KwValueRelease(string);
        }
        if (status != kKwIOStatusNormal || stream.skipRecord(length) != kKwIOStatusNormal)
            break;
    }
    Check(stream.skipRemaining() != kKwIOStatusNormal || KwS_tell(input) <= KwS_fsize(input));
}

// Counted strings of every width and form, one after another until the input gives out.
static void CountedStrings(KwFileHandle* input, uint8_t selector) {
    static const uint8_t kWidths[] = {1, 2, 4};
    for (;;) {
        KwStringRef string = nullptr;
        uint8_t width = kWidths[selector % 3];
        KwIOStatus status;
        switch (selector / 3 % 4) {
        case 0:
            status = KwIOReadString(string, input, selector & 0x80, width);
            break;
        case 1:
            status = KwIOReadLegacyString(string, input, selector & 0x80, width);
            break;
        case 2:
            status = KwIOReadCStringAsString(string, input, width);
            break;
        default: {
            char* cstring = nullptr;
            status = KwIOReadCString(cstring, input, width);
            free(cstring);
        }
        }
        if (status != kKwIOStatusNormal)
            return;
        if (string != nullptr)
            KwValueRelease(string);
        selector = uint8_t(selector * 7 + 1);
    }
}

// Both legacy array forms: whatever loads saves again.
static void LegacyArray(KwFileHandle* input, uint32_t block_length, bool nested) {
    KwArrayRef array;
    Check(KwArrayCreateMutable(array));
    KwIOStatus status;
    if (nested) {
        KwObjectInputStream stream(input, block_length, false);
        status = KwLegacyArrayLoadElements(array, stream);
    } else {
        status = KwLegacyArrayLoad(array, input);
    }
    if (status == kKwIOStatusNormal) {
        KwFileHandle* output = KwS_openmemorywrite();
        KwObjectOutputStream stream(output);
        Check(KwLegacyArraySave(array, output) == kKwIOStatusNormal);
        Check(KwLegacyArraySaveElements(array, false, stream) == kKwIOStatusNormal);
        Check(stream.flush(true) == kKwIOStatusNormal);
        KwS_close(output);
    }
    KwValueRelease(array);
}

static void DictionaryBlob(const uint8_t* data, size_t size) {
    KwDictionary dictionary;
    if (!dictionary.unpack(data, uint32_t(size)))
        return;
    void* blob;
    uint32_t length;
    Check(dictionary.pack(blob, length));
    KwDictionary again;
    Check(again.unpack(blob, length));
    free(blob);
}

// The selector of a common record, whose input begins with a byte that picks its version.
constexpr uint8_t kCommonRecordSelector = 8;

// A common object record and the set records after it. Whatever loads saves again and reads
// back; from the second save on the size stays the same (the first may still normalise, as an
// ink that older versions cannot hold; the bytes may not, as arrays of equal contents can list
// their elements in another order).
static void CommonRecord(KwFileHandle* input, uint32_t version) {
    KwObject object;
    if (FuzzLoadRecord(object, input, version) != kKwIOStatusNormal)
        return;
    std::vector<uint8_t> first = FuzzSavedRecord(object, version);
    Check(!first.empty());
    KwObject copy;
    KwFileHandle* again = KwS_openmemoryread(first.data(), uint32_t(first.size()));
    Check(FuzzLoadRecord(copy, again, version) == kKwIOStatusNormal);
    KwS_close(again);
    std::vector<uint8_t> second = FuzzSavedRecord(copy, version);
    KwObject third;
    again = KwS_openmemoryread(second.data(), uint32_t(second.size()));
    Check(FuzzLoadRecord(third, again, version) == kKwIOStatusNormal);
    KwS_close(again);
    Check(FuzzSavedRecord(third, version).size() == second.size());
}

// The readers other than the common record, by the selector's low three bits.
static void ReadBySelector(uint8_t selector, KwFileHandle* input, const uint8_t* data,
                           size_t size) {
    switch (selector % 8) {
    case 0:
        TypedValueRoundTrip(input);
        break;
    case 1:
        FontTableRoundTrip(input, (selector & 0x80) ? 7000 : 2700);
        break;
    case 2:
        ObjectRecords(input, uint32_t(size - 1), (selector & 0x80) != 0);
        break;
    case 3:
        ObjectRecords(input, uint32_t(size - 1) / 2 + 1000, (selector & 0x80) != 0);
        break; // a block too long
    case 4:
        CountedStrings(input, uint8_t(selector / 8));
        break;
    case 5:
        LegacyArray(input, uint32_t(size - 1), false);
        break;
    case 6:
        LegacyArray(input, uint32_t(size - 1), true);
        break;
    default:
        DictionaryBlob(data + 1, size - 1);
        break;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartEngine();
    KwScriptErrorListsCreate(); // unknown theme names in records are reported there
    if (size == 0)
        return 0;
    uint8_t selector = data[0];
    size_t header = selector == kCommonRecordSelector ? 2 : 1;
    if (size < header)
        return 0;
    KwFileHandle* input = KwS_openmemoryread(data + header, uint32_t(size - header));
    Kwmacromanfile = (selector & 0x40) != 0;
    if (selector == kCommonRecordSelector)
        CommonRecord(input, kFuzzRecordVersions[data[1] % std::size(kFuzzRecordVersions)]);
    else
        ReadBySelector(selector, input, data, size);
    Check(KwS_tell(input) <= int64_t(size - header));
    KwS_close(input);
    Kwmacromanfile = false;
    Kwexecutionerrors.clear();
    DropPendingError();
    return 0;
}
