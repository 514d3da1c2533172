// The forms of URL text.
#include "exec/url-forms.h"

namespace {

// Classifies URL text by its opening characters, without changing it or fetching anything. One
// check tests the general shape of a URL, and the other matches the start against a short table of
// local schemes.
bool IsAsciiLetter(unichar_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSchemeChar(unichar_t c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Only the text is folded to lower case, so the prefix must be given in lower case.
bool BeginsWithCaseless(KwStringRef text, const char* prefix) {
    uindex_t index = 0;
    for (; prefix[index] != '\0'; index++) {
        if (index >= KwStringGetLength(text))
            return false;
        unichar_t c = KwStringGetCharAtIndex(text, index);
        if (c >= 'A' && c <= 'Z')
            c = unichar_t(c - 'A' + 'a');
        if (c != unichar_t(prefix[index]))
            return false;
    }
    return true;
}

} // namespace

bool KwUrlIsWellFormed(KwStringRef url) {
    uindex_t length = KwStringGetLength(url);
    if (length == 0 || !IsAsciiLetter(KwStringGetCharAtIndex(url, 0)))
        return false;
    uindex_t index = 0;
    for (; index < length; index++) {
        unichar_t c = KwStringGetCharAtIndex(url, index);
        if (c == ':')
            break;
        if (!IsSchemeChar(c))
            return false;
    }
    // Without a colon, index equals length, so "ab" passes. "c:/x" stops at index 1 and fails, and
    // "http:" fails because 4 + 1 is its length.
    return index >= 2 && index + 1 != length;
}

KwUrlScheme KwUrlLocalScheme(KwStringRef url, bool minimum_length, uindex_t& r_path_start) {
    static constexpr struct {
        const char* prefix;
        KwUrlScheme scheme;
    } kSchemes[] = {
        {"file:", KwUrlScheme::kFile},
        {"binfile:", KwUrlScheme::kBinFile},
        {"resfile:", KwUrlScheme::kResFile},
    };
    for (const auto& row : kSchemes) {
        uindex_t prefix_length = uindex_t(__builtin_strlen(row.prefix));
        if (BeginsWithCaseless(url, row.prefix) &&
            (!minimum_length || KwStringGetLength(url) > prefix_length)) {
            // Written only on a match; for kOther the caller's value stays as it was.
            r_path_start = prefix_length;
            return row.scheme;
        }
    }
    return KwUrlScheme::kOther;
}
