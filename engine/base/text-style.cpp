// The text-style word: element names, style lists to words and back, and compact font styles.
#include "base/text-style.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "base/value-helpers.h"

namespace {

// The position of a name is its code in the word, so the order is fixed: "medium" is 5 and "bold"
// is 7.
const char* const kWeightNames[] = {"undefined", "ultralight", "extralight", "light",
                                    "semilight", "medium",     "demibold",   "bold",
                                    "extrabold", "ultrabold"};
const char* const kWidthNames[] = {"undefined",     "ultracondensed", "extracondensed",
                                   "condensed",     "semicondensed",  "normal",
                                   "semiexpanded",  "expanded",       "extraexpanded",
                                   "ultraexpanded"};
// The length of both name tables. CodeFromName takes an array of exactly this size, so a table
// with another number of names does not compile.
constexpr uint16_t kCodeCount = 10;

// The element names in the order they are tried; "group" is the older name of "link".
struct StyleTypeName {
    const char* name;
    KwTextStyleType type;
};
const StyleTypeName kTypeNames[] = {
    {"bold", kKwTextStyleTypeBold},          {"condensed", kKwTextStyleTypeCondensed},
    {"expanded", kKwTextStyleTypeExpanded},  {"italic", kKwTextStyleTypeItalic},
    {"oblique", kKwTextStyleTypeOblique},    {"box", kKwTextStyleTypeBox},
    {"threedbox", kKwTextStyleTypeThreeDBox}, {"underline", kKwTextStyleTypeUnderline},
    {"strikeout", kKwTextStyleTypeStrikeout}, {"link", kKwTextStyleTypeLink},
    {"group", kKwTextStyleTypeLink},
};

// The flag bit of an element that is one bit of the word; 0 for the weight and width elements.
uint16_t FlagOfType(uint32_t type) {
    switch (type) {
    case kKwTextStyleTypeItalic:
        return kKwTextStyleItalic;
    case kKwTextStyleTypeOblique:
        return kKwTextStyleOblique;
    case kKwTextStyleTypeBox:
        return kKwTextStyleBox;
    case kKwTextStyleTypeThreeDBox:
        return kKwTextStyleThreeDBox;
    case kKwTextStyleTypeUnderline:
        return kKwTextStyleUnderline;
    case kKwTextStyleTypeStrikeout:
        return kKwTextStyleStrikeout;
    case kKwTextStyleTypeLink:
        return kKwTextStyleLink;
    // An unknown type ends here too; KwTextStyleHasType then answers false and KwTextStyleSetType
    // changes nothing.
    default:
        return 0;
    }
}

bool Names(KwStringRef text, const char* name) {
    return KwStringIsEqualToCString(text, name, kKwStringOptionFolded);
}

// The old weight is cleared first, as or-ing two codes would make a third: 5 | 8 is 13, which has
// no name.
void SetWeight(uint16_t& x_style, uint16_t code) {
    x_style = uint16_t((x_style & ~kKwTextStyleWeightMask) | code);
}

void SetWidth(uint16_t& x_style, uint16_t code) {
    // The shift binds tighter than the or: code 7 becomes 0x70, above the weight's bits.
    x_style = uint16_t((x_style & ~kKwTextStyleWidthMask) | code << 4);
}

// The index of the matching name is the code. r_code is written only on a match, so the setters
// can leave the word as it was when this fails.
bool CodeFromName(KwStringRef name, const char* const (&names)[kCodeCount], uint16_t& r_code) {
    for (uint16_t code = 0; code < kCodeCount; code++)
        if (Names(name, names[code])) {
            r_code = code;
            return true;
        }
    return false;
}

// Applies one item of a style list to the word; false when it names nothing.
bool ApplyStyleItem(KwStringRef item, uint16_t& x_style) {
    // A later weight or width replaces an earlier one: "bold,light" ends as light. "undefined"
    // stands in both tables, and as the weight is tried first, in a list it sets the weight alone.
    if (KwTextStyleSetWeightFromName(x_style, item) || KwTextStyleSetWidthFromName(x_style, item))
        return true;
    // The rest are flags that add up, except that box and threedbox displace each other:
    // "box,threedbox" leaves threedbox.
    if (Names(item, "oblique"))
        x_style |= kKwTextStyleOblique;
    else if (Names(item, "italic"))
        x_style |= kKwTextStyleItalic;
    else if (Names(item, "plain") || Names(item, "mixed"))
        x_style = kKwTextStylePlain; // what came before it in the list is dropped
    else if (Names(item, "box"))
        x_style = uint16_t((x_style | kKwTextStyleBox) & ~kKwTextStyleThreeDBox);
    else if (Names(item, "threedbox"))
        x_style = uint16_t((x_style | kKwTextStyleThreeDBox) & ~kKwTextStyleBox);
    else if (Names(item, "underline"))
        x_style |= kKwTextStyleUnderline;
    else if (Names(item, "strikeout"))
        x_style |= kKwTextStyleStrikeout;
    else if (Names(item, "group") || Names(item, "link"))
        x_style |= kKwTextStyleLink;
    else
        return false;
    return true;
}

bool ParseStyleList(KwStringRef text, uint16_t& r_style) {
    // Without this the loop would see one empty item, which names nothing, and report an error.
    if (KwStringIsEmpty(text)) {
        r_style = 0;
        return true;
    }
    uint16_t style = kKwTextStylePlain;
    uindex_t length = KwStringGetLength(text);
    // The bound includes length, so the empty item after a trailing comma is seen too: in "bold,"
    // the second turn starts at 5, the length, and the list is refused.
    for (uindex_t start = 0; start <= length;) {
        // Only whitespace before an item is dropped; what stands between a name and the next comma
        // stays part of the item.
        KwStringSkipWhitespace(text, start);
        uindex_t end;
        if (!KwStringFirstIndexOfChar(text, ',', start, kKwStringOptionExact, end))
            end = length;
        KwStringRef item;
        if (!KwStringCopySubstring(text, start, end - start, item))
            return false;
        bool known = ApplyStyleItem(item, style);
        KwValueRelease(item);
        if (!known) {
            // The items before the unknown one are still handed back: "bold,foo" answers false
            // with bold set. The error carries the whole list, not the item. When a substring
            // cannot be copied, r_style stays unwritten and no error is added here.
            r_style = style;
            Kwexecutionerrors.add(kKwExecErrorTextStyle, 0, 0, text);
            return false;
        }
        start = end + 1;
    }
    r_style = style;
    return true;
}

// The items come out in a fixed order, whatever order they were given in: weight, slant, flags,
// width. "condensed,underline,bold" reads back as "bold,underline,condensed".
bool FormatStyleList(uint16_t style, KwStringRef& r_text) {
    if (style == kKwTextStylePlain)
        return KwStringCreateWithCString("plain", r_text);
    KwListRef list;
    if (!KwListCreateMutable(',', list))
        return false;
    // Eight is the most there can be: one weight, one slant, five flags and one width. A new flag
    // in the table below needs a larger array.
    const char* items[8];
    uint32_t count = 0;
    if (KwTextStyleGetWeight(style) != kKwTextStyleWeightMedium)
        items[count++] = KwTextStyleGetWeightName(style);
    // The slant is one item: with both bits set only "italic" is written.
    if ((style & (kKwTextStyleItalic | kKwTextStyleOblique)) != 0)
        items[count++] = KwTextStyleGetSlantName(style);
    const struct {
        uint16_t bit;
        const char* name;
    } flags[] = {{kKwTextStyleBox, "box"},
                 {kKwTextStyleThreeDBox, "threedbox"},
                 {kKwTextStyleUnderline, "underline"},
                 {kKwTextStyleStrikeout, "strikeout"},
                 {kKwTextStyleLink, "link"}};
    for (const auto& flag : flags)
        if ((style & flag.bit) != 0)
            items[count++] = flag.name;
    if (KwTextStyleGetWidth(style) != kKwTextStyleWidthNormal)
        items[count++] = KwTextStyleGetWidthName(style);
    bool made = true;
    for (uint32_t i = 0; i < count && made; i++)
        made = KwListAppendCString(list, items[i]);
    // The list is released on both ways out: by the copy, or by hand when an append failed.
    return made ? KwListCopyAsStringAndRelease(list, r_text) : (KwValueRelease(list), false);
}

} // namespace

