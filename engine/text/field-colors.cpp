// The colours a field draws its text with.
#include "text/field-colors.h"

#include "render/context.h"
#include "text/field.h"

KwColor KwFieldGetColor(const KwField* field, uint32_t code, const KwContext& context) {
    uint32_t slot = code == kKwFieldColorText || code == kKwFieldColorSelectedText ? 0 : code;
    uint16_t index = 0;
    if (field != nullptr && slot < 8 && field->getColorIndex(slot, index))
        return field->getColorAt(index);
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
