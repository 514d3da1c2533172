// Fuzz target: stack-file readers given arbitrary bytes must fail cleanly or read what they can
// write back. The first byte picks the reader (typed values, the font table, object records,
// counted strings, legacy arrays, the dictionary blob), the rest is its input.
#include "foundation.h"
#include "runtime/binary-blobs.h"
#include "runtime/legacy-arrays.h"
#include "stacks/font-table.h"
#include "stacks/io-primitives.h"
#include "stacks/object-stream.h"

#include <cstdlib>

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool s_initialized = KwInitialize();
    if (!s_initialized)
        std::abort();
    if (size == 0)
        return 0;
    uint8_t selector = data[0];
    KwFileHandle* input = KwS_openmemoryread(data + 1, uint32_t(size - 1));
    Kwmacromanfile = (selector & 0x40) != 0;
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
    Check(KwS_tell(input) <= int64_t(size - 1));
    KwS_close(input);
    Kwmacromanfile = false;
    DropPendingError();
    return 0;
}
