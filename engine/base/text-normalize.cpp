// Line endings of text files and the normalisation of engine paths.
#include "base/text-normalize.h"

#include <cstring>
#include <string>

// Each replacement runs over the whole text before the next, in the order given.
static bool ReplaceInCopy(KwStringRef string, const char* const (*steps)[2], size_t step_count,
                          KwStringRef& r_string) {
    KwStringRef copy;
    if (!KwStringMutableCopy(string, copy))
        return false;
    for (size_t i = 0; i < step_count; i++) {
        if (!KwStringFindAndReplace(copy, KwSTR(steps[i][0]), KwSTR(steps[i][1]),
                                    kKwStringOptionExact)) {
            KwValueRelease(copy);
            return false;
        }
    }
    return KwStringCopyAndRelease(copy, r_string);
}

bool KwStringConvertLineEndingsToCRLF(KwStringRef string, KwStringRef& r_string) {
    static const char* const kSteps[][2] = {{"\n", "\r\n"}};
    return ReplaceInCopy(string, kSteps, 1, r_string);
}

// Whether the text holds a carriage return or a line or paragraph separator: text read by lines
// mostly holds none, and is then its own normal form.
static bool HoldsOtherLineEndings(KwStringRef string) {
    uindex_t length = KwStringGetLength(string);
    if (const char_t* chars = KwStringGetNativeCharPtr(string))
        return memchr(chars, '\r', length) != nullptr;
    for (uindex_t i = 0; i < length; i++) {
        unichar_t unit = KwStringGetCharAtIndex(string, i);
        if (unit == '\r' || unit == 0x2028 || unit == 0x2029)
            return true;
    }
    return false;
}

bool KwStringNormalizeLineEndings(KwStringRef string, KwStringRef& r_string) {
    if (!HoldsOtherLineEndings(string))
        return KwStringCopy(string, r_string);
    // CR LF first turns into LF CR, so that LF CR then covers both pairs.
    static const char* const kSteps[][2] = {{"\r\n", "\n\r"}, {"\n\r", "\n"}, {"\r", "\n"}};
    KwStringRef normalized;
    if (!ReplaceInCopy(string, kSteps, 3, normalized))
        return false;
    KwStringRef copy;
    if (!KwStringMutableCopyAndRelease(normalized, copy))
        return false;
    if (!KwStringFindAndReplaceChar(copy, 0x2028, 0x0B, kKwStringOptionExact) ||
        !KwStringFindAndReplaceChar(copy, 0x2029, '\n', kKwStringOptionExact)) {
        KwValueRelease(copy);
        return false;
    }
    return KwStringCopyAndRelease(copy, r_string);
}

bool KwPathNormalize(KwStringRef path, KwStringRef& r_path) {
    std::u16string units(KwStringGetLength(path), u'\0');
    KwStringGetChars(path, 0, UINT32_MAX, units.data());
    auto at = [&units](size_t position, const char16_t* text) {
        return units.compare(position, std::char_traits<char16_t>::length(text), text) == 0;
    };
    size_t position = 0;
    while (position < units.size()) {
        if (at(position, u"/../")) {
            if (position == 0) {
                units.erase(0, 3); // the path keeps its leading "/"
                continue;
            }
            size_t previous = units.rfind(u'/', position - 1);
            size_t start = previous == std::u16string::npos ? 0 : previous + 1;
            if (units.compare(start, position - start, u"..") == 0) {
                position += 3; // ".." above the start stays
            } else if (previous != std::u16string::npos) {
                units.erase(previous, position + 3 - previous);
                position = previous;
            } else {
                units.erase(0, position + 4);
                position = 0;
            }
        } else if (at(position, u"/./")) {
            units.erase(position, 2);
        } else if (position != 0 && at(position, u"//")) {
            units.erase(position, 1);
        } else {
            position++;
        }
    }
    return KwStringCreateWithChars(units.data(), uindex_t(units.size()), r_path);
}
