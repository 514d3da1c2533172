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

// The canvas as the animation builds it up, and the frames taken of it. Each image is composed
// line by line as giflib decodes it, so no image is held whole.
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
    // Decodes the image whose descriptor giflib has just read, under its graphics control.
    bool add(GifFileType* gif, const GraphicsControlBlock& control);
    bool deliver(KwBitmapFrame*& r_frames, uint32_t& r_count);

  private:
    void dispose();
    void setColours(const ColorMapObject* map, int transparent);
    void drawRow(const Rect& rect, int y, const GifByteType* in);
    bool takeFrame(uint32_t duration);

    KwImageBitmap* canvas_ = nullptr;
    KwImageBitmap* saved_ = nullptr;
    Rect previous_;
    int previous_disposal_ = 0;
    bool combine_ = false;
    // The current image's pixel for each index (its transparent index and those past its map
    // are 0), and the index that leaves the canvas alone (-1: none).
    uint32_t colours_[256] = {};
    int keep_index_ = -1;
    std::vector<GifByteType> line_;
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

void Composer::setColours(const ColorMapObject* map, int transparent) {
    // A map of neither kind reads as a map of no colours: every pixel transparent.
    int map_size = map != nullptr && map->Colors != nullptr ? std::min(map->ColorCount, 256) : 0;
    std::fill(std::begin(colours_), std::end(colours_), 0);
    for (int c = 0; c < map_size; c++)
        if (c != transparent)
            colours_[c] = 0xFF000000 | uint32_t(map->Colors[c].Red) << 16 |
                          uint32_t(map->Colors[c].Green) << 8 | map->Colors[c].Blue;
    keep_index_ = combine_ && transparent >= 0 && transparent < 256 ? transparent : -1;
}

void Composer::drawRow(const Rect& rect, int y, const GifByteType* in) {
    uint32_t* row = KwImageBitmapRow(canvas_, uint32_t(rect.top + y)) + rect.left;
    if (keep_index_ < 0) {
        for (int x = 0; x < rect.width; x++)
            row[x] = colours_[in[x]];
        return;
    }
    for (int x = 0; x < rect.width; x++)
        if (in[x] != keep_index_)
            row[x] = colours_[in[x]];
}

// A copy of the canvas as the next frame, its transparency read as it is copied: the canvas holds
// only clear and opaque pixels, so no frame has partial alpha.
bool Composer::takeFrame(uint32_t duration) {
    KwBitmapFrame frame = {nullptr, duration, 1.0f, 1.0f};
    if (!KwImageBitmapCreate(canvas_->width, canvas_->height, frame.bitmap))
        return false;
    const uint32_t* from = canvas_->data;
    uint32_t* to = frame.bitmap->data;
    size_t count = size_t(canvas_->width) * canvas_->height;
    uint32_t all = 0xFFFFFFFF;
    for (size_t i = 0; i < count; i++) {
        to[i] = from[i];
        all &= from[i];
    }
    frame.bitmap->has_transparency = count > 0 && (all >> 24) != 0xFF;
    frame.bitmap->has_alpha = false;
    frames_.push_back(frame);
    return true;
}

bool Composer::add(GifFileType* gif, const GraphicsControlBlock& control) {
    const GifImageDesc& d = gif->Image;
    if (d.Width <= 0 || d.Height <= 0)
        return false;
    dispose();
    Rect rect = {d.Left, d.Top, d.Width, d.Height};
    bool inside = rect.inside(canvas_);
    if (control.DisposalMode == DISPOSE_PREVIOUS && inside &&
        !(previous_disposal_ == DISPOSE_PREVIOUS && previous_ == rect)) {
        KwImageBitmapDestroy(saved_);
        saved_ = nullptr;
        if (!KwImageBitmapCopyRect(canvas_, rect.rectangle(), saved_))
            return false;
    }
    setColours(d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap, control.TransparentColor);
    // Every line is decoded, drawn or not, so that damage anywhere fails the whole file.
    line_.resize(size_t(d.Width));
    // An interlaced image comes in four passes: every eighth row from 0, every eighth from 4,
    // every fourth from 2, every second from 1.
    static constexpr int kInterlacedStart[] = {0, 4, 2, 1}, kInterlacedStep[] = {8, 8, 4, 2};
    static constexpr int kPlainStart[] = {0}, kPlainStep[] = {1};
    const int* start = d.Interlace ? kInterlacedStart : kPlainStart;
    const int* step = d.Interlace ? kInterlacedStep : kPlainStep;
    for (int pass = 0; pass < (d.Interlace ? 4 : 1); pass++)
        for (int y = start[pass]; y < d.Height; y += step[pass]) {
            if (DGifGetLine(gif, line_.data(), d.Width) != GIF_OK)
                return false;
            if (inside)
                drawRow(rect, y, line_.data());
        }
    if (!takeFrame(uint32_t(control.DelayTime) * 10))
        return false;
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

constexpr GraphicsControlBlock kNoControl = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};

// Reads an extension's blocks; the first graphics-control extension since the last image is
// that of the next image (one of the wrong size gives the defaults).
bool ReadExtension(GifFileType* gif, GraphicsControlBlock& x_control, bool& x_control_seen) {
    int code;
    GifByteType* block;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK)
        return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && !x_control_seen) {
        x_control_seen = true;
        if (DGifExtensionToGCB(block[0], block + 1, &x_control) != GIF_OK)
            x_control = kNoControl;
    }
    while (block != nullptr)
        if (DGifGetExtensionNext(gif, &block) != GIF_OK)
            return false;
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
    // One pass over the file's records, composing each image as it is decoded. A file of no
    // images is a picture of no frames.
    bool loadFrames(KwBitmapFrame*& r_frames, uint32_t& r_count) override {
        Composer composer;
        if (!composer.begin(width(), height()))
            return false;
        GraphicsControlBlock control = kNoControl;
        bool control_seen = false;
        for (;;) {
            GifRecordType type;
            if (DGifGetRecordType(gif_, &type) != GIF_OK)
                return false;
            switch (type) {
            case IMAGE_DESC_RECORD_TYPE:
                if (DGifGetImageDesc(gif_) != GIF_OK || !composer.add(gif_, control))
                    return false;
                control = kNoControl;
                control_seen = false;
                break;
            case EXTENSION_RECORD_TYPE:
                if (!ReadExtension(gif_, control, control_seen))
                    return false;
                break;
            case TERMINATE_RECORD_TYPE: return composer.deliver(r_frames, r_count);
            default: break;
            }
        }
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
