// GIF through giflib: the loader composes every image onto a canvas the size of the logical
// screen by its disposal method, one frame an image; the encoder writes one still image.
#include "images/image-codecs.h"
#include "images/palette.h"
#include "images/pixel-store.h"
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
    bool inside(uint32_t canvas_width, uint32_t canvas_height) const {
        return left >= 0 && top >= 0 && int64_t(left) + width <= int64_t(canvas_width) &&
               int64_t(top) + height <= int64_t(canvas_height);
    }
};

// Rectangles here lie inside their bitmaps, which may be wider than the engine's 16-bit
// rectangles reach, so rows are addressed through 32-bit offsets.
uint32_t* PixelAt(const KwImageBitmap* bitmap, int32_t x, int32_t y) {
    return KwImageBitmapRow(bitmap, uint32_t(y)) + x;
}

void CopyBlock(const KwImageBitmap* from, int32_t from_x, int32_t from_y, KwImageBitmap* to,
               int32_t to_x, int32_t to_y, int32_t width, int32_t height) {
    if (width > 0 && height > 0)
        KwImageCopyRows(PixelAt(to, to_x, to_y), PixelAt(from, from_x, from_y), uint32_t(height),
                        to->stride, from->stride, uint32_t(width));
}

// The frame before with the pixels under `kept` left out (they are drawn over whole).
void CopyAround(const KwImageBitmap* from, KwImageBitmap* to, const Rect& kept) {
    int32_t width = int32_t(from->width), height = int32_t(from->height);
    if (kept.width <= 0 || kept.height <= 0) {
        CopyBlock(from, 0, 0, to, 0, 0, width, height);
        return;
    }
    int32_t right = kept.left + kept.width, bottom = kept.top + kept.height;
    CopyBlock(from, 0, 0, to, 0, 0, width, kept.top);
    for (int32_t y = kept.top; y < bottom; y++) {
        CopyBlock(from, 0, y, to, 0, y, kept.left, 1);
        CopyBlock(from, right, y, to, right, y, width - right, 1);
    }
    CopyBlock(from, 0, bottom, to, 0, bottom, width, height - bottom);
}

// The canvas holds only clear and opaque pixels, so one alpha below 255 is transparency and no
// frame has partial alpha.
void ReadTransparency(KwImageBitmap* frame) {
    const uint32_t* pixels = frame->data;
    size_t count = size_t(frame->width) * frame->height;
    uint32_t all = 0xFFFFFFFF;
    for (size_t i = 0; i < count; i++)
        all &= pixels[i];
    frame->has_transparency = (all >> 24) != 0xFF;
    frame->has_alpha = false;
}

// The canvas as the animation builds it up is the last frame taken: each image starts a new frame
// from it, with the previous image's disposal applied, and is drawn into that frame line by line
// as giflib decodes it, so no image is held whole and no canvas is copied twice. The frames are
// cut from shared blocks, so that a long animation maps a few blocks rather than a block a frame.
class Composer {
  public:
    Composer(uint32_t width, uint32_t height) : width_(width), height_(height), allocator_(width, height) {}
    ~Composer() {
        KwImageBitmapDestroy(saved_);
        for (KwBitmapFrame& frame : frames_)
            KwImageBitmapDestroy(frame.bitmap);
    }
    // Decodes the image whose descriptor giflib has just read, under its graphics control.
    bool add(GifFileType* gif, const GraphicsControlBlock& control);
    bool deliver(KwBitmapFrame*& r_frames, uint32_t& r_count);

  private:
    void setCombine();
    void setColours(const ColorMapObject* map, int transparent);
    bool startFrame(const Rect& drawn_over, uint32_t duration, KwImageBitmap*& r_frame);
    void dispose(KwImageBitmap* frame);
    bool save(const KwImageBitmap* frame, const Rect& rect);
    void drawRow(KwImageBitmap* frame, const Rect& rect, int y, const GifByteType* in);

