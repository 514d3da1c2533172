// JPEG through libjpeg: the loader (density, EXIF orientation, ICC profile chunks, CMYK) and the
// encoder.
#include "base/engine-settings.h"
#include "images/color-management.h"
#include "images/image-codecs.h"
#include "system/file-io.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// Whether an ICC profile's data colour space (the word at byte 16 of its header) is that of the
// picture's pixels.
bool ProfileIsFor(const std::vector<uint8_t>& profile, bool cmyk) {
    // The colour space in the profile header is a four-character code, so the size must reach byte
    // 20 before it is compared, and "RGB " carries its padding space.
    return profile.size() >= 20 &&
           std::memcmp(profile.data() + 16, cmyk ? "CMYK" : "RGB ", 4) == 0;
}


constexpr uint32_t kBufferSize = 4096;

// A picture in several scans (progressive ones) keeps every coefficient of the image while it
// decodes, two bytes for each of 64 a block in every component: a file of a few hundred bytes
// can claim gigabytes that way, beside the bitmap itself.
constexpr uint64_t kMaxCoefficientBytes = uint64_t(512) << 20;

// The 64-bit cast on the first factor carries through the product: one component of 8192 by 8192
// blocks comes to 8 GiB, which 32 bits could not hold. The block counts are filled in by
// jpeg_read_header, so this may only be called after it.
uint64_t CoefficientBytes(const jpeg_decompress_struct& info) {
    uint64_t bytes = 0;
    for (int i = 0; i < info.num_components; i++)
        bytes += uint64_t(info.comp_info[i].width_in_blocks) * info.comp_info[i].height_in_blocks *
                 DCTSIZE2 * sizeof(JCOEF);
    return bytes;
}

// Any libjpeg error jumps back into the glue; libjpeg's messages are not printed.
struct ErrorManager {
    // This must stay the first member: libjpeg hands back a pointer to it, and JumpOnError casts
    // that pointer to the whole ErrorManager.
    jpeg_error_mgr standard;
    jmp_buf jump;
};

// The jump lands at the last setjmp on this manager, whose function must still be running; that is
// why loadHeader and decode each set their own. Destructors are not run on the way, so code
// between a setjmp and a libjpeg call must not hold local objects that need one.
[[noreturn]] void JumpOnError(j_common_ptr info) {
    longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}
void IgnoreMessage(j_common_ptr) {}

// jpeg_std_error fills in every handler, so the two replacements have to come after it. This must
// run before the libjpeg object is created, since creation itself can raise an error.
void SetUpErrors(ErrorManager& errors) {
    jpeg_std_error(&errors.standard);
    errors.standard.error_exit = JumpOnError;
    errors.standard.output_message = IgnoreMessage;
}

// Stream failures inside the callbacks take libjpeg's own error path this way, and so end at the
// same setjmp as decoding errors.
[[noreturn]] void Fail(j_common_ptr info, int code) {
    info->err->msg_code = code;
    info->err->error_exit(info);
    std::abort(); // error_exit does not come back
}

// The manager comes first because the callbacks cast info->src back to this struct.
struct StreamSource {
    jpeg_source_mgr manager;
    KwFileHandle* stream;
    JOCTET buffer[kBufferSize];
};

// Nothing to prepare: the manager starts zeroed, and with no bytes in the buffer the decoder calls
// FillInput for its first byte.
void InitSource(j_decompress_ptr) {}
// Bytes read ahead into the buffer are not given back, so the stream may end up past the end of
// the picture.
void TermSource(j_decompress_ptr) {}

