// Formatting strings from printf-style templates, with "%@" for foundation values.
#include "foundation-c-locale.h"
#include "foundation-memory.h"
#include "foundation-string-edit.h"
#include "foundation-value.h"
#include "string-internal.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// The argument list, wrapped so that helpers can step through it; va_list itself cannot be
// passed on by reference portably.
struct Arguments {
    va_list list;
};

// What one printf conversion takes from the argument list.
enum class ArgumentKind { int_, long_, long_long, intmax, size, ptrdiff, double_, long_double, wint,
                          pointer };

// A run of ordinary text and printf conversions, rewritten for the runtime library (the "I32"
// and "I64" modifiers of the template language become its own), with the conversions it takes.
struct Run {
    std::string format;
    std::vector<ArgumentKind> arguments; // in order, "*" widths and precisions included
};

} // namespace

static bool IsFlag(char c) {
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

static bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

enum class LengthModifier { none, hh, h, l, ll, j, z, t, L };

// Reads a length modifier, appending the runtime library's spelling of it to the run.
static LengthModifier ReadLengthModifier(const char*& cursor, std::string& run) {
    auto take = [&](size_t length, const char* spelling, LengthModifier modifier) {
        cursor += length;
        run += spelling;
        return modifier;
    };
    if (std::strncmp(cursor, "hh", 2) == 0)
        return take(2, "hh", LengthModifier::hh);
    if (std::strncmp(cursor, "ll", 2) == 0)
        return take(2, "ll", LengthModifier::ll);
    if (std::strncmp(cursor, "I32", 3) == 0)
        return take(3, "", LengthModifier::none);
    if (std::strncmp(cursor, "I64", 3) == 0)
        return take(3, "ll", LengthModifier::ll);
    switch (*cursor) {
    case 'h': return take(1, "h", LengthModifier::h);
    case 'l': return take(1, "l", LengthModifier::l);
    case 'j': return take(1, "j", LengthModifier::j);
    case 'z': return take(1, "z", LengthModifier::z);
    case 't': return take(1, "t", LengthModifier::t);
    case 'L': return take(1, "L", LengthModifier::L);
    default: return LengthModifier::none;
    }
}

static ArgumentKind IntegerKind(LengthModifier modifier) {
    switch (modifier) {
    case LengthModifier::l: return ArgumentKind::long_;
    case LengthModifier::ll: return ArgumentKind::long_long;
    case LengthModifier::j: return ArgumentKind::intmax;
    case LengthModifier::z: return ArgumentKind::size;
    case LengthModifier::t: return ArgumentKind::ptrdiff;
    default: return ArgumentKind::int_; // hh and h arrive promoted to int
    }
}

// The argument a conversion character takes under the modifier; false for a character the
// template language does not know ("%n" among them: templates never write through pointers).
static bool ArgumentKindOf(char conversion, LengthModifier modifier, ArgumentKind& r_kind) {
    switch (conversion) {
    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
        r_kind = IntegerKind(modifier);
        return true;
    case 'c':
        r_kind = modifier == LengthModifier::l ? ArgumentKind::wint : ArgumentKind::int_;
        return true;
    case 'a': case 'A': case 'e': case 'E': case 'f': case 'F': case 'g': case 'G':
        r_kind = modifier == LengthModifier::L ? ArgumentKind::long_double : ArgumentKind::double_;
        return true;
    case 's': case 'p':
        r_kind = ArgumentKind::pointer;
        return true;
    default:
        return false;
    }
}

// Takes one argument of the kind off the list, so that the list stays in step with the runtime
// library, which read the same arguments from its own copy.
static void SkipArgument(Arguments& arguments, ArgumentKind kind) {
    switch (kind) {
    case ArgumentKind::int_: (void)va_arg(arguments.list, int); break;
    case ArgumentKind::long_: (void)va_arg(arguments.list, long); break;
    case ArgumentKind::long_long: (void)va_arg(arguments.list, long long); break;
    case ArgumentKind::intmax: (void)va_arg(arguments.list, intmax_t); break;
    case ArgumentKind::size: (void)va_arg(arguments.list, size_t); break;
    case ArgumentKind::ptrdiff: (void)va_arg(arguments.list, ptrdiff_t); break;
    case ArgumentKind::double_: (void)va_arg(arguments.list, double); break;
    case ArgumentKind::long_double: (void)va_arg(arguments.list, long double); break;
    // Where wint_t is narrower than int (Windows), it arrives promoted to int.
    case ArgumentKind::wint: (void)va_arg(arguments.list, decltype(+wint_t())); break;
    case ArgumentKind::pointer: (void)va_arg(arguments.list, void*); break;
    }
}

// Formats the run with the runtime library, appends the result, and steps past its arguments.
static bool FlushRun(KwStringRef string, Run& run, Arguments& arguments) {
    if (run.format.empty())
        return true;
    // Most runs fit the buffer on the stack and are formatted once; only a longer one is formatted
    // again into a buffer of the length the first call measured.
    char fixed[256];
    va_list formatting;
    va_copy(formatting, arguments.list);
    int length = KwCLocaleFormatV(fixed, sizeof fixed, run.format.c_str(), formatting);
    va_end(formatting);
    if (length < 0)
        return false;

    char* text = fixed;
    if (size_t(length) >= sizeof fixed) {
        if (!KwMemoryNewArray(uindex_t(length) + 1, text))
            return false;
        va_copy(formatting, arguments.list);
        KwCLocaleFormatV(text, size_t(length) + 1, run.format.c_str(), formatting);
        va_end(formatting);
    }
    bool appended = KwStringAppendNativeChars(string, reinterpret_cast<const char_t*>(text), uindex_t(length));
    if (text != fixed)
        KwMemoryDeleteArray(text);
    if (!appended)
        return false;

    for (ArgumentKind kind : run.arguments)
        SkipArgument(arguments, kind);
    run.format.clear();
    run.arguments.clear();
    return true;
}

// "%@" and "%*@": a string as it is, any other value by its description, of which "%*@" keeps
// the range given first.
static bool AppendValue(KwStringRef string, Arguments& arguments, bool ranged) {
    const KwRange* range = ranged ? va_arg(arguments.list, const KwRange*) : nullptr;
    KwValueRef value = va_arg(arguments.list, KwValueRef);
    KwStringRef description = nullptr;
    KwStringRef text;
    if (value == nullptr)
        text = KwSTR("(null)");
    else if (KwValueGetTypeCode(value) == kKwValueTypeCodeString)
        text = static_cast<KwStringRef>(value);
    else if (KwValueCopyDescription(value, description))
        text = description;
    else
        return false;
    if (text == nullptr)
        return false;
    bool appended = range != nullptr ? KwStringAppendSubstring(string, text, range->offset, range->length)
                                     : KwStringAppend(string, text);
    if (description != nullptr)
        KwValueRelease(description);
    return appended;
}

static void CopyDigits(const char*& cursor, std::string& spec) {
    while (IsDigit(*cursor))
        spec += *cursor++;
}

// A width or precision: digits, or "*" for an int argument.
static void ReadCount(const char*& cursor, Run& run) {
    if (*cursor != '*')
        return CopyDigits(cursor, run.format);
    run.format += *cursor++;
    run.arguments.push_back(ArgumentKind::int_);
}

// Reads one printf conversion at the cursor's "%" into the run; false for one the language lacks.
static bool ReadConversion(const char*& cursor, Run& run) {
    const char* p = cursor + 1;
    if (*p == '%') {
        run.format += "%%";
        cursor = p + 1;
        return true;
    }
    run.format += '%';
    while (IsFlag(*p))
        run.format += *p++;
    ReadCount(p, run);
    if (*p == '.') {
        run.format += *p++;
        ReadCount(p, run);
    }
    LengthModifier modifier = ReadLengthModifier(p, run.format);
    ArgumentKind kind;
    if (!ArgumentKindOf(*p, modifier, kind))
        return false;
    run.format += *p++;
    run.arguments.push_back(kind);
    cursor = p;
    return true;
}

// Whole runs of text and conversions go to the runtime library at once; "%@" and "%*@" end a run.
static bool AppendFormatted(KwStringRef string, const char* format, Arguments& arguments) {
    Run run;
    const char* cursor = format;
    while (*cursor != 0) {
        if (*cursor != '%') {
            run.format += *cursor++;
            continue;
        }
        bool ranged = cursor[1] == '*' && cursor[2] == '@';
        if (cursor[1] == '@' || ranged) {
            if (!FlushRun(string, run, arguments) || !AppendValue(string, arguments, ranged))
                return false;
            cursor += ranged ? 3 : 2;
            continue;
        }
        if (!ReadConversion(cursor, run))
            return false;
    }
    return FlushRun(string, run, arguments);
}

extern "C" bool KwStringFormatV(KwStringRef& r_string, const char* format, va_list list) {
    if (format == nullptr)
        return false;
    KwStringRef string;
    if (!KwStringCreateMutable(0, string))
        return false;
    Arguments arguments;
    va_copy(arguments.list, list);
    bool formatted = AppendFormatted(string, format, arguments);
    va_end(arguments.list);
    if (!formatted || !KwStringCopyAndRelease(string, r_string)) {
        KwValueRelease(string);
        return false;
    }
    return true;
}

extern "C" bool KwStringFormat(KwStringRef& r_string, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    bool formatted = KwStringFormatV(r_string, format, arguments);
    va_end(arguments);
    return formatted;
}

extern "C" bool KwStringAppendFormatV(KwStringRef string, const char* format, va_list arguments) {
    KwStringRef formatted;
    if (!KwStringFormatV(formatted, format, arguments))
        return false;
    bool appended = KwStringAppend(string, formatted);
    KwValueRelease(formatted);
    return appended;
}

extern "C" bool KwStringAppendFormat(KwStringRef string, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    bool appended = KwStringAppendFormatV(string, format, arguments);
    va_end(arguments);
    return appended;
}
