// PNG files written by libpng itself, for the tests of the codec and of colour management.
#pragma once

#include "image_test_support.h"

#include <png.h>

#include <functional>

inline void CollectPNGBytes(png_structp png, png_bytep bytes, png_size_t count) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + count);
}

// A fixture written by libpng itself: rows of raw samples in the colour type's layout; extra sets
// chunks on the info structure.
inline Bytes FixturePNG(uint32_t width, uint32_t height, int color_type, int bit_depth,
                        bool interlaced, const std::vector<Bytes>& rows,
                        const std::function<void(png_structp, png_infop)>& extra = {}) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << "fixture writing failed";
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, CollectPNGBytes, nullptr);
    png_set_IHDR(png, info, width, height, bit_depth, color_type,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (extra)
        extra(png, info);
    png_write_info(png, info);
    int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; pass++)
        for (const Bytes& row : rows)
            png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}
