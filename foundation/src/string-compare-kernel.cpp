// The search kernel over native bytes: exact or caseless through the native lower-case table.
#include "string-compare-internal.h"

#include <algorithm>
#include <cstring>

namespace {

// Exact byte matching.
struct ExactMatcher {
    const char_t* needle;
    bool Matches(char_t haystack_byte, uindex_t index) const {
        return haystack_byte == needle[index];
    }
};

// Caseless matching against a needle already lowered.
struct LoweredMatcher {
    // Borrowed from the caller, which keeps it in a stack buffer, so a matcher must not outlive
    // the search it is made for.
    const char_t* lowered;
    bool Matches(char_t haystack_byte, uindex_t index) const {
        return kKwStringNativeLowercase[haystack_byte] == lowered[index];
    }
};

// Caseless matching of long needles, lowering both sides at each offset.
struct LoweringMatcher {
    const char_t* needle;
    bool Matches(char_t haystack_byte, uindex_t index) const {
        return kKwStringNativeLowercase[haystack_byte] == kKwStringNativeLowercase[needle[index]];
    }
};

// Reads needle_length bytes from at without a bound of its own, so callers pass only starts that
// leave that much haystack.
template <typename Matcher>
bool MatchesAt(const Matcher& matcher, const char_t* at, uindex_t needle_length) {
    for (uindex_t k = 0; k < needle_length; k++)
        if (!matcher.Matches(at[k], k))
            return false;
    return true;
}

template <typename Matcher>
uindex_t SearchForward(const Matcher& matcher, const char_t* haystack, uindex_t haystack_length,
                       uindex_t needle_length, uindex_t occurrence, uindex_t& r_last_offset) {
    uindex_t found = 0;
    // The lengths are unsigned, so a needle longer than the haystack would wrap here;
    // KwStringNativeSearch turns such needles away first.
    uindex_t last_start = haystack_length - needle_length;
    uindex_t i = 0;
    while (i <= last_start) {
        if (!MatchesAt(matcher, haystack + i, needle_length)) {
            i++;
            continue;
        }
        found++;
        r_last_offset = i;
        // An occurrence of 0 never equals found, which is at least 1 here, so the scan goes on and
        // counts them all.
        if (found == occurrence)
            break;
        i += needle_length; // occurrences never overlap
    }
    return found;
}

// Tries starts from the last possible one down to 0. Overlaps resolve from the end, so the hit can
// differ from the forward one: "aa" in "aaa" is found at 1 here and at 0 by SearchForward.
template <typename Matcher>
uindex_t SearchBackward(const Matcher& matcher, const char_t* haystack, uindex_t haystack_length,
                        uindex_t needle_length, uindex_t occurrence, uindex_t& r_last_offset) {
    uindex_t found = 0;
    uindex_t i = haystack_length - needle_length;
    for (;;) {
        if (MatchesAt(matcher, haystack + i, needle_length)) {
            found++;
            r_last_offset = i;
            // A hit below needle_length leaves no room for another one before it, and the unsigned
            // subtraction below would wrap.
            if (found == occurrence || i < needle_length)
                break;
            i -= needle_length;
            continue;
        }
        // Offset 0 has been tried by now; stepping below it would wrap.
        if (i == 0)
            break;
        i--;
    }
    return found;
}

// Exact forward search of the commonest kind: memchr to the candidates of the first byte.
uindex_t SearchExactForward(const char_t* haystack, uindex_t haystack_length,
                            const char_t* needle, uindex_t needle_length, uindex_t occurrence,
                            uindex_t& r_last_offset) {
    uindex_t found = 0;
    const char_t* at = haystack;
    const char_t* last_start = haystack + (haystack_length - needle_length);
    while (at <= last_start) {
        // The 1 is added because last_start is itself a valid start.
        const void* candidate = std::memchr(at, needle[0], size_t(last_start - at) + 1);
        if (candidate == nullptr)
            break;
        at = static_cast<const char_t*>(candidate);
        // memchr has settled the first byte. For a needle of one byte this compares nothing, which
        // memcmp reports as equal.
        if (std::memcmp(at + 1, needle + 1, needle_length - 1) != 0) {
            at++;
            continue;
        }
        found++;
        r_last_offset = uindex_t(at - haystack);
        if (found == occurrence)
            break;
        at += needle_length;
    }
    return found;
}

// Caseless forward search with a lowered needle whose first byte has at most two cases: memchr
// to the candidates of each case, each pointer moving on only when it has been passed. False
// (nothing searched) for a first byte with more cases than that.
bool SearchLoweredForward(const char_t* haystack, uindex_t haystack_length, const char_t* lowered,
                          uindex_t needle_length, uindex_t occurrence, uindex_t& r_found,
                          uindex_t& r_last_offset) {
    char_t cases[2] = {lowered[0], lowered[0]};
    int case_count = 0;
    // Runs the table in reverse, collecting the bytes that lower to the needle's first byte.
    for (unsigned b = 0; b < 256; b++)
        if (kKwStringNativeLowercase[b] == lowered[0]) {
            if (case_count == 2)
                return false;
            cases[case_count++] = char_t(b);
        }
    const char_t* end = haystack + (haystack_length - needle_length) + 1; // past the last start
    auto next_of = [&](int c, const char_t* from) {
        // A jump over a match can put from beyond end, where the subtraction would give a huge
        // size. Returning end for "no more" lets the minimum below work without a special case.
        const void* hit = from < end ? std::memchr(from, cases[c], size_t(end - from)) : nullptr;
        return hit != nullptr ? static_cast<const char_t*>(hit) : end;
    };
    const char_t* next[2] = {next_of(0, haystack), case_count == 2 ? next_of(1, haystack) : end};
    LoweredMatcher matcher{lowered};
    r_found = 0;
    for (;;) {
        // Taking the nearer candidate keeps the hits in string order. For "ab" in "xAbab" the
        // candidates are "A" at 1 and "a" at 3: the match at 1 moves from to 3, so only the first
        // pointer is searched again and the second gives the next hit.
        const char_t* at = std::min(next[0], next[1]);
        if (at >= end)
            break;
        const char_t* from = at + 1;
        if (MatchesAt(matcher, at, needle_length)) {
            r_found++;
            r_last_offset = uindex_t(at - haystack);
            if (r_found == occurrence)
                break;
            from = at + needle_length; // occurrences never overlap
        }
        for (int c = 0; c < case_count; c++)
            if (next[c] < from)
                next[c] = next_of(c, from);
    }
    return true;
}

template <typename Matcher>
uindex_t Search(const Matcher& matcher, const char_t* haystack, uindex_t haystack_length,
                uindex_t needle_length, uindex_t occurrence, bool backward,
                uindex_t& r_last_offset) {
    return backward ? SearchBackward(matcher, haystack, haystack_length, needle_length, occurrence,
                                     r_last_offset)
                    : SearchForward(matcher, haystack, haystack_length, needle_length, occurrence,
                                    r_last_offset);
}

bool HasCasedLetter(const char_t* bytes, uindex_t count) {
    for (uindex_t i = 0; i < count; i++)
        if (KwStringNativeIsCasedLetter(bytes[i]))
            return true;
    return false;
}

// Needles shorter than this are lowered once into a stack buffer; from this length on both sides
// are lowered during the comparison, so no allocation is needed.
constexpr uindex_t kLoweredNeedleBuffer = 64;

} // namespace

