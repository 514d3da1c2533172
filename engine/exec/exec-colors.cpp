// Colours from text: three channel numbers or a number sign and hexadecimal digits.
#include "exec/exec-context.h"
#include "exec/exec-read-text.h"

#include "runtime/char-span.h"
#include "runtime/hex-digits.h"
#include "runtime/number-parse.h"

#include <algorithm>

// An 8-bit channel in 16 bits: 255 becomes 0xFFFF, so the high byte is the channel again.
static uint16_t WidenChannel(int32_t channel) {
    return uint16_t(std::clamp(channel, 0, 255) * 257);
}

// "r,g,b": three integers, each optionally followed by a comma, and nothing else.
static bool ReadChannels(KwCharSpan span, KwExecColor& r_color) {
    KwParseCursor cursor{span.chars, span.length};
    int32_t channels[3];
    for (int32_t& channel : channels) {
        bool done;
        channel = KwStringParseInteger(cursor, ',', false, false, done);
        if (!done)
            return false;
    }
    if (cursor.left != 0)
        return false;
    r_color = KwExecColor{WidenChannel(channels[0]), WidenChannel(channels[1]),
                          WidenChannel(channels[2])};
    return true;
}

// "#" and 3, 6, 9 or 12 hexadecimal digits: one, two, three or four a channel, each widened to 16
// bits by repeating its digits from the top ("f" is 0xFFFF, "80" 0x8080, "abc" 0xABCA).
static bool ReadHex(KwCharSpan span, KwExecColor& r_color) {
    uint32_t digits = span.length - 1;
    if (span.length == 0 || span.chars[0] != '#' || digits == 0 || digits > 12 || digits % 3 != 0)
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
    r_color = KwExecColor{channels[0], channels[1], channels[2]};
    return true;
}

// Named colours belong to the display connection's colour table, which this reader does not
// have: a name is no colour here.
static bool ReadColor(KwStringRef text, KwExecColor& r_color) {
    KwCharSpan span = KwCharSpanFromString(text);
    KwCharSpanSkipSpace(span.chars, span.length);
    while (span.length > 0 &&
           (span.chars[span.length - 1] == ' ' || span.chars[span.length - 1] == '\t'))
        span.length -= 1;
    if (span.length == 0)
        return false;
    return span.chars[0] == '#' ? ReadHex(span, r_color) : ReadChannels(span, r_color);
}

bool KwExecContext::convertToColor(KwValueRef value, KwExecColor& r_color) {
    return KwExecReadText(*this, value, [&](KwStringRef text) { return ReadColor(text, r_color); });
}

void KwExecContext::tryConvertToColor(KwValueRef value, bool& r_converted, KwExecColor& r_color) {
    r_converted = convertToColor(value, r_color);
}
