// Break iterator handles over a locale's shared ICU break iterators.
#include "locale-internal.h"

#include "foundation-error.h"
#include "foundation-string.h"

#include <new>

static icu::BreakIterator* CreateICUIterator(const icu::Locale& locale, KwBreakIteratorType type,
                                             UErrorCode& x_status) {
    switch (type) {
    case kKwBreakIteratorTypeCharacter:
        return icu::BreakIterator::createCharacterInstance(locale, x_status);
    case kKwBreakIteratorTypeWord:
        return icu::BreakIterator::createWordInstance(locale, x_status);
    case kKwBreakIteratorTypeLine:
        return icu::BreakIterator::createLineInstance(locale, x_status);
    case kKwBreakIteratorTypeSentence:
        return icu::BreakIterator::createSentenceInstance(locale, x_status);
    case kKwBreakIteratorTypeTitle:
        return icu::BreakIterator::createTitleInstance(locale, x_status);
    }
    return nullptr;
}

// A kind outside the five has no iterator, so the request fails rather than hand out a handle
// that cannot be used.
extern "C" bool KwLocaleGetBreakIterator(KwLocaleRef locale, KwBreakIteratorType type,
                                         KwBreakIteratorRef& r_iterator) {
    if (locale == nullptr || type >= kKwBreakIteratorTypeCount)
        return false;
    icu::BreakIterator*& cached = locale->iterators[type];
    if (cached == nullptr) {
        UErrorCode status = U_ZERO_ERROR;
        icu::BreakIterator* made = CreateICUIterator(locale->locale, type, status);
        if (U_FAILURE(status) || made == nullptr) {
            delete made;
            return false;
        }
        cached = made;
    }
    KwBreakIteratorRef handle = new (std::nothrow) __KwBreakIterator{cached, nullptr};
    if (handle == nullptr)
        return KwErrorThrowOutOfMemory();
    r_iterator = handle;
    return true;
}

// True when the shared iterator still reads this handle's text.
static bool IteratorReadsTextOf(KwBreakIteratorRef handle) {
    UErrorCode status = U_ZERO_ERROR;
    UText* text = handle->iterator->getUText(nullptr, status);
    bool reads = U_SUCCESS(status) && text != nullptr && text->context == handle->text;
    utext_close(text);
    return reads;
}

// The shared iterator is pointed at an empty text before a text it reads is freed.
static void DetachText(KwBreakIteratorRef handle) {
    if (handle->text == nullptr)
        return;
    if (IteratorReadsTextOf(handle)) {
        static const UChar kNoText[1] = {0};
        UErrorCode status = U_ZERO_ERROR;
        UText* empty = utext_openUChars(nullptr, kNoText, 0, &status);
        handle->iterator->setText(empty, status);
        utext_close(empty);
    }
    delete handle->text;
    handle->text = nullptr;
}

extern "C" void KwBreakIteratorRelease(KwBreakIteratorRef handle) {
    if (handle == nullptr)
        return;
    DetachText(handle);
    delete handle;
}

extern "C" bool KwBreakIteratorSetText(KwBreakIteratorRef handle, KwStringRef string) {
    uindex_t length = KwStringGetLength(string);
    icu::UnicodeString* text = new icu::UnicodeString(); // ICU's allocation answers null
    UChar* buffer = text != nullptr ? text->getBuffer(int32_t(length)) : nullptr;
    if (buffer == nullptr) {
        delete text;
        return KwErrorThrowOutOfMemory();
    }
    KwStringGetChars(string, 0, length, reinterpret_cast<unichar_t*>(buffer));
    text->releaseBuffer(int32_t(length));
    DetachText(handle);
    handle->text = text;
    handle->iterator->setText(*text);
    return true;
}

extern "C" index_t KwBreakIteratorNext(KwBreakIteratorRef handle) {
    return handle->iterator->next(); // BreakIterator::DONE is -1
}

extern "C" index_t KwBreakIteratorAdvance(KwBreakIteratorRef handle, index_t count) {
    return handle->iterator->next(count);
}

extern "C" bool KwBreakIteratorIsBreak(KwBreakIteratorRef handle, uindex_t offset) {
    return handle->iterator->isBoundary(int32_t(offset));
}

extern "C" index_t KwBreakIteratorPreceding(KwBreakIteratorRef handle, uindex_t offset) {
    return handle->iterator->preceding(int32_t(offset));
}

extern "C" index_t KwBreakIteratorFollowing(KwBreakIteratorRef handle, uindex_t offset) {
    return handle->iterator->following(int32_t(offset));
}

static bool SpanHasWordPart(KwStringRef string, uindex_t from, uindex_t to) {
    for (uindex_t i = from; i < to;) {
        codepoint_t codepoint = KwStringGetCodepointAtIndex(string, i);
        if (KwStringCodepointIsWordPart(codepoint))
            return true;
        i += codepoint > 0xFFFF ? 2 : 1;
    }
    return false;
}

// Boundaries are taken from the range's end, whatever the iterator walked before, and spans
// without a word part (spaces, punctuation) are skipped.
extern "C" bool KwBreakIteratorFindNextWord(KwStringRef string, KwBreakIteratorRef handle,
                                            KwRange& x_range) {
    uindex_t start = x_range.offset + x_range.length;
    if (start < x_range.offset || start >= KwStringGetLength(string))
        return false;
    for (int32_t boundary = handle->iterator->following(int32_t(start));
         boundary != icu::BreakIterator::DONE; boundary = handle->iterator->next()) {
        if (SpanHasWordPart(string, start, uindex_t(boundary))) {
            x_range = {start, uindex_t(boundary) - start};
            return true;
        }
        start = uindex_t(boundary);
    }
    return false;
}
