// PNG through libpng: the loader, and the full-colour and paletted encoders.
#include "base/engine-settings.h"
#include "images/color-management.h"
#include "images/image-codecs.h"
#include "system/file-io.h"

#include <png.h>

#include <cmath>

namespace {

// Reads and writes PNG pictures through libpng, with the engine's streams behind its callbacks. A
// loader reads the header first and keeps the libpng structures for the frame, which it converts
// to four bytes a pixel and then corrects either with a colour transform or with libpng's gamma.
// Encoding tries an exact indexed picture first and falls back to full colour. Errors in libpng or
// in a stream callback leave by a long jump to the setjmp of the function at work, which returns
// false.
void ReadFromStream(png_structp png, png_bytep bytes, png_size_t count) {
    auto* stream = static_cast<KwFileHandle*>(png_get_io_ptr(png));
    // The size is checked before it is narrowed to 32 bits, and a short read counts as an error.
    // png_error does not return.
    if (count > UINT32_MAX || KwS_readfixed(bytes, uint32_t(count), stream) != kKwIOStatusNormal)
        png_error(png, "pnglib read error");
}

struct WriteTarget {
    KwFileHandle* stream;
    uint32_t bytes_written;
};

void WriteToStream(png_structp png, png_bytep bytes, png_size_t count) {
    auto* target = static_cast<WriteTarget*>(png_get_io_ptr(png));
    if (count > UINT32_MAX || KwS_write(bytes, 1, uint32_t(count), target->stream) != kKwIOStatusNormal)
        png_error(png, "pnglib write error");
    target->bytes_written += uint32_t(count);
}

// An empty function is given because libpng, handed none, would use its own flush, which takes the
// io pointer for a C FILE.
void FlushStream(png_structp) {}

// Callers learn success or failure only: libpng's messages are not printed.
[[noreturn]] void FailSilently(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// The screen gamma setting, or its default while it is unset.
double ScreenGamma() { return Kwscreengamma > 0 ? Kwscreengamma : 2.2; }

// loadHeader must succeed before loadFrames, which goes on with the same structures and the stored
// depth and colour type. The destructor frees them, so the early returns in between need no
// clean-up.
class KwPNGImageLoader : public KwImageLoader {
  public:
    explicit KwPNGImageLoader(KwFileHandle* stream) : KwImageLoader(stream) {}
    ~KwPNGImageLoader() override {
        if (png_ != nullptr)
            png_destroy_read_struct(&png_, &info_, &end_info_);
    }
    KwImageLoaderFormat getFormat() const override { return kKwImageFormatPNG; }

  protected:
    bool loadHeader(Header& r_header) override;
    bool loadFrames(KwBitmapFrame*& r_frames, uint32_t& r_count) override;

  private:
    KwColorTransformRef createColorTransform();
    bool readPixels(KwImageBitmap* bitmap, bool gamma_correct);

    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    png_infop end_info_ = nullptr;
    int bit_depth_ = 0, color_type_ = 0;
};

bool KwPNGImageLoader::loadHeader(Header& r_header) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailSilently, IgnoreWarning);
    if (png_ == nullptr)
        return false;
    info_ = png_create_info_struct(png_);
    end_info_ = png_create_info_struct(png_);
    if (info_ == nullptr || end_info_ == nullptr)
        return false;
    // libpng errors from here on come back to this point with a non-zero value.
    if (setjmp(png_jmpbuf(png_)))
        return false;
    png_set_read_fn(png_, getStream(), ReadFromStream);
    png_read_info(png_, info_);
    png_uint_32 width, height;
    int interlace, compression, filter;
    png_get_IHDR(png_, info_, &width, &height, &bit_depth_, &color_type_, &interlace, &compression,
                 &filter);
    // The size is tested here, before any pixel memory is asked for.
    if (!KwImageSizeIsAcceptable(width, height))
        return false;
    png_uint_32 x_density, y_density;
    int unit;
    // A unit of 0 gives only the shape of a pixel, not a density. Otherwise the value is per metre
    // and becomes a rounded number per inch: 2835 * 0.0254 = 72.009 gives 72. Only the horizontal
    // value is used.
    if (png_get_pHYs(png_, info_, &x_density, &y_density, &unit) != 0 && unit != 0) {
        r_header.metadata.density = std::floor(x_density * 0.0254 + 0.5);
        r_header.metadata.flags |= KwImageMetadata::kFlagDensity;
    }
    r_header.width = width;
    r_header.height = height;
    return true;
}

