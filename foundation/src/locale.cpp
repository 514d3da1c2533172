// Locales: creation by name or Windows locale id, their names, orientation and the basic locale.
#include "locale-internal.h"

#include "foundation-error.h"
#include "foundation-string.h"
#include "foundation-value.h"
#include "modules.h"

#include <new>
#include <string>
#include <unicode/uclean.h>
#include <unicode/uloc.h>

// Wraps ICU locales in counted records and answers for their names, display names and writing
// directions. Creation by Windows id turns the id into an ICU name and goes on through creation by
// name, which ends in the same helper that makes the basic locale. The name getters lend strings
// cached in the record and released with it, while the display functions make a new string for the
// caller. The basic locale is null until KwLocaleInitialize succeeds and again after
// KwLocaleFinalize; between them it stands in for a null display locale.
KwLocaleRef kKwBasicLocale = nullptr;

static bool CreateWithICULocale(const icu::Locale& icu_locale, KwLocaleRef& r_locale) {
    KwLocaleRef locale = new (std::nothrow) __KwLocale(icu_locale);
    if (locale == nullptr)
        return KwErrorThrowOutOfMemory();
    r_locale = locale;
    return true;
}

extern "C" bool KwLocaleCreateWithName(KwStringRef name, KwLocaleRef& r_locale) {
    if (KwStringIsEqualTo(name, KwSTR("en_US"), kKwStringOptionExact))
        return CreateWithICULocale(icu::Locale("en_US"), r_locale);
    std::string native;
    try {
        // The resize can throw, and the exception must become the pending error here because
        // callers of this C function expect a false result.
        native.resize(KwStringGetLength(name));
    } catch (const std::bad_alloc&) {
        return KwErrorThrowOutOfMemory();
    }
    KwStringGetNativeChars(name, 0, UINT32_MAX, reinterpret_cast<char_t*>(native.data()));
    return CreateWithICULocale(icu::Locale(native.c_str()), r_locale);
}

extern "C" bool KwLocaleCreateWithLCID(uint32_t lcid, KwLocaleRef& r_locale) {
    UErrorCode status = U_ZERO_ERROR;
    // With no buffer ICU only measures: it reports an overflow and the length without the
    // terminator, so overflow is the expected answer here. For 0x0409 the name is "en_US", the
    // length 5 and the buffer below 6 bytes.
    int32_t length = uloc_getLocaleForLCID(lcid, nullptr, 0, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR || length <= 0)
        return false;
    std::string name(size_t(length) + 1, '\0');
    // ICU functions do nothing when handed a failed status, so the overflow from measuring has to
    // be cleared before the second call.
    status = U_ZERO_ERROR;
    uloc_getLocaleForLCID(lcid, name.data(), length + 1, &status);
    if (U_FAILURE(status))
        return false;
    KwStringRef name_string;
    if (!KwStringCreateWithCString(name.c_str(), name_string))
        return false;
    bool made = KwLocaleCreateWithName(name_string, r_locale);
    // The string was only needed for the lookup, so it is released whether or not the locale was
    // made.
    KwValueRelease(name_string);
    return made;
}

extern "C" KwLocaleRef KwLocaleRetain(KwLocaleRef locale) {
    locale->references += 1;
    return locale;
}

extern "C" void KwLocaleRelease(KwLocaleRef locale) {
    // Null is accepted, and a count going from 2 to 1 returns here; only the last reference goes
    // on to free the record.
    if (locale == nullptr || --locale->references > 0)
        return;
    for (KwStringRef string : {locale->name, locale->language, locale->country, locale->script})
        if (string != nullptr)
            KwValueRelease(string);
    for (icu::BreakIterator* iterator : locale->iterators)
        delete iterator;
    delete locale;
}

const icu::Locale& KwLocaleGetICULocale(KwLocaleRef locale) {
    return (locale != nullptr ? locale : kKwBasicLocale)->locale;
}

