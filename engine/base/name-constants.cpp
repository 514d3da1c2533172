// The engine's global name constants and the character-set table over some of them.
#include "base/name-constants.h"

#include "base/char-span.h"

#include <cstring>

// Expands one list of names several times, giving the global variables, their texts and a table of
// their addresses the same order. KwInitializeNames walks texts and addresses together to create
// the names, and KwFinalizeNames releases them. The character-set lookups by name depend on that:
// before initialization or after finalizing, they find no row.
#define KW_NAME_CONSTANT(identifier, text) KwNameRef KwN_##identifier = nullptr;
#include "base/name-constant-list.h"
#undef KW_NAME_CONSTANT

namespace {

// The texts in the order of kKwNameConstants, each ending in a NUL: one literal, which the
// program's start need not relocate as it would a table of pointers.
constexpr char kNameConstantTexts[] =
#define KW_NAME_CONSTANT(identifier, text) text "\0"
#include "base/name-constant-list.h"
#undef KW_NAME_CONSTANT
    ;

constexpr uint32_t CountTexts(const char* texts, size_t size) {
    uint32_t count = 0;
    for (size_t i = 0; i + 1 < size; i++) // the literal's own end is no text's
        count += texts[i] == '\0';
    return count;
}
// Guards the walk in KwInitializeNames: a text with a NUL inside it would shift every later name
// onto the wrong constant.
static_assert(CountTexts(kNameConstantTexts, sizeof kNameConstantTexts) == kKwNameConstantCount);

struct CharsetRow {
    // The address of the constant, not its value, as the constants are still null when this table
    // is set up.
    KwNameRef* name;
    uint8_t charset;
};

// The first row of a number is its canonical name.
const CharsetRow kCharsets[] = {
    {&KwN_ansi, 0},       {&KwN_arabic, 5},         {&KwN_bulgarian, 9}, {&KwN_chinese, 3},
    {&KwN_english, 0},    {&KwN_greek, 12},         {&KwN_hebrew, 6},    {&KwN_japanese, 2},
    {&KwN_korean, 4},     {&KwN_lithuanian, 16},    {&KwN_polish, 11},   {&KwN_roman, 1},
    {&KwN_russian, 7},    {&KwN_simpleChinese, 13}, {&KwN_thai, 14},     {&KwN_turkish, 8},
    {&KwN_ukrainian, 10}, {&KwN_unicode, 17},       {&KwN_utf8, 18},     {&KwN_vietnamese, 15},
    {&KwN_w, 17},         {&KwN_star, 0},
};

struct WindowsCharsetPair {
    uint8_t charset;
    uint16_t windows_charset;
};

// Order matters, since both lookups take the first match: 178, 179 and 180 all give 5, but 5 gives
// back 178.
const WindowsCharsetPair kWindowsCharsets[] = {
    {0, 0},   {0, 1},   {2, 128},  {3, 136}, {5, 178},  {5, 179}, {5, 180},
    {6, 177}, {6, 181}, {12, 161}, {4, 129}, {14, 222}, {7, 204}, {13, 134},
};

} // namespace

KwNameRef* const kKwNameConstants[kKwNameConstantCount] = {
#define KW_NAME_CONSTANT(identifier, text) &KwN_##identifier,
#include "base/name-constant-list.h"
#undef KW_NAME_CONSTANT
};

void KwInitializeNames() {
    const char* text = kNameConstantTexts;
    // Steps over the text and its NUL to reach the next one.
    for (uint32_t i = 0; i < kKwNameConstantCount; i++, text += std::strlen(text) + 1)
        *kKwNameConstants[i] = KwNameCreateWithCString(text);
}

void KwFinalizeNames() {
    for (KwNameRef* constant : kKwNameConstants) {
        if (*constant != nullptr)
            KwValueRelease(*constant);
        *constant = nullptr;
    }
}

// Takes the first row with the number, so 17 gives the unicode constant, not w, and 0 gives ansi.
KwNameRef KwCharsetNumberToName(uint8_t charset) {
    for (const CharsetRow& row : kCharsets)
        if (row.charset == charset && *row.name != nullptr)
            return *row.name;
    return kKwEmptyName;
}

uint8_t KwCharsetNameToNumber(KwNameRef name) {
    for (const CharsetRow& row : kCharsets)
        if (*row.name != nullptr && KwNameIsEqualTo(*row.name, name))
            return row.charset;
    // An unknown name is indistinguishable from ansi, which is also 0.
    return 0;
}

uint8_t KwCharsetNumberFromString(KwStringRef string) {
    KwNameRef name;
    if (!KwNameCreate(string, name))
        return 0;
    uint8_t charset = KwCharsetNameToNumber(name);
    // The name was made only for the lookup, so its reference is dropped here.
    KwValueRelease(name);
    return charset;
}

uint8_t KwCharsetFromWindowsCharset(uint16_t windows_charset) {
    for (const WindowsCharsetPair& pair : kWindowsCharsets)
        if (pair.windows_charset == windows_charset)
            return pair.charset;
    return 0;
}

uint8_t KwCharsetToWindowsCharset(uint8_t charset) {
    // A number without a pair, such as 1 or 17, falls through to 0. The narrowing cast loses
    // nothing, as the largest value in the table is 222.
    for (const WindowsCharsetPair& pair : kWindowsCharsets)
        if (pair.charset == charset)
            return uint8_t(pair.windows_charset);
    return 0;
}