// Folds the word into a few bits, with loss: every weight above medium is bold, a lighter one
// leaves no bit, and box, underline, strikeout and link are dropped.
uint8_t KwTextStyleToFontStyle(uint16_t style) {
    uint8_t font_style = 0;
    if (KwTextStyleGetWeight(style) > kKwTextStyleWeightMedium)
        font_style |= kKwFontStyleBold;
    if ((style & kKwTextStyleItalic) != 0)
        font_style |= kKwFontStyleItalic;
    if ((style & kKwTextStyleOblique) != 0)
        font_style |= kKwFontStyleOblique;
    if (KwTextStyleGetWidth(style) > kKwTextStyleWidthNormal)
        font_style |= kKwFontStyleExpanded;
    if (KwTextStyleGetWidth(style) < kKwTextStyleWidthNormal)
        font_style |= kKwFontStyleCondensed;
    return font_style;
}

// Gives one fixed code for each bit, so a style that went through KwTextStyleToFontStyle may come
// back changed: extrabold (8) returns as bold (7), light (3) as medium.
uint16_t KwTextStyleFromFontStyle(uint8_t font_style) {
    uint16_t style = kKwTextStylePlain;
    if ((font_style & kKwFontStyleItalic) != 0)
        style |= kKwTextStyleItalic;
    if ((font_style & kKwFontStyleOblique) != 0)
        style |= kKwTextStyleOblique;
    if ((font_style & kKwFontStyleBold) != 0)
        SetWeight(style, kKwTextStyleWeightBold);
    if ((font_style & kKwFontStyleExpanded) != 0)
        SetWidth(style, kKwTextStyleWidthExpanded);
    // Comes after expanded and overwrites the same field, so a byte with both bits gives
    // condensed.
    if ((font_style & kKwFontStyleCondensed) != 0)
        SetWidth(style, kKwTextStyleWidthCondensed);
    return style;
}

