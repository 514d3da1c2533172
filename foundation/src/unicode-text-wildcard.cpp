// Wildcard matching of a whole text against a pattern of "*", "?" and "[...]" sets.
#include "foundation-unicode-text.h"
#include "unicode-filter.h"

#include <vector>

namespace {

// The option's code points of a text. Matching backtracks, so both sides are read once into
// arrays rather than re-walked through filters.
bool ReadCodepoints(const void* text, uindex_t length, bool native, KwStringOptions option,
                    std::vector<codepoint_t>& r_codepoints) {
    try {
        r_codepoints.reserve(length);
        for (KwCodepointFilter filter(text, length, native, option, false); filter.HasMore();
             filter.Advance())
            r_codepoints.push_back(filter.Current());
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// A set starting just after its "[": whether it holds the code point, and where it ends (after
// its "]"). False for a set without its "]", which matches nothing.
bool MatchSet(const std::vector<codepoint_t>& pattern, size_t& x_index, codepoint_t codepoint,
              bool& r_member) {
    size_t i = x_index;
    bool negated = i < pattern.size() && pattern[i] == '!';
    if (negated)
        i++;
    bool member = false;
    bool first = true;
    while (i < pattern.size() && (first || pattern[i] != ']')) {
        first = false;
        codepoint_t low = pattern[i];
        codepoint_t high = low;
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            high = pattern[i + 2];
            i += 2;
        }
        if (codepoint >= low && codepoint <= high)
            member = true;
        i++;
    }
    if (i >= pattern.size())
        return false;
    x_index = i + 1;
    r_member = member != negated;
    return true;
}

// The classic glob walk: on a mismatch, the last "*" takes one more code point and matching
// resumes after it. Every other element matches exactly one code point, so this finds a match
// whenever the recursive definition does.
bool Match(const std::vector<codepoint_t>& text, const std::vector<codepoint_t>& pattern) {
    size_t t = 0, p = 0;
    size_t star_p = SIZE_MAX, star_t = 0;
    for (;;) {
        if (p < pattern.size() && pattern[p] == '*') {
            while (p < pattern.size() && pattern[p] == '*')
                p++;
            star_p = p;
            star_t = t;
            continue;
        }
        if (p < pattern.size() && pattern[p] == 0) { // a zero ends the pattern like a terminator
            if (t == text.size() || text[t] == 0)
                return true;
        } else if (p == pattern.size()) {
            if (t == text.size())
                return true;
        } else if (t < text.size()) {
            codepoint_t element = pattern[p];
            if (element == '?') {
                p++, t++;
                continue;
            }
            if (element == '[') {
                size_t after = p + 1;
                bool member;
                if (MatchSet(pattern, after, text[t], member) && member) {
                    p = after, t++;
                    continue;
                }
            } else if (element == text[t]) {
                p++, t++;
                continue;
            }
        }
        if (star_p == SIZE_MAX || star_t >= text.size())
            return false;
        p = star_p;
        t = ++star_t;
    }
}

} // namespace

extern "C" bool KwUnicodeWildcardMatch(const void* text, uindex_t length, bool native,
                                       const void* pattern, uindex_t pattern_length,
                                       bool pattern_native, KwStringOptions option) {
    std::vector<codepoint_t> text_codepoints, pattern_codepoints;
    if (!ReadCodepoints(text, length, native, option, text_codepoints) ||
        !ReadCodepoints(pattern, pattern_length, pattern_native, option, pattern_codepoints))
        return false;
    return Match(text_codepoints, pattern_codepoints);
}
