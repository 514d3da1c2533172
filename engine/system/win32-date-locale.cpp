// The user's date conventions, read from the system's locale items and turned from its date and
// time pictures into engine date formats.
#include "system/date-locale.h"
#include "system/system-interface.h"
#include "system/win32-strings.h"

#include <string>
#include <windows.h>

namespace {

// The OS version word above which the locale has a short-time item of its own.
constexpr uint32_t kShortTimeVersion = 0x0600;

// One locale item as a string; the empty string when it cannot be read.
KwStringRef LocaleItem(KwSystemLocale locale, LCTYPE item) {
    int size = GetLocaleInfoEx(locale, item, nullptr, 0); // the length with its terminating zero
    std::wstring text(size_t(size > 0 ? size : 1), L'\0');
    KwStringRef string = nullptr;
    if (size <= 0 || GetLocaleInfoEx(locale, item, text.data(), size) == 0 ||
        !KwStringCreateWithSystemWideChars(text.data(), size_t(size - 1), string))
        return KwValueRetain(kKwEmptyString);
    return string;
}

// Every "A" turned into "a" and "B" into "b": the abbreviated names in place of the full ones.
KwStringRef AbbreviatedForm(KwStringRef format) {
    std::u16string text;
    KwStringRef abbreviated = nullptr;
    if (format == nullptr || !KwStringToUTF16(format, text))
        return nullptr;
    for (char16_t& c : text)
        c = c == u'A' ? u'a' : c == u'B' ? u'b' : c;
    return KwStringCreateWithUTF16(text, abbreviated) ? abbreviated : nullptr;
}

KwStringRef Prefixed(const char* prefix, KwStringRef format) {
    KwStringRef prefixed = nullptr;
    if (format == nullptr)
        return nullptr;
    bool made = KwStringFormat(prefixed, "%s%@", prefix, format);
    KwValueRelease(format);
    return made ? prefixed : nullptr;
}

// Windows numbers weekdays from Monday; the record starts with Sunday.
constexpr LCTYPE kWeekdayNames[] = {LOCALE_SDAYNAME7, LOCALE_SDAYNAME1, LOCALE_SDAYNAME2,
                                    LOCALE_SDAYNAME3, LOCALE_SDAYNAME4, LOCALE_SDAYNAME5,
                                    LOCALE_SDAYNAME6};
constexpr LCTYPE kAbbreviatedWeekdayNames[] = {
    LOCALE_SABBREVDAYNAME7, LOCALE_SABBREVDAYNAME1, LOCALE_SABBREVDAYNAME2, LOCALE_SABBREVDAYNAME3,
    LOCALE_SABBREVDAYNAME4, LOCALE_SABBREVDAYNAME5, LOCALE_SABBREVDAYNAME6};

uint32_t VersionWord() {
    KwStringRef version = nullptr;
    std::u16string text;
    uint32_t major = 0, minor = 0;
    if (Kwsysteminterface != nullptr && Kwsysteminterface->getVersion(version) &&
        KwStringToUTF16(version, text)) {
        // "NT major.minor"
        size_t at = 3;
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
            major = major * 10 + uint32_t(text[at++] - u'0');
        for (at++; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; at++)
            minor = minor * 10 + uint32_t(text[at] - u'0');
    }
    if (version != nullptr)
        KwValueRelease(version);
    return major << 8 | minor;
}

} // namespace

bool KwDateTimeLocaleFill(KwSystemLocale locale, KwDateTimeLocale& r_record) {
    uint32_t index = 0;
    for (LCTYPE item : kWeekdayNames)
        r_record.strings[index++] = LocaleItem(locale, item);
    for (LCTYPE item : kAbbreviatedWeekdayNames)
        r_record.strings[index++] = LocaleItem(locale, item);
    for (LCTYPE month = 0; month < 12; month++)
        r_record.strings[index++] = LocaleItem(locale, LOCALE_SMONTHNAME1 + month);
    for (LCTYPE month = 0; month < 12; month++)
        r_record.strings[index++] = LocaleItem(locale, LOCALE_SABBREVMONTHNAME1 + month);
    KwStringRef long_date = KwDatePictureToFormat(LocaleItem(locale, LOCALE_SLONGDATE));
    LCTYPE short_time = VersionWord() > kShortTimeVersion ? LOCALE_SSHORTTIME : LOCALE_STIMEFORMAT;
    r_record.strings[kKwLocaleShortDateFormat] =
        Prefixed("^", KwDatePictureToFormat(LocaleItem(locale, LOCALE_SSHORTDATE)));
    r_record.strings[kKwLocaleAbbreviatedDateFormat] = AbbreviatedForm(long_date);
    r_record.strings[kKwLocaleLongDateFormat] = long_date;
    r_record.strings[kKwLocaleShortTimeFormat] =
        Prefixed("!", KwTimePictureToFormat(LocaleItem(locale, short_time)));
    for (uint32_t copy = 0; copy < 3; copy++)
        r_record.strings[kKwLocaleLongTimeFormats + copy] =
            Prefixed("!", KwTimePictureToFormat(LocaleItem(locale, LOCALE_STIMEFORMAT)));
    r_record.strings[kKwLocaleAMDesignator] = LocaleItem(locale, LOCALE_S1159);
    r_record.strings[kKwLocalePMDesignator] = LocaleItem(locale, LOCALE_S2359);
    bool made = true;
    for (KwStringRef& entry : r_record.strings)
        if (entry == nullptr) {
            entry = KwValueRetain(kKwEmptyString);
            made = false;
        }
    return made;
}

bool KwSystemLocaleOpenUser(KwSystemLocale& r_locale) {
    r_locale = LOCALE_NAME_USER_DEFAULT;
    return true;
}

void KwSystemLocaleCloseUser(KwSystemLocale) {}

// The user's default locale by its name ("de-DE").
bool KwSystemLocaleUserLanguage(KwStringRef& r_name) {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    return GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) != 0 &&
           KwStringCreateWithSystemWide(name, r_name);
}
