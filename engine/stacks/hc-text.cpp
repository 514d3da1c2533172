// The HyperCard import log, the two Mac text conversions and the style mapping.
#include "stacks/hc-reader.h"

#include "base/mac-roman.h"
#include "base/text-style.h"

#include <cstdio>

namespace {

// One log for the whole program: messages gather here across calls until KwHcLogClear.
std::string s_log;

// HyperCard's style bits that the engine keeps.
constexpr uint16_t kHcBold = 0x0100, kHcItalic = 0x0200, kHcUnderline = 0x0400, kHcGroup = 0x8000;

// The return is tested first, then mark may replace the byte with a string, and a null from it
// sends the byte through the table. A replacement can be two characters, so the text may outgrow
// the reserved length.
template <typename ScriptMark>
std::string Convert(const uint8_t* bytes, size_t length, ScriptMark mark) {
    std::string text;
    text.reserve(length);
    for (size_t i = 0; i < length; i++) {
        if (bytes[i] == '\r')
            text += '\n';
        else if (const char* replacement = mark(bytes[i]))
            text += replacement;
        else
            text += char(kKwMacToNativeTable[bytes[i]]);
    }
    return text;
}

} // namespace

void KwHcLog(const char* format, ...) {
    // A longer message is cut to 511 characters.
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    // The line feed goes before a message, not after it, so the log has none at its end.
    if (!s_log.empty())
        s_log += '\n';
    s_log += line;
}

// This refers to the live log, so later messages and a clear show through it.
const std::string& KwHcLogText() {
    return s_log;
}

void KwHcLogClear() {
    s_log.clear();
}

// The mark never replaces anything, so here 0xAD goes through the table, where in a script it
// becomes "<>".
std::string KwHcConvertText(const uint8_t* bytes, size_t length) {
    return Convert(bytes, length, [](uint8_t) -> const char* { return nullptr; });
}

std::string KwHcConvertScript(const uint8_t* bytes, size_t length) {
    return Convert(bytes, length, [](uint8_t byte) -> const char* {
        switch (byte) {
        case 0xAD: return "<>";
        case 0xB2: return "<=";
        case 0xB3: return ">=";
        case 0xC2: return "\\"; // the continuation mark
        default: return nullptr;
        }
    });
}

// Outline, shadow, condense and extend have no engine equivalent and are dropped.
uint16_t KwHcMapStyle(uint16_t hc_style) {
    // This test must come first: 0xFFFF has every style bit set and would otherwise read as bold,
    // italic, underlined and linked.
    if (hc_style == 0xFFFF)
        return kKwTextStylePlain;
    // A weight is set in either case, with the width four bits above it. 0x0300 gives bold weight,
    // normal width and italic.
    uint16_t weight = (hc_style & kHcBold) ? kKwTextStyleWeightBold : kKwTextStyleWeightMedium;
    uint16_t style = weight | (kKwTextStyleWidthNormal << 4);
    if (hc_style & kHcItalic)
        style |= kKwTextStyleItalic;
    if (hc_style & kHcUnderline)
        style |= kKwTextStyleUnderline;
    if (hc_style & kHcGroup)
        style |= kKwTextStyleLink;
    return style;
}
