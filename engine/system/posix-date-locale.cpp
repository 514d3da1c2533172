// The user's date conventions, read from the POSIX locale and turned into engine date formats.
#include "system/date-locale.h"

#include <cstring>
#include <langinfo.h>
#include <string>
#include <unicode/ucnv.h>
#include <vector>

namespace {

// One conversion of a POSIX time format ("%e", "%-d", "%Ex") or a run of literal text.
struct FormatToken {
    std::string text;
    bool conversion;
    char letter; // the conversion letter, 0 for literal text
};

std::vector<FormatToken> Tokenize(const char* format) {
    std::vector<FormatToken> tokens;
    for (const char* cursor = format; *cursor != '\0';) {
        if (*cursor != '%') {
            if (tokens.empty() || tokens.back().conversion)
                tokens.push_back({"", false, 0});
            tokens.back().text += *cursor++;
            continue;
        }
        const char* start = cursor++;
        while (*cursor == '-' || *cursor == '_' || *cursor == '0' || *cursor == '^' ||
               *cursor == '#' || *cursor == 'E' || *cursor == 'O')
            cursor++; // flags and the alternative-numeral modifiers
        if (*cursor == '\0')
            break;
        tokens.push_back({std::string(start, size_t(cursor - start + 1)), true, *cursor});
        cursor++;
    }
    return tokens;
}

bool WithoutLeadingZero(const std::string& conversion) {
    return conversion.size() > 2 && conversion[1] == '-';
}

// The engine form of one POSIX conversion; empty drops it (zones, weeks, centuries and the like).
std::string EngineConversion(const FormatToken& token, const char* am_pm_time) {
    bool bare = WithoutLeadingZero(token.text);
    switch (token.letter) {
    case 'a': case 'A': case 'b': case 'B': case 'p': case 'Y':
        return std::string("%") + token.letter;
    case 'h': return "%b";
    case 'P': return "%p";
    case 'e': return "%#d";
    case 'k': return "%#H";
    case 'l': return "%#I";
    case 'd': case 'm': case 'y': case 'H': case 'I': case 'M': case 'S':
        return std::string(bare ? "%#" : "%") + token.letter;
    case 'D': return "%m/%d/%y";
    case 'F': return "%Y-%m-%d";
    case 'T': return "%H:%M:%S";
    case 'R': return "%H:%M";
    case 'r': return am_pm_time != nullptr ? std::string(am_pm_time) : "%I:%M:%S %p";
    case 'n': return "\n";
    case 't': return "\t";
    case '%': return "%%";
    default: return "";
    }
}

// The whole format in engine form; "%r" takes the locale's 12-hour time, itself converted.
std::string EngineFormat(const char* format, const char* am_pm_format) {
    std::string am_pm = am_pm_format != nullptr && am_pm_format[0] != '\0'
                            ? EngineFormat(am_pm_format, nullptr)
                            : "%I:%M:%S %p";
    std::string result;
    for (const FormatToken& token : Tokenize(format))
        result += token.conversion ? EngineConversion(token, am_pm.c_str()) : token.text;
    return result;
}

bool IsTimeOfDay(char letter) { return strchr("HIklMSpPrRTXZzs", letter) != nullptr; }

// The date part of a date-and-time format: its time-of-day conversions go, with the literal text
// before each of them and any text left at the end.
std::string DatePart(const char* format) {
    std::vector<FormatToken> tokens = Tokenize(format), kept;
    for (const FormatToken& token : tokens) {
        if (!token.conversion || !IsTimeOfDay(token.letter)) {
            kept.push_back(token);
            continue;
        }
        if (!kept.empty() && !kept.back().conversion)
            kept.pop_back();
    }
    while (!kept.empty() && !kept.back().conversion)
        kept.pop_back();
    std::string result;
    for (const FormatToken& token : kept)
        result += token.text;
    return result;
}

// The time without its seconds field and the literal text before it.
std::string WithoutSeconds(const std::string& format) {
    size_t seconds = format.find("%S");
    if (seconds == std::string::npos)
        seconds = format.find("%#S");
    if (seconds == std::string::npos)
        return format;
    size_t end = format.find('S', seconds) + 1;
    size_t start = seconds;
    while (start > 0 && format[start - 1] != 'M' && format[start - 1] != 'H' &&
           format[start - 1] != 'I')
        start--;
    return format.substr(0, start) + format.substr(end);
}

// The long names in place of the abbreviated ones, or the reverse.
std::string WithNames(std::string format, bool full) {
    for (size_t at = 0; (at = format.find('%', at)) != std::string::npos; at += 2) {
        char& letter = format[at + 1];
        if (letter == '%')
            continue;
        if (full && (letter == 'a' || letter == 'b'))
            letter = char(letter - 'a' + 'A');
        else if (!full && (letter == 'A' || letter == 'B'))
            letter = char(letter - 'A' + 'a');
    }
    return format;
}

// The date functions read the kind of a format from its first character.
std::string Prefixed(char prefix, const std::string& format) {
    std::string prefixed(1, prefix);
    prefixed.append(format);
    return prefixed;
}

// Locale text in the locale's own character set.
bool StringOfLocaleText(const char* text, const char* codeset, KwStringRef& r_string) {
    if (strcmp(codeset, "UTF-8") == 0 || strcmp(codeset, "ANSI_X3.4-1968") == 0)
        return KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(text),
                                       uindex_t(strlen(text)), kKwStringEncodingUTF8, false,
                                       r_string);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(codeset, &status);
    if (U_FAILURE(status))
        return KwStringCreateWithCString(text, r_string);
    std::vector<UChar> units(strlen(text) * 2 + 1);
    int32_t count = ucnv_toUChars(converter, units.data(), int32_t(units.size()), text,
                                  int32_t(strlen(text)), &status);
    ucnv_close(converter);
    return U_SUCCESS(status) && KwStringCreateWithChars(units.data(), uindex_t(count), r_string);
}

} // namespace

