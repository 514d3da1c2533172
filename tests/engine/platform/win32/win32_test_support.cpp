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

namespace {

// The little-endian words and four-letter tags of a RIFF file, as they are written.
struct RiffBytes {
    void u32(uint32_t v) {
        for (int i = 0; i < 4; i++)
            bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void u16(uint16_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    }
    void tag(const char* text) { bytes.insert(bytes.end(), text, text + 4); }
    std::vector<uint8_t> bytes;
};

} // namespace

// A mono 16-bit sound of the length, at 8000 samples a second.
std::string WriteTone(const char* name, double seconds) {
    uint32_t samples = uint32_t(8000 * seconds);
    RiffBytes out;
    std::vector<uint8_t>& bytes = out.bytes;
    out.tag("RIFF");
    out.u32(36 + samples * 2);
    out.tag("WAVE");
    out.tag("fmt ");
    out.u32(16);
    out.u16(1);
    out.u16(1);
    out.u32(8000);
    out.u32(16000);
    out.u16(2);
    out.u16(16);
    out.tag("data");
    out.u32(samples * 2);
    for (uint32_t i = 0; i < samples; i++)
        out.u16(uint16_t((i % 20) * 1000));
    return WriteTemporary(name, bytes);
}

// An uncompressed movie of ten 32 by 24 frames at ten a second, each a shade of grey.
std::string WriteMovie(const char* name) {
    constexpr uint32_t kWidth = 32, kHeight = 24, kFrames = 10, kFrameBytes = kWidth * kHeight * 3;
    RiffBytes out;
    std::vector<uint8_t>& bytes = out.bytes;
    // A chunk's size is written once its body is.
    auto open = [&](const char* kind) {
        out.tag(kind);
        out.u32(0);
        return bytes.size();
    };
    auto close = [&](size_t body) {
        uint32_t size = uint32_t(bytes.size() - body);
        for (int i = 0; i < 4; i++)
            bytes[body - 4 + size_t(i)] = uint8_t(size >> (8 * i));
    };
    size_t riff = open("RIFF");
    out.tag("AVI ");
    size_t headers = open("LIST");
    out.tag("hdrl");
    size_t main_header = open("avih");
    for (uint32_t v : {100000u, kFrameBytes * 10, 0u, 0x10u, kFrames, 0u, 1u, kFrameBytes, kWidth, kHeight, 0u, 0u, 0u, 0u})
        out.u32(v);
    close(main_header);
    size_t stream = open("LIST");
    out.tag("strl");
    size_t stream_header = open("strh");
    out.tag("vids");
    out.tag("DIB ");
    for (uint32_t v : {0u, 0u, 0u, 1u, 10u, 0u, kFrames, kFrameBytes, 0xFFFFFFFFu, 0u})
        out.u32(v);
    for (uint16_t v : {uint16_t(0), uint16_t(0), uint16_t(kWidth), uint16_t(kHeight)})
        out.u16(v);
    close(stream_header);
    size_t format = open("strf");
    for (uint32_t v : {40u, kWidth, kHeight})
        out.u32(v);
    out.u16(1);
    out.u16(24);
    for (uint32_t v : {0u, kFrameBytes, 0u, 0u, 0u, 0u})
        out.u32(v);
    close(format);
    close(stream);
    close(headers);
    size_t movie = open("LIST");
    out.tag("movi");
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
        out.tag("00db");
        out.u32(0x10);
        out.u32(offset);
        out.u32(kFrameBytes);
    }
    close(index);
    close(riff);
    return WriteTemporary(name, bytes);
}