// The display's transform from the colour space the file declares, the first of: an embedded
// profile, the sRGB chunk, chromaticities with a gamma. Only libpng's getters run here, which
// raise no error.
KwColorTransformRef KwPNGImageLoader::createColorTransform() {
    KwColorSpaceDescription description = {};
    png_charp name;
    int compression, intent;
    png_bytep profile;
    png_uint_32 profile_size;
    // c is a view of the description's array: eight chromaticity values, then the gamma at index
    // 8.
    double *c = description.calibrated, gamma;
    if (png_get_iCCP(png_, info_, &name, &compression, &profile, &profile_size) != 0) {
        description.kind = kKwColorSpaceProfile;
        // The profile's bytes still belong to info_ and are not copied here.
        description.profile = profile;
        description.profile_size = profile_size;
    } else if (png_get_sRGB(png_, info_, &intent) != 0) {
        description.kind = kKwColorSpaceSRGB;
        description.intent = uint32_t(intent);
    } else if (png_get_cHRM(png_, info_, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]) != 0 &&
               png_get_gAMA(png_, info_, &gamma) != 0) {
        description.kind = kKwColorSpaceCalibrated;
        c[8] = gamma;
    } else {
        // No transform makes loadFrames ask for gamma correction instead.
        return nullptr;
    }
    return KwImageCreateColorTransform(description);
}

// libpng's long jump lands here: the bitmap is the caller's to free.
bool KwPNGImageLoader::readPixels(KwImageBitmap* bitmap, bool gamma_correct) {
    // The jump point set in loadHeader died when that function returned, so a new one is needed
    // before libpng can raise an error.
    if (setjmp(png_jmpbuf(png_)))
        return false;
    // Gives 1 for a plain picture and 7 for an interlaced one. From here the settings bring every
    // colour type to rows of four 8-bit values.
    int passes = png_set_interlace_handling(png_);
    if (color_type_ == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png_);
    if (color_type_ == PNG_COLOR_TYPE_GRAY || color_type_ == PNG_COLOR_TYPE_GRAY_ALPHA) {
        if (bit_depth_ < 8)
            png_set_expand_gray_1_2_4_to_8(png_);
        png_set_gray_to_rgb(png_);
    }
    bool has_trns = png_get_valid(png_, info_, PNG_INFO_tRNS) != 0;
    if (has_trns)
        png_set_tRNS_to_alpha(png_);
    // The fourth byte comes from the file's alpha channel, from a transparency chunk, or, with
    // neither, from a filler of 255 that makes the pixel opaque.
    if ((color_type_ & PNG_COLOR_MASK_ALPHA) != 0)
        bitmap->has_transparency = bitmap->has_alpha = true;
    else if (!has_trns)
        png_set_filler(png_, 0xFF, PNG_FILLER_AFTER);
    if (bit_depth_ == 16)
        png_set_strip_16(png_);
    // Blue first with alpha last is, read as a little-endian word, alpha in the top byte and blue
    // in the lowest.
    png_set_bgr(png_);
    // Without a colour transform from the display, libpng corrects the gamma.
    double file_gamma;
    // A file that declares no gamma is taken to have 0.45.
    if (gamma_correct)
        png_set_gamma(png_, ScreenGamma(), png_get_gAMA(png_, info_, &file_gamma) != 0 ? file_gamma : 0.45);
    png_read_update_info(png_, info_);
    // Rows are written straight into the bitmap, so a row of another size must stop here. The size
    // reflects the conversions only after the update above.
    if (png_get_rowbytes(png_, info_) != bitmap->stride)
        png_error(png_, "unexpected row size");
    // Each pass goes over the same rows and adds its pixels to those of earlier passes, so the
    // bitmap must not be cleared in between.
    for (int pass = 0; pass < passes; pass++)
        for (uint32_t y = 0; y < bitmap->height; y++) {
            png_bytep row = reinterpret_cast<png_bytep>(KwImageBitmapRow(bitmap, y));
            png_read_rows(png_, &row, nullptr, 1);
        }
    png_read_end(png_, end_info_);
    // A transparency chunk may give any alpha, not only 0 and 255.
    if (has_trns)
        KwImageBitmapCheckTransparency(bitmap);
    return true;
}

bool KwPNGImageLoader::loadFrames(KwBitmapFrame*& r_frames, uint32_t& r_count) {
    KwColorTransformRef transform = createColorTransform();
    bool loaded = KwImageLoadOneFrame(width(), height(), [&](KwImageBitmap* bitmap) {
        // Only one correction is applied: libpng's gamma runs only when there is no transform.
        if (!readPixels(bitmap, transform == nullptr))
            return false;
        // A picture the display cannot convert is shown as it is.
        KwImageBitmapApplyColorTransform(bitmap, transform);
        return true;
    }, r_frames, r_count);
    // Reached whether or not the pixels loaded, so the transform is released either way.
    KwImageReleaseColorTransform(transform);
    return loaded;
}

