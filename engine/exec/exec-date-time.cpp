// The DateTime module: every date and time text goes through the pattern engine; the clock and
// the time zone come from the system layer.
#include "exec/exec-date-time.h"

#include "base/engine-settings.h"
#include "exec/exec-context.h"
#include "exec/exec-empty-value.h"
#include "system/date-patterns.h"
#include "system/system-interface.h"

#include <cmath>
#include <initializer_list>

namespace {

// The largest number taken as a date: seconds up to the first morning of the year 3001.
constexpr double kLatestDateSeconds = 32535244799.0;

// The English table stands in when the system has none. It can itself be null, which is why the
// entry points check it before they look up a table.
const KwDateTimeLocale* SystemTable() {
    const KwDateTimeLocale* table = KwS_getdatetimelocale();
    return table != nullptr ? table : KwDateTimeEnglishLocale();
}

// The table a kind or format code names, the code left without its locale offset.
const KwDateTimeLocale* TableOfCode(KwExecContext& ctxt, uint32_t& x_code) {
    // x_code is changed in place, so callers must compare or use their code only after this call.
    // The system offset is tested first and has to be the larger one, or English codes would be
    // taken for system ones. A code without an offset follows useSystemDate.
    if (x_code > kKwDateKindSystem) {
        x_code -= kKwDateKindSystem;
        return SystemTable();
    }
    if (x_code > kKwDateKindEnglish) {
        x_code -= kKwDateKindEnglish;
        return KwDateTimeEnglishLocale();
    }
    return ctxt.getUseSystemDate() ? SystemTable() : KwDateTimeEnglishLocale();
}

KwStringRef TimePattern(const KwDateTimeLocale& table, bool with_seconds) {
    // The time patterns lie at 41 and 42 for twelve hours and at 43 and 44 for twenty-four, the
    // one with seconds second in each pair. The global Kwtwelvehourtime chooses the pair.
    uint32_t twelve = with_seconds ? 42 : 41, twenty_four = with_seconds ? 44 : 43;
    return table.strings[Kwtwelvehourtime ? twelve : twenty_four];
}

// The pattern of a format code (its locale offset removed); null for a code without one.
KwStringRef PatternOfCode(const KwDateTimeLocale& table, uint32_t code) {
    switch (code) {
    case 4: case 15: return KwDateTimeInternetPattern();
    case 6: return KwDateTimeItemsPattern();
    case 7: case 8: case 9: return TimePattern(table, false);
    case 10: return TimePattern(table, true);
    case 11: case 12: return table.strings[kKwLocaleShortDateFormat];
    case 13: return table.strings[kKwLocaleAbbreviatedDateFormat];
    case 14: return table.strings[kKwLocaleLongDateFormat];
    // Null is a normal answer, which Reading::parse and FormatByCode both turn into a failure.
    default: return nullptr;
    }
}

// A record being read from text: the fields found so far and where the reading stands.
struct Reading {
    KwStringRef text;
    uindex_t position = 0;
    KwDateTime date = {};
    uint32_t flags = 0;

    // position, date and flags carry over from call to call, so a second pattern goes on where the
    // first one stopped and adds its fields to the same record. Nothing is reset between tries.
    bool parse(KwExecContext& ctxt, const KwDateTimeLocale& table, KwStringRef pattern) {
        return pattern != nullptr && KwDateTimeParse(table, ctxt.getCenturyCutOff(), true, pattern,
                                                     text, position, date, flags);
    }
    bool atEnd() const { return position == KwStringGetLength(text); }

