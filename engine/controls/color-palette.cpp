// The colour palette control: its grid of the display's palette, the click that picks a cell,
// the record (the common record alone) and the drawing.
#include "controls/color-palette.h"

#include "base/display-colors.h"
#include "base/display-services.h"
#include "base/engine-settings.h"
#include "controls/control-painter.h"
#include "system/io-primitives.h"

#include <algorithm>

namespace {
// The two tools this control answers to; a press under another tool is recorded in the pressed
// state but neither picks a cell nor sends a message for button 1.
constexpr uint16_t kToolBrowse = 1, kToolPointer = 16;
constexpr uint32_t kStatePressed = 0x20;
// Moving (0x80) or resizing (0xF00) under the pointer tool.
constexpr uint32_t kStateMovingOrResizing = 0x80 | 0xF00;

// Opaque pixels: no cell's colour packs to 0, which stands for none picked.
uint32_t Packed(const KwColor& c) {
    // Keeps the high byte of each 16-bit channel: red, green and blue of 0xE0E0 pack to
    // 0xFFE0E0E0. Colours that differ only in their low bytes therefore pack alike.
    return 0xFF000000u | uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8);
}

KwColor PaletteColor(uint32_t index) {
    KwColor color;
    KwDisplayColors::getPaletteColor(index, color);
    return color;
}
} // namespace

void KwColorPalette::gridSize(uint32_t& r_rows, uint32_t& r_columns) {
    // Without the depth service the depth is 0, which falls to the default of 16 by 16 cells. Rows
    // times columns is the number of palette entries shown, so depth 4 gives 4 x 4 = 16 and depth
    // 6 gives 8 x 8 = 64.
    uint16_t depth = Kwdisplayservices.getScreenDepth != nullptr ? Kwdisplayservices.getScreenDepth() : 0;
    switch (depth) {
    case 1:
        r_rows = 1, r_columns = 2;
        return;
    case 2:
        r_rows = r_columns = 2;
        return;
    case 4:
        r_rows = r_columns = 4;
        return;
    case 6:
        r_rows = r_columns = 8;
        return;
    default:
        r_rows = r_columns = 16;
        return;
    }
}

uint32_t KwColorPalette::cellAt(int32_t x, int32_t y) const {
    uint32_t rows, columns;
    gridSize(rows, columns);
    KwRectangle r = getRect();
    // An empty rectangle would divide by zero below, so it answers the first entry.
    if (r.width == 0 || r.height == 0)
        return 0;
    // Scales the offset into the grid before dividing, in 64 bits so that the product cannot
    // overflow. With a width of 100 and 16 columns, an offset of 50 gives 50 * 16 / 100 = column
    // 8.
    int64_t row = int64_t(y - r.y) * rows / r.height, column = int64_t(x - r.x) * columns / r.width;
    // A point on the far edge or outside the rectangle takes the nearest cell: an offset of 100 in
    // the example above gives column 16, brought back to 15.
    row = std::clamp<int64_t>(row, 0, rows - 1);
    column = std::clamp<int64_t>(column, 0, columns - 1);
    return uint32_t(row * columns + column);
}

// --- the record ---

KwIOStatus KwColorPalette::save(KwFileHandle* handle, uint32_t part, bool force_extension,
                                uint32_t version) {
    // The tag goes first because the reader picks the control's class by it; load() starts after
    // the tag and does not read it. The picked colour is not written, so a loaded palette has none
    // picked.
    KwIOStatus status = KwIOWriteUInt8(kKwColorPaletteRecordTag, handle);
    if (status == kKwIOStatusNormal)
        status = KwCardControl::save(handle, part, force_extension, version);
    if (status == kKwIOStatusNormal)
        status = saveCustomPropertySets(handle, version);
    return status;
}

KwIOStatus KwColorPalette::load(KwFileHandle* handle, uint32_t version) {
    // Reads in the order save() wrote: the common record, then the custom property sets. The first
    // failure ends the reading and is returned.
    KwIOStatus status = KwCardControl::load(handle, version);
    return status != kKwIOStatusNormal ? status : loadCustomPropertySets(handle, version);
}

// --- the mouse ---

