// The backdrop's portable share on every host.
#include "platform/backdrop-picture.h"

#include "app/display-base.h"
#include "base/name-constants.h"
#include "images/image-bitmap.h"
#include "objects/object-globals.h"
#include "objects/stack-base.h"
#include "stacks/stack-list.h"
#include "stacks/stack.h"

#include <algorithm>

// Builds the pixels a backdrop shows and handles clicks on it. A look keeps the colour, pattern
// number and its own premultiplied copy of the picture; canvas then tiles that copy over the
// colour into a new bitmap at the size asked for. The blending relies on the copy being
// premultiplied, so pictures go through this function first. Clicks are separate from the look:
// they raise a stack's window and message the default stack's card.
KwImageBitmap* KwBackdropPicture(const KwImageBitmap* picture) {
    KwImageBitmap* copy = nullptr;
    if (picture == nullptr || !KwImageBitmapCopy(picture, copy))
        return nullptr;
    for (uint32_t y = 0; y < copy->height; y++) {
        uint32_t* row = KwImageBitmapRow(copy, y);
        for (uint32_t column = 0; column < copy->width; column++)
            row[column] = KwPremultiplyPixel(row[column]);
    }
    return copy;
}

KwImageBitmap* KwBackdropCanvas(uint32_t width, uint32_t height, const KwColor& color,
                                const KwImageBitmap* picture) {
    KwImageBitmap* canvas = nullptr;
    if (!KwImageBitmapCreate(width, height, canvas))
        return nullptr;
    // Colour channels are 16 bits wide and the high byte is kept, so a red of 0x8000 becomes 0x80.
    // Alpha is set to opaque.
    uint32_t background = 0xFF000000u | uint32_t(color.red >> 8) << 16 |
                          uint32_t(color.green >> 8) << 8 | uint32_t(color.blue >> 8);
    // A picture with a zero side counts as none, which also keeps the remainders below from
    // dividing by zero.
    bool tiled = picture != nullptr && picture->width > 0 && picture->height > 0;
    for (uint32_t y = 0; y < canvas->height; y++) {
        uint32_t* row = KwImageBitmapRow(canvas, y);
        const uint32_t* tile = tiled ? KwImageBitmapRow(picture, y % picture->height) : nullptr;
        for (uint32_t column = 0; column < canvas->width; column++) {
            if (tile == nullptr) {
                row[column] = background;
                continue;
            }
            uint32_t over = tile[column % picture->width];
            // The tile's channels are already multiplied by its alpha, so only the background is
            // scaled. An alpha of 128 leaves a transparency of 127, and an alpha of 255 leaves 0,
            // which hides the background.
            uint32_t transparency = 255 - (over >> 24);
            uint32_t pixel = 0xFF000000u;
            // Shifts 0, 8 and 16 cover the three colour channels. The sum is capped at 255 so that
            // a rounding excess cannot carry into the next channel.
            for (int shift = 0; shift <= 16; shift += 8)
                pixel |=
                    std::min<uint32_t>(
                        255, ((over >> shift) & 0xFF) +
                                 KwImageMultiplyChannel((background >> shift) & 0xFF, transparency))
                    << shift;
            row[column] = pixel;
        }
    }
    return canvas;
}

KwBackdropLook::~KwBackdropLook() {
    if (picture_ != nullptr)
        KwImageBitmapDestroy(picture_);
}

bool KwBackdropLook::update(const KwColor& color, uint32_t pattern, const KwImageBitmap* picture) {
    bool same_color =
        color.red == color_.red && color.green == color_.green && color.blue == color_.blue;
    // Pictures are not compared by content, so a call with a picture always counts as a change,
    // and so does dropping the one held.
    if (same_color && pattern == pattern_ && picture == nullptr && picture_ == nullptr)
        return false;
    color_ = color;
    pattern_ = pattern;
    if (picture_ != nullptr)
        KwImageBitmapDestroy(picture_);
    // When the copy fails picture_ becomes null and the look falls back to the plain colour,
    // though the call still returns true.
    picture_ = KwBackdropPicture(picture);
    return true;
}

KwImageBitmap* KwBackdropLook::canvas(uint32_t width, uint32_t height) const {
    return KwBackdropCanvas(width, height, color_, picture_);
}

namespace {
KwStack* StackToActivate() {
    auto shows = [](KwStack* stack) {
        return stack != nullptr && stack->getWindow() != nullptr && stack->isVisible(false);
    };
    if (auto* top = static_cast<KwStack*>(Kwtopstack.getObject()); shows(top))
        return top;
    // Stack numbers start at 1, so the loop runs up to and including the count.
    for (uint32_t n = 1; Kwstacks != nullptr && n <= Kwstacks->count(); n++)
        if (KwStack* stack = Kwstacks->stackAt(n); shows(stack))
            return stack;
    return nullptr;
}
} // namespace

void KwBackdropClicked(bool press, bool left_button) {
    // The search runs only for a press with a display present; a release leaves the window order
    // and focus alone.
    if (KwStack* front = press && Kwscreen != nullptr ? StackToActivate() : nullptr) {
        Kwscreen->raiseWindow(front->getWindow());
        Kwscreen->setInputFocus(front->getWindow());
    }
    auto* stack = static_cast<KwStackBase*>(Kwdefaultstack.getObject());
    KwObject* card = stack != nullptr ? stack->getCurrentCard() : nullptr;
    if (card != nullptr)
        card->messageWithNumber(press ? KwN_mouseDownInBackdrop : KwN_mouseUpInBackdrop,
                                left_button ? 1 : 2);
}