// The write structures of one encoding, destroyed however it ends.
class PNGWriter {
  public:
    explicit PNGWriter(KwFileHandle* stream) : target_{stream, 0} {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FailSilently, IgnoreWarning);
        if (png_ != nullptr)
            info_ = png_create_info_struct(png_);
    }
    ~PNGWriter() {
        // The info structure may be missing when only the first creation succeeded.
        if (png_ != nullptr)
            png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr);
    }
    // info_ is made only after png_, so testing it covers both.
    bool made() const { return info_ != nullptr; }
    // After setjmp: callbacks, header, gamma and density.
    void begin(uint32_t width, uint32_t height, int color_type, const KwImageMetadata* metadata) {
        // libpng keeps the address of target_, so the writer must stay where it is while encoding.
        png_set_write_fn(png_, &target_, WriteToStream, FlushStream);
        png_set_IHDR(png_, info_, width, height, 8, color_type, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_gAMA(png_, info_, 1.0 / ScreenGamma());
        if (metadata != nullptr && (metadata->flags & KwImageMetadata::kFlagDensity) != 0 &&
            metadata->density > 0) {
            // The fraction is cut off: 72 per inch gives 2834 per metre, which the loader still
            // rounds back to 72.
            auto per_metre = png_uint_32(metadata->density / 0.0254);
            png_set_pHYs(png_, info_, per_metre, per_metre, PNG_RESOLUTION_METER);
        }
    }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }
    uint32_t bytesWritten() const { return target_.bytes_written; }

  private:
    WriteTarget target_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

bool WriteIndexed(PNGWriter& writer, const KwImageIndexedBitmap* indexed,
                  const KwImageMetadata* metadata) {
    png_structp png = writer.png();
    // Set before begin, whose libpng calls can already raise errors.
    if (setjmp(png_jmpbuf(png)))
        return false;
    writer.begin(indexed->width, indexed->height, PNG_COLOR_TYPE_PALETTE, metadata);
    png_color palette[256];
    png_byte alpha[256];
    uint32_t count = indexed->palette_count > 256 ? 256 : indexed->palette_count;
    for (uint32_t i = 0; i < count; i++) {
        palette[i] = {png_byte(indexed->palette[i].red >> 8), png_byte(indexed->palette[i].green >> 8),
                      png_byte(indexed->palette[i].blue >> 8)};
        // One entry at most is fully transparent and the rest are opaque; the table is written
        // only if the picture has transparency.
        alpha[i] = i == indexed->transparent_index ? 0 : 255;
    }
    png_set_PLTE(png, writer.info(), palette, int(count));
    if (KwImageIndexedBitmapHasTransparency(indexed))
        png_set_tRNS(png, writer.info(), alpha, int(count), nullptr);
    png_write_info(png, writer.info());
    // The header asks for 8 bits, so a row is one index byte a pixel however few colours there
    // are.
    for (uint32_t y = 0; y < indexed->height; y++)
        png_write_row(png, indexed->data + size_t(y) * indexed->stride);
    png_write_end(png, writer.info());
    return true;
}

bool WriteFullColour(PNGWriter& writer, const KwImageBitmap* bitmap,
                     const KwImageMetadata* metadata) {
    png_structp png = writer.png();
    if (setjmp(png_jmpbuf(png)))
        return false;
    int color_type = bitmap->has_transparency ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    writer.begin(bitmap->width, bitmap->height, color_type, metadata);
    png_write_info(png, writer.info());
    // On writing, the filler setting makes libpng skip the fourth byte of each pixel, so the
    // 32-bit rows go out as three bytes.
    if (color_type == PNG_COLOR_TYPE_RGB)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_set_bgr(png);
    for (uint32_t y = 0; y < bitmap->height; y++)
        png_write_row(png, reinterpret_cast<png_const_bytep>(KwImageBitmapRow(bitmap, y)));
    png_write_end(png, writer.info());
    return true;
}

} // namespace

KwImageLoader* KwPNGImageLoaderCreate(KwFileHandle* stream) {
    // Null when memory runs out.
    return new (std::nothrow) KwPNGImageLoader(stream);
}

// r_bytes_written is set only on success, though some bytes may have reached the stream before a
// failure.
bool KwImageEncodeIndexedPNG(const KwImageIndexedBitmap* indexed, const KwImageMetadata* metadata,
                             KwFileHandle* stream, uint32_t& r_bytes_written) {
    PNGWriter writer(stream);
    if (!writer.made() || !WriteIndexed(writer, indexed, metadata))
        return false;
    r_bytes_written = writer.bytesWritten();
    return true;
}

bool KwImageEncodePNG(const KwImageBitmap* bitmap, const KwImageMetadata* metadata,
                      KwFileHandle* stream, uint32_t& r_bytes_written) {
    KwImageIndexedBitmap* indexed;
    if (KwImageBitmapToIndexedExact(bitmap, false, indexed)) {
        bool written = KwImageEncodeIndexedPNG(indexed, metadata, stream, r_bytes_written);
        KwImageIndexedBitmapDestroy(indexed);
        // A failed indexed write is final: a full-colour attempt would follow whatever bytes had
        // already gone to the stream.
        return written;
    }
    PNGWriter writer(stream);
    if (!writer.made() || !WriteFullColour(writer, bitmap, metadata))
        return false;
    r_bytes_written = writer.bytesWritten();
    return true;
}
