// The global font list of shared records, the fixed-advance probe, and text measured and drawn in runs.
#include "text/font.h"

#include "base/text-style.h"
#include "text/font-list.h"
#include "text/font-runs.h"

#include <cmath>

// Invariant: every font of the list has a distinct (name, style, size); references > 0.
struct KwFont {
    // Starts at 1 for the creator. The list holds no reference of its own, so being listed keeps
    // no font alive.
    uint32_t references;
    KwFont* next;
    KwNameRef name; // owned
    uint8_t style;
    // The size asked for, kept as part of the key: a request of 0 stays 0 here while the platform
    // font holds the size chosen for it.
    uint16_t size;
    // 0 when the probe characters differ in width or there is no platform font to probe.
    uint16_t fixed_advance;
    KwPlatformFont* platform_font; // the font list's; null when it gave none
};

namespace {

KwFont* s_fonts = nullptr; // newest first

KwFont* FindFont(KwNameRef name, uint8_t style, uint16_t size) {
    for (KwFont* font = s_fonts; font != nullptr; font = font->next)
        if (font->name == name && font->style == style && font->size == size)
            return font;
    return nullptr;
}

// Tests for a platform font only. One that no face answered still counts, with a null face and
// zero metrics.
bool HasFace(const KwFont* font) {
    return font != nullptr && font->platform_font != nullptr;
}

// A font whose probe characters all measure the same non-zero width is fixed-pitch: that width,
// rounded, is every code unit's advance.
uint16_t ProbeFixedAdvance(const KwFont* font) {
    // The probe is a copy, so its advance can be cleared for measuring without touching the font.
    KwGFont probe = KwFontGetGraphicsFont(const_cast<KwFont*>(font));
    probe.fixed_advance = 0;
    float width = 0;
    for (unichar_t unit : u" ilmw") {
        if (unit == 0)
            break;
        // The length is in bytes: 2 for one UTF-16 unit.
        float measured = KwGMeasurePlatformText(nullptr, &unit, 2, &probe,
                                                KwGAffineTransformMakeIdentity());
        if (measured == 0 || (width != 0 && measured != width))
            return 0;
        width = measured;
    }
    // Rounds to the nearest whole number: 7.4 gives 7 and 7.5 gives 8.
    return uint16_t(std::floor(width + 0.5f));
}

// The code units of the text's range, clamped to the text; null when the text has none to give.
const unichar_t* UnitsOfRange(KwStringRef text, uindex_t& x_start, uindex_t& x_length) {
    uindex_t text_length = KwStringGetLength(text);
    if (x_start >= text_length)
        return nullptr;
    // Comparing with what is left, rather than adding start and length, cannot overflow: start 3
    // and length 100 in a text of 5 units give a length of 2.
    x_length = x_length > text_length - x_start ? text_length - x_start : x_length;
    return x_length == 0 ? nullptr : KwStringGetCharPtr(text);
}

// Each run of the range in forward order or from the end, as units and a count.
template <typename Visit>
void EachRun(const unichar_t* units, uindex_t start, uindex_t length, bool reverse, Visit visit) {
    // Forward, start moves past each run; in reverse it stays and the shrinking length moves the
    // end. For "foo bar" from the end, length 7 gives the run " bar" at 0 + 7 - 4 = 3, then length
    // 3 gives "foo" at 0. The loop ends because a run has at least one unit and never more than
    // are left.
    while (length > 0) {
        uindex_t run = KwFontNextRunLength(units + start, length, reverse);
        visit(units + (reverse ? start + length - run : start), run);
        if (!reverse)
            start += run;
        length -= run;
    }
}

} // namespace

// The list is empty at the first start and after every stop; a font still in it is still held,
// and stays there so that requests go on sharing it.
bool KwFontInitialize() { return true; }

void KwFontFinalize() {
    KwFontFilesFinalize();
    KwFontListFree();
    // The platform fonts went with the font list: a font still held measures and draws nothing
    // from now on, leaves the list so that no later request shares it, and is freed at its last
    // release.
    while (KwFont* font = s_fonts) {
        // The head moves on before next is cleared, or the rest of the list would be lost.
        s_fonts = font->next;
        font->next = nullptr;
        font->platform_font = nullptr;
        font->fixed_advance = 0;
    }
}

bool KwFontCreate(KwNameRef name, uint8_t style, uint16_t size, KwFont*& r_font) {
    // A listed font is shared before the font list is asked, so no platform font is made for it.
    if (KwFont* font = FindFont(name, style, size)) {
        r_font = KwFontRetain(font);
        return true;
    }
    // A copy, because the font list writes back the size it chose: a request of 0 may come back as
    // 14, but the record must keep 0 to be found again.
    uint16_t platform_size = size;
    KwPlatformFont* platform_font = KwFontListLoadFont(name, platform_size, KwTextStyleFromFontStyle(style),
                                                       (style & kKwFontStylePrinter) != 0);
    // A null platform font still makes a record, one that measures 0.
    return KwFontCreateWithPlatformFont(name, style, size, platform_font, r_font);
}