// Any non-zero number of bytes is accepted, and the result is TRUE on every return, so the decoder
// never suspends for want of input and its callers need not handle that.
boolean FillInput(j_decompress_ptr info) {
    auto* source = reinterpret_cast<StreamSource*>(info->src);
    uint32_t got = 0;
    if (KwS_readsome(source->buffer, kBufferSize, got, source->stream) == kKwIOStatusError)
        Fail(reinterpret_cast<j_common_ptr>(info), JERR_FILE_READ);
    if (got == 0) {
        // At the end of the stream the decoder is handed an end-of-image marker, so a truncated
        // file decodes what it holds.
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        got = 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = got;
    return TRUE;
}

// Skips inside the buffer by moving the pointer, and beyond it by a seek. With 1500 bytes buffered
// and 10000 to skip, the buffer is emptied and the stream moves on 8500; the next FillInput then
// sets the pointer afresh.
void SkipInput(j_decompress_ptr info, long count) {
    auto* source = reinterpret_cast<StreamSource*>(info->src);
    // This also keeps a negative count from turning into a huge size_t in the comparison below.
    if (count <= 0)
        return;
    if (size_t(count) <= source->manager.bytes_in_buffer) {
        source->manager.next_input_byte += count;
        source->manager.bytes_in_buffer -= size_t(count);
        return;
    }
    int64_t rest = count - int64_t(source->manager.bytes_in_buffer);
    source->manager.bytes_in_buffer = 0;
    if (KwS_seek_cur(source->stream, rest) != kKwIOStatusNormal)
        Fail(reinterpret_cast<j_common_ptr>(info), JERR_FILE_READ);
}

// As with the source, the manager must be first for the casts from info->dest. The total counts
// the bytes that have reached the stream, not those still in the buffer.
struct StreamDestination {
    jpeg_destination_mgr manager;
    KwFileHandle* stream;
    uint32_t total;
    JOCTET buffer[kBufferSize];
};

// Called by libjpeg at the start and by EmptyOutput after each full buffer, so it must leave the
// running total alone.
void InitDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<StreamDestination*>(info->dest);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kBufferSize;
}

void WriteBuffer(j_compress_ptr info, uint32_t count) {
    auto* destination = reinterpret_cast<StreamDestination*>(info->dest);
    if (count != 0 && KwS_write(destination->buffer, 1, count, destination->stream) != kKwIOStatusNormal)
        Fail(reinterpret_cast<j_common_ptr>(info), JERR_FILE_WRITE);
    destination->total += count;
}

// Writes the whole buffer without looking at free_in_buffer: libjpeg calls this when the buffer is
// full and does not promise that the manager's fields are up to date then.
boolean EmptyOutput(j_compress_ptr info) {
    WriteBuffer(info, kBufferSize);
    InitDestination(info);
    return TRUE;
}

// Writes the partly filled last buffer: with 4000 bytes free, 96 go out. Only jpeg_finish_compress
// leads here, so an encoding that fails earlier leaves the stream with just the full buffers
// written so far.
void TermDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<StreamDestination*>(info->dest);
    WriteBuffer(info, uint32_t(kBufferSize - destination->manager.free_in_buffer));
}

// Little- or big-endian numbers of an EXIF block, read within its bounds (false outside).
class ExifReader {
  public:
    ExifReader(const uint8_t* data, uint64_t length, bool little) : data_(data), length_(length), little_(little) {}
    bool u16(uint64_t at, uint32_t& r_value) const {
        // Positions are 64-bit and come from 32-bit file offsets, so adding to them cannot wrap.
        if (at + 2 > length_)
            return false;
        r_value = little_ ? data_[at] | data_[at + 1] << 8 : data_[at] << 8 | data_[at + 1];
        return true;
    }
    // Built from two 16-bit halves, whose order also depends on the byte order: 08 00 00 00
    // little-endian gives a = 8, b = 0, and 00 00 00 08 big-endian gives a = 0, b = 8; both make
    // 8.
    bool u32(uint64_t at, uint32_t& r_value) const {
        uint32_t a, b;
        if (!u16(at, a) || !u16(at + 2, b))
            return false;
        r_value = little_ ? a | b << 16 : a << 16 | b;
        return true;
    }

  private:
    const uint8_t* data_;
    uint64_t length_;
    bool little_;
};

