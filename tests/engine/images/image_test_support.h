// What the image tests share: owned bitmaps, encoding into bytes, loading from bytes, and running
// an independent decoder over a file.
#pragma once

#include "images/image-codecs.h"
#include "system/file-io.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct ImageDeleter {
    void operator()(KwImageBitmap* b) const { KwImageBitmapDestroy(b); }
    void operator()(KwImageIndexedBitmap* b) const { KwImageIndexedBitmapDestroy(b); }
    void operator()(KwImageLoader* l) const { delete l; }
};
using Bitmap = std::unique_ptr<KwImageBitmap, ImageDeleter>;
using Indexed = std::unique_ptr<KwImageIndexedBitmap, ImageDeleter>;

// A bitmap of the pixels in row order, its flags computed.
inline Bitmap MakeBitmap(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
    KwImageBitmap* bitmap = nullptr;
    EXPECT_TRUE(KwImageBitmapCreate(width, height, bitmap));
    for (uint32_t i = 0; i < pixels.size() && i < width * height; i++)
        KwImageBitmapSetPixel(bitmap, i % width, i / width, pixels[i]);
    KwImageBitmapCheckTransparency(bitmap);
    return Bitmap(bitmap);
}

// What an encoder wrote; empty when it failed. The byte count it reported must be the length.
inline Bytes Encoded(const std::function<bool(KwFileHandle*, uint32_t&)>& encode) {
    KwFileHandle* stream = KwS_openmemorywrite();
    uint32_t reported = 0;
    bool ok = encode(stream, reported);
    void* data = nullptr;
    uint32_t length = 0;
    KwIOStatus closed = KwS_closetakingbuffer(stream, data, length);
    if (ok) {
        EXPECT_EQ(closed, kKwIOStatusNormal);
    }
    Bytes bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + length);
    KwMemoryDeallocate(data);
    if (!ok)
        return {};
    EXPECT_EQ(reported, length);
    return bytes;
}

// Vector pictures with what the measurer reads of them: a placeable Windows metafile (its frame
// in units of `units` an inch), an enhanced metafile (the reference device's size in pixels) and a
// version 2 picture behind its 512-byte preamble.
inline Bytes PlaceableMetafile(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t units) {
    Bytes bytes(44, 0);
    auto put16 = [&bytes](size_t at, uint16_t v) { bytes[at] = uint8_t(v), bytes[at + 1] = uint8_t(v >> 8); };
    put16(0, 0xCDD7), put16(2, 0x9AC6);
    put16(6, uint16_t(left)), put16(8, uint16_t(top)), put16(10, uint16_t(right)), put16(12, uint16_t(bottom));
    put16(14, units);
    return bytes;
}
inline Bytes EnhancedMetafile(uint32_t width, uint32_t height) {
    Bytes bytes(80, 0);
    bytes[40] = 0x20, bytes[41] = 0x45, bytes[42] = 0x4D, bytes[43] = 0x46;
    for (int i = 0; i < 4; i++)
        bytes[72 + i] = uint8_t(width >> (8 * i)), bytes[76 + i] = uint8_t(height >> (8 * i));
    return bytes;
}
inline Bytes PictWithPreamble(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    Bytes bytes(512 + 44, 0);
    uint8_t* frame = bytes.data() + 512;
    auto put16 = [frame](size_t at, int16_t v) { frame[at] = uint8_t(uint16_t(v) >> 8), frame[at + 1] = uint8_t(v); };
    put16(2, top), put16(4, left), put16(6, bottom), put16(8, right);
    frame[10] = 0x00, frame[11] = 0x11, frame[12] = 0x02, frame[13] = 0xFF;
    return bytes;
}

// A loader over bytes that it keeps for its life.
class LoadedImage {
  public:
    explicit LoadedImage(Bytes bytes) : bytes_(std::move(bytes)) {
        stream_ = KwS_openmemoryread(bytes_.data(), uint32_t(bytes_.size()));
        KwImageLoader* loader = nullptr;
        if (KwImageLoaderCreate(stream_, loader))
            loader_.reset(loader);
    }
    ~LoadedImage() {
        loader_.reset();
        KwS_close(stream_);
    }
    KwImageLoader* loader() const { return loader_.get(); }
    KwFileHandle* stream() const { return stream_; }
    // The first frame's bitmap, or null when the frames fail.
    const KwImageBitmap* bitmap() {
        const KwBitmapFrame* frames;
        uint32_t count;
        if (loader_ == nullptr || !loader_->getFrames(frames, count) || count == 0)
            return nullptr;
        return frames[0].bitmap;
    }

  private:
    Bytes bytes_;
    KwFileHandle* stream_ = nullptr;
    std::unique_ptr<KwImageLoader, ImageDeleter> loader_;
};

// True when the image loads whole; every truncation and every flipped byte of a fixture must
// fail or load cleanly (the sanitizers watch), and a truncation before the pixels must fail.
inline bool LoadsWhole(const Bytes& bytes) {
    LoadedImage image(bytes);
    return image.bitmap() != nullptr;
}

inline void ExpectDamageHandled(const Bytes& fixture) {
    for (size_t length = 0; length < fixture.size(); length++)
        LoadsWhole(Bytes(fixture.begin(), fixture.begin() + long(length)));
    for (size_t i = 0; i < fixture.size(); i++) {
        Bytes flipped = fixture;
        flipped[i] ^= 0xFF;
        LoadsWhole(flipped);
    }
}

// Runs a command over the bytes written to a file; its standard output, or null when the tool is
// not installed. The exit status goes to r_status.
inline bool RunTool(const std::string& tool, const std::string& arguments, const Bytes& bytes,
                    std::string& r_output, int& r_status) {
    if (std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) != 0)
        return false;
    char path[] = "/tmp/orvane-image-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    FILE* file = fdopen(fd, "wb");
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    std::string command = tool + " " + arguments + " " + path + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    r_output.clear();
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        r_output.append(buffer, got);
    r_status = pclose(pipe);
    std::remove(path);
    return true;
}
