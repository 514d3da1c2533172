// Decoding and encoding a 4000 x 3000 PNG and JPEG and a 100-frame GIF through the engine's codecs,
// beside each library alone reading into (or writing from) a plain buffer, in the same run. The
// target: the engine within 1.3 times the library.
// The GIF's 100 frames are whole 400 x 300 bitmaps of 32-bit pixels, 48 MB of fresh memory a
// decode, four times the indices giflib writes; they are cut from a few shared blocks that the
// kernel faults in by large pages. The third GIF line is giflib alone giving what the frames hold:
// each image decoded and expanded into a canvas-sized buffer of its own. README.md has the figures
// and where the time goes.
#include "base/engine-settings.h"
#include "bench-support.h"
#include "images/image-codecs.h"
#include "system/file-io.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace {

using Bytes = std::vector<uint8_t>;
// Times the engine's PNG, JPEG and GIF codecs against libpng, libjpeg and giflib on identical
// in-memory data. The first call of Data() builds a synthetic picture, its PNG and JPEG encodings
// and a giflib animation, which the benchmarks then share. Decoders read the shared bytes and free
// their results within each iteration; encoders start from the shared picture and collect their
// output in memory. The library loops repeat the engine's settings by hand, so a change to one
// side needs the same change on the other.
constexpr uint32_t kWidth = 4000, kHeight = 3000;
constexpr uint32_t kGifWidth = 400, kGifHeight = 300, kGifFrames = 100;

// A photograph-like picture: smooth gradients with a little noise, too many colours for a palette.
KwImageBitmap* Picture(uint32_t width, uint32_t height) {
    KwImageBitmap* bitmap = nullptr;
    KwImageBitmapCreate(width, height, bitmap);
    uint32_t noise = 12345;
    for (uint32_t y = 0; y < height; y++)
        for (uint32_t x = 0; x < width; x++) {
            // A linear congruential step that relies on unsigned wrap-around; the fixed start
            // makes the same picture every run. The noise comes from bits 16 to 18, as the low
            // bits of such a generator repeat quickly.
            noise = noise * 1103515245 + 12345;
            uint32_t n = (noise >> 16) & 7;
            // Opaque 0xAARRGGBB. Red at x = 2000 is 127 plus noise of 0 to 7; at the right edge
            // 254 + 7 = 261, which the mask wraps to 5 and keeps out of the alpha bits.
            KwImageBitmapRow(bitmap, y)[x] = 0xFF000000 | ((x * 255 / width + n) & 0xFF) << 16 |
                                             ((y * 255 / height + n) & 0xFF) << 8 | ((x + y) / 64 & 0xFF);
        }
    return bitmap;
}

// Runs either engine encoder into a memory stream and returns the bytes. The encode benchmarks
// call this inside their loops, so the copy into the vector is timed too.
Bytes Encode(bool (*encode)(const KwImageBitmap*, const KwImageMetadata*, KwFileHandle*, uint32_t&),
             const KwImageBitmap* bitmap) {
    KwFileHandle* stream = KwS_openmemorywrite();
    uint32_t written;
    encode(bitmap, nullptr, stream, written);
    void* data;
    uint32_t length;
    // Closing hands the stream's buffer to this function, which must free it with the engine's
    // deallocator once copied.
    KwS_closetakingbuffer(stream, data, length);
    Bytes bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + length);
    KwMemoryDeallocate(data);
    return bytes;
}

// A read position over bytes it does not own; they must outlive the giflib handle that reads
// through it.
struct GifSource {
    const Bytes* bytes;
    size_t at;
};

int ReadGif(GifFileType* gif, GifByteType* out, int count) {
    auto* source = static_cast<GifSource*>(gif->UserData);
    // at never passes the size, so the subtraction cannot wrap. Near the end the read is cut
    // short, and at the end it gives 0.
    size_t n = std::min(size_t(count), source->bytes->size() - source->at);
    memcpy(out, source->bytes->data() + source->at, n);
    source->at += n;
    return int(n);
}

// Returning the full count tells giflib that the write succeeded.
int WriteGif(GifFileType* gif, const GifByteType* bytes, int count) {
    static_cast<Bytes*>(gif->UserData)->insert(static_cast<Bytes*>(gif->UserData)->end(), bytes, bytes + count);
    return count;
}

