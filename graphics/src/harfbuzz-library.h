// HarfBuzz, which shapes text, and the libraries it brings (GLib, Graphite) are loaded the first
// time a font face is made: a run that draws and measures no text never maps them. The Windows
// build links it, so there the functions are the linked ones. Text code calls it through
// `KwGharfbuzz` alone.
#pragma once

#include <hb-ft.h>
#include <hb-ot.h>

#define KW_G_HARFBUZZ_FUNCTIONS(X)                                                                 \
    X(hb_buffer_add_utf16)                                                                         \
    X(hb_buffer_allocation_successful)                                                             \
    X(hb_buffer_create)                                                                            \
    X(hb_buffer_destroy)                                                                           \
    X(hb_buffer_get_glyph_infos)                                                                   \
    X(hb_buffer_get_glyph_positions)                                                               \
    X(hb_buffer_get_script)                                                                        \
    X(hb_buffer_guess_segment_properties)                                                          \
    X(hb_buffer_set_direction)                                                                     \
    X(hb_buffer_set_script)                                                                        \
    X(hb_font_create)                                                                              \
    X(hb_font_create_sub_font)                                                                     \
    X(hb_font_destroy)                                                                             \
    X(hb_font_funcs_create)                                                                        \
    X(hb_font_funcs_destroy)                                                                       \
    X(hb_font_funcs_is_immutable)                                                                  \
    X(hb_font_funcs_make_immutable)                                                                \
    X(hb_font_funcs_set_nominal_glyph_func)                                                        \
    X(hb_font_get_face)                                                                            \
    X(hb_font_get_nominal_glyph)                                                                   \
    X(hb_font_get_parent)                                                                          \
    X(hb_font_is_immutable)                                                                        \
    X(hb_font_set_funcs)                                                                           \
    X(hb_font_set_scale)                                                                           \
    X(hb_ft_font_changed)                                                                          \
    X(hb_ft_font_create_referenced)                                                                \
    X(hb_ft_font_set_load_flags)                                                                   \
    X(hb_ot_font_set_funcs)                                                                        \
    X(hb_script_get_horizontal_direction)                                                          \
    X(hb_shape)                                                                                    \
    X(hb_unicode_funcs_get_default)                                                                \
    X(hb_unicode_script)

struct KwGHarfBuzz {
#define KW_G_HARFBUZZ_MEMBER(name) decltype(&::name) name = nullptr;
    KW_G_HARFBUZZ_FUNCTIONS(KW_G_HARFBUZZ_MEMBER)
#undef KW_G_HARFBUZZ_MEMBER
};

// The functions, all set once `KwGHarfBuzzLoad` has answered true (every HarfBuzz object there is
// was made through them, so code that holds one calls them without asking).
extern KwGHarfBuzz KwGharfbuzz;

// Loads the library on the first call; false when it or one of its functions is missing (said
// once on standard error), and then on every later call.
bool KwGHarfBuzzLoad();
