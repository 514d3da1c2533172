// The colours a field draws its text with.
#include "text/field-colors.h"

#include "render/context.h"
#include "render/theme.h"
#include "text/field.h"

KwColor KwFieldGetColor(const KwField* field, uint32_t code, const KwContext& context) {
    uint32_t slot = code == kKwFieldColorText || code == kKwFieldColorSelectedText ? 0 : code;
    uint16_t index = 0;
    if (field != nullptr && slot < 8 && field->getColorIndex(slot, index))
        return field->getColorAt(index);
    // Under a theme, text and background come as one pair from the owners or the theme, so that
    // a theme's light text never falls on a white field.
    if (field != nullptr && KwThemeInForce() != nullptr &&
        (slot == kKwFieldColorForeground || slot == kKwFieldColorBackground)) {
        KwColor color;
        uint32_t pattern = 0;
        int16_t origin_x = 0, origin_y = 0;
        if (field->getEffectiveColor(slot, false, true, color, pattern, origin_x, origin_y, *field,
                                     false))
            return color;
    }
    switch (slot) {
    case kKwFieldColorBackground:
        return context.getWhite();
    case kKwFieldColorHilite:
        return KwColorFromPacked(0xB4D5FE);
    case kKwFieldColorBorder:
        return context.getGray();
    default:
        return context.getBlack();
    }
}

void KwFieldSetForeground(const KwField* field, uint32_t code, KwContext& context) {
    context.setForeground(KwFieldGetColor(field, code, context));
}

KwColor KwColorFromPacked(uint32_t packed) {
    return {uint16_t(((packed >> 16) & 0xFF) * 257), uint16_t(((packed >> 8) & 0xFF) * 257),
            uint16_t((packed & 0xFF) * 257)};
}
