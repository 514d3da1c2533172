// GIF files written byte by byte from the file layout, for the tests of the codec and of what
// shows GIF pictures.
#pragma once

#include "image_test_support.h"

#include <algorithm>

struct GifImage {
    GifImage(int l, int t, int w, int h, Bytes indices, int dispose = 0, int wait = 0,
             int clear = -1, std::vector<uint32_t> local = {})
        : left(l), top(t), width(w), height(h), pixels(std::move(indices)), disposal(dispose),
          delay(wait), transparent(clear), local_map(std::move(local)) {}
    int left, top, width, height;
    Bytes pixels; // indices, row order
    int disposal, delay, transparent;
    std::vector<uint32_t> local_map; // empty: none
    bool control = true;             // a graphics-control block
    bool interlaced = false;         // rows stored in the four passes' order
    Bytes extensions;                // written before the graphics-control block
};

// The rows of an interlaced image in the order they are stored: every eighth from 0, every eighth
// from 4, every fourth from 2, every second from 1.
inline Bytes InterlacedOrder(const Bytes& pixels, int width, int height) {
    Bytes out;
    for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = start; y < height; y += step)
            out.insert(out.end(), pixels.begin() + long(y) * width, pixels.begin() + long(y + 1) * width);
    return out;
}

inline void Put16(Bytes& out, int v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Colour tables of two or four entries (padded with black); the size field of the flags.
inline int MapSizeField(const std::vector<uint32_t>& map) {
    return map.size() <= 2 ? 0 : 1;
}

inline void PutMap(Bytes& out, const std::vector<uint32_t>& map) {
    for (size_t i = 0; i < (map.size() <= 2 ? 2u : 4u); i++) {
        uint32_t c = i < map.size() ? map[i] : 0;
        out.insert(out.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
}

// LZW with a minimum code size of 2 that never lets its table grow: a clear code before every
// second pixel keeps every code 3 bits wide.
inline void PutPixels(Bytes& out, const Bytes& pixels) {
    Bytes packed;
    uint32_t bits = 0, count = 0;
    auto code = [&](uint32_t c) {
        bits |= c << count;
        count += 3;
        while (count >= 8) {
            packed.push_back(uint8_t(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    for (size_t i = 0; i < pixels.size(); i++) {
        if (i % 2 == 0)
            code(4);
        code(pixels[i]);
    }
    code(5);
    if (count > 0)
        packed.push_back(uint8_t(bits));
    out.push_back(2);
    for (size_t at = 0; at < packed.size(); at += 255) {
        size_t n = std::min<size_t>(255, packed.size() - at);
        out.push_back(uint8_t(n));
        out.insert(out.end(), packed.begin() + long(at), packed.begin() + long(at + n));
    }
    out.push_back(0);
}

inline Bytes MakeGIF(int width, int height, const std::vector<uint32_t>& global_map,
                     const std::vector<GifImage>& images) {
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, width);
    Put16(out, height);
    out.push_back(uint8_t(global_map.empty() ? 0x10 : 0x90 | MapSizeField(global_map)));
    out.push_back(1); // background colour: disposal 2 must not use it
    out.push_back(0);
    if (!global_map.empty())
        PutMap(out, global_map);
    for (const GifImage& image : images) {
        out.insert(out.end(), image.extensions.begin(), image.extensions.end());
        if (image.control) {
            out.insert(
                out.end(),
                {0x21, 0xF9, 4, uint8_t(image.disposal << 2 | (image.transparent >= 0 ? 1 : 0))});
            Put16(out, image.delay);
            out.insert(out.end(), {uint8_t(image.transparent < 0 ? 0 : image.transparent), 0});
        }
        out.push_back(0x2C);
        for (int v : {image.left, image.top, image.width, image.height})
            Put16(out, v);
        out.push_back(uint8_t((image.local_map.empty() ? 0 : 0x80 | MapSizeField(image.local_map)) |
                              (image.interlaced ? 0x40 : 0)));
        if (!image.local_map.empty())
            PutMap(out, image.local_map);
        PutPixels(out, image.interlaced ? InterlacedOrder(image.pixels, image.width, image.height)
                                        : image.pixels);
    }
    out.push_back(0x3B);
    return out;
}
