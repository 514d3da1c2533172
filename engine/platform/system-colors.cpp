// The desktop colour of a control part.
#include "platform/system-colors.h"

namespace {
constexpr uint32_t kStateDisabled = 0x1, kStateHighlighted = 0x100;
constexpr uint32_t kControlButton = 1;

bool IsMenuKind(uint32_t control_type) {
    return control_type >= 9 && control_type <= 13;
}
} // namespace

KwSystemColorRole KwSystemColorRoleOf(uint32_t control_type, uint32_t state, uint32_t color_kind) {
    using Role = KwSystemColorRole;
    switch (color_kind) {
    case 1:
        if (state & kStateDisabled)
            return Role::kGrayText;
        if (state & kStateHighlighted)
            return Role::kHighlightText;
        if (control_type == kControlButton)
            return Role::kButtonText;
        return IsMenuKind(control_type) ? Role::kMenuText : Role::kWindowText;
    case 3:
        if (state & kStateHighlighted)
            return IsMenuKind(control_type) ? Role::kMenuHighlight : Role::kHighlight;
        switch (control_type) {
        case 7:
        case 8:
        case 11:
        case 13:
            return Role::kWhite;
        case 10:
            return Role::kMenu;
        default:
            return Role::kButtonFace;
        }
    case 8:
    case 10:
        return Role::kButtonHighlight;
    case 9:
    case 11:
        return Role::kButtonShadow;
    default:
        return Role::kNone;
    }
}