bool KwFontCreateWithPlatformFont(KwNameRef name, uint8_t style, uint16_t size,
                                  KwPlatformFont* platform_font, KwFont*& r_font) {
    // Looked up here too because callers may come directly. A listed font wins and keeps its own
    // platform font, so the keys stay distinct.
    if (KwFont* font = FindFont(name, style, size)) {
        r_font = KwFontRetain(font);
        return true;
    }
    KwFont* font;
    if (!KwMemoryNew(font))
        return false;
    *font = {1, nullptr, static_cast<KwNameRef>(KwValueRetain(name)), style, size, 0, platform_font};
    // Probed once the record is filled in, since the probe reads the platform font through it.
    font->fixed_advance = HasFace(font) ? ProbeFixedAdvance(font) : 0;
    font->next = s_fonts;
    s_fonts = font;
    r_font = font;
    return true;
}

// Needs a font: unlike KwFontRelease, it does not accept null.
KwFont* KwFontRetain(KwFont* font) {
    font->references++;
    return font;
}

void KwFontRelease(KwFont* font) {
    if (font == nullptr || --font->references > 0)
        return;
    // A font held past KwFontFinalize is in no list; the walk then finds nothing and the record is
    // still freed below.
    for (KwFont** link = &s_fonts; *link != nullptr; link = &(*link)->next)
        if (*link == font) {
            *link = font->next;
            // The loop must stop here: its next step would go through *link, which is now null if
            // the font was the last.
            break;
        }
    KwValueRelease(font->name);
    KwMemoryDelete(font);
}

// The name is not retained for the caller, who must retain it to keep it beyond the font.
KwNameRef KwFontGetName(KwFont* font) { return font->name; }
uint8_t KwFontGetStyle(KwFont* font) { return font->style; }
uint16_t KwFontGetSize(KwFont* font) { return font->size; }
uint16_t KwFontGetFixedAdvance(KwFont* font) { return font->fixed_advance; }
// Borrowed from the font list: the next remap or finalize frees it, so it must not be kept across
// either.
KwPlatformFont* KwFontGetPlatformFont(KwFont* font) { return font->platform_font; }

bool KwFontIsPrinterFont(KwFont* font) {
    return HasFace(font) && (font->style & kKwFontStylePrinter) != 0;
}

float KwFontGetAscent(KwFont* font) { return HasFace(font) ? font->platform_font->ascent : 0; }
float KwFontGetDescent(KwFont* font) { return HasFace(font) ? font->platform_font->descent : 0; }
float KwFontGetLeading(KwFont* font) { return HasFace(font) ? font->platform_font->leading : 0; }
float KwFontGetAverageCharWidth(KwFont* font) {
    return HasFace(font) ? font->platform_font->average_width : 0;
}

KwGFont KwFontGetGraphicsFont(KwFont* font) {
    if (!HasFace(font))
        return KwGFont{};
    // The size is the platform font's, not the requested one, so a font asked for at 0 draws at
    // the size chosen for it. The face is borrowed, so the result must not outlive a remap.
    const KwPlatformFont& platform = *font->platform_font;
    return {platform.face,    platform.size,    font->fixed_advance, platform.ascent,
            platform.descent, platform.leading, uint8_t(platform.printer ? kKwGFontFlagPrinter : 0)};
}

void KwFontForEachRun(KwFont* font, KwStringRef text, uindex_t start, uindex_t length,
                      KwFontRunCallback callback, void* context, bool reverse) {
    const unichar_t* units;
    // UnitsOfRange clamps start and length in place, so the walk below sees only units the text
    // has.
    if (!HasFace(font) || (units = UnitsOfRange(text, start, length)) == nullptr)
        return;
    EachRun(units, start, length, reverse, [&](const unichar_t* run, uindex_t count) {
        KwStringRef run_text;
        // A run whose string cannot be made is passed over and the walk goes on.
        if (!KwStringCreateWithChars(run, count, run_text))
            return;
        callback(font, run_text, 0, count, context);
        KwValueRelease(run_text);
    });
}

float KwFontMeasureTextSubstringFloat(KwFont* font, KwStringRef text, uindex_t start,
                                      uindex_t length, const KwGAffineTransform& transform) {
    const unichar_t* units;
    if (!HasFace(font) || (units = UnitsOfRange(text, start, length)) == nullptr)
        return 0;
    KwGFont graphics_font = KwFontGetGraphicsFont(font);
    float width = 0;
    EachRun(units, start, length, false, [&](const unichar_t* run, uindex_t count) {
        width += KwGMeasurePlatformText(nullptr, run, count * 2, &graphics_font, transform);
    });
    return width;
}

