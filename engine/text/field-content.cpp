// The field's content area: its size, the origin every text position is measured from, the wrap
// width and the tab stops; and drawing what lies inside the frame: background, row lines, the
// paragraphs with selection, found box and composition, grid lines and the caret.
#include "base/text-style.h"
#include "graphics-geometry.h"
#include "render/context.h"
#include "text/field-colors.h"
#include "text/field-selection.h"
#include "text/field.h"
#include "text/font.h"
#include "text/paragraph.h"
#include "text/ring-walk.h"

#include <algorithm>

namespace {
// A 16-bit size, or 0 when the result is not within 1..65534.
uint16_t ContentExtent(int32_t extent) {
    return extent >= 1 && extent <= 65534 ? uint16_t(extent) : 0;
}

// The default stop, eight spaces of the field's font, shared by every field without stops.
uint16_t g_default_tab_stop = 64;
} // namespace

// --- geometry ---

uint16_t KwField::getContentAreaWidth() const {
    int32_t border = getBorderWidth();
    int32_t width = getRect().width - 2 * border;
    if (getFlag(kKwObjectFlagShadow))
        width -= std::abs(int32_t(getShadowOffset()));
    if (getFlag(kKwFieldFlagVScrollbar))
        width -= scrollbar_width_;
    if (border != 0)
        width += 4;
    return ContentExtent(width);
}

uint16_t KwField::getContentAreaHeight() const {
    int32_t height = getRect().height - 2 * getBorderWidth();
    if (getFlag(kKwObjectFlagShadow))
        height -= std::abs(int32_t(getShadowOffset()));
    if (getFlag(kKwFieldFlagHScrollbar))
        height -= scrollbar_width_;
    return ContentExtent(height);
}

int32_t KwField::getContentLeft() const {
    return getRect().x + getLeftMargin() + getBorderWidth() - text_x_ - 2;
}

int32_t KwField::getContentTop() const {
    return getRect().y + getBorderWidth() - 6 - text_y_;
}

int32_t KwField::getWrapWidth() const {
    return std::max(1, int32_t(getContentAreaWidth()) - getLeftMargin() - getRightMargin());
}

void KwField::getEffectiveTabStops(const uint16_t*& r_stops, uint16_t& r_count,
                                   bool& r_vgrid) const {
    r_vgrid = getFlag(kKwFieldFlagVGrid);
    if (tab_stop_count_ != 0) {
        r_stops = tab_stops_;
        r_count = tab_stop_count_;
        return;
    }
    int32_t space = 0;
    if (getOpenCount() != 0 && font_ != nullptr) {
        KwStringRef blank = nullptr;
        if (KwStringCreateWithCString(" ", blank)) {
            space = KwFontMeasureText(font_, blank, KwGAffineTransformMakeIdentity());
            KwValueRelease(blank);
        }
    }
    g_default_tab_stop = uint16_t(std::clamp(8 * (space > 0 ? space : 8), 1, 65535));
    r_stops = &g_default_tab_stop;
    r_count = 1;
}

void KwField::getTabSpacing(int32_t& r_first, int32_t& r_second) const {
    const uint16_t* stops;
    uint16_t count;
    bool vgrid;
    getEffectiveTabStops(stops, count, vgrid);
    r_first = stops[0];
    r_second = count > 1 ? stops[1] : 2 * stops[0];
}
