// Fuzz target: arbitrary bytes as a pattern and a text (the first byte holds the options, a zero
// byte ends the pattern): regular expressions compile or report why, and match any text; wildcard
// patterns match any text, byte by byte and as the filter command reads them.
#include "exec/exec-filter-matchers.h"
#include "exec/exec-regex.h"
#include "fuzz-support.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartFoundation();
    if (size == 0)
        return 0;
    uint8_t options = data[0];
    const char_t* rest = reinterpret_cast<const char_t*>(data + 1);
    size_t rest_size = size - 1;
    const void* zero = std::memchr(rest, 0, rest_size);
    size_t pattern_size = zero != nullptr ? size_t(static_cast<const char_t*>(zero) - rest) : rest_size;
    const char_t* subject_chars = rest + pattern_size + (zero != nullptr ? 1 : 0);
    size_t subject_size = rest_size - pattern_size - (zero != nullptr ? 1 : 0);
    KwStringRef pattern, subject;
    FuzzRequire(KwStringCreateWithNativeChars(rest, uindex_t(pattern_size), pattern));
    FuzzRequire(KwStringCreateWithNativeChars(subject_chars, uindex_t(subject_size), subject));

    if (KwRegexPattern* compiled = KwRegexCompile(pattern, (options & 1) != 0)) {
        uindex_t length = KwStringGetLength(subject);
        KwRegexExecute(compiled, subject, 0, length);
        KwRegexExecute(compiled, subject, length / 2, length - length / 2);
    } else {
        KwStringRef error;
        KwRegexGetLastError(error);
        KwValueRelease(error);
    }
    KwWildcardMatchNativeChars(subject_chars, uindex_t(subject_size), rest, uindex_t(pattern_size),
                               (options & 2) != 0);
    KwWildcardMatcher wildcard(pattern, subject, KwStringOptions(options & 3));
    KwStringRef error = nullptr;
    if (wildcard.compile(error))
        wildcard.matchRange(0, KwStringGetLength(subject));
    else
        KwValueRelease(error);
    KwRegexMatcher regex(pattern, subject, KwStringOptions(options >> 2 & 3));
    if (regex.compile(error))
        regex.matchRange(0, KwStringGetLength(subject));
    else
        KwValueRelease(error);

    KwValueRelease(pattern);
    KwValueRelease(subject);
    KwRegexCacheClear(); // each input compiles its own
    FuzzDropPendingError();
    return 0;
}
