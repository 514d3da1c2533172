// The backdrop's portable share on every host: the pixels it shows and what a click on it does.
#pragma once

#include "base/color.h"

#include <cstdint>

struct KwImageBitmap;

// A premultiplied copy of the pattern's picture, null for none or no memory.
KwImageBitmap* KwBackdropPicture(const KwImageBitmap* picture);
// The backdrop's pixels at the size: the colour, with the (premultiplied) picture tiled over it
// from the corner; null when no bitmap can be made.
KwImageBitmap* KwBackdropCanvas(uint32_t width, uint32_t height, const KwColor& color,
                                const KwImageBitmap* picture);
// What a backdrop shows: its colour, its pattern and the pattern's picture (a premultiplied copy,
// owned).
class KwBackdropLook {
  public:
    KwBackdropLook() = default;
    ~KwBackdropLook();
    KwBackdropLook(const KwBackdropLook&) = delete;
    KwBackdropLook& operator=(const KwBackdropLook&) = delete;

    // Takes the new look, the picture copied; false when nothing changed.
    bool update(const KwColor& color, uint32_t pattern, const KwImageBitmap* picture);
    // The backdrop's pixels at the size (KwBackdropCanvas of this look).
    KwImageBitmap* canvas(uint32_t width, uint32_t height) const;

  private:
    KwColor color_ = {0, 0, 0};
    uint32_t pattern_ = 0;
    KwImageBitmap* picture_ = nullptr;
};

// A press on the backdrop brings the top stack forward while it shows (else the frontmost stack
// that shows); press and release send "mouseDownInBackdrop" and "mouseUpInBackdrop" with 1 for
// the left button and 2 for any other to the default stack's card.
void KwBackdropClicked(bool press, bool left_button);