// Picks the search by case, needle length and direction. r_last_offset is written only on a hit,
// so callers must not read it after an answer of 0.
uindex_t KwStringNativeSearch(const char_t* haystack, uindex_t haystack_length,
                              const char_t* needle, uindex_t needle_length, uindex_t occurrence,
                              bool caseless, bool backward, uindex_t& r_last_offset) {
    // Every search below subtracts the needle length from the haystack length and relies on this
    // test.
    if (needle_length == 0 || needle_length > haystack_length)
        return 0;
    if (caseless && needle_length >= kLoweredNeedleBuffer)
        return Search(LoweringMatcher{needle}, haystack, haystack_length, needle_length,
                      occurrence, backward, r_last_offset);
    // A caseless needle without cased letters needs no lowering and falls through to the exact
    // searches.
    if (caseless && HasCasedLetter(needle, needle_length)) {
        char_t lowered[kLoweredNeedleBuffer];
        for (uindex_t k = 0; k < needle_length; k++)
            lowered[k] = kKwStringNativeLowercase[needle[k]];
        uindex_t found;
        // A false answer means that nothing was searched, so the plain scan below starts afresh;
        // backward searches go straight to it.
        if (!backward && SearchLoweredForward(haystack, haystack_length, lowered, needle_length,
                                              occurrence, found, r_last_offset))
            return found;
        return Search(LoweredMatcher{lowered}, haystack, haystack_length, needle_length,
                      occurrence, backward, r_last_offset);
    }
    if (!backward)
        return SearchExactForward(haystack, haystack_length, needle, needle_length, occurrence,
                                  r_last_offset);
    return Search(ExactMatcher{needle}, haystack, haystack_length, needle_length, occurrence,
                  backward, r_last_offset);
}
