// PNG files through libpng: straight RGBA conversion, atomic writes and checked reads.
#include "png-file.h"

#include <png.h>

#include <cstdio>

// Divides each colour by its alpha, rounding to nearest: in 0x80402010 red is 64 and alpha 128, so
// (64 * 255 + 64) / 128 gives 128. The stride is in bytes, so source rows may be padded, while the
// result is packed.
PngImage PngImageFromPremultiplied(const uint32_t* pixels, uint32_t width, uint32_t height, uint32_t stride) {
    PngImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; y++) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + size_t(y) * stride);
        for (uint32_t x = 0; x < width; x++) {
            uint32_t p = row[x], a = p >> 24;
            uint8_t* out = &image.rgba[(size_t(y) * width + x) * 4];
            for (int c = 0; c < 3; c++) {
                uint32_t value = (p >> (16 - 8 * c)) & 0xFF;
                // A clear pixel would divide by zero and has no colour to recover, so it becomes
                // black. A colour larger than its alpha is held at 255 instead of wrapping round
                // in the byte.
                out[c] = uint8_t(a == 0 ? 0 : (value * 255 + a / 2) / a > 255 ? 255 : (value * 255 + a / 2) / a);
            }
            out[3] = uint8_t(a);
        }
    }
    return image;
}

bool PngWrite(const std::string& path, const PngImage& image) {
    std::string temporary = path + ".part";
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, temporary.c_str(), 0, image.rgba.data(), 0, nullptr)) {
        std::remove(temporary.c_str());
        return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

bool PngRead(const std::string& path, PngImage& r_image, std::string& r_error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        r_error = path + ": " + png.message;
        return false;
    }
    // Asks libpng to convert whatever the file holds to 8-bit RGBA. It must come before the buffer
    // is sized, because PNG_IMAGE_SIZE depends on the format.
    png.format = PNG_FORMAT_RGBA;
    r_image.width = png.width;
    r_image.height = png.height;
    r_image.rgba.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, r_image.rgba.data(), 0, nullptr)) {
        r_error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

PngDifference PngCompare(const PngImage& a, const PngImage& b) {
    PngDifference difference;
    for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); i++) {
        int channel = a.rgba[i] > b.rgba[i] ? a.rgba[i] - b.rgba[i] : b.rgba[i] - a.rgba[i];
        difference.channels += channel != 0;
        // The strict comparison keeps the first pixel that reaches the worst difference. With a
        // width of 10, byte 93 belongs to pixel 23, which is x 3, y 2.
        if (channel > difference.worst) {
            difference.worst = channel;
            difference.x = uint32_t(i / 4 % a.width);
            difference.y = uint32_t(i / 4 / a.width);
        }
    }
    return difference;
}
