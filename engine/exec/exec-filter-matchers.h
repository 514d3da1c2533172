// The filter command's pattern matchers: wildcard and regular-expression tests of the pieces of a
// text and of the keys or elements of an array.
#pragma once

#include "foundation.h"

class KwExecContext;
struct KwRegexPattern;

// One pattern tested against many pieces of one source (a string or an array). The matcher holds
// a reference to the pattern and to the source; the options are the context's comparison options
// when it was made (0 exact, 1 normalised, 2 caseless, 3 caseless and normalised).
class KwFilterMatcher {
  public:
    virtual ~KwFilterMatcher();
    KwFilterMatcher(const KwFilterMatcher&) = delete;
    KwFilterMatcher& operator=(const KwFilterMatcher&) = delete;

    // Readies the pattern; false, with the reason in r_error (the caller's), when it can't be.
    virtual bool compile(KwStringRef& r_error) = 0;
    // The key's own text (match_key set) or the element's, converted as the context converts;
    // an element without a text never matches.
    virtual bool matchArrayEntry(KwExecContext& ctxt, KwNameRef key, KwValueRef element,
                                 bool match_key) = 0;
    // The code units [start, start + length) of the source string.
    virtual bool matchRange(uindex_t start, uindex_t length) = 0;

  protected:
    KwFilterMatcher(KwStringRef pattern, KwStringRef source_string, KwArrayRef source_array,
                    KwStringOptions options);
    // What match(text) answers for the entry's text; false when the entry has none.
    template <typename Match>
    static bool MatchEntryText(KwExecContext& ctxt, KwNameRef key, KwValueRef element,
                               bool match_key, Match match);

    KwStringRef pattern_;
    KwStringRef source_string_; // or null
    KwArrayRef source_array_;   // or null
    KwStringOptions options_;
};

// "*" any run, "?" any one character, "[...]" a class ("[!...]" negated, "a-c" a range, a "]"
// first in it is literal); classes compare exactly, the rest under the options.
class KwWildcardMatcher final : public KwFilterMatcher {
  public:
    KwWildcardMatcher(KwStringRef pattern, KwStringRef source, KwStringOptions options);
    KwWildcardMatcher(KwStringRef pattern, KwArrayRef source, KwStringOptions options);

    bool compile(KwStringRef& r_error) override;
    bool matchArrayEntry(KwExecContext& ctxt, KwNameRef key, KwValueRef element,
                         bool match_key) override;
    bool matchRange(uindex_t start, uindex_t length) override;

  private:
    bool native_; // pattern and source both native: matched byte by byte
};

// A match anywhere in the piece counts. Normalising options compare NFC forms of the pattern and
// of each piece; caseless ones compile the pattern caselessly.
class KwRegexMatcher final : public KwFilterMatcher {
  public:
    KwRegexMatcher(KwStringRef pattern, KwStringRef source, KwStringOptions options);
    KwRegexMatcher(KwStringRef pattern, KwArrayRef source, KwStringOptions options);

    bool compile(KwStringRef& r_error) override;
    bool matchArrayEntry(KwExecContext& ctxt, KwNameRef key, KwValueRef element,
                         bool match_key) override;
    bool matchRange(uindex_t start, uindex_t length) override;

  private:
    void normalizePattern();
    bool matchNormalized(KwStringRef piece);

    KwRegexPattern* compiled_ = nullptr; // the cache's
};

// The native wildcard rules over bytes, exposed for their tests.
bool KwWildcardMatchNativeChars(const char_t* text, uindex_t text_length, const char_t* pattern,
                                uindex_t pattern_length, bool caseless);