bool KwColorPalette::mouseMove(int32_t x, int32_t y) {
    if (!getFlag(kKwObjectFlagVisible) && !showsInvisibles())
        return false;
    if (getState(kStateMovingOrResizing))
        return KwCardControl::mouseMove(x, y);
    // mouseDown() takes its point from this stored position, not from arguments, so it must be
    // kept up to date before a press arrives.
    setMousePosition(int16_t(x), int16_t(y));
    if (KwRectangleContainsPoint(getRect(), x, y))
        return Kwtool == kToolBrowse || Kwtool == kToolPointer;
    // Outside the rectangle the move is still claimed while a button that went down here is held.
    return getState(kStatePressed);
}

bool KwColorPalette::mouseDown(uint16_t which) {
    if (getState(kStatePressed))
        return false;
    // Set before the button and tool are looked at, so a press that returns false also counts
    // until mouseUp() clears it. A second button pressed meanwhile is ignored by the test above.
    setState(true, kStatePressed);
    if (which == 2 || which == 3) {
        messageWithNumber(KwNAME("mouseDown"), which);
        return true;
    }
    if (which != 1)
        return false;
    if (Kwtool == kToolPointer) {
        pointerMouseDown(true); // select, move or resize
        return true;
    }
    if (Kwtool != kToolBrowse)
        return false;
    // The colour is stored before the message is sent, so a handler that asks for the selected
    // colour gets the new one.
    selected_color_ = Packed(PaletteColor(cellAt(getMouseX(), getMouseY())));
    layerRedrawAll();
    messageWithNumber(KwNAME("mouseDown"), 1);
    return true;
}

bool KwColorPalette::mouseUp(uint16_t which, bool release) {
    // A release without a press on this control is not its own. Clearing the state next lets each
    // press be answered by at most one release.
    if (!getState(kStatePressed))
        return false;
    setState(false, kStatePressed);
    if (which == 2 || which == 3) {
        messageWithNumber(KwNAME("mouseUp"), which);
        return true;
    }
    if (which != 1)
        return false;
    if (Kwtool == kToolPointer) {
        // Ends what pointerMouseDown() began; this is the one branch that uses the release
        // argument.
        endMoveOrResize(true, release);
        return true;
    }
    if (Kwtool != kToolBrowse)
        return false;
    messageWithNumber(KwNAME("mouseUp"), 1);
    return true;
}

// --- drawing ---

void KwColorPalette::draw(KwContext& context, KwRectangle, bool isolated, bool sprite) {
    if (!isolated) {
        // A sprite's opacity and ink are left as the caller set them. Otherwise a blend of 50
        // becomes 50 * 255 / 100, cut to 127.
        if (!sprite) {
            context.setOpacity(uint8_t(getBlendValue() * 255 / 100));
            context.setFunction(getInk());
        }
        // Paired with the end() at the bottom under the same condition; a return between them
        // would leave the context's group open.
        context.begin(false);
    }
    KwControlPainter p{*this, context};
    uint32_t rows, columns;
    gridSize(rows, columns);
    KwRectangle r = KwRectangleInset(getRect(), getBorderWidth());
    // Cells run from one division to the next, so that they tile the rectangle exactly.
    auto edge = [](int32_t origin, int32_t length, uint32_t n, uint32_t count) {
        // Each division is computed from the origin, so rounding does not build up: a length of
        // 100 in 16 parts puts the first edges at 0, 6, 12, 18 and 25, giving cells 6, 6, 6 and 7
        // wide.
        return origin + int32_t(int64_t(n) * length / count);
    };
    for (uint32_t row = 0; row < rows; row++)
        for (uint32_t column = 0; column < columns; column++) {
            int32_t x = edge(r.x, r.width, column, columns), y = edge(r.y, r.height, row, rows);
            KwRectangle cell = KwRectangleMake(x, y, edge(r.x, r.width, column + 1, columns) - x,
                                               edge(r.y, r.height, row + 1, rows) - y);
            KwColor color = PaletteColor(row * columns + column);
            p.use(color);
            p.fill(cell.x, cell.y, cell.width, cell.height);
            // Compares colours, not cell numbers, so every cell whose colour packs to the picked
            // one is marked. The bevel comes after the fill, which would otherwise cover it.
            if (Packed(color) == selected_color_)
                p.bevel(cell, 2, getBorderWidth());
        }
    if (getFlag(kKwObjectFlagShowBorder)) {
        if (getFlag(kKwObjectFlagThreeD))
            p.bevel(getRect(), 2, getBorderWidth());
        else
            p.border(getRect(), getBorderWidth());
    }
    if (!isolated)
        context.end();
}
