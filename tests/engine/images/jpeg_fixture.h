// JPEG files written by libjpeg itself, and pixels compared within the tolerance a lossy format
// needs: for the tests of the codec and of colour management.
#pragma once

#include "image_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <jpeglib.h>

// Compresses a generated picture to JPEG in memory, with chosen markers, density and scan mode,
// and compares decoded pixels loosely. The caller's sample function supplies components one pixel
// at a time, and each marker's code and data go in ahead of the scanlines.
struct Marker {
    int code;
    Bytes data;
};

// A fixture written by libjpeg itself; sample(x, y, out) gives each pixel's components.
inline Bytes FixtureJPEG(uint32_t width, uint32_t height, J_COLOR_SPACE space, int components,
                         const std::function<void(uint32_t, uint32_t, JSAMPLE*)>& sample,
                         const std::vector<Marker>& markers = {}, int density_unit = 0,
                         int density = 1, bool progressive = false) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The standard handler exits the process on a fatal error, so no failure is returned.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &memory, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = space;
    // Needs the input colour space already set, and resets quality and density, so those follow
    // it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    info.density_unit = UINT8(density_unit);
    info.X_density = info.Y_density = UINT16(density);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // libjpeg accepts extra markers only between starting the compression and the first scanline.
    for (const Marker& m : markers)
        jpeg_write_marker(&info, m.code, m.data.data(), unsigned(m.data.size()));
    std::vector<JSAMPLE> row(size_t(width) * components);
    for (uint32_t y = 0; y < height; y++) {
        for (uint32_t x = 0; x < width; x++)
            sample(x, y, &row[size_t(x) * components]);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Finishing has set the final pointer and size. The library allocated this buffer but leaves
    // freeing it to the caller.
    Bytes bytes(memory, memory + size);
    free(memory);
    return bytes;
}

// Compares all four channels, alpha included; a difference equal to the tolerance passes, so 0x80
// matches 0x8C but not 0x8D.
inline bool Near(uint32_t pixel, uint32_t expected, int tolerance = 12) {
    for (int shift = 0; shift < 32; shift += 8) {
        int a = int((pixel >> shift) & 0xFF), b = int((expected >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}