    // The time forms: the English ones, long and short, twelve-hour first, then the system
    // table's when it is the one in use.
    bool parseTime(KwExecContext& ctxt, const KwDateTimeLocale& table) {
        const KwDateTimeLocale* english = KwDateTimeEnglishLocale();
        // The second entry is null when the table in use is the English one, which keeps the same
        // four patterns from being tried twice.
        for (const KwDateTimeLocale* candidate : {english, &table == english ? nullptr : &table}) {
            if (candidate == nullptr)
                continue;
            // Forms with seconds come before those without, since a short form could match the
            // start of 10:30:15 and leave the rest unread. Likewise a twenty-four-hour form could
            // stop before an AM or PM mark.
            for (uint32_t index : {42u, 41u, 44u, 43u})
                if (parse(ctxt, *candidate, candidate->strings[index]))
                    return true;
        }
        return false;
    }

    // Today's date for the parts of it not read, midnight when no time was read; then the local
    // record, which must be a valid one, as universal time.
    bool complete(KwDateTime& r_universal) {
        constexpr uint32_t kWholeDate = kKwDateFieldYear | kKwDateFieldMonth | kKwDateFieldDay;
        if ((flags & kWholeDate) != kWholeDate) {
            KwDateTime today;
            if (!KwS_getlocaltime(today))
                return false;
            if ((flags & kKwDateFieldYear) == 0)
                date.year = today.year;
            if ((flags & kKwDateFieldMonth) == 0)
                date.month = today.month;
            if ((flags & kKwDateFieldDay) == 0)
                date.day = today.day;
        }
        if ((flags & kKwDateFieldHour) == 0)
            date.hour = date.minute = date.second = date.bias = 0;
        else if ((flags & kKwDateFieldSecond) == 0)
            date.second = 0;
        r_universal = date;
        // The check comes first because the fields are still local here and may mix parts read
        // with parts of today. The conversion then changes r_universal in place.
        return KwDateTimeValidate(r_universal) && KwS_datetimetouniversal(r_universal);
    }
};

// Date items, read whole: local time, each field carried into range.
bool ReadItems(KwExecContext& ctxt, KwStringRef text, KwDateTime& r_universal) {
    Reading reading{text};
    if (!reading.parse(ctxt, *KwDateTimeEnglishLocale(), KwDateTimeItemsPattern()) ||
        !reading.atEnd())
        return false;
    r_universal = reading.date;
    // There is no validity check as in the other readers, because out-of-range items are allowed:
    // 31 February 2024 is carried over to 2 March.
    KwDateTimeNormalize(r_universal);
    return KwS_datetimetouniversal(r_universal);
}

// An internet date, read whole: its own offset gives universal time.
bool ReadInternetDate(KwExecContext& ctxt, KwStringRef text, KwDateTime& r_universal) {
    Reading reading{text};
    // The fields are checked before the offset is applied, since the subtraction below may push
    // the minutes out of range on purpose.
    if (!reading.parse(ctxt, *KwDateTimeEnglishLocale(), KwDateTimeInternetPattern()) ||
        !reading.atEnd() || !KwDateTimeValidate(reading.date))
        return false;
    r_universal = reading.date;
    // The bias is in minutes ahead of universal time. For 10:30 with a bias of 60 the minute
    // becomes -30, and normalizing turns that into 09:30.
    r_universal.minute -= r_universal.bias;
    r_universal.bias = 0;
    KwDateTimeNormalize(r_universal);
    return true;
}

// Any date, any time or both, in the forms of the table useSystemDate names.
bool ReadScanned(KwExecContext& ctxt, KwStringRef text, KwDateTime& r_universal) {
    // Code 0 carries no offset, so TableOfCode falls back on useSystemDate. It has to be a
    // variable because the function takes it by reference.
    uint32_t no_kind = 0;
    const KwDateTimeLocale& table = *TableOfCode(ctxt, no_kind);
    Reading reading{text};
    bool date_found = false, time_found = false;
    // A pass tries a date and then a time, so a date followed by a time needs one pass and the
    // reverse order two. A pass that finds nothing fails, which keeps the loop from running
    // forever; text left after both are found fails as well.
    while (!reading.atEnd()) {
        if (date_found && time_found)
            return false;
        bool found = false;
        if (!date_found)
            for (uint32_t index : {kKwLocaleLongDateFormat, kKwLocaleAbbreviatedDateFormat,
                                   kKwLocaleShortDateFormat})
                if (reading.parse(ctxt, table, table.strings[index])) {
                    date_found = found = true;
                    break;
                }
        if (!time_found && reading.parseTime(ctxt, table))
            time_found = found = true;
        if (!found)
            return false;
    }
    return reading.complete(r_universal);
}

// The text in the source forms named, read whole.
bool ReadByCodes(KwExecContext& ctxt, KwStringRef text, KwDateFormatPair from,
                 KwDateTime& r_universal) {
    Reading reading{text};
    // The parts must stand in the text in the order primary, secondary, as both are read from the
    // one moving position. code is a copy, so TableOfCode can strip its offset without changing
    // the pair.
    for (uint32_t code : {from.primary, from.secondary}) {
        if (code == 0)
            continue;
        const KwDateTimeLocale& table = *TableOfCode(ctxt, code);
        // Any of the time codes accepts all the time forms, with or without seconds; only the
        // other codes hold the text to their one pattern.
        bool read = code >= 7 && code <= 10 ? reading.parseTime(ctxt, table)
                                            : reading.parse(ctxt, table, PatternOfCode(table, code));
        if (!read)
            return false;
    }
    return reading.atEnd() && reading.complete(r_universal);
}

bool ReadSource(KwExecContext& ctxt, KwValueRef value, KwDateFormatPair from,
                KwDateTime& r_universal) {
    double seconds = 0;
    if (from.primary == kKwDateFormatSeconds)
        return ctxt.convertToReal(value, seconds) && KwS_secondstodatetime(seconds, r_universal);
    // Whatever reads as a number is taken as seconds and goes no further: the text "2024" means
    // 2024 seconds, not a year, and a negative number fails without being tried as text.
    if (from.primary == kKwDateFormatDetect && ctxt.convertToReal(value, seconds))
        return seconds >= 0 && seconds <= kLatestDateSeconds &&
               KwS_secondstodatetime(seconds, r_universal);
    KwStringRef text;
    if (!ctxt.convertToString(value, text))
        return false;
    bool read = false;
    switch (from.primary) {
    case kKwDateFormatDetect:
        // The strict forms, which must match the whole text, come before the freer scan. Each
        // reader starts its own Reading at position 0, so a failed try hands no fields to the
        // next.
        read = ReadItems(ctxt, text, r_universal) || ReadInternetDate(ctxt, text, r_universal) ||
               ReadScanned(ctxt, text, r_universal);
        break;
    case kKwDateFormatItems: read = ReadItems(ctxt, text, r_universal); break;
    case kKwDateFormatInternet: read = ReadInternetDate(ctxt, text, r_universal); break;
    default: read = ReadByCodes(ctxt, text, from, r_universal); break;
    }
    KwValueRelease(text);
    return read;
}

// code is passed by value, so removing its locale offset stays inside this function.
bool FormatByCode(KwExecContext& ctxt, const KwDateTime& local, uint32_t code, KwStringRef& r_text) {
    const KwDateTimeLocale& table = *TableOfCode(ctxt, code);
    KwStringRef pattern = PatternOfCode(table, code);
    return pattern != nullptr && KwDateTimeFormat(local, table, pattern, r_text);
}

bool WriteTarget(KwExecContext& ctxt, const KwDateTime& universal, KwDateFormatPair to,
                 KwStringRef& r_text) {
    if (to.primary == kKwDateFormatSeconds) {
        double seconds;
        if (!KwS_datetimetoseconds(universal, seconds))
            return false;
        ctxt.setTheResultToNumber(seconds);
        // The text drops any fraction by truncation, while the number put in the result keeps it.
        return KwStringFormat(r_text, "%lld", static_cast<long long>(seconds));
    }
    // Seconds are written from universal time, but the patterns print local time, so they work on
    // a converted copy.
    KwDateTime local = universal;
    if (!KwS_datetimetolocal(local))
        return false;
    // An internet date stands alone, and items are not written as a second form; in both cases the
    // secondary code is dropped and only the primary text is returned.
    uint32_t second_code =
        to.primary == kKwDateFormatInternet || to.secondary == kKwDateFormatItems ? 0 : to.secondary;
    KwStringRef first = nullptr, second = nullptr;
    if (!FormatByCode(ctxt, local, to.primary, first))
        return false;
    if (second_code == 0) {
        r_text = first;
        return true;
    }
    // second stays null if its formatting fails, which is why it is tested before its release.
    // first is released on both paths, as the joined text is a new string.
    bool made = FormatByCode(ctxt, local, second_code, second) &&
                KwStringCreateWithStringsAndSeparator(r_text, ' ', first, second);
    KwValueRelease(first);
    if (second != nullptr)
        KwValueRelease(second);
    return made;
}

// Without the English table no date can be read or written: the status is error.
bool EnglishTableMade(KwExecContext& ctxt) {
    if (KwDateTimeEnglishLocale() != nullptr)
        return true;
    ctxt.setStatus(kKwExecStatusError);
    return false;
}

// The current local date and time formatted by the pattern; the status is error when it cannot
// be made.
void FormatNow(KwExecContext& ctxt, const KwDateTimeLocale& table, KwStringRef pattern,
               KwStringRef& r_text) {
    KwDateTime now;
    if (!KwS_getlocaltime(now) || !KwDateTimeFormat(now, table, pattern, r_text))
        ctxt.setStatus(kKwExecStatusError);
}

// Month or weekday names, one a line: numbers 1 to count for base 1, abbreviated names for 2,
// full names otherwise.
void NameLines(KwExecContext& ctxt, uint32_t kind, uint32_t full, uint32_t abbreviated,
               uint32_t count, KwStringRef& r_names) {
    // This lookup must come before the comparisons with kind, because it strips the locale offset
    // that would make them fail.
    const KwDateTimeLocale& table = *TableOfCode(ctxt, kind);
    uint32_t first = kind == kKwDateKindAbbreviated ? abbreviated : full;
    KwStringRef lines = nullptr;
    bool made = KwStringCreateMutable(0, lines);
    for (uint32_t index = 0; made && index < count; index++) {
        // The newline goes before each name but the first, so the list has no empty last line.
        // Once made turns false, nothing more is appended.
        if (index > 0)
            made = KwStringAppendChar(lines, '\n');
        made = made && (kind == kKwDateKindShort ? KwStringAppendFormat(lines, "%u", index + 1)
                                                 : KwStringAppend(lines, table.strings[first + index]));
    }
    // A successful copy also gives up lines. If it fails, lines is still held here and has to be
    // released; it is null only when it could not be created.
    if (!made || !KwStringCopyAndRelease(lines, r_names)) {
        if (lines != nullptr)
            KwValueRelease(lines);
        ctxt.setStatus(kKwExecStatusError);
    }
}

} // namespace

