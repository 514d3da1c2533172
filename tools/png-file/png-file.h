// Reading and writing 8-bit RGBA PNG files with libpng, for golden images and for looking at drawings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Straight (unpremultiplied) RGBA bytes, rows top to bottom.
struct PngImage {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Converts packed premultiplied 0xAARRGGBB pixels to straight RGBA.
PngImage PngImageFromPremultiplied(const uint32_t* pixels, uint32_t width, uint32_t height, uint32_t stride);
// Written to a temporary file renamed into place, so a failed write never leaves a half file.
bool PngWrite(const std::string& path, const PngImage& image);
// False, with a reason, for a missing or malformed file.
bool PngRead(const std::string& path, PngImage& r_image, std::string& r_error);

// How two images of the same size differ: the largest channel difference, the pixel where it is
// first reached and how many channels differ at all.
struct PngDifference {
    int worst = 0;
    uint32_t x = 0, y = 0;
    size_t channels = 0;
};
PngDifference PngCompare(const PngImage& a, const PngImage& b);
