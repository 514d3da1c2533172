// The colour palette control: the display's fixed palette shown as a grid of cells, of which a
// click picks one (marked with a bevel); its record, mouse handling and drawing.
#pragma once

#include "stacks/stack-members.h"

class KwContext;

constexpr uint8_t kKwColorPaletteRecordTag = 17;

class KwColorPalette : public KwCardControl {
  public:
    KwColorPalette() = default;
    // A copy picks no cell.
    KwColorPalette(const KwColorPalette& source) : KwCardControl(source) {}

    KwObjectTypeCode getType() const override { return kKwObjectTypeColorPalette; }
    const char* getTypeName() const override { return "colorPalette"; }
    KwCardControl* cloneControl() const override { return new KwColorPalette(*this); }

    KwIOStatus save(KwFileHandle* handle, uint32_t part, bool force_extension,
                    uint32_t version) override;
    KwIOStatus load(KwFileHandle* handle, uint32_t version) override;

    bool mouseMove(int32_t x, int32_t y) override;
    bool mouseDown(uint16_t which) override;
    bool mouseUp(uint16_t which, bool release) override;
    void draw(KwContext& context, KwRectangle dirty, bool isolated, bool sprite) override;

    // Rows and columns of the grid for the display's colour depth.
    static void gridSize(uint32_t& r_rows, uint32_t& r_columns);
    // The palette entry of the cell under the point, over the whole rectangle.
    uint32_t cellAt(int32_t x, int32_t y) const;
    // The picked colour packed as an opaque pixel, 0xFFRRGGBB; 0 when none is picked.
    uint32_t getSelectedColor() const { return selected_color_; }

  private:
    uint32_t selected_color_ = 0;
};
