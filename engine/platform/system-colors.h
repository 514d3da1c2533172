// Which of the desktop's colours a part of a control takes: the rule by control kind, state and
// colour kind, which each host answers with its own colours.
#pragma once

#include <cstdint>

enum class KwSystemColorRole : uint8_t {
    kNone,
    kGrayText,
    kHighlightText,
    kButtonText,
    kMenuText,
    kWindowText,
    kMenuHighlight,
    kHighlight,
    kWhite,
    kMenu,
    kButtonFace,
    kButtonHighlight,
    kButtonShadow,
};

// The colour kinds asked: text 1, background 3, the light and dark edges 8 to 11; the state's bit 0
// is disabled, bit 8 highlighted. Control kinds 9 to 13 are the menus', 1 a button; 7, 8, 11 and
// 13 (fields and list boxes, option menus and combo boxes) have white backgrounds, 10 the menu's.
KwSystemColorRole KwSystemColorRoleOf(uint32_t control_type, uint32_t state, uint32_t color_kind);
