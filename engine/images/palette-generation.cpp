// Palettes: generated from a picture's colours by median cut, the web palette, palettes parsed
// from text, and the alpha dither.
#include "base/display-colors.h"
#include "images/palette.h"

#include <algorithm>
#include <list>
#include <string>
#include <vector>

namespace {

// Builds palettes of 16-bit colours and reduces alpha to fully on or off. For a generated palette
// the pixels become histogram entries, which are sorted and merged so that each colour stands once
// with its count, and go through the median cut when there are more colours than asked for. The
// cut works on one shared entry vector and describes a box as a range of it, so splitting a box
// reorders only the entries inside its range. The web palette, the parsed palettes and the alpha
// dither stand apart from this path and share no state with it.
struct HistogramEntry {
    uint8_t channel[3]; // red, green, blue
    uint32_t count;
    uint32_t key() const { return channel[0] | uint32_t(channel[1]) << 8 | uint32_t(channel[2]) << 16; }
};

// The ranges of the boxes waiting or finished never overlap. A volume of 1 means a single colour,
// which cannot be split.
struct ColorBox {
    uint32_t first, last; // entries, inclusive
    uint64_t total = 0, offset = 0;
    uint8_t minimum[3] = {255, 255, 255}, maximum[3] = {0, 0, 0};
    uint32_t axis = 0, length = 0;
    uint64_t volume = 1;
};

// Needs first <= last: an empty range would keep the starting minimum of 255 and maximum of 0,
// whose difference wraps when made unsigned.
ColorBox MakeBox(const std::vector<HistogramEntry>& entries, uint32_t first, uint32_t last, uint64_t offset) {
    ColorBox box;
    box.first = first;
    box.last = last;
    box.offset = offset;
    for (uint32_t i = first; i <= last; i++) {
        box.total += entries[i].count;
        for (int c = 0; c < 3; c++) {
            box.minimum[c] = std::min(box.minimum[c], entries[i].channel[c]);
            box.maximum[c] = std::max(box.maximum[c], entries[i].channel[c]);
        }
    }
    // The longest axis is the first channel of the greatest length.
    for (uint32_t c = 0; c < 3; c++) {
        uint32_t length = uint32_t(box.maximum[c] - box.minimum[c]);
        if (c == 0 || length > box.length) {
            box.axis = c;
            box.length = length;
        }
        // One is added so that a flat channel counts as 1 instead of wiping out the product:
        // lengths 10, 0 and 3 give 11 * 1 * 4 = 44.
        box.volume *= length + 1;
    }
    return box;
}

// Total times volume, the totals scaled to the larger of the two so that the products stay small.
bool HigherPriority(const ColorBox& a, const ColorBox& b) {
    uint64_t m = std::max<uint64_t>(std::max(a.total, b.total), 1);
    // Totals 1000 and 250 with volumes 64 and 512 scale to 255 and 63 and give 63 and 126, so the
    // box with fewer pixels but more spread goes first.
    return (a.total * 255 / m) * a.volume / 256 > (b.total * 255 / m) * b.volume / 256;
}

// Keeps the list ordered from the highest priority down; a new box goes ahead of those equal to
// it.
void AddToWork(std::list<ColorBox>& work, const ColorBox& box) {
    auto at = std::find_if(work.begin(), work.end(), [&box](const ColorBox& other) { return !HigherPriority(other, box); });
    work.insert(at, box);
}

// Splits the head of the work list until there are n boxes or none is left to split, then averages
// each box into a colour. The entries must not be empty and must hold each colour once; their
// order is changed.
std::vector<KwPaletteColor> MedianCut(std::vector<HistogramEntry>& entries, uint32_t n) {
    std::list<ColorBox> work, finished;
    auto place = [&](const ColorBox& box) {
        if (box.volume > 1)
            AddToWork(work, box);
        else
            finished.push_front(box);
    };
    place(MakeBox(entries, 0, uint32_t(entries.size() - 1), 0));
    uint32_t boxes = 1;
    while (boxes < n && !work.empty()) {
        ColorBox box = work.front();
        work.pop_front();
        uint32_t axis = box.axis;
        auto by_axis = [axis](const HistogramEntry& a, const HistogramEntry& b) { return a.channel[axis] < b.channel[axis]; };
        std::sort(entries.begin() + box.first, entries.begin() + box.last + 1, by_axis);
        // The entry that holds the median pixel, the pixels weighted by their counts.
        uint64_t median = (box.total - 1) / 2, seen = 0;
        uint32_t m = box.first;
        // Counts 3, 1 and 4 give a total of 8 and a median of 3; the first entry covers pixels 0
        // to 2, so the loop stops at the second.
        for (; m < box.last && seen + entries[m].count <= median; m++)
            seen += entries[m].count;
        uint32_t g = entries[m].channel[axis], low = box.minimum[axis], high = box.maximum[axis];
        // The wider side of the median is cut at its middle: with low 10, high 200 and g 150 the
        // lower side is wider, and values up to 80 go to the first half.
        uint32_t from = high - g < g - low ? box.first : m;
        uint32_t to = high - g < g - low ? m : box.last;
        uint32_t split_value = high - g < g - low ? (g + low) / 2 : (g + high) / 2;
        uint32_t split = from;
        while (split <= to && entries[split].channel[axis] <= split_value)
            split++;
        // Each half needs at least one entry for MakeBox.
        if (split <= box.first || split > box.last) {
            finished.push_front(box);
            continue;
        }
        ColorBox first = MakeBox(entries, box.first, split - 1, box.offset);
        place(first);
        place(MakeBox(entries, split, box.last, box.offset + first.total));
        boxes++;
    }
    // Boxes still waiting go in front, highest priority first, which sets the order of the
    // palette.
    finished.splice(finished.begin(), work);
    std::vector<KwPaletteColor> palette;
    for (const ColorBox& box : finished) {
        uint64_t sum[3] = {0, 0, 0};
        for (uint32_t i = box.first; i <= box.last; i++)
            for (int c = 0; c < 3; c++)
                sum[c] += uint64_t(entries[i].count) * entries[i].channel[c];
        // Half the total rounds the mean, and 257 spreads 8 bits over 16, taking 255 to 65535.
        // Three pixels of 10 and one of 21 give (51 + 2) / 4 = 13, stored as 3341.
        uint16_t mean[3];
        for (int c = 0; c < 3; c++)
            mean[c] = uint16_t((sum[c] + box.total / 2) / box.total * 257);
        palette.push_back({mean[0], mean[1], mean[2]});
    }
    return palette;
}

} // namespace

