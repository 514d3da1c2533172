// What the image format targets share: one decoder run over arbitrary bytes, which must fail
// cleanly or give frames of sound bitmaps that the encoders can write.
#pragma once

#include "fuzz-engine-support.h"
#include "images/image-codecs.h"
#include "system/file-io.h"

#include <cstddef>
#include <cstdint>

inline void FuzzImageDecoder(const uint8_t* data, size_t size, KwImageLoaderFormat format) {
    FuzzStartEngine();
    KwFileHandle* stream = KwS_openmemoryread(data, uint32_t(size));
    KwImageLoader* loader = nullptr;
    if (KwImageLoaderCreateForFormat(stream, format, loader)) {
        uint32_t width, height;
        bool header = loader->getGeometry(width, height);
        KwBitmapFrame* frames = nullptr;
        uint32_t count = 0;
        if (loader->takeFrames(frames, count)) {
            FuzzRequire(header);
            for (uint32_t i = 0; i < count; i++) {
                const KwImageBitmap* bitmap = frames[i].bitmap;
                FuzzRequire(bitmap != nullptr && bitmap->stride == bitmap->width * 4);
                // Every pixel row is readable, and the picture can be written again.
                KwFileHandle* out = KwS_openmemorywrite();
                uint32_t written = 0;
                FuzzRequire(KwImageEncodeRaw(bitmap, out, kKwImageRawBGRA, written));
                FuzzRequire(written == bitmap->width * bitmap->height * 4);
                KwS_close(out);
            }
            KwImageFreeBitmapFrames(frames, count);
        }
        delete loader;
    }
    KwS_close(stream);
    FuzzDropPendingError();
}
