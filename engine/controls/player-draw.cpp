// Drawing the player: the movie's current frame when it is rendered into bitmaps, the controller
// bar and the border.
#include "controls/player.h"

#include "base/engine-settings.h"
#include "images/image-bitmap.h"
#include "render/context.h"
#include "text/field.h"

#include <algorithm>
#include <cmath>

namespace {
// The smallest integer rectangle covering the rectangle's corners mapped through the transform,
// clamped to the ranges of a rectangle.
KwRectangle DeviceBounds(KwRectangle r, const KwGAffineTransform& t) {
    // The far edges are summed as floats, so a rectangle at x 32000 that is 1000 wide reaches
    // 33000 here instead of wrapping past the int16_t range.
    float xs[] = {float(r.x), float(r.x) + r.width};
    float ys[] = {float(r.y), float(r.y) + r.height};
    // The infinite starting values let the first real corner replace them. A NaN corner loses
    // every comparison and is skipped; if none counts, the width and height come out as 0.
    float min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
    for (float x : xs)
        for (float y : ys) {
            float dx = t.a * x + t.c * y + t.tx, dy = t.b * x + t.d * y + t.ty;
            min_x = std::min(min_x, dx);
            max_x = std::max(max_x, dx);
            min_y = std::min(min_y, dy);
            max_y = std::max(max_y, dy);
        }
    auto clamp = [](float v, float low, float high) {
        return std::isnan(v) ? low : std::clamp(v, low, high);
    };
    float x = clamp(std::floor(min_x), -32767, 32767), y = clamp(std::floor(min_y), -32767, 32767);
    // The size is measured from the rounded and clamped origin, so edges at 10.4 and 20.2 give x
    // 10 and width 11. Clamping must come before the casts below, because converting an
    // out-of-range float to an integer is undefined.
    float w = clamp(std::ceil(max_x) - x, 0, 65535), h = clamp(std::ceil(max_y) - y, 0, 65535);
    return {int16_t(x), int16_t(y), uint16_t(w), uint16_t(h)};
}

KwColor SlotColor(const KwPlayer& player, uint32_t slot) {
    KwColor color;
    KwStringRef name;
    player.getEffectiveSlotColor(slot, color, name);
    return color;
}

// A frame of the width inside r: the top and left edges in one slot's colour, the bottom and
// right in another's.
void DrawFrame(KwContext& context, const KwPlayer& player, KwRectangle r, int32_t width,
               uint32_t top_slot, uint32_t bottom_slot) {
    // At most half the shorter side, so opposite edges never cross: a rectangle 5 high takes 2
    // rings at most, and one that is 0 or 1 high takes none.
    width = std::min<int32_t>(width, std::min(r.width, r.height) / 2);
    for (int32_t i = 0; i < width; i++) {
        int32_t x = r.x + i, y = r.y + i, w = r.width - 2 * i, h = r.height - 2 * i;
        context.setForeground(SlotColor(player, top_slot));
        context.fillRect(KwRectangleMake(x, y, w, 1), false);
        context.fillRect(KwRectangleMake(x, y, 1, h), false);
        // Drawn after the top and left edges, so the corner pixels at the bottom left and top
        // right take the bottom slot's colour.
        context.setForeground(SlotColor(player, bottom_slot));
        context.fillRect(KwRectangleMake(x, y + h - 1, w, 1), false);
        context.fillRect(KwRectangleMake(x + w - 1, y, 1, h), false);
    }
}
} // namespace

void KwPlayer::draw(KwContext& context, KwRectangle, bool isolated, bool sprite) {
    // The layer begun here is ended under the same test at the bottom; an early return between the
    // two would leave it open.
    if (!isolated) {
        if (!sprite) {
            // Multiplied before dividing to keep the precision: a blend of 50 gives 12750 / 100,
            // so 127.
            context.setOpacity(uint8_t(getBlendValue() * 255 / 100));
            context.setFunction(getInk());
        }
        context.begin(false);
    }
    // The negative inset grows the rectangle, so the focus frame lies around the player and not
    // over its movie.
    if (Kwlookandfeel == kKwLookAndFeelMotif && getState(kKwPlayerStateFocused) &&
        (getExtraFlags() & kKwObjectExtraHideFocusBorder) == 0)
        DrawFrame(context, *this, KwRectangleInset(getRect(), -kKwFocusBorderWidth),
                  kKwFocusBorderWidth, 7, 7);
    KwRectangle area = getMovieArea();
    if (hasMovie() && isOffscreen() && !KwRectangleIsEmpty(area)) {
        // The frame is asked for in device pixels: an area of 320 by 240 under a scale of 2 locks
        // a bitmap of 640 by 480.
        KwRectangle device = DeviceBounds(area, context.getDeviceTransform());
        KwImageBitmap* bitmap = nullptr;
        KwGImageRef image = nullptr;
        if (device.width != 0 && device.height != 0 &&
            KwPlatformPlayerLockBitmap(platform_player_, device.width, device.height, bitmap)) {
            KwGRaster raster;
            KwImageBitmapGetRaster(bitmap, true, raster);
            // Outside printing the image borrows the locked bitmap's memory, so it has to be
            // released before the bitmap is unlocked.
            bool made = context.getType() == kKwContextTypePrinter
                            ? KwGImageCreateWithRaster(raster, image)
                            : KwGImageCreateWithRasterNoCopy(raster, image);
            if (made) {
                KwImageDescriptor descriptor;
                descriptor.image = image;
                descriptor.filter = kKwGImageFilterMedium;
                // Bitmap pixels per unit of the area, 640 / 320 = 2 in the case above. The area
                // was tested for emptiness, so neither division is by zero.
                descriptor.density_scale_x = float(bitmap->width) / float(area.width);
                descriptor.density_scale_y = float(bitmap->height) / float(area.height);
                context.drawImage(descriptor, 0, 0, area.width, area.height, area.x, area.y);
                KwGImageRelease(image);
            }
            // Unlocked even when no image could be made; the area is then left undrawn, and black
            // is only for a frame that could not be locked.
            KwPlatformPlayerUnlockBitmap(platform_player_, bitmap);
        } else {
            context.setForeground(context.getBlack());
            context.fillRect(area, false);
        }
    }
    if (getFlag(kKwPlayerFlagShowController))
        drawController(context);
    if (getFlag(kKwObjectFlagShowBorder)) {
        bool three_d = getFlag(kKwObjectFlagThreeD);
        DrawFrame(context, *this, getRect(), getBorderWidth(), three_d ? 4 : 3, three_d ? 5 : 3);
    }
    if (!isolated)
        context.end();
}
