// A stack with one card, "C", that controls are placed on, for tests that draw or redraw a card;
// the screen-update state the tests leave is put back afterwards.
#pragma once

#include "base/pending-updates.h"
#include "graphics-geometry.h"
#include "objects/interface-state.h"
#include "objects/redraw.h"
#include "stack_test_support.h"
#include "stacks/card.h"
#include "stacks/stack.h"

#include <vector>

// A colour from 0xRRGGBB, and the object's colour slot set to it.
inline KwColor Rgb(uint32_t rgb) {
    return {uint16_t(((rgb >> 16) & 0xFF) * 257), uint16_t(((rgb >> 8) & 0xFF) * 257),
            uint16_t((rgb & 0xFF) * 257)};
}
inline void SetColor(KwObject& object, uint32_t slot, uint32_t rgb) {
    uint16_t index;
    if (object.getColorIndex(slot, index) || object.createColorSlot(slot, index))
        object.colorAt(index) = Rgb(rgb);
}

// The raster's pixels row after row, without the stride's padding.
inline std::vector<uint32_t> PixelsOf(const KwGRaster& raster) {
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < raster.height; y++) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(raster.pixels) +
                                                      size_t(y) * raster.stride);
        pixels.insert(pixels.end(), row, row + raster.width);
    }
    return pixels;
}

struct CardFixture : StackServicesFixture {
    void SetUpCard(KwRectangle stack_rect) {
        stack.applyRect(stack_rect);
        card = AddCard(stack, "C");
    }
    void TearDown() override {
        Kwlockscreen = 0;
        Kwpendingupdates = 0;
        Kwscreendirty = false;
        StackServicesFixture::TearDown();
    }
    template <typename T> T* Place(KwRectangle rect) {
        auto* control = AddControl<T>(stack);
        control->applyRect(rect);
        card->insertObject(control);
        return control;
    }

    KwStack stack;
    KwCard* card = nullptr;
};