// Returns 1 to 8, or 0 when there is no usable orientation, which the loader treats as upright.
// The least length of 14 is the six-byte "Exif" prefix and the eight-byte TIFF header.
uint32_t ExifOrientation(const uint8_t* data, uint64_t length) {
    if (length < 14 || memcmp(data, "Exif\0\0", 6) != 0)
        return 0;
    bool little = memcmp(data + 6, "II", 2) == 0;
    if (!little && memcmp(data + 6, "MM", 2) != 0)
        return 0;
    // The reader starts after the prefix, while length still counts it. The directory's bound
    // below therefore adds 8: six bytes of prefix and two of entry count.
    ExifReader tiff(data + 6, length - 6, little);
    uint32_t magic, directory, count;
    if (!tiff.u16(2, magic) || magic != 42 || !tiff.u32(4, directory))
        return 0;
    // Offsets are counted from the TIFF header, in 64 bits so that none can wrap.
    if (uint64_t(directory) + 8 > length || !tiff.u16(directory, count) ||
        uint64_t(directory) + 8 + 12 * uint64_t(count) > length)
        return 0;
    for (uint32_t i = 0; i < count; i++) {
        // Entries are 12 bytes each after the two-byte count: tag, type, count, then the value at
        // byte 8. With the directory at 8, the first entry is at 10 and its value at 18.
        uint64_t entry = uint64_t(directory) + 2 + 12 * uint64_t(i);
        uint32_t tag, value;
        if (!tiff.u16(entry, tag))
            return 0;
        // A 16-bit value sits at the start of its four-byte field in either byte order, so u16
        // reads it directly.
        if (tag == 0x0112)
            return tiff.u16(entry + 8, value) && value >= 1 && value <= 8 ? value : 0;
    }
    return 0;
}

// The profile of the APP2 "ICC_PROFILE" markers joined in sequence order; empty when the chunks
// disagree, repeat or leave a gap.
std::vector<uint8_t> IccProfile(jpeg_saved_marker_ptr markers) {
    const jpeg_saved_marker_ptr none = nullptr;
    std::vector<jpeg_saved_marker_ptr> chunks;
    for (jpeg_saved_marker_ptr m = markers; m != nullptr; m = m->next) {
        // The 14 bytes are the name with its closing zero (12), the chunk's sequence number and
        // the number of chunks.
        if (m->marker != JPEG_APP0 + 2 || m->data_length < 14 || memcmp(m->data, "ICC_PROFILE", 12) != 0)
            continue;
        uint32_t sequence = m->data[12], total = m->data[13];
        // The first chunk's total fixes the number of slots. Chunks met in the order 2, 3, 1 fill
        // slots 1, 2 and 0, and are joined from slot 0 on. A total of zero makes no slots, and the
        // test below then rejects any sequence number.
        if (chunks.empty())
            chunks.assign(total, none);
        if (total != chunks.size() || sequence < 1 || sequence > total || chunks[sequence - 1] != nullptr)
            return {};
        chunks[sequence - 1] = m;
    }
    std::vector<uint8_t> profile;
    for (jpeg_saved_marker_ptr chunk : chunks) {
        if (chunk == nullptr)
            return {};
        profile.insert(profile.end(), chunk->data + 14, chunk->data + chunk->data_length);
    }
    return profile;
}

void MirrorRows(KwImageBitmap* bitmap) {
    for (uint32_t y = 0; y < bitmap->height; y++) {
        uint32_t* row = KwImageBitmapRow(bitmap, y);
        // b is one past the right-hand pixel: a width of 5 swaps 0 with 4 and 1 with 3 and leaves
        // the middle; widths of 0 and 1 swap nothing.
        for (uint32_t a = 0, b = bitmap->width; a + 1 < b; a++, b--)
            std::swap(row[a], row[b - 1]);
    }
}

void FlipRows(KwImageBitmap* bitmap) {
    std::vector<uint32_t> spare(bitmap->width);
    size_t bytes = size_t(bitmap->width) * 4;
    for (uint32_t a = 0, b = bitmap->height; a + 1 < b; a++, b--) {
        memcpy(spare.data(), KwImageBitmapRow(bitmap, a), bytes);
        memcpy(KwImageBitmapRow(bitmap, a), KwImageBitmapRow(bitmap, b - 1), bytes);
        memcpy(KwImageBitmapRow(bitmap, b - 1), spare.data(), bytes);
    }
}

// Pixel (x, y) moves to (y, x): in a picture 3 wide and 2 high, (2, 0) goes to index 2 * 2 + 0 =
// 4, the start of the third row. The new block replaces the bitmap's data, which must therefore
// come from the same allocator; if allocation fails the bitmap is unchanged.
bool Transpose(KwImageBitmap* bitmap) {
    void* block;
    if (!KwMemoryNew(size_t(bitmap->width) * bitmap->height * 4, block))
        return false;
    auto* pixels = static_cast<uint32_t*>(block);
    for (uint32_t y = 0; y < bitmap->height; y++) {
        const uint32_t* row = KwImageBitmapRow(bitmap, y);
        for (uint32_t x = 0; x < bitmap->width; x++)
            pixels[size_t(x) * bitmap->height + y] = row[x];
    }
    KwMemoryDelete(bitmap->data);
    bitmap->data = pixels;
    std::swap(bitmap->width, bitmap->height);
    bitmap->stride = bitmap->width * 4;
    return true;
}

