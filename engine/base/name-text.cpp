// Names seen as native text: their characters, comparisons with C strings, lookups that never
// create a name, and the test of a search name against an object's name.
#include "base/name-text.h"

#include "base/cstring.h"

// The text functions work on the string behind a name, fetched with KwNameGetString, and no state
// is kept between calls. KwNameMatchesObjectName tries the two names whole first, and only then
// takes the search text apart, with KwObjectTypeWord giving the word that must open it. The one
// string created here, in KwNameLookupCString, is released before that function returns.
const char* KwNameGetCString(KwNameRef name) {
    return KwStringGetCString(KwNameGetString(name));
}

char_t KwNameGetCharAtIndex(KwNameRef name, uint32_t index) {
    return KwStringGetNativeCharAtIndex(KwNameGetString(name), index);
}

bool KwNameIsEqualToCaseless(KwNameRef a, KwNameRef b, KwStringOptions options) {
    if (a == b)
        return true;
    return options == kKwStringOptionFolded && KwNameIsEqualTo(a, b);
}

bool KwNameIsEqualToCString(KwNameRef name, const char* s, KwStringOptions options) {
    return s != nullptr && KwStringIsEqualToCString(KwNameGetString(name), s, options);
}

KwNameRef KwNameLookupCString(const char* s) {
    KwStringRef text;
    if (s == nullptr || !KwStringCreateWithCString(s, text))
        return nullptr;
    KwNameRef name = KwNameLookup(text);
    // The text served only as the lookup's key; the name found is not retained, so the caller must
    // not release it.
    KwValueRelease(text);
    return name;
}

const char* KwObjectTypeWord(uint8_t type_code) {
    switch (type_code) {
    case 0x29:
        return "stack";
    case 0x2b:
        return "audioclip";
    case 0x2c:
        return "videoclip";
    case 0x2d:
        return "background";
    case 0x2e:
        return "card";
    case 0x30:
        return "group";
    case 0x32:
        return "button";
    case 0x34:
        return "scrollbar";
    case 0x35:
        return "player";
    case 0x36:
        return "image";
    case 0x37:
        return "graphic";
    case 0x38:
        return "EPS";
    case 0x39:
        return "magnifier";
    case 0x3a:
        return "colorPalette";
    case 0x3b:
        return "widget";
    case 0x3c:
        return "field";
    default:
        return "";
    }
}

bool KwNameMatchesObjectName(KwNameRef search, uint8_t type_code, KwNameRef object_name) {
    // Two empty names would compare equal below, so an unnamed object is ruled out first.
    if (object_name == nullptr || KwNameIsEmpty(object_name) || KwNameIsEmpty(search))
        return false;
    if (KwNameIsEqualTo(search, object_name))
        return true;
    // The long form: the type word, then the name between double quotes.
    KwStringRef text = KwNameGetString(search);
    uindex_t quote;
    if (!KwStringFirstIndexOfChar(text, '"', 0, kKwStringOptionExact, quote))
        return false;
    // For button "OK" the quote is at 7, start is 8 and covered is 2, which puts the closing quote
    // at 10.
    uindex_t start = quote + 1, covered;
    if (!KwStringSharedPrefix(text, start, KwStringGetLength(text) - start,
                              KwNameGetString(object_name), kKwStringOptionCaseless, covered))
        return false;
    // A longer quoted name fails here: button "OKAY" has an A at 10. Text after the closing quote
    // is not looked at.
    if (KwStringGetCharAtIndex(text, start + covered) != '"')
        return false;
    const char* word = KwObjectTypeWord(type_code);
    // What stands between the word and the quote is not checked either.
    return quote >= KwCStringLength(word) &&
           KwStringBeginsWithCString(text, word, kKwStringOptionCaseless);
}