// A cached string made from an ICU name on first request; empty when it cannot be made.
static KwStringRef FetchCached(KwStringRef& x_cache, const char* text) {
    if (x_cache == nullptr && !KwStringCreateWithCString(text != nullptr ? text : "", x_cache)) {
        KwErrorRef error; // a lent answer cannot fail: the empty string stands in
        if (KwErrorCatch(error))
            KwValueRelease(error);
        // Leaving the cache null makes the next request try again instead of keeping the empty
        // answer.
        x_cache = nullptr;
        return kKwEmptyString;
    }
    return x_cache;
}

extern "C" KwStringRef KwLocaleGetName(KwLocaleRef locale) {
    // The caller gets no reference of its own: the string belongs to the locale and must be
    // retained to outlive it.
    return FetchCached(locale->name, locale->locale.getName());
}
extern "C" KwStringRef KwLocaleGetLanguage(KwLocaleRef locale) {
    return FetchCached(locale->language, locale->locale.getLanguage());
}
extern "C" KwStringRef KwLocaleGetCountry(KwLocaleRef locale) {
    return FetchCached(locale->country, locale->locale.getCountry());
}
extern "C" KwStringRef KwLocaleGetScript(KwLocaleRef locale) {
    return FetchCached(locale->script, locale->locale.getScript());
}

static bool CopyICUString(const icu::UnicodeString& text, KwStringRef& r_string) {
    // ICU's buffer need not end with a terminator, so the length in UTF-16 units goes along with
    // it.
    return KwStringCreateWithChars(reinterpret_cast<const unichar_t*>(text.getBuffer()),
                                   uindex_t(text.length()), r_string);
}

extern "C" bool KwLocaleCopyDisplayLanguage(KwLocaleRef locale, KwLocaleRef display,
                                            KwStringRef& r_string) {
    icu::UnicodeString text;
    // ICU fills text and returns a reference to it, so text has to live until the copy is made.
    return CopyICUString(locale->locale.getDisplayLanguage(KwLocaleGetICULocale(display), text),
                         r_string);
}
extern "C" bool KwLocaleCopyDisplayScript(KwLocaleRef locale, KwLocaleRef display,
                                          KwStringRef& r_string) {
    icu::UnicodeString text;
    return CopyICUString(locale->locale.getDisplayScript(KwLocaleGetICULocale(display), text),
                         r_string);
}
extern "C" bool KwLocaleCopyDisplayCountry(KwLocaleRef locale, KwLocaleRef display,
                                           KwStringRef& r_string) {
    icu::UnicodeString text;
    return CopyICUString(locale->locale.getDisplayCountry(KwLocaleGetICULocale(display), text),
                         r_string);
}
extern "C" bool KwLocaleCopyDisplayName(KwLocaleRef locale, KwLocaleRef display,
                                        KwStringRef& r_string) {
    icu::UnicodeString text;
    return CopyICUString(locale->locale.getDisplayName(KwLocaleGetICULocale(display), text),
                         r_string);
}

// ICU's layout types have the orientation values; an error reads as unknown.
static KwLocaleOrientation OrientationOf(ULayoutType layout, UErrorCode status) {
    if (U_FAILURE(status) || layout > ULOC_LAYOUT_UNKNOWN)
        return kKwLocaleOrientationUnknown;
    return KwLocaleOrientation(layout);
}

extern "C" KwLocaleOrientation KwLocaleGetCharacterOrientation(KwLocaleRef locale) {
    UErrorCode status = U_ZERO_ERROR;
    ULayoutType layout = uloc_getCharacterOrientation(locale->locale.getName(), &status);
    return OrientationOf(layout, status);
}

extern "C" KwLocaleOrientation KwLocaleGetLineOrientation(KwLocaleRef locale) {
    UErrorCode status = U_ZERO_ERROR;
    ULayoutType layout = uloc_getLineOrientation(locale->locale.getName(), &status);
    return OrientationOf(layout, status);
}

bool KwLocaleInitialize() {
    UErrorCode status = U_ZERO_ERROR;
    u_init(&status);
    if (U_FAILURE(status))
        return false;
    return CreateWithICULocale(icu::Locale("en_US"), kKwBasicLocale);
}

void KwLocaleFinalize() {
    // Release accepts null, so this also works when initialisation failed before the basic locale
    // was made.
    KwLocaleRelease(kKwBasicLocale);
    kKwBasicLocale = nullptr;
}