// An animation written by giflib: a moving bar over a still background, each frame the full size.
Bytes Animation() {
    Bytes out;
    int error;
    GifFileType* gif = EGifOpen(&out, WriteGif, &error);
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    // The blue value wraps at 256: entry 40 is red 40, green 215, blue 280 - 256 = 24.
    for (int i = 0; i < 256; i++)
        map->Colors[i] = {GifByteType(i), GifByteType(255 - i), GifByteType(i * 7)};
    // Must come before the screen descriptor, which writes the file header; the graphics control
    // blocks below belong to GIF89a.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, kGifWidth, kGifHeight, 8, 0, map);
    std::vector<GifByteType> row(kGifWidth);
    for (uint32_t f = 0; f < kGifFrames; f++) {
        // A control block applies to the image that follows it, so it is written first for each
        // frame. The delay of 4 is in hundredths of a second.
        GraphicsControlBlock control = {DISPOSE_DO_NOT, false, 4, NO_TRANSPARENT_COLOR};
        GifByteType block[4];
        EGifGCBToExtension(&control, block);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block);
        EGifPutImageDesc(gif, 0, 0, kGifWidth, kGifHeight, false, nullptr);
        for (uint32_t y = 0; y < kGifHeight; y++) {
            // The bar is 16 pixels wide and has 400 / 16 = 25 positions: frame 27 puts it at x 32
            // to 47. Index sums past 255 wrap, such as 99 + 128 + 37 = 264 to 8.
            for (uint32_t x = 0; x < kGifWidth; x++)
                row[x] = GifByteType(x / 4 + (x / 16 == f % 25 ? 128 : 0) + y / 8);
            EGifPutLine(gif, row.data(), kGifWidth);
        }
    }
    // Closing writes the trailer, so out is complete only after this. giflib made its own copy of
    // the colour map, so ours is freed separately.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

struct Fixtures {
    KwImageBitmap* picture;
    Bytes png, jpeg, gif;
    Fixtures() {
        // The engine's settings are assigned before anything is encoded. The quality of 90 must
        // match the one given to jpeg_set_quality in BM_LibjpegEncode.
        Kwscreengamma = 2.2;
        Kwjpegquality = 90;
        picture = Picture(kWidth, kHeight);
        png = Encode(KwImageEncodePNG, picture);
        jpeg = Encode(KwImageEncodeJPEG, picture);
        gif = Animation();
    }
};

const Fixtures& Data() {
    // Built on the first call and kept until the process ends, so the references handed out stay
    // valid.
    static Fixtures s_fixtures;
    return s_fixtures;
}

void EngineDecode(benchmark::State& state, const Bytes& bytes, uint32_t expected_frames) {
    for (auto _ : state) {
        KwFileHandle* stream = KwS_openmemoryread(bytes.data(), uint32_t(bytes.size()));
        KwImageLoader* loader = nullptr;
        KwBitmapFrame* frames = nullptr;
        uint32_t count = 0;
        // The || chain calls takeFrames only when a loader was made. A wrong frame count is an
        // error too, so a partial decode cannot pass as a fast one.
        if (!KwImageLoaderCreate(stream, loader) || !loader->takeFrames(frames, count) || count != expected_frames)
            state.SkipWithError("decoding failed");
        // The frames were taken out of the loader and are freed apart from it; the stream it reads
        // goes last. All of this is timed, as the library loops time their own freeing.
        KwImageFreeBitmapFrames(frames, count);
        delete loader;
        KwS_close(stream);
    }
}

void BM_EnginePNGDecode(benchmark::State& state) { EngineDecode(state, Data().png, 1); }
void BM_EngineJPEGDecode(benchmark::State& state) { EngineDecode(state, Data().jpeg, 1); }
void BM_EngineGIFDecode(benchmark::State& state) { EngineDecode(state, Data().gif, kGifFrames); }

void BM_EnginePNGEncode(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Encode(KwImageEncodePNG, Data().picture).size());
}

void BM_EngineJPEGEncode(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Encode(KwImageEncodeJPEG, Data().picture).size());
}

// The libraries alone, with the same transforms and settings, into and out of a plain buffer.
// Each decode makes a new buffer, as the engine makes a new picture.
void BM_LibpngDecode(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<uint8_t[]> pixels(new uint8_t[size_t(kWidth) * kHeight * 4]);
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, Data().png.data(), Data().png.size());
        // The output format is chosen between the two calls: the first fills in the image's own
        // format, the second converts to this one. A row stride of 0 means tightly packed rows.
        image.format = PNG_FORMAT_BGRA;
        png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.get());
    }
}

