// The date module: the local and universal date and the current time.
#include "library-modules.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace {

constexpr KwScriptImageHandler kHandlers[] = {
    {"KwDateExecGetLocalDate", "(out rDateTime List)"},
    {"KwDateExecGetUniversalDate", "(out rDateTime List)"},
    {"KwDateExecGetUniversalTime", "(out rSeconds Float64)"},
};

constexpr KwScriptImageSyntax kSyntax[] = {
    {"LocalDate", "KwDateExecGetLocalDate"},
    {"UniversalDate", "KwDateExecGetUniversalDate"},
    {"UniversalTime", "KwDateExecGetUniversalTime"},
};

// Year, month, day, hour, minute, second and the time-zone offset in seconds; nothing when the
// time cannot be broken down.
void DateList(bool local, KwProperListRef& r_date) {
    int32_t offset = 0;
    if (local) {
        tzset();
        offset = int32_t(timezone); // seconds to add to local standard time for universal time
    }
    time_t now = time(nullptr);
    tm fields;
    if ((local ? localtime_r(&now, &fields) : gmtime_r(&now, &fields)) == nullptr)
        return;
    const int32_t values[7] = {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                               fields.tm_hour,        fields.tm_min,     fields.tm_sec,
                               offset};
    KwValueRef numbers[7] = {};
    bool made = true;
    for (int i = 0; i < 7 && made; i++)
        made = (numbers[i] = KwLibraryInteger(values[i])) != nullptr;
    KwProperListRef date;
    if (made && KwProperListCreate(numbers, 7, date))
        r_date = date;
    for (KwValueRef number : numbers)
        KwValueRelease(number);
}

} // namespace

extern "C" {

const KwScriptModuleImage kKwDateModuleImage = {"com.orvane.date", {}, kHandlers, {}, kSyntax};

void KwDateExecGetLocalDate(KwProperListRef& r_date) { DateList(true, r_date); }
void KwDateExecGetUniversalDate(KwProperListRef& r_date) { DateList(false, r_date); }

// Seconds since 1970-01-01 00:00 universal time, to the millisecond, by the standard library's
// clock: the Windows build's threads library has a timespec of another width than the program's.
void KwDateExecGetUniversalTime(double& r_seconds) {
    auto since_1970 = std::chrono::system_clock::now().time_since_epoch();
    auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(since_1970);
    r_seconds = double(milliseconds.count()) / 1000;
}
}
