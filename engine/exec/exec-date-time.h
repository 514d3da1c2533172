// The DateTime module: the clock, the current date and time as text, the date and time names
// and patterns, the conversion between date forms and the date test.
#pragma once

#include "foundation.h"
#include "system/date-time.h"

class KwExecContext;

// Kinds of the modified calls ("the long date"): a base 1 short, 2 abbreviated, 3 long,
// 4 internet (anything else: none), plus 1000 for "english" or 2000 for "system". An english
// kind reads the English table, a system kind the user's; any other follows useSystemDate.
enum : uint32_t {
    kKwDateKindShort = 1,
    kKwDateKindAbbreviated = 2,
    kKwDateKindLong = 3,
    kKwDateKindInternet = 4,
    kKwDateKindEnglish = 1000,
    kKwDateKindSystem = 2000,
};

// A form of the convert command: a code, or a date code and a time code (0 when absent). The
// codes, less their locale offset (1000 english, 2000 system): 0 find out, 5 seconds since
// 1970, 6 date items, 4 and 15 internet date, 7 to 9 short time, 10 long time, 11 and 12 short
// date, 13 abbreviated date, 14 long date.
struct KwDateFormatPair {
    uint32_t primary;
    uint32_t secondary;
};
enum : uint32_t {
    kKwDateFormatDetect = 0,
    kKwDateFormatSeconds = 5,
    kKwDateFormatItems = 6,
    kKwDateFormatInternet = 15,
};

// The value converted from one form to another, as text. False when it is no date in the
// source form or cannot be written in the target form; a conversion to seconds leaves the
// seconds in the result.
bool KwDateTimeConvert(KwExecContext& ctxt, KwValueRef value, KwDateFormatPair from,
                       KwDateFormatPair to, KwStringRef& r_converted);
// The convert command's routines: the converted text, with the result emptied, or the value
// unchanged as text with the result "invalid date". The second puts the text into "it".
void KwDateTimeExecConvert(KwExecContext& ctxt, KwValueRef value, KwDateFormatPair from,
                           KwDateFormatPair to, KwStringRef& r_output);
void KwDateTimeExecConvertIntoIt(KwExecContext& ctxt, KwValueRef value, KwDateFormatPair from,
                                 KwDateFormatPair to);
// "is a date": the value's text converts to seconds (which the result then holds).
void KwDateTimeEvalIsADate(KwExecContext& ctxt, KwValueRef value, bool& r_result);
void KwDateTimeEvalIsNotADate(KwExecContext& ctxt, KwValueRef value, bool& r_result);

// The current date and time in the form of the kind; the date pattern of the kind (its mode mark
// left out); the twelve month names or numbers and the seven weekday names or numbers, one a
// line. The Eval forms are the plain functions.
void KwDateTimeGetDate(KwExecContext& ctxt, uint32_t kind, KwStringRef& r_date);
void KwDateTimeGetTime(KwExecContext& ctxt, uint32_t kind, KwStringRef& r_time);
void KwDateTimeGetDateFormat(KwExecContext& ctxt, uint32_t kind, KwStringRef& r_format);
void KwDateTimeGetMonthNames(KwExecContext& ctxt, uint32_t kind, KwStringRef& r_names);
void KwDateTimeGetWeekDayNames(KwExecContext& ctxt, uint32_t kind, KwStringRef& r_names);
void KwDateTimeEvalDate(KwExecContext& ctxt, KwStringRef& r_date);
void KwDateTimeEvalTime(KwExecContext& ctxt, KwStringRef& r_time);
void KwDateTimeEvalDateFormat(KwExecContext& ctxt, KwStringRef& r_format);
void KwDateTimeEvalMonthNames(KwExecContext& ctxt, KwStringRef& r_names);
void KwDateTimeEvalWeekDayNames(KwExecContext& ctxt, KwStringRef& r_names);

// Whole seconds, milliseconds and ticks (sixtieths of a second) since 1970, universal time; the
// Long forms keep the fraction.
void KwDateTimeEvalSeconds(KwExecContext& ctxt, double& r_seconds);
void KwDateTimeEvalMilliseconds(KwExecContext& ctxt, double& r_milliseconds);
void KwDateTimeEvalTicks(KwExecContext& ctxt, double& r_ticks);
void KwDateTimeGetLongSeconds(KwExecContext& ctxt, double& r_seconds);
void KwDateTimeGetLongMilliseconds(KwExecContext& ctxt, double& r_milliseconds);
void KwDateTimeGetLongTicks(KwExecContext& ctxt, double& r_ticks);

// "the twelveHourTime": whether times are written with AM and PM.
void KwDateTimeGetTwelveTime(KwExecContext& ctxt, bool& r_value);
void KwDateTimeSetTwelveTime(KwExecContext& ctxt, bool value);
