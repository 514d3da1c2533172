// Fuzz target: bytes identified as a vector picture measure to a size, stay where they were put,
// and are kept by a vector representation that lends no frames; other bytes are refused cleanly.
#include "fuzz-engine-support.h"
#include "images/image-import.h"
#include "images/image-rep.h"
#include "system/file-io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartEngine();
    KwFileHandle* stream = KwS_openmemoryread(data, uint32_t(size));
    KwImageLoaderFormat format;
    if (KwImageLoaderIdentifyFormat(stream, format)) {
        FuzzRequire(KwS_tell(stream) == 0);
        uint32_t width = 0, height = 0;
        bool measured = KwImageMeasureMetafile(stream, width, height);
        // Only the GIF, PNG and JPEG signatures are looked for ahead of a vector picture.
        FuzzRequire(measured == (format == kKwImageFormatMetafile) || format == kKwImageFormatGIF ||
                    format == kKwImageFormatPNG || format == kKwImageFormatJPEG);
        int64_t picture = KwS_tell(stream);
        FuzzRequire(picture == 0 || (measured && picture == 512));
        // The picture as an import keeps it (from where it begins) measures as the
        // representation says; without a preamble, as it measured here.
        const uint8_t* kept = data + picture;
        uint32_t kept_size = uint32_t(size - size_t(picture));
        KwFileHandle* kept_stream = KwS_openmemoryread(kept, kept_size);
        uint32_t kept_width = 0, kept_height = 0;
        bool kept_measured = KwImageMeasureMetafile(kept_stream, kept_width, kept_height);
        KwS_close(kept_stream);
        FuzzRequire(!measured || picture != 0 || (kept_width == width && kept_height == height));
        KwImageRep* rep = nullptr;
        if (measured && KwImageRepCreateWithVectorData(kept, kept_size, rep)) {
            uint32_t rep_width = 0, rep_height = 0;
            FuzzRequire(rep->getGeometry(rep_width, rep_height) == kept_measured);
            FuzzRequire(!kept_measured || (rep_width == kept_width && rep_height == kept_height));
            KwGImageFrame frame;
            FuzzRequire(!rep->lockImageFrame(0, 1, frame));
            rep->release();
        }
    }
    KwS_close(stream);
    FuzzDropPendingError();
    return 0;
}
