// Colours from text (numbers, a palette number, "#" digits or a name) and the two palettes.
#include "base/display-colors.h"

#include "base/char-span.h"
#include "base/hex-digits.h"
#include "base/named-colors.h"
#include "base/number-parse.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <strings.h>

// An 8-bit channel in 16 bits: 255 becomes 0xFFFF, so the high byte is the channel again.
static uint16_t WidenChannel(int32_t channel) {
    return uint16_t(std::clamp(channel, 0, 255) * 257);
}

static KwColor WidenColor(int32_t red, int32_t green, int32_t blue) {
    return KwColor{WidenChannel(red), WidenChannel(green), WidenChannel(blue)};
}

// The palette of single-number colours, 1 to 256: the 6x6x6 cube from 255 down to 0 without its
// black, ten reds, greens, blues and greys, then black.
static KwColor ScriptPaletteColor(uint32_t number) {
    static constexpr uint8_t kCube[] = {255, 204, 153, 102, 51, 0};
    static constexpr uint8_t kRamp[] = {238, 221, 187, 170, 136, 119, 85, 68, 34, 17};
    uint32_t index = number - 1;
    if (index < 215)
        return WidenColor(kCube[index / 36], kCube[index / 6 % 6], kCube[index % 6]);
    index -= 215;
    if (index < 40) {
        int32_t v = kRamp[index % 10];
        switch (index / 10) {
        case 0:
            return WidenColor(v, 0, 0);
        case 1:
            return WidenColor(0, v, 0);
        case 2:
            return WidenColor(0, 0, v);
        default:
            return WidenColor(v, v, v);
        }
    }
    return KwColor{0, 0, 0};
}

void KwDisplayColors::getPaletteColor(uint32_t index, KwColor& r_color) {
    static constexpr uint8_t kFirst[10][3] = {
        {0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
    static constexpr uint8_t kLast[10][3] = {
        {255, 246, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
    if (index < 10) {
        r_color = WidenColor(kFirst[index][0], kFirst[index][1], kFirst[index][2]);
    } else if (index < 226) {
        uint32_t cube = index - 10;
        r_color =
            WidenColor(int32_t(cube / 36 * 51), int32_t(cube / 6 % 6 * 51), int32_t(cube % 6 * 51));
    } else if (index < 246) {
        int32_t grey = int32_t(16 + (index - 226) * 12);
        r_color = WidenColor(grey, grey, grey);
    } else if (index < 256) {
        r_color = WidenColor(kLast[index - 246][0], kLast[index - 246][1], kLast[index - 246][2]);
    } else {
        r_color = KwColor{0, 0, 0};
    }
}

// "#" and 3, 6, 9 or 12 hexadecimal digits: one to four a channel, each widened to 16 bits by
// repeating its digits from the top ("f" is 0xFFFF, "80" 0x8080, "abc" 0xABCA).
static bool ReadHex(KwCharSpan span, KwColor& r_color) {
    uint32_t digits = span.length - 1;
    if (digits == 0 || digits > 12 || digits % 3 != 0)
        return false;
    uint32_t per_channel = digits / 3;
    uint16_t channels[3];
    for (uint32_t c = 0; c < 3; ++c) {
        const char* first = span.chars + 1 + c * per_channel;
        uint16_t value = 0;
        for (uint32_t i = 0; i < 4; ++i) {
            int digit = KwHexDigitValue(first[i % per_channel]);
            if (digit < 0)
                return false;
            value = uint16_t(value << 4 | digit);
        }
        channels[c] = value;
    }
    r_color = KwColor{channels[0], channels[1], channels[2]};
    return true;
}

static bool LookupNamedSpan(KwCharSpan span, KwColor& r_color) {
    if (span.length > 0 && span.chars[0] == '#')
        return ReadHex(span, r_color);
    std::string name;
    for (uint32_t i = 0; i < span.length; ++i)
        if (!std::isspace(static_cast<unsigned char>(span.chars[i])))
            name += span.chars[i];
    const KwNamedColor* end = kKwNamedColors + kKwNamedColorCount;
    const KwNamedColor* found = std::lower_bound(
        kKwNamedColors, end, name.c_str(),
        [](const KwNamedColor& row, const char* key) { return strcasecmp(row.name, key) < 0; });
    if (found == end || strcasecmp(found->name, name.c_str()) != 0)
        return false;
    r_color = WidenColor(found->red, found->green, found->blue);
    return true;
}

// The text without the blanks around it.
static KwCharSpan TrimmedSpan(KwStringRef text) {
    KwCharSpan span = KwCharSpanFromString(text);
    KwCharSpanSkipSpace(span.chars, span.length);
    while (span.length > 0 && std::isspace(static_cast<unsigned char>(span.chars[span.length - 1])))
        span.length -= 1;
    return span;
}

// Numbers first: three give the channels, one a palette colour; no number, a name.
static bool ParseSpan(KwCharSpan span, KwColor& r_color, bool& r_named) {
    r_named = false;
    if (span.length == 0)
        return false;
    KwParseCursor cursor{span.chars, span.length};
    int32_t numbers[3];
    uint32_t read = 0;
    for (; read < 3; ++read) {
        bool done;
        numbers[read] = KwStringParseInteger(cursor, ',', false, false, done);
        if (!done)
            break;
    }
    if (read == 0) {
        r_named = true;
        return LookupNamedSpan(span, r_color);
    }
    if (cursor.left != 0)
        return false;
    if (read == 3) {
        r_color = WidenColor(numbers[0], numbers[1], numbers[2]);
        return true;
    }
    if (read == 1) {
        r_color = ScriptPaletteColor(uint32_t(std::clamp(numbers[0], 1, 256)));
        return true;
    }
    return false;
}

bool KwDisplayColors::parseColor(KwStringRef text, KwColor& r_color, KwStringRef& x_name) {
    if (x_name != nullptr)
        KwValueRelease(x_name);
    x_name = nullptr;
    bool named;
    if (!ParseSpan(TrimmedSpan(text), r_color, named))
        return false;
    if (named)
        x_name = KwValueRetain(text);
    return true;
}

bool KwDisplayColors::lookupNamedColor(KwStringRef text, KwColor& r_color) {
    return LookupNamedSpan(TrimmedSpan(text), r_color);
}

bool KwDisplayColors::lookupColor(KwStringRef text, KwColor& r_color) {
    bool named;
    return ParseSpan(TrimmedSpan(text), r_color, named);
}

bool KwDisplayColors::listColorNames(KwStringRef& r_text) {
    KwListRef list;
    if (!KwListCreateMutable('\n', list))
        return false;
    for (const KwNamedColor& row : kKwNamedColors) {
        KwStringRef name = nullptr;
        bool appended = KwStringCreateWithCString(row.name, name) && KwListAppend(list, name);
        if (name != nullptr)
            KwValueRelease(name);
        if (!appended) {
            KwValueRelease(list);
            return false;
        }
    }
    if (KwListCopyAsStringAndRelease(list, r_text))
        return true;
    KwValueRelease(list);
    return false;
}