void CollectPNG(png_structp png, png_bytep bytes, png_size_t count) {
    // The pointer is the vector that BM_LibpngEncode passed to png_set_write_fn.
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + count);
}

void BM_LibpngEncode(benchmark::State& state) {
    const KwImageBitmap* picture = Data().picture;
    for (auto _ : state) {
        Bytes out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, CollectPNG, nullptr);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // The header promises 3 bytes a pixel but the rows hold 4, in the order B, G, R, A on a
        // little-endian machine. The filler setting drops the fourth byte and the next call swaps
        // to RGB, so 16000 bytes a row become 12000.
        png_set_filler(png, 0, PNG_FILLER_AFTER);
        png_set_bgr(png);
        for (uint32_t y = 0; y < kHeight; y++)
            png_write_row(png, reinterpret_cast<png_const_bytep>(KwImageBitmapRow(picture, y)));
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        benchmark::DoNotOptimize(out.size());
    }
}

void BM_LibjpegDecode(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<uint8_t[]> pixels(new uint8_t[size_t(kWidth) * kHeight * 3]);
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        // The error manager must be in place before the create call, which may already report
        // through it.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, Data().jpeg.data(), Data().jpeg.size());
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.get() + size_t(info.output_scanline) * kWidth * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.get());
    }
}

void BM_LibjpegEncode(benchmark::State& state) {
    // libjpeg is given packed RGB here, converted once outside the timed loop, whereas the
    // engine's encoder starts from the 32-bit picture each time.
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    for (uint32_t y = 0; y < kHeight; y++)
        KwImagePixelsToRGB(KwImageBitmapRow(Data().picture, y), kWidth, rgb.data() + size_t(y) * kWidth * 3);
    for (auto _ : state) {
        jpeg_compress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        // A null buffer of size 0 makes libjpeg allocate and grow one itself. Destroying the
        // compressor does not release it, hence the free below.
        unsigned char* memory = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &memory, &size);
        info.image_width = kWidth;
        info.image_height = kHeight;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // Defaults depend on in_color_space, so that is set first; the quality follows because the
        // defaults would overwrite its tables.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 90, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < kHeight) {
            JSAMPROW row = rgb.data() + size_t(info.next_scanline) * kWidth * 3;
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        free(memory);
        benchmark::DoNotOptimize(size);
    }
}

void BM_GiflibDecode(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh source each iteration starts reading at byte 0 again.
        GifSource source = {&Data().gif, 0};
        int error;
        GifFileType* gif = DGifOpen(&source, ReadGif, &error);
        if (gif == nullptr || DGifSlurp(gif) != GIF_OK || gif->ImageCount != int(kGifFrames))
            state.SkipWithError("giflib failed");
        DGifCloseFile(gif, &error);
    }
}

void BM_GiflibDecodeIntoCanvases(benchmark::State& state) {
    for (auto _ : state) {
        GifSource source = {&Data().gif, 0};
        int error;
        GifFileType* gif = DGifOpen(&source, ReadGif, &error);
        if (gif == nullptr || DGifSlurp(gif) != GIF_OK || gif->ImageCount != int(kGifFrames))
            state.SkipWithError("giflib failed");
        std::vector<std::unique_ptr<uint32_t[]>> canvases;
        for (int i = 0; gif != nullptr && i < gif->ImageCount; i++) {
            // The animation's frames carry no colour map of their own, so the global one serves
            // them all.
            const GifColorType* colours = gif->SColorMap->Colors;
            const GifByteType* indices = gif->SavedImages[i].RasterBits;
            canvases.emplace_back(new uint32_t[size_t(kGifWidth) * kGifHeight]);
            // Each frame covers the full canvas at offset 0, so index p is canvas pixel p and no
            // earlier frame needs compositing.
            for (size_t p = 0; p < size_t(kGifWidth) * kGifHeight; p++) {
                const GifColorType& c = colours[indices[p]];
                // Index 40, with colour 40, 215, 24, becomes 0xFF28D718.
                canvases.back()[p] = 0xFF000000 | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
            }
        }
        benchmark::DoNotOptimize(canvases.data());
        DGifCloseFile(gif, &error);
    }
}

} // namespace

// Engine and library lines alternate so that the figures to compare stand next to each other.
BENCHMARK(BM_EnginePNGDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnginePNGEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineJPEGDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineJPEGEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineGIFDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GiflibDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GiflibDecodeIntoCanvases)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return KwBenchMain(argc, argv); }