// A pixel of any alpha but zero counts, and with full weight. A palette passed in must have room
// for count entries.
bool KwImageGeneratePalette(const KwImageBitmap* bitmap, uint32_t count, KwPaletteColor*& x_palette) {
    std::vector<HistogramEntry> entries;
    for (uint32_t y = 0; y < bitmap->height; y++) {
        const uint32_t* row = KwImageBitmapRow(bitmap, y);
        for (uint32_t x = 0; x < bitmap->width; x++)
            if ((row[x] >> 24) != 0)
                entries.push_back({{uint8_t(row[x] >> 16), uint8_t(row[x] >> 8), uint8_t(row[x])}, 1});
    }
    if (entries.size() >= 2) {
        // Sorting puts equal colours side by side, so comparing with the last merged entry is
        // enough to join them.
        std::sort(entries.begin(), entries.end(), [](const HistogramEntry& a, const HistogramEntry& b) { return a.key() < b.key(); });
        std::vector<HistogramEntry> merged;
        for (const HistogramEntry& e : entries) {
            if (!merged.empty() && merged.back().key() == e.key())
                merged.back().count += e.count;
            else
                merged.push_back(e);
        }
        entries.swap(merged);
    }
    std::vector<KwPaletteColor> colours;
    if (entries.size() > count && count > 0)
        colours = MedianCut(entries, count);
    else
        for (const HistogramEntry& e : entries)
            colours.push_back({uint16_t(e.channel[0] * 257), uint16_t(e.channel[1] * 257), uint16_t(e.channel[2] * 257)});
    // The entries past the picture's colours are black.
    colours.resize(count, KwPaletteColor{0, 0, 0});
    if (x_palette == nullptr && !KwMemoryNewArray(count == 0 ? 1 : count, x_palette))
        return false;
    std::copy(colours.begin(), colours.end(), x_palette);
    return true;
}

