// GIF through giflib: the loader composes every image onto a canvas the size of the logical
// screen by its disposal method, one frame an image; the encoder writes one still image.
#include "images/image-codecs.h"
#include "images/palette.h"
#include "system/file-io.h"

#include <gif_lib.h>

#include <algorithm>
#include <vector>

namespace {

int ReadFromStream(GifFileType* gif, GifByteType* bytes, int count) {
    auto* stream = static_cast<KwFileHandle*>(gif->UserData);
    if (count <= 0 || KwS_readfixed(bytes, uint32_t(count), stream) != kKwIOStatusNormal)
        return 0;
    return count;
}

struct WriteTarget {
    KwFileHandle* stream;
    uint32_t bytes_written;
};

int WriteToStream(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* target = static_cast<WriteTarget*>(gif->UserData);
    if (count <= 0 || KwS_write(bytes, 1, uint32_t(count), target->stream) != kKwIOStatusNormal)
        return 0;
    target->bytes_written += uint32_t(count);
    return count;
}

struct Rect {
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
    bool inside(const KwImageBitmap* canvas) const {
        return left >= 0 && top >= 0 && int64_t(left) + width <= int64_t(canvas->width) &&
               int64_t(top) + height <= int64_t(canvas->height);
    }
    KwRectangle rectangle() const {
        return {int16_t(left), int16_t(top), uint16_t(width), uint16_t(height)};
    }
};

// The canvas as the animation builds it up, and the frames taken of it.
class Composer {
  public:
    ~Composer() {
        KwImageBitmapDestroy(canvas_);
        KwImageBitmapDestroy(saved_);
        for (KwBitmapFrame& frame : frames_)
            KwImageBitmapDestroy(frame.bitmap);
    }
    bool begin(uint32_t width, uint32_t height) {
        if (!KwImageBitmapCreate(width, height, canvas_))
            return false;
        KwImageBitmapClear(canvas_);
        return true;
    }
    bool add(GifFileType* gif, int image);
    bool deliver(KwBitmapFrame*& r_frames, uint32_t& r_count);

  private:
    void dispose();
    void draw(const SavedImage& image, const ColorMapObject* map, int transparent);

    KwImageBitmap* canvas_ = nullptr;
    KwImageBitmap* saved_ = nullptr;
    Rect previous_;
    int previous_disposal_ = 0;
    bool combine_ = false;
    std::vector<KwBitmapFrame> frames_;
};

void Composer::dispose() {
    switch (previous_disposal_) {
    case DISPOSE_DO_NOT: combine_ = true; break;
    case DISPOSE_BACKGROUND:
        // Cleared to transparent, whatever the file's background colour.
        if (previous_.inside(canvas_) && previous_.width > 0 && previous_.height > 0)
            KwImageBitmapClearRect(canvas_, previous_.rectangle());
        break;
    case DISPOSE_PREVIOUS:
        if (saved_ != nullptr && previous_.inside(canvas_))
            KwImageBitmapBlit(saved_, canvas_, 0, 0, previous_.left, previous_.top, saved_->width,
                              saved_->height);
        break;
    default: combine_ = false; break;
    }
}

void Composer::draw(const SavedImage& image, const ColorMapObject* map, int transparent) {
    const GifImageDesc& d = image.ImageDesc;
    // A map of neither kind reads as a map of no colours: every pixel transparent.
    int map_size = map != nullptr && map->Colors != nullptr ? std::min(map->ColorCount, 256) : 0;
    uint32_t pixels[256] = {}; // the transparent index and those past the map stay 0
    for (int c = 0; c < map_size; c++)
        if (c != transparent)
            pixels[c] = 0xFF000000 | uint32_t(map->Colors[c].Red) << 16 | uint32_t(map->Colors[c].Green) << 8 |
                        map->Colors[c].Blue;
    bool keep_under_transparent = combine_ && transparent >= 0 && transparent < 256;
    for (int y = 0; y < d.Height; y++) {
        uint32_t* row = KwImageBitmapRow(canvas_, uint32_t(d.Top + y)) + d.Left;
        const GifByteType* in = image.RasterBits + size_t(y) * size_t(d.Width);
        for (int x = 0; x < d.Width; x++)
            if (!(keep_under_transparent && in[x] == transparent))
                row[x] = pixels[in[x]];
    }
}

bool Composer::add(GifFileType* gif, int index) {
    dispose();
    const SavedImage& image = gif->SavedImages[index];
    Rect rect = {image.ImageDesc.Left, image.ImageDesc.Top, image.ImageDesc.Width, image.ImageDesc.Height};
    const ColorMapObject* map = image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
    GraphicsControlBlock control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(gif, index, &control);
    bool inside = rect.inside(canvas_) && image.RasterBits != nullptr;
    if (control.DisposalMode == DISPOSE_PREVIOUS && inside &&
        !(previous_disposal_ == DISPOSE_PREVIOUS && previous_ == rect)) {
        KwImageBitmapDestroy(saved_);
        saved_ = nullptr;
        if (!KwImageBitmapCopyRect(canvas_, rect.rectangle(), saved_))
            return false;
    }
    if (inside)
        draw(image, map, control.TransparentColor);
    KwBitmapFrame frame = {nullptr, uint32_t(control.DelayTime) * 10, 1.0f, 1.0f};
    if (!KwImageBitmapCopy(canvas_, frame.bitmap))
        return false;
    KwImageBitmapCheckTransparency(frame.bitmap);
    frames_.push_back(frame);
    previous_ = rect;
    previous_disposal_ = control.DisposalMode;
    return true;
}

bool Composer::deliver(KwBitmapFrame*& r_frames, uint32_t& r_count) {
    KwBitmapFrame* frames = nullptr;
    if (!frames_.empty()) {
        if (!KwMemoryNewArray(uint32_t(frames_.size()), frames))
            return false;
        std::copy(frames_.begin(), frames_.end(), frames);
    }
    r_frames = frames;
    r_count = uint32_t(frames_.size());
    frames_.clear();
    return true;
}

class KwGIFImageLoader : public KwImageLoader {
  public:
    explicit KwGIFImageLoader(KwFileHandle* stream) : KwImageLoader(stream) {}
    ~KwGIFImageLoader() override {
        if (gif_ != nullptr)
            DGifCloseFile(gif_, nullptr);
    }
    KwImageLoaderFormat getFormat() const override { return kKwImageFormatGIF; }
    // Only decoding the whole file counts its images; the frames are kept for takeFrames.
    bool getFrameCount(uint32_t& r_count) override {
        return ensureFrames() && KwImageLoader::getFrameCount(r_count);
    }

