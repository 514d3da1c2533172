// Locales and the break iterators they cache (character, word, line, sentence, title).
#pragma once

#include "foundation-types.h"

// A locale is a counted record (not a foundation value). Its ICU break iterators are made on first
// request and shared by every handle of that kind over that locale, so setting a text on one handle
// sets it for all: callers set the text right before they walk it, and release their handles before
// the locale. kKwBasicLocale ("en_US") lives as long as the library.
struct __KwBreakIterator;
typedef __KwBreakIterator* KwBreakIteratorRef;

enum KwBreakIteratorType : uint32_t {
    kKwBreakIteratorTypeCharacter = 0,
    kKwBreakIteratorTypeWord = 1,
    kKwBreakIteratorTypeLine = 2,
    kKwBreakIteratorTypeSentence = 3,
    kKwBreakIteratorTypeTitle = 4,
};

// The orientations answered by the orientation queries.
enum KwLocaleOrientation : uint32_t {
    kKwLocaleOrientationLeftToRight = 0,
    kKwLocaleOrientationRightToLeft = 1,
    kKwLocaleOrientationTopToBottom = 2,
    kKwLocaleOrientationBottomToTop = 3,
    kKwLocaleOrientationUnknown = 4,
};

extern "C" {

extern KwLocaleRef kKwBasicLocale;

bool KwLocaleCreateWithName(KwStringRef name, KwLocaleRef& r_locale);
bool KwLocaleCreateWithLCID(uint32_t lcid, KwLocaleRef& r_locale);
KwLocaleRef KwLocaleRetain(KwLocaleRef locale);
void KwLocaleRelease(KwLocaleRef locale);

// Lent strings, made on first request.
KwStringRef KwLocaleGetName(KwLocaleRef locale);
KwStringRef KwLocaleGetLanguage(KwLocaleRef locale);
KwStringRef KwLocaleGetCountry(KwLocaleRef locale);
KwStringRef KwLocaleGetScript(KwLocaleRef locale);
// Names of the locale written in the display locale's language; the caller owns the string.
bool KwLocaleCopyDisplayLanguage(KwLocaleRef locale, KwLocaleRef display, KwStringRef& r_string);
bool KwLocaleCopyDisplayScript(KwLocaleRef locale, KwLocaleRef display, KwStringRef& r_string);
bool KwLocaleCopyDisplayCountry(KwLocaleRef locale, KwLocaleRef display, KwStringRef& r_string);
bool KwLocaleCopyDisplayName(KwLocaleRef locale, KwLocaleRef display, KwStringRef& r_string);
KwLocaleOrientation KwLocaleGetCharacterOrientation(KwLocaleRef locale);
KwLocaleOrientation KwLocaleGetLineOrientation(KwLocaleRef locale);

// Break iterators. Offsets are UTF-16 unit offsets into the text last set; -1 means none.
bool KwLocaleGetBreakIterator(KwLocaleRef locale, KwBreakIteratorType type,
                              KwBreakIteratorRef& r_iterator);
void KwBreakIteratorRelease(KwBreakIteratorRef iterator);
bool KwBreakIteratorSetText(KwBreakIteratorRef iterator, KwStringRef string);
index_t KwBreakIteratorNext(KwBreakIteratorRef iterator);
index_t KwBreakIteratorAdvance(KwBreakIteratorRef iterator, index_t count);
bool KwBreakIteratorIsBreak(KwBreakIteratorRef iterator, uindex_t offset);
index_t KwBreakIteratorPreceding(KwBreakIteratorRef iterator, uindex_t offset);
index_t KwBreakIteratorFollowing(KwBreakIteratorRef iterator, uindex_t offset);
// The next span after the range that holds a word part (skipping spaces and punctuation).
bool KwBreakIteratorFindNextWord(KwStringRef string, KwBreakIteratorRef iterator,
                                 KwRange& x_range);
}
