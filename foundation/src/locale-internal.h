// The locale record, its lazily made break iterators, and the ICU locale it lends.
#pragma once

#include "foundation-locale.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>

constexpr uint32_t kKwBreakIteratorTypeCount = 5;

// Invariants: references starts at 1; each string is null until first asked for, then owned; each
// iterator is null until first asked for, then owned and shared by every handle of its kind.
struct __KwLocale {
    // Made from its ICU locale: a default-made one would first work out the process's default
    // locale from the environment, only to be replaced.
    explicit __KwLocale(const icu::Locale& icu_locale) : locale(icu_locale) {}
    uint32_t references = 1;
    icu::Locale locale;
    KwStringRef name = nullptr;
    KwStringRef language = nullptr;
    KwStringRef country = nullptr;
    KwStringRef script = nullptr;
    icu::BreakIterator* iterators[kKwBreakIteratorTypeCount] = {};
};

// A handle borrows its locale's iterator and owns the copy of the text it last set.
struct __KwBreakIterator {
    icu::BreakIterator* iterator;
    icu::UnicodeString* text;
};

// The ICU locale of a locale, lent; null gives the basic locale's.
const icu::Locale& KwLocaleGetICULocale(KwLocaleRef locale);
