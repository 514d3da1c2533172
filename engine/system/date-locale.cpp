// The user's date conventions and language, read once from the host's locale.
#include "system/date-locale.h"

#include <utility>

// Keeps one static record of the user's date strings, and makes a foundation locale from the
// user's language name.
const KwDateTimeLocale* KwS_getdatetimelocale() {
    static KwDateTimeLocale record;
    static bool filled = false;
    if (filled)
        return &record;
    // A call after a failed open comes here again, so entries made earlier are kept.
    for (KwStringRef& entry : record.strings)
        if (entry == nullptr)
            entry = KwValueRetain(kKwEmptyString);
    KwSystemLocale user;
    if (!KwSystemLocaleOpenUser(user))
        return &record; // the items stay empty
    KwDateTimeLocale read = {};
    // The locale is read into a separate record and swapped in only when complete. The loop below
    // then releases whichever strings were left in it, the old empty ones or a partial set.
    if (KwDateTimeLocaleFill(user, read))
        for (uint32_t index = 0; index < kKwLocaleStringCount; index++)
            std::swap(record.strings[index], read.strings[index]);
    for (KwStringRef entry : read.strings)
        if (entry != nullptr)
            KwValueRelease(entry);
    KwSystemLocaleCloseUser(user);
    filled = true;
    return &record;
}

KwLocaleRef KwS_getsystemlocale() {
    KwStringRef language;
    KwLocaleRef locale;
    if (!KwSystemLocaleUserLanguage(language))
        return KwLocaleRetain(kKwBasicLocale);
    bool made = KwLocaleCreateWithName(language, locale);
    KwValueRelease(language);
    return made ? locale : KwLocaleRetain(kKwBasicLocale);
}