bool KwImageWebPalette(KwPaletteColor*& x_palette, uint32_t& r_count) {
    if (x_palette == nullptr && !KwMemoryNewArray(216, x_palette))
        return false;
    uint32_t i = 0;
    // Red 204, green 255, blue 153 lands at 1 * 36 + 0 * 6 + 2 = 38.
    for (int red = 255; red >= 0; red -= 51)
        for (int green = 255; green >= 0; green -= 51)
            for (int blue = 255; blue >= 0; blue -= 51)
                x_palette[i++] = {uint16_t(red * 257), uint16_t(green * 257), uint16_t(blue * 257)};
    r_count = 216;
    return true;
}

bool KwImageParsePalette(KwStringRef text, uint32_t& r_count, KwPaletteColor*& r_palette) {
    uindex_t length = KwStringGetLength(text);
    if (length == 0)
        return false;
    std::string chars(length, ' ');
    KwStringGetNativeChars(text, 0, length, reinterpret_cast<char_t*>(chars.data()));
    std::vector<KwPaletteColor> colours;
    // The <= makes the text after a final newline a line too, even when it is empty.
    for (size_t at = 0; at <= chars.size();) {
        size_t end = std::min(chars.find('\n', at), chars.size());
        KwStringRef line = nullptr, name = nullptr;
        KwColor colour;
        bool parsed = KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(chars.data() + at), uindex_t(end - at), line) &&
                      KwDisplayColors::parseColor(line, colour, name);
        // Both strings are released before the result is tested, so a line that fails leaks
        // neither.
        if (line != nullptr)
            KwValueRelease(line);
        if (name != nullptr)
            KwValueRelease(name);
        if (!parsed)
            return false;
        colours.push_back({colour.red, colour.green, colour.blue});
        at = end + 1;
    }
    KwPaletteColor* palette;
    if (!KwMemoryNewArray(uint32_t(colours.size()), palette))
        return false;
    std::copy(colours.begin(), colours.end(), palette);
    r_palette = palette;
    r_count = uint32_t(colours.size());
    return true;
}

// Floyd-Steinberg diffusion on the alpha byte, with the scan direction turning on each row. The
// error rows have a spare cell at each end, so pixel x uses cell x + 1 and no share needs a bounds
// test.
bool KwImageDitherAlpha(KwImageBitmap* bitmap) {
    uint32_t width = bitmap->width;
    std::vector<int32_t> current(size_t(width) + 2), next(current.size());
    bool any_transparent = false;
    for (uint32_t y = 0; y < bitmap->height; y++) {
        uint32_t* row = KwImageBitmapRow(bitmap, y);
        bool forward = y % 2 == 0, last_row = y + 1 == bitmap->height;
        for (uint32_t step = 0; step < width; step++) {
            uint32_t x = forward ? step : width - 1 - step;
            size_t at = size_t(x) + 1, ahead = forward ? at + 1 : at - 1, behind = forward ? at - 1 : at + 1;
            int32_t adjusted = int32_t(row[x] >> 24) + current[at];
            uint32_t alpha = adjusted > 127 ? 255 : 0;
            row[x] = (row[x] & 0x00FFFFFF) | alpha << 24;
            any_transparent = any_transparent || alpha == 0;
            // An alpha of 100 with no carried error becomes 0 and leaves 100, shared as 44 ahead
            // and 19, 31 and 6 in the row below.
            int32_t e = adjusted - int32_t(alpha);
            current[ahead] += (e * 7 + 8) / 16;
            if (!last_row) {
                next[behind] += (e * 3 + 8) / 16;
                next[at] += (e * 5 + 8) / 16;
                next[ahead] += (e + 8) / 16;
            }
        }
        std::swap(current, next);
        // Without the clearing, errors already used would be added again to a later row.
        std::fill(next.begin(), next.end(), 0);
    }
    bitmap->has_transparency = any_transparent;
    bitmap->has_alpha = false;
    return true;
}