  protected:
    bool loadHeader(Header& r_header) override {
        int error;
        gif_ = DGifOpen(getStream(), ReadFromStream, &error);
        if (gif_ == nullptr)
            return false;
        r_header.width = uint32_t(gif_->SWidth);
        r_header.height = uint32_t(gif_->SHeight);
        r_header.frame_count = 0;
        return KwImageSizeIsAcceptable(r_header.width, r_header.height);
    }
    bool loadFrames(KwBitmapFrame*& r_frames, uint32_t& r_count) override {
        // A file of no images is a picture of no frames, which giflib alone would refuse.
        if (DGifSlurp(gif_) != GIF_OK && !(gif_->Error == D_GIF_ERR_NO_IMAG_DSCR && gif_->ImageCount == 0))
            return false;
        Composer composer;
        if (!composer.begin(width(), height()))
            return false;
        for (int i = 0; i < gif_->ImageCount; i++)
            if (!composer.add(gif_, i))
                return false;
        return composer.deliver(r_frames, r_count);
    }

  private:
    GifFileType* gif_ = nullptr;
};

bool WriteIndexed(GifFileType* gif, const KwImageIndexedBitmap* indexed, ColorMapObject* map) {
    bool transparent = KwImageIndexedBitmapHasTransparency(indexed);
    if (transparent)
        EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, int(indexed->width), int(indexed->height), map->BitsPerPixel, 0, map) != GIF_OK)
        return false;
    if (transparent) {
        GraphicsControlBlock control = {DISPOSAL_UNSPECIFIED, false, 0, int(indexed->transparent_index)};
        GifByteType block[4];
        EGifGCBToExtension(&control, block);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block) != GIF_OK)
            return false;
    }
    if (EGifPutImageDesc(gif, 0, 0, int(indexed->width), int(indexed->height), false, nullptr) != GIF_OK)
        return false;
    for (uint32_t y = 0; y < indexed->height; y++)
        if (EGifPutLine(gif, indexed->data + size_t(y) * indexed->stride, int(indexed->width)) != GIF_OK)
            return false;
    return true;
}

} // namespace

KwImageLoader* KwGIFImageLoaderCreate(KwFileHandle* stream) {
    return new (std::nothrow) KwGIFImageLoader(stream);
}

bool KwImageEncodeIndexedGIF(const KwImageIndexedBitmap* indexed, KwFileHandle* stream,
                             uint32_t& r_bytes_written) {
    if (indexed->width > 0xFFFF || indexed->height > 0xFFFF)
        return false;
    uint32_t count = std::min(std::max(indexed->palette_count, 2u), 256u);
    int bits = GifBitSize(int(count));
    ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
    if (map == nullptr)
        return false;
    for (int i = 0; i < map->ColorCount; i++) {
        // The low byte of each channel: the engine's palettes hold 8-bit values times 257.
        if (uint32_t(i) < indexed->palette_count)
            map->Colors[i] = {GifByteType(indexed->palette[i].red), GifByteType(indexed->palette[i].green),
                              GifByteType(indexed->palette[i].blue)};
        else
            map->Colors[i] = {0, 0, 0};
    }
    if (KwImageIndexedBitmapHasTransparency(indexed))
        map->Colors[indexed->transparent_index] = {255, 255, 255};
    WriteTarget target = {stream, 0};
    int error;
    GifFileType* gif = EGifOpen(&target, WriteToStream, &error);
    bool written = gif != nullptr && WriteIndexed(gif, indexed, map);
    if (gif != nullptr && EGifCloseFile(gif, &error) != GIF_OK)
        written = false;
    GifFreeMapObject(map);
    if (written)
        r_bytes_written = target.bytes_written;
    return written;
}

bool KwImageEncodeGIF(const KwImageBitmap* bitmap, bool dither, KwFileHandle* stream,
                      uint32_t& r_bytes_written) {
    KwImageIndexedBitmap* indexed;
    if (!KwImageConvertBitmapToIndexed(bitmap, dither, indexed))
        return false;
    bool written = KwImageEncodeIndexedGIF(indexed, stream, r_bytes_written);
    KwImageIndexedBitmapDestroy(indexed);
    return written;
}
