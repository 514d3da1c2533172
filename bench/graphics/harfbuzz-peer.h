// The peer of the engine's text measuring: HarfBuzz shaping texts directly with a FreeType face.
#pragma once

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <cstdint>
#include <string>
#include <vector>

// Shapes each text directly through HarfBuzz on a FreeType face and adds up the glyph advances as
// a yardstick. Library, face, font and buffer are made once, before the timed loop, so an
// iteration pays for filling the buffer and shaping alone.
inline constexpr const char* kHarfBuzzPeerFontFile =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Shapes every text once an iteration at `size` pixels and sums the advances.
inline void HarfBuzzShapeTexts(benchmark::State& state, const std::vector<std::u16string>& texts,
                               uint16_t size) {
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0)
        return state.SkipWithError("no FreeType");
    // At 72 dpi a point is a pixel, so size 12 is passed as 768 in 26.6 units. Closing the library
    // also discards a face that opened but could not be sized.
    if (FT_New_Face(library, kHarfBuzzPeerFontFile, 0, &face) != 0 ||
        FT_Set_Char_Size(face, 0, size * 64, 72, 72) != 0) {
        FT_Done_FreeType(library);
        return state.SkipWithError("no face");
    }
    hb_font_t* font = hb_ft_font_create_referenced(face);
    hb_buffer_t* buffer = hb_buffer_create();
    for (auto _ : state) {
        int64_t width = 0;
        for (const std::u16string& text : texts) {
            // Shaping leaves glyphs in the buffer, so it must be cleared before text is added;
            // this also resets the script and direction guessed below.
            hb_buffer_clear_contents(buffer);
            hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()),
                                int(text.size()), 0, int(text.size()));
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(font, buffer, nullptr, 0);
            unsigned count;
            hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
            for (unsigned i = 0; i < count; i++)
                width += positions[i].x_advance;
        }
        benchmark::DoNotOptimize(width);
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