int32_t KwFontMeasureTextSubstring(KwFont* font, KwStringRef text, uindex_t start,
                                   uindex_t length, const KwGAffineTransform& transform) {
    // Floors the sum, not each run: widths of 3.6 and 3.6 give 7, where flooring each would give
    // 6.
    return int32_t(std::floor(KwFontMeasureTextSubstringFloat(font, text, start, length, transform)));
}

float KwFontMeasureTextFloat(KwFont* font, KwStringRef text, const KwGAffineTransform& transform) {
    return KwFontMeasureTextSubstringFloat(font, text, 0, KwStringGetLength(text), transform);
}

int32_t KwFontMeasureText(KwFont* font, KwStringRef text, const KwGAffineTransform& transform) {
    return KwFontMeasureTextSubstring(font, text, 0, KwStringGetLength(text), transform);
}

bool KwFontMeasureTextImageBoundsSubstring(KwFont* font, KwStringRef text, uindex_t start,
                                           uindex_t length, const KwGAffineTransform& transform,
                                           KwGRectangle& r_bounds) {
    // Set before the early return, so that a range with nothing to measure gives an empty
    // rectangle.
    r_bounds = {0, 0, 0, 0};
    const unichar_t* units;
    if (!HasFace(font) || (units = UnitsOfRange(text, start, length)) == nullptr)
        return true;
    KwGFont graphics_font = KwFontGetGraphicsFont(font);
    EachRun(units, start, length, false, [&](const unichar_t* run, uindex_t count) {
        KwGRectangle bounds;
        KwGMeasurePlatformTextImageBounds(run, count * 2, &graphics_font, transform, bounds);
        // r_bounds still covers only the earlier runs here, so the shift must come before the
        // union. With a width of 20 gathered, a run whose ink starts at 1 moves to 21.
        bounds.x += r_bounds.width;
        r_bounds = KwGRectangleUnion(r_bounds, bounds);
    });
    return true;
}

bool KwFontMeasureTextImageBounds(KwFont* font, KwStringRef text,
                                  const KwGAffineTransform& transform, KwGRectangle& r_bounds) {
    return KwFontMeasureTextImageBoundsSubstring(font, text, 0, KwStringGetLength(text), transform,
                                                 r_bounds);
}

void KwFontDrawTextSubstring(KwGContextRef context, float x, float y, KwStringRef text,
                             uindex_t start, uindex_t length, KwFont* font, bool right_to_left,
                             bool split) {
    const unichar_t* units = UnitsOfRange(text, start, length);
    if (units == nullptr)
        return;
    KwGFont graphics_font = KwFontGetGraphicsFont(font);
    // The whole range goes out in one call even without a platform font, with an all-zero
    // description; the split path returns instead.
    if (!split) {
        KwGContextDrawPlatformText(context, units + start, length * 2, x, y, &graphics_font,
                                   right_to_left);
        return;
    }
    if (!HasFace(font))
        return;
    KwGAffineTransform device = KwGContextGetDeviceTransform(context);
    // For right-to-left text the run at the end comes first: "foo bar" draws " bar" at x, then
    // "foo" at x plus the width of " bar".
    EachRun(units, start, length, right_to_left, [&](const unichar_t* run, uindex_t count) {
        KwGContextDrawPlatformText(context, run, count * 2, x, y, &graphics_font, right_to_left);
        x += KwGMeasurePlatformText(context, run, count * 2, &graphics_font, device);
    });
}

void KwFontDrawText(KwGContextRef context, float x, float y, KwStringRef text, KwFont* font,
                    bool right_to_left, bool split) {
    KwFontDrawTextSubstring(context, x, y, text, 0, KwStringGetLength(text), font, right_to_left,
                            split);
}

void KwFontRemapAll() {
    // The list must be emptied first, or the lookups below would return the old platform fonts.
    // Until the loop has reached a font, its pointer refers to freed memory, so nothing may
    // measure or draw in between.
    KwFontListFree();
    for (KwFont* font = s_fonts; font != nullptr; font = font->next) {
        // A copy, so that the record keeps its key. The walk is newest first, so a font of size 0
        // takes the size of a newer font of its name and printer flag, say 12, that was fetched
        // just before it, and the default size when there is none.
        uint16_t size = font->size;
        font->platform_font = KwFontListLoadFont(font->name, size, KwTextStyleFromFontStyle(font->style),
                                                 (font->style & kKwFontStylePrinter) != 0);
    }
}
