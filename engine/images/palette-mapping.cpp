// Mapping pictures onto palettes: the nearest-colour search and Floyd-Steinberg diffusion.
#include "base/display-colors.h"
#include "images/palette.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// (x - y) squared for every pair of 8-bit values, built once.
const uint32_t* SquaredDifferences() {
    static const std::vector<uint32_t> s_table = [] {
        std::vector<uint32_t> table(256 * 256);
        // Signed counters let x - y go below zero before it is squared.
        for (int x = 0; x < 256; x++)
            for (int y = 0; y < 256; y++)
                table[size_t(x) * 256 + size_t(y)] = uint32_t((x - y) * (x - y));
        return table;
    }();
    return s_table.data();
}

// The three channels must be 0 to 255, since they index the table directly. The distance only
// grows as channels are added, so an entry is dropped as soon as its partial sum reaches the best
// so far. For the pixel 10, 10, 10 black scores 300, and white is given up after red alone with
// 245 * 245 = 60025. Dropping equals keeps the lowest index on a tie.
uint32_t NearestIndex(uint32_t red, uint32_t green, uint32_t blue, const KwPaletteColor* palette,
                      uint32_t count) {
    const uint32_t* squares = SquaredDifferences();
    uint32_t best = 0, best_distance = UINT32_MAX;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t distance = squares[red * 256 + (palette[i].red >> 8)];
        if (distance >= best_distance)
            continue;
        distance += squares[green * 256 + (palette[i].green >> 8)];
        if (distance >= best_distance)
            continue;
        distance += squares[blue * 256 + (palette[i].blue >> 8)];
        if (distance >= best_distance)
            continue;
        best = i;
        best_distance = distance;
        // Nothing later can beat an exact match.
        if (distance == 0)
            break;
    }
    return best;
}

// Adding 8 rounds positive shares to the nearest, while division truncates towards zero: with
// weight 7 an error of 20 gives 148 / 16 = 9 and one of -20 gives -132 / 16 = -8.
int32_t Share(int32_t error, int32_t weight) { return (error * weight + 8) / 16; }

// Fills the index rows from the palette already copied into indexed, so that and its count must be
// set first. Fails only when a transparent entry is needed and cannot be had.
bool Map(const KwImageBitmap* bitmap, bool dither, bool keep_transparency, KwImageIndexedBitmap* indexed) {
    uint32_t width = bitmap->width;
    // Two rows of red, green and blue error, with a spare pixel at each end.
    std::vector<int32_t> current(dither ? (size_t(width) + 2) * 3 : 0), next(current.size());
    for (uint32_t y = 0; y < bitmap->height; y++) {
        const uint32_t* row = KwImageBitmapRow(bitmap, y);
        uint8_t* out = indexed->data + size_t(y) * indexed->stride;
        bool forward = y % 2 == 0;
        bool last_row = y + 1 == bitmap->height;
        for (uint32_t step = 0; step < width; step++) {
            uint32_t x = forward ? step : width - 1 - step;
            uint32_t pixel = row[x];
            // A kept transparent pixel takes no part in the diffusion: the error that reached it
            // is dropped and it passes none on.
            if (keep_transparency && (pixel >> 24) == 0) {
                if (!KwImageIndexedBitmapAddTransparentIndex(indexed))
                    return false;
                out[x] = uint8_t(indexed->transparent_index);
                continue;
            }
            int32_t channel[3] = {int32_t((pixel >> 16) & 0xFF), int32_t((pixel >> 8) & 0xFF),
                                  int32_t(pixel & 0xFF)};
            if (!dither) {
                out[x] = uint8_t(NearestIndex(uint32_t(channel[0]), uint32_t(channel[1]),
                                              uint32_t(channel[2]), indexed->palette,
                                              indexed->palette_count));
                continue;
            }
            // Three values a pixel, moved along by the spare one: pixel 0 starts at 3, and its
            // neighbour behind at 0.
            size_t at = (size_t(x) + 1) * 3;
            // The clamp keeps the values valid as table indexes. The error is later measured from
            // the clamped value, so what lies beyond the range is lost: 250 plus 20 counts as 255.
            for (int c = 0; c < 3; c++)
                channel[c] = std::clamp(channel[c] + current[at + size_t(c)], 0, 255);
            uint32_t index = NearestIndex(uint32_t(channel[0]), uint32_t(channel[1]), uint32_t(channel[2]),
                                          indexed->palette, indexed->palette_count);
            out[x] = uint8_t(index);
            const KwPaletteColor& chosen = indexed->palette[index];
            int32_t chosen_channel[3] = {chosen.red >> 8, chosen.green >> 8, chosen.blue >> 8};
            // Ahead and behind in the scan direction; the spare ends catch what falls off the row.
            size_t ahead = forward ? at + 3 : at - 3, behind = forward ? at - 3 : at + 3;
            for (int c = 0; c < 3; c++) {
                int32_t e = channel[c] - chosen_channel[c];
                current[ahead + size_t(c)] += Share(e, 7);
                if (!last_row) {
                    next[behind + size_t(c)] += Share(e, 3);
                    next[at + size_t(c)] += Share(e, 5);
                    next[ahead + size_t(c)] += Share(e, 1);
                }
            }
        }
        if (dither) {
            // The errors gathered for the row below become the current ones, and the used row is
            // cleared to gather afresh.
            std::swap(current, next);
            std::fill(next.begin(), next.end(), 0);
        }
    }
    return true;
}

} // namespace

// The alpha byte of the pixel is ignored.
uint32_t KwImageNearestPaletteIndex(uint32_t pixel, const KwPaletteColor* palette, uint32_t count) {
    return NearestIndex((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF, palette, count);
}

bool KwImageMapToPalette(const KwImageBitmap* bitmap, const KwPaletteColor* palette, uint32_t count,
                         bool dither, bool keep_transparency, KwImageIndexedBitmap*& r_indexed) {
    KwImageIndexedBitmap* indexed;
    if (!KwImageIndexedBitmapCreate(bitmap->width, bitmap->height, indexed))
        return false;
    // Indexes are stored in one byte, so entries past 256 could not be named.
    indexed->palette_count = std::min(count, 256u);
    memcpy(indexed->palette, palette, sizeof(KwPaletteColor) * indexed->palette_count);
    if (!Map(bitmap, dither, keep_transparency, indexed)) {
        // The half-filled picture is destroyed here and r_indexed stays untouched.
        KwImageIndexedBitmapDestroy(indexed);
        return false;
    }
    r_indexed = indexed;
    return true;
}

bool KwImageConvertBitmapToIndexed(const KwImageBitmap* bitmap, bool dither,
                                   KwImageIndexedBitmap*& r_indexed) {
    if (KwImageBitmapToIndexedExact(bitmap, false, r_indexed))
        return true;
    // 255 colours rather than 256 leave room for the transparent entry that the mapping below may
    // append.
    KwPaletteColor fixed[255];
    for (uint32_t i = 0; i < 255; i++) {
        KwColor colour;
        KwDisplayColors::getPaletteColor(i, colour);
        fixed[i] = {colour.red, colour.green, colour.blue};
    }
    return KwImageMapToPalette(bitmap, fixed, 255, dither, true, r_indexed);
}
