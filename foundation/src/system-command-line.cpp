// The system layer's command line: the program name, the arguments and a file name.
#include "foundation-memory.h"
#include "foundation-proper-list.h"
#include "foundation-string-encoding.h"
#include "foundation-string.h"
#include "foundation-value.h"
#include "system-internal.h"

#include <cstring>
#include <string>
#include <vector>

// Holds the program name, the arguments and a file name in three static slots, each null or owning
// one reference. Both capture paths, one from an argument array and one from a single Windows
// command line, first turn the whole input into words, then hand them to one step that stores the
// first word as the name and the rest as the arguments. A failure on the way therefore leaves the
// earlier name and arguments in place. Capturing does not touch the file name, and the getters
// give an empty string or list for an unset slot.
static KwProperListRef s_arguments = nullptr;
static KwStringRef s_name = nullptr;
static KwStringRef s_filename = nullptr;

// Retains the new value before releasing the old one, so storing the value a slot already holds
// cannot drop its last reference in between. A null value just empties the slot.
template <typename T> static void Replace(T*& x_slot, T* value) {
    if (value != nullptr)
        KwValueRetain(value);
    if (x_slot != nullptr)
        KwValueRelease(x_slot);
    x_slot = value;
}

void KwSCommandLineClear() {
    Replace(s_arguments, static_cast<KwProperListRef>(nullptr));
    Replace(s_name, static_cast<KwStringRef>(nullptr));
    Replace(s_filename, static_cast<KwStringRef>(nullptr));
}

// Words made so far, each holding one reference until the capture ends.
struct Words : std::vector<KwValueRef> {
    ~Words() {
        for (KwValueRef word : *this)
            KwValueRelease(word);
    }
};

static bool CaptureWords(const Words& words) {
    KwProperListRef arguments = nullptr;
    bool captured = true;
    // Fewer than two words means there are no arguments, and the branch also keeps size() - 1 from
    // wrapping round when no words were captured.
    if (words.size() < 2)
        arguments = KwValueRetain(kKwEmptyProperList);
    else
        captured = KwProperListCreate(words.data() + 1, uindex_t(words.size() - 1), arguments);
    if (captured) {
        KwSCommandLineSetName(words.empty() ? kKwEmptyString : static_cast<KwStringRef>(words[0]));
        KwSCommandLineSetArguments(arguments);
        KwValueRelease(arguments);
    }
    return captured;
}

extern "C" bool KwSCommandLineCapture(uindex_t argument_count, const char* const* arguments) {
    Words words;
    for (uindex_t index = 0; index < argument_count; index += 1) {
        // A null entry counts as an empty argument, which keeps the later arguments at their
        // positions.
        const char* argument = arguments[index] != nullptr ? arguments[index] : "";
        KwStringRef word;
        if (!KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(argument), uindex_t(std::strlen(argument)),
                                     kKwStringEncodingUTF8, false, word))
            return false;
        words.push_back(word);
    }
    return CaptureWords(words);
}

static bool IsBlank(unichar_t unit) {
    return unit == ' ' || unit == '\t';
}

// The Windows shell's split: the program name runs to the next quote when it opens with one,
// else to the first blank. Then blanks separate arguments; 2n backslashes before a quote give n
// and the quote toggles quoting, 2n+1 give n and a literal quote; inside quotes a doubled quote
// gives a literal one and closes the quoting; other backslashes are literal.
static std::vector<std::u16string> SplitWindowsCommandLine(const unichar_t* line) {
    std::vector<std::u16string> words;
    if (line == nullptr || *line == 0)
        return words;
    std::u16string name;
    // No escapes apply in the name: backslashes are copied as they are, and text straight after
    // the closing quote starts the first argument, so "a"b gives the name a and the argument b.
    if (*line == '"') {
        for (line += 1; *line != 0 && *line != '"'; line += 1)
            name += *line;
        if (*line == '"')
            line += 1;
    } else {
        for (; *line != 0 && !IsBlank(*line); line += 1)
            name += *line;
    }
    words.push_back(name);
    for (;;) {
        while (IsBlank(*line))
            line += 1;
        if (*line == 0)
            return words;
        std::u16string word;
        bool quoted = false;
        // For a\\"b c" the two backslashes give one, the quote then opens quoting and the blank is
        // kept, so the word is a\b c.
        while (*line != 0 && (quoted || !IsBlank(*line))) {
            if (*line == '\\') {
                size_t backslashes = 0;
                for (; *line == '\\'; line += 1)
                    backslashes += 1;
                if (*line != '"') {
                    word.append(backslashes, u'\\');
                    continue;
                }
                // An even run falls through to the quote handling below, while an odd one uses up
                // the quote here.
                word.append(backslashes / 2, u'\\');
                if (backslashes % 2 == 1) {
                    word += u'"';
                    line += 1;
                    continue;
                }
            }
            if (*line == '"') {
                // The argument text "a""b c" gives a"b and then c: the doubled quote ends the
                // quoting, so the blank after b splits.
                if (quoted && line[1] == '"') {
                    word += u'"';
                    line += 2;
                    quoted = false;
                    continue;
                }
                quoted = !quoted;
                line += 1;
                continue;
            }
            word += *line;
            line += 1;
        }
        // An empty pair of quotes gets here with an empty word, so "" still counts as an argument.
        words.push_back(word);
    }
}

extern "C" bool KwSCommandLineCaptureWindows(const unichar_t* command_line) {
    Words words;
    for (const std::u16string& text : SplitWindowsCommandLine(command_line)) {
        KwStringRef word;
        if (!KwStringCreateWithChars(text.data(), uindex_t(text.size()), word))
            return false;
        words.push_back(word);
    }
    return CaptureWords(words);
}

extern "C" bool KwSCommandLineGetArguments(KwProperListRef& r_arguments) {
    if (s_arguments == nullptr) {
        r_arguments = KwValueRetain(kKwEmptyProperList);
        return true;
    }
    return KwProperListCopy(s_arguments, r_arguments);
}

extern "C" bool KwSCommandLineSetArguments(KwProperListRef arguments) {
    Replace(s_arguments, arguments);
    return true;
}

static bool CopyOrEmpty(KwStringRef value, KwStringRef& r_copy) {
    return KwValueCopy(value != nullptr ? value : kKwEmptyString, r_copy);
}

extern "C" bool KwSCommandLineGetName(KwStringRef& r_name) {
    return CopyOrEmpty(s_name, r_name);
}

extern "C" bool KwSCommandLineSetName(KwStringRef name) {
    Replace(s_name, name);
    return true;
}

extern "C" bool KwSCommandLineGetFilename(KwStringRef& r_filename) {
    return CopyOrEmpty(s_filename, r_filename);
}

extern "C" bool KwSCommandLineSetFilename(KwStringRef filename) {
    Replace(s_filename, filename);
    return true;
}
