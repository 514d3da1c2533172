// Media files that the Windows player tests write: a tone and a small uncompressed movie.
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>

// The bytes written to a file of the system's temporary folder; its engine path.
std::string WriteTemporary(const char* name, const std::vector<uint8_t>& bytes) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    std::string path = std::string(folder) + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// A mono 16-bit sound of the length, at 8000 samples a second.
std::string WriteTone(const char* name, double seconds) {
    uint32_t samples = uint32_t(8000 * seconds);
    std::vector<uint8_t> bytes;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++)
            bytes.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
    tag("RIFF");
    u32(36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    tag("data");
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; i++)
        u16(uint16_t((i % 20) * 1000));
    return WriteTemporary(name, bytes);
}

// An uncompressed movie of ten 32 by 24 frames at ten a second, each a shade of grey.
std::string WriteMovie(const char* name) {
    constexpr uint32_t kWidth = 32, kHeight = 24, kFrames = 10, kFrameBytes = kWidth * kHeight * 3;
    std::vector<uint8_t> bytes;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++)
            bytes.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
    // A chunk's size is written once its body is.
    auto open = [&](const char* kind) {
        tag(kind);
        u32(0);
        return bytes.size();
    };
    auto close = [&](size_t body) {
        uint32_t size = uint32_t(bytes.size() - body);
        for (int i = 0; i < 4; i++)
            bytes[body - 4 + size_t(i)] = uint8_t(size >> (8 * i));
    };
    size_t riff = open("RIFF");
    tag("AVI ");
    size_t headers = open("LIST");
    tag("hdrl");
    size_t main_header = open("avih");
    for (uint32_t v : {100000u, kFrameBytes * 10, 0u, 0x10u, kFrames, 0u, 1u, kFrameBytes, kWidth, kHeight, 0u, 0u, 0u, 0u})
        u32(v);
    close(main_header);
    size_t stream = open("LIST");
    tag("strl");
    size_t stream_header = open("strh");
    tag("vids");
    tag("DIB ");
    for (uint32_t v : {0u, 0u, 0u, 1u, 10u, 0u, kFrames, kFrameBytes, 0xFFFFFFFFu, 0u})
        u32(v);
    for (uint16_t v : {uint16_t(0), uint16_t(0), uint16_t(kWidth), uint16_t(kHeight)})
        u16(v);
    close(stream_header);
    size_t format = open("strf");
    for (uint32_t v : {40u, kWidth, kHeight})
        u32(v);
    u16(1);
    u16(24);
    for (uint32_t v : {0u, kFrameBytes, 0u, 0u, 0u, 0u})
        u32(v);
    close(format);
    close(stream);
    close(headers);
    size_t movie = open("LIST");
    tag("movi");
    std::vector<uint32_t> offsets;
    for (uint32_t frame = 0; frame < kFrames; frame++) {
        offsets.push_back(uint32_t(bytes.size() - movie)); // from the list's own tag
        size_t data = open("00db");
        bytes.insert(bytes.end(), kFrameBytes, uint8_t(frame * 25));
        close(data);
    }
    close(movie);
    size_t index = open("idx1");
    for (uint32_t offset : offsets) {
        tag("00db");
        u32(0x10);
        u32(offset);
        u32(kFrameBytes);
    }
    close(index);
    close(riff);
    return WriteTemporary(name, bytes);
}
