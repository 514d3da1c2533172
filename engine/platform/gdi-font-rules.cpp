// The GDI font rules: heights, weights, metrics and the interface fonts of names and controls.
#include "platform/gdi-font-rules.h"

#include "base/text-style.h"

#include <cstdlib>
#include <limits>
#include <strings.h>
#include <string>

// Holds the arithmetic and lookups that tie engine fonts to GDI ones. KwMulDiv scales through a
// 64-bit product and rounds to nearest; it gives -1 for a zero divisor or a result beyond 32 bits,
// which a caller cannot tell from a true -1. The other functions depend only on their arguments.
int32_t KwMulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0)
        return -1;
    int64_t product = int64_t(a) * b;
    bool negative = (product < 0) != (c < 0);
    // Rounded on the magnitudes, so that halves go away from zero either way.
    int64_t magnitude = (std::llabs(product) + std::llabs(int64_t(c)) / 2) / std::llabs(int64_t(c));
    int64_t result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int32_t>::max() ||
        result < std::numeric_limits<int32_t>::min())
        return -1;
    return int32_t(result);
}

int32_t KwLogicalFontHeight(uint16_t size) {
    // Rounded after each step, so the two calls must not be merged: size 12 gives 10.5, taken as
    // 11, then 14.67, taken as 15, where a single step would give 14.
    return KwMulDiv(KwMulDiv(size, 7, 8), 96, 72);
}

uint16_t KwFontSizeOfCellHeight(int32_t height) {
    // Integer division truncates at each step, so the order counts: 15 gives 11, then 88 / 7 = 12.
    return uint16_t(height * 72 / 96 * 8 / 7);
}

int32_t KwLogicalFontWeight(uint16_t style) {
    return KwTextStyleGetWeight(style) * 100;
}

KwGdiFontMetrics KwGdiFontMetricsOf(int32_t ascent, int32_t descent, int32_t internal_leading,
                                    int32_t external_leading, int32_t average_width) {
    // The internal leading is shared between both sides, the odd unit going to the ascent: 3 adds
    // 2 above and 1 below.
    return {float(ascent + (internal_leading + 1) / 2), float(descent + internal_leading / 2),
            float(external_leading), float(average_width)};
}

KwInterfaceFont KwInterfaceFontOfName(std::string_view name) {
    static const struct {
        const char* name;
        KwInterfaceFont font;
    } kNames[] = {
        {"(Styled Text)", KwInterfaceFont::kMessage}, {"(Menu)", KwInterfaceFont::kMenu},
        {"(Text)", KwInterfaceFont::kMessage},        {"(Message)", KwInterfaceFont::kMessage},
        {"(Tooltip)", KwInterfaceFont::kStatus},      {"(System)", KwInterfaceFont::kMessage},
    };
    // Copied because strcasecmp needs a closing zero, which a string_view does not promise.
    std::string text(name);
    for (const auto& row : kNames)
        if (strcasecmp(text.c_str(), row.name) == 0)
            return row.font;
    return KwInterfaceFont::kNone;
}

KwInterfaceFont KwInterfaceFontOfControl(uint32_t control_type) {
    if ((control_type >= 9 && control_type <= 12) || control_type == 14)
        return KwInterfaceFont::kMenu;
    if (control_type == 20)
        return KwInterfaceFont::kStatus;
    return KwInterfaceFont::kMessage;
}