// Orientation 6 flips and then transposes, which takes the top-left pixel to the bottom-left and
// then to the top-right: a quarter turn clockwise. Transposing first would turn it the other way.
// False means only that Transpose had no memory.
bool Reorient(KwImageBitmap* bitmap, uint32_t orientation) {
    // Mirror, flip and transpose for each orientation, applied in that order.
    static const bool kSteps[9][3] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                      {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}};
    if (orientation > 8)
        return true;
    if (kSteps[orientation][0])
        MirrorRows(bitmap);
    if (kSteps[orientation][1])
        FlipRows(bitmap);
    return !kSteps[orientation][2] || Transpose(bitmap);
}

// One decompressor lives from loadHeader through loadFrames, and info_ points into errors_ and
// source_, so the object must stay where it is in memory. Frames can be decoded only after the
// header has loaded.
class KwJPEGImageLoader : public KwImageLoader {
  public:
    explicit KwJPEGImageLoader(KwFileHandle* stream) : KwImageLoader(stream) {}
    ~KwJPEGImageLoader() override {
        if (created_)
            jpeg_destroy_decompress(&info_);
    }
    KwImageLoaderFormat getFormat() const override { return kKwImageFormatJPEG; }
    // The bytes are lent from profile_ and last as long as the loader. They are handed out even
    // when the profile's colour space is not that of the pixels; only loadFrames checks that.
    bool profile(const uint8_t*& r_bytes, uint32_t& r_length) {
        if (!ensureHeader() || profile_.empty())
            return false;
        r_bytes = profile_.data();
        r_length = uint32_t(profile_.size());
        return true;
    }

  protected:
    bool loadHeader(Header& r_header) override;
    bool loadFrames(KwBitmapFrame*& r_frames, uint32_t& r_count) override;

  private:
    bool decode(KwImageBitmap* bitmap);

    jpeg_decompress_struct info_ = {};
    ErrorManager errors_ = {};
    StreamSource source_ = {};
    bool created_ = false;
    bool adobe_inverted_ = false;
    uint32_t orientation_ = 0;
    std::vector<uint8_t> profile_;
};

bool KwJPEGImageLoader::loadHeader(Header& r_header) {
    SetUpErrors(errors_);
    info_.err = &errors_.standard;
    if (setjmp(errors_.jump))
        return false;
    // Creation clears the structure except for the error manager, so err is set before it and src
    // after.
    jpeg_create_decompress(&info_);
    created_ = true;
    source_.stream = getStream();
    source_.manager.init_source = InitSource;
    source_.manager.fill_input_buffer = FillInput;
    source_.manager.skip_input_data = SkipInput;
    source_.manager.resync_to_restart = jpeg_resync_to_restart;
    source_.manager.term_source = TermSource;
    info_.src = &source_.manager;
    // libjpeg drops application markers unless asked beforehand to keep them, so both requests
    // must precede jpeg_read_header. APP1 holds the EXIF block and APP2 the ICC chunks; 0xFFFF
    // keeps them at full length.
    jpeg_save_markers(&info_, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&info_, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&info_, TRUE);
    jpeg_calc_output_dimensions(&info_);
    // Unit 1 is dots per inch, the others are taken as dots per centimetre: 118 becomes 299.72 and
    // rounds to 300. Unit 0 gives only an aspect ratio, so no density is flagged.
    if (info_.density_unit == 1)
        r_header.metadata.density = info_.X_density;
    else if (info_.density_unit != 0)
        r_header.metadata.density = std::floor(info_.X_density * 2.54 + 0.5);
    if (info_.density_unit != 0)
        r_header.metadata.flags |= KwImageMetadata::kFlagDensity;
    // YCCK is asked for as CMYK because libjpeg does not convert it to RGB. Either output has four
    // components, one 32-bit word a pixel.
    bool cmyk = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
    // Colour pictures decode straight into the bitmap's own byte order (blue, green, red, alpha 255).
    info_.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    adobe_inverted_ = cmyk && info_.saw_Adobe_marker;
    profile_ = IccProfile(info_.marker_list);
    for (jpeg_saved_marker_ptr m = info_.marker_list; m != nullptr; m = m->next)
        if (m->marker == JPEG_APP0 + 1) {
            orientation_ = ExifOrientation(m->data, m->data_length);
            break;
        }
    // Computed again because the output colour space chosen above decides the number of output
    // components.
    jpeg_calc_output_dimensions(&info_);
    if (!KwImageSizeIsAcceptable(info_.output_width, info_.output_height) ||
        (jpeg_has_multiple_scans(&info_) && CoefficientBytes(info_) > kMaxCoefficientBytes))
        return false;
    // Orientations 5 to 8 include a transpose, so the sides are reported swapped: a 4000 by 3000
    // picture with orientation 6 is announced as 3000 by 4000.
    bool turned = orientation_ >= 5 && orientation_ <= 8;
    r_header.width = turned ? info_.output_height : info_.output_width;
    r_header.height = turned ? info_.output_width : info_.output_height;
    return true;
}