bool KwDateTimeLocaleFill(KwSystemLocale locale, KwDateTimeLocale& r_record) {
    const char* codeset = nl_langinfo_l(CODESET, locale);
    auto item = [&](nl_item name) { return nl_langinfo_l(name, locale); };
    std::string time_format = EngineFormat(item(T_FMT), item(T_FMT_AMPM));
    std::string date = EngineFormat(DatePart(item(D_T_FMT)).c_str(), item(T_FMT_AMPM));
    std::string long_time = Prefixed('!', time_format);
    std::vector<std::string> formats = {
        Prefixed('^', EngineFormat(item(D_FMT), nullptr)),
        WithNames(date, false),
        WithNames(date, true),
        Prefixed('!', WithoutSeconds(time_format)),
        long_time,
        long_time,
        long_time,
    };
    const nl_item names[] = {DAY_1,   DAY_2,   DAY_3,   DAY_4,    DAY_5,    DAY_6,    DAY_7,
                             ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4,  ABDAY_5,  ABDAY_6,  ABDAY_7,
                             MON_1,   MON_2,   MON_3,   MON_4,    MON_5,    MON_6,    MON_7,
                             MON_8,   MON_9,   MON_10,  MON_11,   MON_12,   ABMON_1,  ABMON_2,
                             ABMON_3, ABMON_4, ABMON_5, ABMON_6,  ABMON_7,  ABMON_8,  ABMON_9,
                             ABMON_10, ABMON_11, ABMON_12};
    uint32_t index = 0;
    bool made = true;
    for (nl_item name : names)
        made = made && StringOfLocaleText(item(name), codeset, r_record.strings[index++]);
    for (const std::string& format : formats)
        made = made && StringOfLocaleText(format.c_str(), codeset, r_record.strings[index++]);
    made = made && StringOfLocaleText(item(AM_STR), codeset, r_record.strings[index++]) &&
           StringOfLocaleText(item(PM_STR), codeset, r_record.strings[index++]);
    return made;
}

bool KwSystemLocaleOpenUser(KwSystemLocale& r_locale) {
    r_locale = newlocale(LC_ALL_MASK, "", nullptr);
    if (r_locale == nullptr)
        r_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return r_locale != nullptr;
}

void KwSystemLocaleCloseUser(KwSystemLocale locale) {
    freelocale(locale);
}

// The environment's locale name without its character set and modifier ("de_DE.UTF-8@euro" is
// "de_DE"); "C" and "POSIX" name no language.
bool KwSystemLocaleUserLanguage(KwStringRef& r_name) {
    const char* name = nullptr;
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        name = getenv(variable);
        if (name != nullptr && name[0] != '\0')
            break;
    }
    std::string language = name != nullptr ? std::string(name).substr(0, strcspn(name, ".@")) : "";
    return !language.empty() && language != "C" && language != "POSIX" &&
           KwStringCreateWithCString(language.c_str(), r_name);
}
