// The filter command's pattern matchers: wildcards natively or through the foundation, and
// regular expressions through the pattern cache.
#include "exec/exec-filter-matchers.h"

#include "exec/exec-context.h"
#include "exec/exec-regex.h"

#include <cctype>

namespace {

bool IsOptionCaseless(KwStringOptions options) {
    return options >= kKwStringOptionCaseless;
}

bool IsOptionNormalized(KwStringOptions options) {
    return (options & kKwStringOptionNormalized) != 0;
}

struct NativeWildcard {
    const char_t* text;
    uindex_t text_length;
    const char_t* pattern;
    uindex_t pattern_length;
    bool caseless;

    bool same(char_t a, char_t b) const {
        return caseless ? std::tolower(a) == std::tolower(b) : a == b;
    }

    // A zero byte ends the pattern as its end does.
    bool patternEndsAt(uindex_t p) const { return p >= pattern_length || pattern[p] == 0; }

    // Whether the class opening at p holds c; p moves past its "]". False (no match) when the
    // pattern ends inside the class.
    bool matchClass(uindex_t& p, char_t c, bool& r_holds) const {
        p++; // the "["
        bool negated = !patternEndsAt(p) && pattern[p] == '!';
        if (negated)
            p++;
        bool holds = false;
        for (bool first = true;; first = false) {
            if (patternEndsAt(p))
                return false;
            char_t member = pattern[p];
            if (member == ']' && !first) {
                p++;
                break;
            }
            bool is_range = !patternEndsAt(p + 1) && pattern[p + 1] == '-' &&
                            !patternEndsAt(p + 2) && pattern[p + 2] != ']';
            if (is_range) {
                holds = holds || (c >= member && c <= pattern[p + 2]);
                p += 3;
            } else {
                holds = holds || c == member;
                p++;
            }
        }
        r_holds = holds != negated;
        return true;
    }

    // Whether the pattern element at p matches the character c; p moves past it. False, and
    // r_malformed set, for a class the pattern ends inside.
    bool matchOne(uindex_t& p, char_t c, bool& r_malformed) const {
        char_t element = pattern[p];
        if (element == '[') {
            bool holds = false;
            r_malformed = !matchClass(p, c, holds);
            return holds && !r_malformed;
        }
        p++;
        return element == '?' || same(c, element);
    }

    // Left to right, remembering only the last star: when what follows it fails, the star takes
    // one more character and the rest is tried again. Earlier stars never need to take more, so
    // the work stays within text length times pattern length, whatever the pattern.
    bool match() const {
        uindex_t t = 0;
        uindex_t p = 0;
        bool after_star = false;
        uindex_t star_p = 0; // the pattern after the last star run
        uindex_t star_t = 0; // where the text after that star began
        for (;;) {
            if (!patternEndsAt(p) && pattern[p] == '*') {
                while (!patternEndsAt(p) && pattern[p] == '*')
                    p++;
                if (patternEndsAt(p))
                    return true;
                after_star = true;
                star_p = p;
                star_t = t;
                continue;
            }
            if (t == text_length && patternEndsAt(p))
                return true;
            if (t < text_length && !patternEndsAt(p)) {
                uindex_t next = p;
                bool malformed = false;
                if (matchOne(next, text[t], malformed)) {
                    p = next;
                    t++;
                    continue;
                }
                if (malformed)
                    return false;
            }
            if (!after_star || star_t >= text_length)
                return false;
            t = ++star_t;
            p = star_p;
        }
    }
};

} // namespace

bool KwWildcardMatchNativeChars(const char_t* text, uindex_t text_length, const char_t* pattern,
                                uindex_t pattern_length, bool caseless) {
    return NativeWildcard{text, text_length, pattern, pattern_length, caseless}.match();
}

KwFilterMatcher::KwFilterMatcher(KwStringRef pattern, KwStringRef source_string,
                                 KwArrayRef source_array, KwStringOptions options)
    : pattern_(KwValueRetain(pattern)),
      source_string_(source_string != nullptr ? KwValueRetain(source_string) : nullptr),
      source_array_(source_array != nullptr ? KwValueRetain(source_array) : nullptr),
      options_(options) {}