// CMYK rows decode into the bitmap as words C | M << 8 | Y << 16 | K << 24 (the samples in memory
// order, un-inverted when an Adobe marker inverted them); colour rows straight into its own byte
// order (blue, green, red, alpha 255).
bool KwJPEGImageLoader::decode(KwImageBitmap* bitmap) {
    // The jump target set in loadHeader died when that function returned, so a new one is needed
    // before any further libjpeg call.
    if (setjmp(errors_.jump))
        return false;
    jpeg_start_decompress(&info_);
    // Rows are written straight into the bitmap's memory, so its size must be that of the stored
    // picture, before any turning, with four bytes a pixel.
    if (info_.output_width != bitmap->width || info_.output_height != bitmap->height ||
        info_.output_components != 4)
        return false;
    while (info_.output_scanline < info_.output_height) {
        uint32_t* out = KwImageBitmapRow(bitmap, info_.output_scanline);
        JSAMPROW row = reinterpret_cast<JSAMPROW>(out);
        if (jpeg_read_scanlines(&info_, &row, 1) != 1)
            return false;
        if (adobe_inverted_)
            for (uint32_t x = 0; x < bitmap->width; x++)
                out[x] = ~out[x];
    }
    jpeg_finish_decompress(&info_);
    return true;
}

// CMYK words to opaque colours by the simple formula, for want of a colour transform.
void ConvertCMYK(KwImageBitmap* bitmap) {
    for (uint32_t y = 0; y < bitmap->height; y++) {
        uint32_t* row = KwImageBitmapRow(bitmap, y);
        for (uint32_t x = 0; x < bitmap->width; x++) {
            uint32_t c = row[x] & 0xFF, m = row[x] >> 8 & 0xFF, yel = row[x] >> 16 & 0xFF;
            uint32_t keep = 255 - (row[x] >> 24);
            row[x] = 0xFF000000 | ((255 - c) * keep / 255) << 16 | ((255 - m) * keep / 255) << 8 |
                     (255 - yel) * keep / 255;
        }
    }
}

// Passes on the size as stored, not the turned size of the header, because decode insists on it;
// Reorient swaps the sides at the end. The callback decodes, converts the colours, then turns the
// picture, and false from decoding or turning makes it fail.
bool KwJPEGImageLoader::loadFrames(KwBitmapFrame*& r_frames, uint32_t& r_count) {
    bool cmyk = info_.out_color_space == JCS_CMYK;
    return KwImageLoadOneFrame(info_.output_width, info_.output_height, [&](KwImageBitmap* bitmap) {
        if (!decode(bitmap))
            return false;
        // Stays false without a fitting profile or when the transform cannot be applied; CMYK then
        // falls back to ConvertCMYK, and colour pixels stay as decoded.
        bool converted = false;
        // A profile of the other kind of pixels (RGB for CMYK or the other way) would read the
        // bytes in the wrong layout: it is passed over.
        if (!profile_.empty() && ProfileIsFor(profile_, cmyk)) {
            KwColorSpaceDescription description;
            description.kind = kKwColorSpaceProfile;
            description.profile = profile_.data();
            description.profile_size = profile_.size();
            KwColorTransformRef transform = KwImageCreateColorTransform(description);
            converted = KwImageBitmapApplyColorTransform(bitmap, transform);
            KwImageReleaseColorTransform(transform);
        }
        if (cmyk && !converted)
            ConvertCMYK(bitmap);
        return orientation_ == 0 || Reorient(bitmap, orientation_);
    }, r_frames, r_count);
}