    uint32_t width_, height_;
    KwImageFrameAllocator allocator_;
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

void Composer::setCombine() {
    // Disposals 2 and 3 leave combining as it was.
    if (previous_disposal_ == DISPOSE_DO_NOT)
        combine_ = true;
    else if (previous_disposal_ != DISPOSE_BACKGROUND && previous_disposal_ != DISPOSE_PREVIOUS)
        combine_ = false;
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

// A new frame holding the frame before (a clear canvas for the first), but for the pixels under
// `drawn_over`, which the image replaces.
bool Composer::startFrame(const Rect& drawn_over, uint32_t duration, KwImageBitmap*& r_frame) {
    const KwImageBitmap* before = frames_.empty() ? nullptr : frames_.back().bitmap;
    KwBitmapFrame frame = {nullptr, duration, 1.0f, 1.0f};
    if (!allocator_.createBitmap(frame.bitmap))
        return false;
    frames_.push_back(frame);
    if (before != nullptr)
        CopyAround(before, frame.bitmap, drawn_over);
    r_frame = frame.bitmap;
    return true;
}

void Composer::dispose(KwImageBitmap* frame) {
    if (!previous_.inside(width_, height_))
        return;
    if (previous_disposal_ == DISPOSE_BACKGROUND) {
        // Cleared to transparent, whatever the file's background colour.
        for (int32_t y = 0; y < previous_.height; y++)
            std::fill_n(PixelAt(frame, previous_.left, previous_.top + y), previous_.width, 0u);
    } else if (previous_disposal_ == DISPOSE_PREVIOUS && saved_ != nullptr) {
        CopyBlock(saved_, 0, 0, frame, previous_.left, previous_.top, int32_t(saved_->width),
                  int32_t(saved_->height));
    }
}

bool Composer::save(const KwImageBitmap* frame, const Rect& rect) {
    KwImageBitmapDestroy(saved_);
    saved_ = nullptr;
    if (!KwImageBitmapCreate(uint32_t(rect.width), uint32_t(rect.height), saved_))
        return false;
    CopyBlock(frame, rect.left, rect.top, saved_, 0, 0, rect.width, rect.height);
    return true;
}

void Composer::drawRow(KwImageBitmap* frame, const Rect& rect, int y, const GifByteType* in) {
    uint32_t* row = PixelAt(frame, rect.left, rect.top + y);
    if (keep_index_ < 0) {
        for (int x = 0; x < rect.width; x++)
            row[x] = colours_[in[x]];
        return;
    }
    for (int x = 0; x < rect.width; x++)
        if (in[x] != keep_index_)
            row[x] = colours_[in[x]];
}

bool Composer::add(GifFileType* gif, const GraphicsControlBlock& control) {
    const GifImageDesc& d = gif->Image;
    if (d.Width <= 0 || d.Height <= 0)
        return false;
    setCombine();
    setColours(d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap, control.TransparentColor);
    Rect rect = {d.Left, d.Top, d.Width, d.Height};
    bool inside = rect.inside(width_, height_);
    // An image that sets every pixel of its rectangle need not have the frame before copied
    // under it, unless that area is to be saved for its own disposal.
    bool saving = control.DisposalMode == DISPOSE_PREVIOUS && inside &&
                  !(previous_disposal_ == DISPOSE_PREVIOUS && previous_ == rect);
    bool drawn_over = inside && keep_index_ < 0 && control.DisposalMode != DISPOSE_PREVIOUS;
    KwImageBitmap* frame;
    if (!startFrame(drawn_over ? rect : Rect{}, uint32_t(control.DelayTime) * 10, frame))
        return false;
    dispose(frame);
    if (saving && !save(frame, rect))
        return false;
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
                drawRow(frame, rect, y, line_.data());
        }
    ReadTransparency(frame);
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
        Composer composer(width(), height());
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