bool KwDateTimeConvert(KwExecContext& ctxt, KwValueRef value, KwDateFormatPair from,
                       KwDateFormatPair to, KwStringRef& r_converted) {
    // Both cases give false without setting the status, leaving it to the caller to decide what a
    // failed conversion means.
    if (KwDateTimeEnglishLocale() == nullptr || KwValueIsEmpty(value))
        return false;
    KwDateTime universal;
    return ReadSource(ctxt, value, from, universal) && WriteTarget(ctxt, universal, to, r_converted);
}

void KwDateTimeExecConvert(KwExecContext& ctxt, KwValueRef value, KwDateFormatPair from,
                           KwDateFormatPair to, KwStringRef& r_output) {
    if (KwDateTimeConvert(ctxt, value, from, to, r_output)) {
        ctxt.setTheResultToEmpty();
        return;
    }
    // A value that cannot be converted comes back as its own text, with "invalid date" in the
    // result. Only a value that has no text either raises an error status.
    if (!ctxt.convertToString(value, r_output)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    ctxt.setTheResultToCString("invalid date");
}

void KwDateTimeExecConvertIntoIt(KwExecContext& ctxt, KwValueRef value, KwDateFormatPair from,
                                 KwDateFormatPair to) {
    KwStringRef output = nullptr;
    KwDateTimeExecConvert(ctxt, value, from, to, output);
    // No output means that the value had no text and the error status is already set; the variable
    // it then keeps its old value.
    if (output == nullptr)
        return;
    ctxt.setItToValue(output);
    KwValueRelease(output);
}

void KwDateTimeEvalIsADate(KwExecContext& ctxt, KwValueRef value, bool& r_result) {
    KwStringRef text = nullptr, seconds = nullptr;
    // The text is taken first, so null and arrays arrive as empty text, which KwDateTimeConvert
    // refuses. The seconds are made only to see whether that works and are released with the text.
    r_result = ctxt.convertToString(value, text) &&
               KwDateTimeConvert(ctxt, text, {kKwDateFormatDetect, 0},
                                 {kKwDateFormatSeconds, 0}, seconds);
    for (KwStringRef made : {text, seconds})
        if (made != nullptr)
            KwValueRelease(made);
}

void KwDateTimeEvalIsNotADate(KwExecContext& ctxt, KwValueRef value, bool& r_result) {
    KwDateTimeEvalIsADate(ctxt, value, r_result);
    r_result = !r_result;
}

void KwDateTimeGetDate(KwExecContext& ctxt, uint32_t kind, KwStringRef& r_date) {
    if (!EnglishTableMade(ctxt))
        return;
    const KwDateTimeLocale* table = TableOfCode(ctxt, kind);
    // Tested after TableOfCode has removed the offset; kind 0 and unknown kinds become the short
    // form.
    if (kind < kKwDateKindShort || kind > kKwDateKindInternet)
        kind = kKwDateKindShort;
    if (kind == kKwDateKindInternet) // always in English
        FormatNow(ctxt, *KwDateTimeEnglishLocale(), KwDateTimeInternetPattern(), r_date);
    else
        FormatNow(ctxt, *table, table->strings[kKwLocaleShortDateFormat + kind - 1], r_date);
}

void KwDateTimeGetTime(KwExecContext& ctxt, uint32_t kind, KwStringRef& r_time) {
    if (!EnglishTableMade(ctxt))
        return;
    const KwDateTimeLocale* table = TableOfCode(ctxt, kind);
    if (kind == kKwDateKindInternet)
        FormatNow(ctxt, *KwDateTimeEnglishLocale(), KwDateTimeInternetPattern(), r_time);
    else
        FormatNow(ctxt, *table, TimePattern(*table, kind == kKwDateKindLong), r_time);
}

void KwDateTimeGetDateFormat(KwExecContext& ctxt, uint32_t kind, KwStringRef& r_format) {
    if (!EnglishTableMade(ctxt))
        return;
    // The plain form answers the user's own pattern, whatever useSystemDate says.
    if (kind >= kKwDateKindSystem)
        kind -= kKwDateKindSystem;
    const KwDateTimeLocale* table = SystemTable();
    if (kind >= kKwDateKindEnglish) {
        kind -= kKwDateKindEnglish;
        table = KwDateTimeEnglishLocale();
    }
    // The internet kind has no pattern to answer here and falls back to the short one along with
    // 0.
    if (kind < kKwDateKindShort || kind > kKwDateKindLong)
        kind = kKwDateKindShort;
    KwStringRef pattern = table->strings[kKwLocaleShortDateFormat + kind - 1];
    uindex_t length = KwStringGetLength(pattern);
    // A leading ! or ^ is a mark for the pattern engine and is left out of the answer: a marked
    // pattern of 9 characters gives the 8 from index 1. An empty pattern has no first character to
    // read, so mark is 0.
    unichar_t mark = length > 0 ? KwStringGetCharAtIndex(pattern, 0) : 0;
    uindex_t start = mark == '!' || mark == '^' ? 1 : 0;
    if (!KwStringCopySubstring(pattern, start, length - start, r_format))
        ctxt.setStatus(kKwExecStatusError);
}

void KwDateTimeGetMonthNames(KwExecContext& ctxt, uint32_t kind, KwStringRef& r_names) {
    if (!EnglishTableMade(ctxt))
        return;
    NameLines(ctxt, kind, kKwLocaleMonthNames, kKwLocaleAbbreviatedMonthNames, 12, r_names);
}

void KwDateTimeGetWeekDayNames(KwExecContext& ctxt, uint32_t kind, KwStringRef& r_names) {
    if (!EnglishTableMade(ctxt))
        return;
    NameLines(ctxt, kind, kKwLocaleWeekdayNames, kKwLocaleAbbreviatedWeekdayNames, 7, r_names);
}

void KwDateTimeEvalDate(KwExecContext& ctxt, KwStringRef& r_date) {
    // Kind 0 has no locale offset, so useSystemDate picks the table, and it ends up as the short
    // date.
    KwDateTimeGetDate(ctxt, 0, r_date);
}

void KwDateTimeEvalTime(KwExecContext& ctxt, KwStringRef& r_time) {
    KwDateTimeGetTime(ctxt, 0, r_time);
}

void KwDateTimeEvalDateFormat(KwExecContext& ctxt, KwStringRef& r_format) {
    // Kind 0 gives the system table's short pattern, even when useSystemDate is off.
    KwDateTimeGetDateFormat(ctxt, 0, r_format);
}

void KwDateTimeEvalMonthNames(KwExecContext& ctxt, KwStringRef& r_names) {
    // Kind 0 is neither short nor abbreviated, so NameLines gives the full names.
    KwDateTimeGetMonthNames(ctxt, 0, r_names);
}

void KwDateTimeEvalWeekDayNames(KwExecContext& ctxt, KwStringRef& r_names) {
    KwDateTimeGetWeekDayNames(ctxt, 0, r_names);
}

void KwDateTimeEvalSeconds(KwExecContext&, double& r_seconds) {
    r_seconds = std::floor(KwS_time());
}

void KwDateTimeEvalMilliseconds(KwExecContext&, double& r_milliseconds) {
    // Rounding down follows the multiplication, or the milliseconds would be lost: a clock of
    // 10.75 gives 10750, and 645 ticks at 60 a second.
    r_milliseconds = std::floor(KwS_time() * 1000);
}

void KwDateTimeEvalTicks(KwExecContext&, double& r_ticks) {
    r_ticks = std::floor(KwS_time() * 60);
}

void KwDateTimeGetLongSeconds(KwExecContext&, double& r_seconds) {
    // The long forms keep the fraction that the plain ones round away.
    r_seconds = KwS_time();
}

void KwDateTimeGetLongMilliseconds(KwExecContext&, double& r_milliseconds) {
    r_milliseconds = KwS_time() * 1000;
}

void KwDateTimeGetLongTicks(KwExecContext&, double& r_ticks) {
    r_ticks = KwS_time() * 60;
}

void KwDateTimeGetTwelveTime(KwExecContext&, bool& r_value) {
    r_value = Kwtwelvehourtime;
}

void KwDateTimeSetTwelveTime(KwExecContext&, bool value) {
    // This setting is shared by all contexts. TimePattern reads it at each call, so it changes
    // times written from now on; reading a time still tries both kinds of clock.
    Kwtwelvehourtime = value;
}