// Kept by the caller of Compress rather than inside it, so that after an error jump the destructor
// still runs and frees the compressor, if it was created.
struct Compressor {
    jpeg_compress_struct info = {};
    ErrorManager errors = {};
    StreamDestination destination = {};
    bool created = false;
    ~Compressor() {
        if (created)
            jpeg_destroy_compress(&info);
    }
};

// The caller must already have set up the error manager and the destination stream.
bool Compress(Compressor& c, const KwImageBitmap* bitmap, const KwImageMetadata* metadata) {
    if (setjmp(c.errors.jump))
        return false;
    jpeg_create_compress(&c.info);
    c.created = true;
    c.destination.manager.init_destination = InitDestination;
    c.destination.manager.empty_output_buffer = EmptyOutput;
    c.destination.manager.term_destination = TermDestination;
    c.info.dest = &c.destination.manager;
    c.info.image_width = bitmap->width;
    c.info.image_height = bitmap->height;
    // The bitmap's rows go in as they are: blue, green, red and a byte that is dropped.
    c.info.input_components = 4;
    // Must be set before jpeg_set_defaults, which picks the file's colour space from it; the
    // quality and density in turn must follow the defaults, or they would be overwritten.
    c.info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&c.info);
    // TRUE keeps the quantisation tables within the baseline range of 1 to 255.
    jpeg_set_quality(&c.info, Kwjpegquality > 100 ? 100 : Kwjpegquality, TRUE);
    if (metadata != nullptr && (metadata->flags & KwImageMetadata::kFlagDensity) != 0) {
        auto density = uint32_t(metadata->density);
        // The file's density field has 16 bits and the fraction is cut off, so 72.9 is stored as
        // 72. A value whose low 16 bits are zero, such as 0 or 65536, leaves the default of no
        // unit.
        if ((density & 0xFFFF) != 0) {
            c.info.density_unit = 1;
            c.info.X_density = c.info.Y_density = UINT16(density);
        }
    }
    // An empty picture or one with a side beyond libjpeg's limit raises an error here, so Compress
    // returns false.
    jpeg_start_compress(&c.info, TRUE);
    for (uint32_t y = 0; y < bitmap->height; y++) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(KwImageBitmapRow(bitmap, y));
        // EmptyOutput never suspends, so each call takes its one row.
        jpeg_write_scanlines(&c.info, &row, 1);
    }
    jpeg_finish_compress(&c.info);
    return true;
}

} // namespace

KwImageLoader* KwJPEGImageLoaderCreate(KwFileHandle* stream) {
    // Null when memory runs out. The decompressor is not created until loadHeader.
    return new (std::nothrow) KwJPEGImageLoader(stream);
}

// A null loader or one of another format gives false, and the results are set only on success.
bool KwJPEGImageLoaderGetProfile(KwImageLoader* loader, const uint8_t*& r_bytes, uint32_t& r_length) {
    auto* jpeg = dynamic_cast<KwJPEGImageLoader*>(loader);
    if (jpeg == nullptr || !jpeg->profile(r_bytes, r_length))
        return false;
    return true;
}

bool KwImageEncodeJPEG(const KwImageBitmap* bitmap, const KwImageMetadata* metadata,
                       KwFileHandle* stream, uint32_t& r_bytes_written) {
    Compressor compressor;
    // Must come before Compress, whose first libjpeg call can already fail.
    SetUpErrors(compressor.errors);
    compressor.info.err = &compressor.errors.standard;
    compressor.destination.stream = stream;
    if (!Compress(compressor, bitmap, metadata))
        return false;
    // The total is complete only after jpeg_finish_compress has flushed the last buffer. On
    // failure it is not reported, though some bytes may already be in the stream.
    r_bytes_written = compressor.destination.total;
    return true;
}