const char* KwTextStyleGetWeightName(uint16_t style) {
    uint16_t code = KwTextStyleGetWeight(style);
    // The field can hold codes past the table's end; a code such as 12 is named "undefined"
    // instead of being read out of bounds.
    return kWeightNames[code < kCodeCount ? code : 0];
}

const char* KwTextStyleGetWidthName(uint16_t style) {
    uint16_t code = KwTextStyleGetWidth(style);
    return kWidthNames[code < kCodeCount ? code : 0];
}

const char* KwTextStyleGetSlantName(uint16_t style) {
    if ((style & kKwTextStyleItalic) != 0)
        return "italic";
    if ((style & kKwTextStyleOblique) != 0)
        return "oblique";
    return "";
}

// Changes the weight alone, and on false leaves the word untouched and reports nothing.
// ApplyStyleItem relies on that, as it tries every item here first.
bool KwTextStyleSetWeightFromName(uint16_t& x_style, KwStringRef name) {
    uint16_t code;
    if (!CodeFromName(name, kWeightNames, code))
        return false;
    SetWeight(x_style, code);
    return true;
}

bool KwTextStyleSetWidthFromName(uint16_t& x_style, KwStringRef name) {
    uint16_t code;
    if (!CodeFromName(name, kWidthNames, code))
        return false;
    SetWidth(x_style, code);
    return true;
}

bool KwTextStyleTypeFromName(KwStringRef name, KwTextStyleType& r_type) {
    for (const StyleTypeName& row : kTypeNames)
        if (Names(name, row.name)) {
            r_type = row.type;
            return true;
        }
    // Unlike the two setters above, an unknown name is reported here. "plain" and "demibold" count
    // as unknown, though a style list takes them.
    Kwexecutionerrors.add(kKwExecErrorTextStyle, 0, 0, name);
    return false;
}

// Weight and width must match exactly: extrabold is not bold here, although KwTextStyleToFontStyle
// gives it the bold bit.
bool KwTextStyleHasType(uint16_t style, uint32_t type) {
    switch (type) {
    case kKwTextStyleTypeBold:
        return KwTextStyleGetWeight(style) == kKwTextStyleWeightBold;
    case kKwTextStyleTypeCondensed:
        return KwTextStyleGetWidth(style) == kKwTextStyleWidthCondensed;
    case kKwTextStyleTypeExpanded:
        return KwTextStyleGetWidth(style) == kKwTextStyleWidthExpanded;
    default:
        return (style & FlagOfType(type)) != 0;
    }
}

// Turning off a weight or width element writes medium or normal whatever was there: bold off makes
// a light style medium, and expanded off makes a condensed one normal.
void KwTextStyleSetType(uint16_t& x_style, uint32_t type, bool on) {
    switch (type) {
    case kKwTextStyleTypeBold:
        SetWeight(x_style, on ? kKwTextStyleWeightBold : kKwTextStyleWeightMedium);
        return;
    case kKwTextStyleTypeCondensed:
        SetWidth(x_style, on ? kKwTextStyleWidthCondensed : kKwTextStyleWidthNormal);
        return;
    case kKwTextStyleTypeExpanded:
        SetWidth(x_style, on ? kKwTextStyleWidthExpanded : kKwTextStyleWidthNormal);
        return;
    default:
        if (on)
            x_style |= FlagOfType(type);
        else
            x_style = uint16_t(x_style & ~FlagOfType(type));
    }
}

bool KwTextAttributeParse(KwTextAttribute attribute, KwStringRef text, uint16_t& r_value) {
    // Any other attribute answers false with r_value unwritten and no error added.
    return attribute == kKwTextAttributeTextStyle && ParseStyleList(text, r_value);
}

bool KwTextAttributeFormat(KwTextAttribute attribute, uint16_t value, KwStringRef& x_text) {
    // Alignment sits in bits 9 and 10, and the mask keeps the index within the four names: 0x400
    // >> 9 is 2, "right".
    static const char* const kAlignNames[] = {"left", "center", "right", "justify"};
    KwStringRef text;
    bool made = attribute == kKwTextAttributeTextAlign
                    ? KwStringCreateWithCString(kAlignNames[(value >> 9) & 3], text)
                    : FormatStyleList(value, text);
    if (!made)
        return false;
    // The old text is released only once the new one exists, so after a failure the caller still
    // holds it. x_text must therefore be set on entry.
    KwValueRelease(x_text);
    x_text = text;
    return true;
}

// Stops at the length at the latest, so ParseStyleList never gets a start beyond the end of its
// item. An index already at or past the length is left alone.
void KwStringSkipWhitespace(KwStringRef string, uindex_t& x_index) {
    uindex_t length = KwStringGetLength(string);
    while (x_index < length && KwUnicodeIsWhitespace(KwStringGetCharAtIndex(string, x_index)))
        x_index++;
}
