// Fuzz target: arbitrary bytes given to the filters that decode outside data (gzip, base64, URL
// form), and round trips through the encoders: what is encoded decodes to itself.
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "exec/exec-filters.h"
#include "fuzz-engine-support.h"

#include <cstring>

namespace {

bool SameBytes(KwDataRef a, KwDataRef b) {
    return KwDataGetLength(a) == KwDataGetLength(b) &&
           std::memcmp(KwDataGetBytePtr(a), KwDataGetBytePtr(b), KwDataGetLength(a)) == 0;
}

// The decoder's answer, released; a failure is a normal outcome for outside bytes.
template <typename Input, typename Output>
void Decode(void (*decode)(KwExecContext&, Input, Output&), Input input) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    Output output = nullptr;
    decode(ctxt, input, output);
    FuzzRequire(ctxt.hasError() == (output == nullptr));
    if (output != nullptr)
        KwValueRelease(output);
}

void RoundTrips(KwDataRef data, KwStringRef text) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    KwDataRef packed = nullptr, unpacked = nullptr;
    KwFiltersEvalCompress(ctxt, data, packed);
    FuzzRequire(packed != nullptr);
    KwFiltersEvalDecompress(ctxt, packed, unpacked);
    FuzzRequire(unpacked != nullptr && SameBytes(data, unpacked));
    KwStringRef encoded = nullptr;
    KwDataRef decoded = nullptr;
    KwFiltersEvalBase64Encode(ctxt, data, encoded);
    FuzzRequire(encoded != nullptr);
    KwFiltersEvalBase64Decode(ctxt, encoded, decoded);
    FuzzRequire(decoded != nullptr && SameBytes(data, decoded));
    // A carriage return decodes as a line feed; any other text comes back as it was.
    if (std::memchr(KwDataGetBytePtr(data), '\r', KwDataGetLength(data)) == nullptr) {
        KwStringRef url = nullptr, back = nullptr;
        KwFiltersEvalUrlEncode(ctxt, text, url);
        FuzzRequire(url != nullptr);
        KwFiltersEvalUrlDecode(ctxt, url, back);
        FuzzRequire(back != nullptr && KwStringIsEqualTo(text, back, kKwStringOptionExact));
        KwValueRelease(url);
        KwValueRelease(back);
    }
    KwValueRelease(packed);
    KwValueRelease(unpacked);
    KwValueRelease(encoded);
    KwValueRelease(decoded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static bool s_started = (FuzzStartEngine(), KwScriptErrorListsCreate(), true);
    (void)s_started;
    KwDataRef data;
    KwStringRef text;
    FuzzRequire(KwDataCreateWithBytes(bytes, uindex_t(size), data));
    FuzzRequire(
        KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(bytes), uindex_t(size), text));
    Decode(KwFiltersEvalDecompress, data);
    Decode(KwFiltersEvalBase64Decode, text);
    Decode(KwFiltersEvalUrlDecode, text);
    RoundTrips(data, text);
    KwValueRelease(data);
    KwValueRelease(text);
    Kwexecutionerrors.clear();
    FuzzDropPendingError();
    return 0;
}
