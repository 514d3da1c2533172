// Cutting text into runs: a word with the space before it, long words at a slash or a base letter.
#include "text/font-runs.h"

namespace {

bool IsHighSurrogate(unichar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(unichar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A character that may begin a run: one that combines with nothing before it.
bool StartsACharacter(codepoint_t codepoint) {
    return codepoint < 0x300 || codepoint > 0xFFFF || !KwUnicodeIsMark(codepoint);
}

// The cut points seen so far: from the first slash on, only slashes make them.
struct CutPoints {
    uindex_t last = 0; // 0: none yet
    bool slash_seen = false;

    // The character c would begin a run that is `at` units into this one.
    void see(codepoint_t c, uindex_t at) {
        if (c == '/') {
            slash_seen = true;
            last = at;
        } else if (!slash_seen && StartsACharacter(c)) {
            last = at;
        }
    }
};

// The run ends when it has gathered the limit and can end at a cut point, or when nothing is
// left; the answer is then its length.
bool RunIsComplete(uindex_t gathered, uindex_t count, const CutPoints& cuts, uindex_t& r_length) {
    if (gathered >= kKwFontRunLimit && cuts.last != 0) {
        r_length = cuts.last;
        return true;
    }
    if (gathered >= count) {
        r_length = count;
        return true;
    }
    return false;
}

uindex_t ForwardRunLength(const unichar_t* units, uindex_t count) {
    uindex_t gathered = 1, length;
    if (IsHighSurrogate(units[0]) && count > 1 && IsLowSurrogate(units[1]))
        gathered = 2;
    CutPoints cuts;
    while (!RunIsComplete(gathered, count, cuts, length)) {
        codepoint_t c = units[gathered];
        uindex_t size = 1;
        if (IsHighSurrogate(c) && gathered + 1 < count && IsLowSurrogate(units[gathered + 1])) {
            c = KwStringSurrogatesToCodepoint(units[gathered], units[gathered + 1]);
            size = 2;
        }
        if (c == ' ')
            return gathered;
        cuts.see(c, gathered);
        gathered += size;
    }
    return length;
}

uindex_t ReverseRunLength(const unichar_t* units, uindex_t count) {
    uindex_t gathered = 0, length;
    CutPoints cuts;
    while (!RunIsComplete(gathered, count, cuts, length)) {
        uindex_t first = count - gathered - 1;
        codepoint_t c = units[first];
        if (IsLowSurrogate(c) && first > 0 && IsHighSurrogate(units[first - 1])) {
            first--;
            c = KwStringSurrogatesToCodepoint(units[first], units[first + 1]);
        }
        gathered = count - first;
        if (c == ' ')
            return gathered;
        cuts.see(c, gathered);
    }
    return length;
}

} // namespace

uindex_t KwFontNextRunLength(const unichar_t* units, uindex_t count, bool reverse) {
    return reverse ? ReverseRunLength(units, count) : ForwardRunLength(units, count);
}