KwFilterMatcher::~KwFilterMatcher() {
    KwValueRelease(pattern_);
    if (source_string_ != nullptr)
        KwValueRelease(source_string_);
    if (source_array_ != nullptr)
        KwValueRelease(source_array_);
}

template <typename Match>
bool KwFilterMatcher::MatchEntryText(KwExecContext& ctxt, KwNameRef key, KwValueRef element,
                                     bool match_key, Match match) {
    KwStringRef text;
    if (match_key)
        text = KwValueRetain(KwNameGetString(key));
    else if (!ctxt.convertToString(element, text))
        return false;
    bool matched = match(text);
    KwValueRelease(text);
    return matched;
}

KwWildcardMatcher::KwWildcardMatcher(KwStringRef pattern, KwStringRef source,
                                     KwStringOptions options)
    : KwFilterMatcher(pattern, source, nullptr, options),
      native_(KwStringIsNative(pattern) && KwStringIsNative(source)) {}

KwWildcardMatcher::KwWildcardMatcher(KwStringRef pattern, KwArrayRef source,
                                     KwStringOptions options)
    : KwFilterMatcher(pattern, nullptr, source, options), native_(false) {}

bool KwWildcardMatcher::compile(KwStringRef&) {
    return true;
}

bool KwWildcardMatcher::matchArrayEntry(KwExecContext& ctxt, KwNameRef key, KwValueRef element,
                                        bool match_key) {
    return MatchEntryText(ctxt, key, element, match_key, [this](KwStringRef text) {
        return KwStringWildcardMatch(text, 0, KwStringGetLength(text), pattern_, options_);
    });
}

bool KwWildcardMatcher::matchRange(uindex_t start, uindex_t length) {
    if (!native_)
        return KwStringWildcardMatch(source_string_, start, length, pattern_, options_);
    uindex_t source_length = KwStringGetLength(source_string_);
    const char_t* source = KwStringGetNativeCharPtr(source_string_);
    const char_t* pattern = KwStringGetNativeCharPtr(pattern_);
    if (start > source_length)
        start = source_length;
    if (length > source_length - start)
        length = source_length - start;
    return KwWildcardMatchNativeChars(source + start, length, pattern, KwStringGetLength(pattern_),
                                      IsOptionCaseless(options_));
}

KwRegexMatcher::KwRegexMatcher(KwStringRef pattern, KwStringRef source, KwStringOptions options)
    : KwFilterMatcher(pattern, source, nullptr, options) {
    normalizePattern();
}

KwRegexMatcher::KwRegexMatcher(KwStringRef pattern, KwArrayRef source, KwStringOptions options)
    : KwFilterMatcher(pattern, nullptr, source, options) {
    normalizePattern();
}

// Under a normalising option the pattern is compared in its NFC form (kept as given when that
// can't be made).
void KwRegexMatcher::normalizePattern() {
    KwStringRef normalized;
    if (IsOptionNormalized(options_) && KwStringNormalizedCopyNFC(pattern_, normalized)) {
        KwValueRelease(pattern_);
        pattern_ = normalized;
    }
}

bool KwRegexMatcher::compile(KwStringRef& r_error) {
    compiled_ = KwRegexCompile(pattern_, !IsOptionCaseless(options_));
    if (compiled_ != nullptr)
        return true;
    KwRegexGetLastError(r_error);
    return false;
}

bool KwRegexMatcher::matchNormalized(KwStringRef piece) {
    KwStringRef normalized;
    if (!KwStringNormalizedCopyNFC(piece, normalized))
        return false;
    bool matched = KwRegexExecute(compiled_, normalized, 0, KwStringGetLength(normalized));
    KwValueRelease(normalized);
    return matched;
}

bool KwRegexMatcher::matchArrayEntry(KwExecContext& ctxt, KwNameRef key, KwValueRef element,
                                     bool match_key) {
    return MatchEntryText(ctxt, key, element, match_key,
                          [this](KwStringRef text) { return matchNormalized(text); });
}

bool KwRegexMatcher::matchRange(uindex_t start, uindex_t length) {
    if (!IsOptionNormalized(options_))
        return KwRegexExecute(compiled_, source_string_, start, length);
    KwStringRef piece;
    if (!KwStringCopySubstring(source_string_, start, length, piece))
        return false;
    bool matched = matchNormalized(piece);
    KwValueRelease(piece);
    return matched;
}
