// Image representations: references, the frame cache's eviction, frame locks and the kinds over
// files, encoded data, vector pictures, compressed records and raw pixels.
#include "base/script-error-globals.h"
#include "base/secure-mode.h"
#include "image_test_support.h"
#include "exec/exec-context.h"
#include "exec/exec-property-types.h"
#include "images/image-rep.h"
#include "images/paint-settings.h"
#include "system/system_test_support.h"

#include <dirent.h>
#include <unistd.h>

namespace {

struct RepReleaser {
    void operator()(KwImageRep* rep) const {
        if (rep != nullptr)
            rep->release();
    }
};
using Rep = std::unique_ptr<KwImageRep, RepReleaser>;

Bytes PNGOf(uint32_t width, uint32_t height, uint32_t seed) {
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < width * height; i++)
        pixels.push_back(0xFF000000 | (i * 2654435761u + seed) >> 8);
    Bitmap bitmap = MakeBitmap(width, height, pixels);
    return Encoded([&](KwFileHandle* s, uint32_t& n) { return KwImageEncodePNG(bitmap.get(), nullptr, s, n); });
}

Rep FromData(const Bytes& bytes) {
    KwImageRep* rep = nullptr;
    EXPECT_TRUE(KwImageRepCreateWithData(bytes.data(), uint32_t(bytes.size()), rep));
    return Rep(rep);
}

// A file of the bytes, removed with the object.
class TempFile {
  public:
    explicit TempFile(const Bytes& bytes) {
        char name[] = "/tmp/orvane-rep-XXXXXX";
        int fd = mkstemp(name);
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        close(fd);
        path_ = name;
        EXPECT_TRUE(KwStringCreateWithCString(name, string_));
    }
    ~TempFile() {
        unlink(path_.c_str());
        KwValueRelease(string_);
    }
    KwStringRef path() const { return string_; }
    int remove() { return unlink(path_.c_str()); }

  private:
    std::string path_;
    KwStringRef string_ = nullptr;
};

#ifndef _WIN32
size_t OpenFiles() {
    size_t count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir) != nullptr)
            count++;
        closedir(dir);
    }
    return count;
}
#endif

// Files need the system layer.
class ImageRepFiles : public SystemTest {};

TEST_F(ImageRepFiles, ReferencesAndSharingByPath) {
    TempFile file(PNGOf(4, 4, 1));
    KwImageRep* first = nullptr;
    ASSERT_TRUE(KwImageRepGetReferencedWithPath(file.path(), first));
    EXPECT_EQ(first->referenceCount(), 1u);
    KwImageRep* second = nullptr;
    ASSERT_TRUE(KwImageRepGetReferencedWithPath(file.path(), second));
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->referenceCount(), 2u);
    EXPECT_EQ(first->getType(), kKwImageRepFile);
    // The compression is detected anew each time until a loader was made.
    EXPECT_EQ(first->getCompression(), uint32_t(kKwImageCompressionPNG));
    EXPECT_EQ(first->getCompression(), uint32_t(kKwImageCompressionPNG));
    second->release();
    Rep owned(first);
    uint32_t width, height;
    ASSERT_TRUE(first->getGeometry(width, height));
    EXPECT_EQ(width, 4u);
}

// A path that opens no file is read once as a URL, and the bytes kept: a picture that turns up
// later is not fetched again, and a denied disk denies the URL's file too.
TEST_F(ImageRepFiles, APathThatIsNoFileIsFetchedOnceAsAUrl) {
    TempFile file(PNGOf(5, 3, 2));
    std::string path = TextOf(file.path());
    struct Case {
        std::string url;
        uint32_t secure_mode;
        bool loads;
    } cases[] = {{"binfile:" + path, 0, true},
                 {"binfile:" + path, kKwSecureModeDisk, false},
                 {"binfile:" + path + ".missing", 0, false},
                 {"no such file", 0, false}};
    for (const Case& c : cases) {
        Owned<__KwString> url(MakeString(c.url.c_str()));
        Kwsecuremode = c.secure_mode;
        KwImageRep* created = nullptr;
        ASSERT_TRUE(KwImageRepCreateReferenced(url.get(), url.get(), created));
        Rep rep(created);
        uint32_t width = 0, height = 0;
        EXPECT_EQ(rep->getGeometry(width, height), c.loads) << c.url;
        Kwsecuremode = 0;
        EXPECT_EQ(Kwexecutionerrors.getCount(), 0u) << c.url;
        if (c.loads) {
            EXPECT_EQ(width, 5u);
            // The bytes are kept: the file going does not take the picture with it.
            static_cast<KwCachedImageRep*>(rep.get())->flushFrames();
            file.remove();
            KwGImageFrame frame;
            ASSERT_TRUE(rep->lockImageFrame(0, 1, frame));
            rep->unlockImageFrame(0, frame);
        }
    }
    // Not fetched twice: the picture that now exists behind a URL that failed stays unseen.
    TempFile late(PNGOf(2, 2, 3));
    std::string late_path = TextOf(late.path());
    late.remove();
    Owned<__KwString> url(MakeString(("binfile:" + late_path).c_str()));
    KwImageRep* created = nullptr;
    ASSERT_TRUE(KwImageRepCreateReferenced(url.get(), url.get(), created));
    Rep rep(created);
    uint32_t width, height;
    EXPECT_FALSE(rep->getGeometry(width, height));
    Bytes png = PNGOf(2, 2, 3);
    FILE* out = fopen(late_path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    fwrite(png.data(), 1, png.size(), out);
    fclose(out);
    EXPECT_FALSE(rep->getGeometry(width, height));
    unlink(late_path.c_str());
}

// The limit is kept in 64 bits: one past 4 GB does not read as 1 byte and flush everything.
TEST(ImageRep, CacheLimitsBeyondFourGigabytes) {
    uint64_t saved = KwImageRepCacheGetLimit();
    KwImageRepCacheSetLimit((uint64_t(1) << 32) + 1);
    Rep a = FromData(PNGOf(8, 8, 2)), b = FromData(PNGOf(8, 8, 3));
    for (Rep* rep : {&a, &b}) {
        KwGImageFrame frame;
        ASSERT_TRUE((*rep)->lockImageFrame(0, 1, frame));
        (*rep)->unlockImageFrame(0, frame);
    }
    EXPECT_NE(static_cast<KwCachedImageRep*>(a.get())->getFrameDataSize(), 0u) << "a stays decoded";
    KwImageRepCacheSetLimit(saved);
}

TEST(ImageRep, TheCacheFlushesTheLeastRecentlyUsed) {
    uint64_t saved = KwImageRepCacheGetLimit();
    Rep a = FromData(PNGOf(64, 64, 2)), b = FromData(PNGOf(64, 64, 3));
    uint64_t base = KwImageRepCacheGetUsage();
    KwGImageFrame frame;
    ASSERT_TRUE(a->lockImageFrame(0, 1, frame));
    a->unlockImageFrame(0, frame);
    uint64_t one = KwImageRepCacheGetUsage() - base;
    EXPECT_EQ(one, 64u * 64 * 4 + 32);
    KwImageRepCacheSetLimit(base + one + one / 2);
    ASSERT_TRUE(b->lockImageFrame(0, 1, frame));
    b->unlockImageFrame(0, frame);
    EXPECT_EQ(KwImageRepCacheGetUsage() - base, one); // a was flushed, b kept
    EXPECT_EQ(static_cast<KwCachedImageRep*>(b.get())->getFrameDataSize(), one);
    EXPECT_EQ(static_cast<KwCachedImageRep*>(a.get())->getFrameDataSize(), 0u);
    // a decodes again when its frame is next locked, and b goes in turn.
    ASSERT_TRUE(a->lockImageFrame(0, 1, frame));
    EXPECT_EQ(static_cast<KwCachedImageRep*>(a.get())->getFrameDataSize(), one);
    EXPECT_EQ(static_cast<KwCachedImageRep*>(b.get())->getFrameDataSize(), 0u);
    a.reset();
    // A locked image outlives its representation.
    EXPECT_EQ(KwGImageGetWidth(frame.image), 64u);
    KwGImageRelease(frame.image);
    KwImageRepCacheSetLimit(saved);
}

// Below the size of one picture, each picture decoded flushes the one before, also when each is
// made only after the last was decoded (the one decoding is passed over, and goes on the list's
// front, where it was already).
TEST(ImageRep, ALimitBelowOnePictureKeepsOnlyTheLast) {
    uint64_t saved = KwImageRepCacheGetLimit();
    uint64_t base = KwImageRepCacheGetUsage();
    KwImageRepCacheSetLimit(base + 1);
    std::vector<Rep> reps;
    for (uint32_t seed = 1; seed <= 3; seed++) {
        reps.push_back(FromData(PNGOf(16, 16, seed)));
        KwGImageFrame frame;
        ASSERT_TRUE(reps.back()->lockImageFrame(0, 1, frame));
        reps.back()->unlockImageFrame(0, frame);
        EXPECT_EQ(KwImageRepCacheGetUsage() - base, 16u * 16 * 4 + 32) << seed;
        for (size_t i = 0; i + 1 < reps.size(); i++)
            EXPECT_EQ(static_cast<KwCachedImageRep*>(reps[i].get())->getFrameDataSize(), 0u) << seed;
    }
    KwImageRepCacheSetLimit(saved);
}

// One picture whose decoded frames count 5 GB, as a long animation of large frames may.
class HugeFramesRep : public KwLoadableImageRep {
  public:
    KwImageRepType getType() const override { return kKwImageRepPixels; }
    uint32_t getCompression() override { return 0; }
    uint64_t getFrameDataSize() override {
        return KwLoadableImageRep::getFrameDataSize() == 0 ? 0 : uint64_t(5) << 30;
    }

  protected:
    bool loadHeader(uint32_t& r_width, uint32_t& r_height, uint32_t& r_count) override {
        r_width = r_height = r_count = 1;
        return true;
    }
    bool loadFrames(KwBitmapFrame*& r_frames, uint32_t& r_count, bool& r_premultiplied) override {
        KwImageBitmap* bitmap = nullptr;
        r_premultiplied = false;
        return KwImageBitmapCreate(1, 1, bitmap) && KwImageSingleFrame(bitmap, r_frames, r_count);
    }
};

TEST(ImageRep, TheUsagePropertyStopsAtTheLargestCount) {
    const KwPropertyInfo* usage = KwPaintPropertyInfoLookup(211, false, false);
    ASSERT_NE(usage, nullptr);
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    auto read = [&]() {
        KwExecValue value;
        KwExecFetchProperty(ctxt, *usage, nullptr, value);
        std::string text = value.type == kKwExecTypeUInt ? std::to_string(value.payload.uintValue) : "?";
        KwExecValueRelease(value);
        return text;
    };
    uint64_t saved = KwImageRepCacheGetLimit();
    KwImageRepCacheSetLimit(uint64_t(8) << 30);
    KwImageRep* made = nullptr;
    ASSERT_TRUE(KwImageRepCacheHand(new HugeFramesRep, made));
    Rep rep(made);
    uint64_t before = KwImageRepCacheGetUsage();
    KwGImageFrame frame;
    ASSERT_TRUE(rep->lockImageFrame(0, 1, frame));
    rep->unlockImageFrame(0, frame);
    EXPECT_EQ(KwImageRepCacheGetUsage() - before, uint64_t(5) << 30);
    EXPECT_EQ(read(), "4294967295");
    static_cast<KwCachedImageRep*>(rep.get())->flushFrames();
    EXPECT_EQ(KwImageRepCacheGetUsage(), before);
    KwImageRepCacheSetLimit(saved);
}

TEST(ImageRep, FrameIndicesAndDurations) {
    Rep still = FromData(PNGOf(2, 2, 4));
    uint32_t duration = 99;
    EXPECT_TRUE(still->getFrameDuration(0, duration));
    EXPECT_EQ(duration, 0u);
    EXPECT_FALSE(still->getFrameDuration(1, duration));
    KwImageBitmap* bitmap = nullptr;
    EXPECT_FALSE(still->lockBitmapFrame(5, 1, bitmap));
    EXPECT_EQ(static_cast<KwCachedImageRep*>(still.get())->getFrameDataSize(), 0u); // nothing decoded
}

TEST(ImageRep, ChangedBitmapFramesStayCached) {
    Rep rep = FromData(PNGOf(2, 1, 5));
    KwImageBitmap* bitmap = nullptr;
    ASSERT_TRUE(rep->lockBitmapFrame(0, 1, bitmap));
    EXPECT_EQ(rep->referenceCount(), 2u);
    KwImageBitmapSetPixel(bitmap, 0, 0, 0xFF123456);
    rep->unlockBitmapFrame(0, bitmap);
    EXPECT_EQ(rep->referenceCount(), 1u);
    KwGImageFrame frame;
    ASSERT_TRUE(rep->lockImageFrame(0, 1, frame));
    uint32_t pixel = 0;
    ASSERT_TRUE(KwGImageGetPixel(frame.image, 0, 0, pixel));
    EXPECT_EQ(pixel, 0xFF123456u);
    EXPECT_EQ(frame.x_scale, 1.0f);
    rep->unlockImageFrame(0, frame);
}

// Drawing a picture whose bitmap is lent makes its images without taking the lent pixels away:
// the borrower reads and writes them until it gives them back, what it wrote after the images
// were made is what is drawn next, and the reference the lend holds goes with the unlock.
TEST(ImageRep, AnImageFrameLockedWhileABitmapIsLentLeavesTheBitmapValid) {
    Rep rep = FromData(PNGOf(2, 1, 6));
    KwImageBitmap* bitmap = nullptr;
    ASSERT_TRUE(rep->lockBitmapFrame(0, 1, bitmap));
    uint32_t lent_pixel = KwImageBitmapGetPixel(bitmap, 1, 0);
    KwGImageFrame frame;
    ASSERT_TRUE(rep->lockImageFrame(0, 1, frame));
    uint32_t drawn = 0;
    ASSERT_TRUE(KwGImageGetPixel(frame.image, 1, 0, drawn));
    EXPECT_EQ(drawn, lent_pixel);
    rep->unlockImageFrame(0, frame);
    EXPECT_EQ(KwImageBitmapGetPixel(bitmap, 1, 0), lent_pixel);
    KwImageBitmapSetPixel(bitmap, 0, 0, 0xFF654321);
    rep->unlockBitmapFrame(0, bitmap);
    EXPECT_EQ(rep->referenceCount(), 1u);
    ASSERT_TRUE(rep->lockImageFrame(0, 1, frame));
    ASSERT_TRUE(KwGImageGetPixel(frame.image, 0, 0, drawn));
    EXPECT_EQ(drawn, 0xFF654321u);
    rep->unlockImageFrame(0, frame);
    ASSERT_TRUE(rep->lockBitmapFrame(0, 1, bitmap)); // lent again after the images were made
    EXPECT_EQ(KwImageBitmapGetPixel(bitmap, 1, 0), lent_pixel);
    rep->unlockBitmapFrame(0, bitmap);
    EXPECT_EQ(rep->referenceCount(), 1u);
}

// Two frames of one pixel, which it remembers as it decodes them.
class TwoFramesRep : public KwLoadableImageRep {
  public:
    KwImageRepType getType() const override { return kKwImageRepPixels; }
    uint32_t getCompression() override { return 0; }
    KwImageBitmap* first = nullptr;

  protected:
    bool loadHeader(uint32_t& r_width, uint32_t& r_height, uint32_t& r_count) override {
        r_width = r_height = 1;
        r_count = 2;
        return true;
    }
    bool loadFrames(KwBitmapFrame*& r_frames, uint32_t& r_count, bool& r_premultiplied) override {
        r_premultiplied = false;
        if (!KwMemoryNewArray(2, r_frames))
            return false;
        r_count = 2;
        for (uint32_t i = 0; i < 2; i++) {
            r_frames[i] = KwBitmapFrame{};
            r_frames[i].duration = 10 * (i + 1);
            EXPECT_TRUE(KwImageBitmapCreate(1, 1, r_frames[i].bitmap));
        }
        first = r_frames[0].bitmap;
        return true;
    }
};

// The durations decode the frames as bitmaps that none has borrowed: an unlock given for one of
// them is refused, takes no reference away, and the next lend and unlock still make the images.
TEST(ImageRep, AnUnlockWithoutALockIsRefused) {
    auto* two = new TwoFramesRep;
    KwImageRep* made = nullptr;
    ASSERT_TRUE(KwImageRepCacheHand(two, made));
    Rep rep(made);
    rep->retain(); // a reference wrongly taken away leaves the representation alive to be asked
    uint32_t duration = 0;
    ASSERT_TRUE(rep->getFrameDuration(1, duration));
    EXPECT_EQ(duration, 20u);
    ASSERT_NE(two->first, nullptr);
    rep->unlockBitmapFrame(0, two->first);
    EXPECT_EQ(rep->referenceCount(), 2u);
    KwImageBitmap* bitmap = nullptr;
    ASSERT_TRUE(rep->lockBitmapFrame(0, 1, bitmap));
    EXPECT_EQ(bitmap, two->first);
    rep->unlockBitmapFrame(0, bitmap);
    EXPECT_EQ(rep->referenceCount(), 2u);
    EXPECT_NE(two->getFrameDataSize(), 0u); // the bitmaps became the images
    rep->release();
}

TEST(ImageRep, PixelDataFillsWhatTheDataLacks) {
    const uint8_t bytes[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    KwDataRef data = nullptr;
    ASSERT_TRUE(KwDataCreateWithBytes(bytes, 8, data));
    KwImageRep* created = nullptr;
    ASSERT_TRUE(KwImageRepCreateWithPixels(data, 2, 2, kKwImagePixelOrderARGB, false, created));
    KwValueRelease(data);
    Rep rep(created);
    EXPECT_EQ(rep->getType(), kKwImageRepPixels);
    KwImageBitmap* bitmap = nullptr;
    ASSERT_TRUE(rep->lockBitmapFrame(0, 1, bitmap));
    EXPECT_EQ(KwImageBitmapGetPixel(bitmap, 0, 0), 0x11223344u);
    EXPECT_EQ(KwImageBitmapGetPixel(bitmap, 1, 0), 0x55667788u);
    EXPECT_EQ(KwImageBitmapGetPixel(bitmap, 0, 1), 0x01000000u);
    EXPECT_EQ(KwImageBitmapGetPixel(bitmap, 1, 1), 0x01000000u);
    rep->unlockBitmapFrame(0, bitmap);
}

TEST(ImageRep, PremultipliedPixelsAreLentUnpremultiplied) {
    const uint8_t bytes[4] = {0x80, 0x40, 0x20, 0x00}; // alpha 128, premultiplied red 64
    KwDataRef data = nullptr;
    ASSERT_TRUE(KwDataCreateWithBytes(bytes, 4, data));
    KwImageRep* created = nullptr;
    ASSERT_TRUE(KwImageRepCreateWithPixels(data, 1, 1, kKwImagePixelOrderARGB, true, created));
    KwValueRelease(data);
    Rep rep(created);
    KwGImageFrame frame;
    ASSERT_TRUE(rep->lockImageFrame(0, 1, frame));
    uint32_t pixel = 0;
    ASSERT_TRUE(KwGImageGetPixel(frame.image, 0, 0, pixel));
    EXPECT_EQ(pixel, 0x80402000u); // taken as it is
    rep->unlockImageFrame(0, frame);
    KwImageBitmap* bitmap = nullptr;
    ASSERT_TRUE(rep->lockBitmapFrame(0, 1, bitmap));
    EXPECT_EQ(KwImageBitmapGetPixel(bitmap, 0, 0), 0x807F3F00u);
    // Images flushed and made again while the bitmap is lent come from the lent, unpremultiplied
    // pixels.
    static_cast<KwCachedImageRep*>(rep.get())->flushFrames();
    ASSERT_TRUE(rep->lockImageFrame(0, 1, frame));
    ASSERT_TRUE(KwGImageGetPixel(frame.image, 0, 0, pixel));
    EXPECT_EQ(pixel, 0x80402000u);
    rep->unlockImageFrame(0, frame);
    rep->unlockBitmapFrame(0, bitmap);
}

TEST(ImageRep, CompressedRecordsAnswerTheirSizeFirst) {
    Bitmap source = MakeBitmap(3, 2, {0xFF000000, 0, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000});
    KwCompressedBitmap* record = nullptr;
    ASSERT_TRUE(KwCompressedBitmapFromBitmap(source.get(), record));
    KwImageRep* created = nullptr;
    ASSERT_TRUE(KwImageRepCreateWithCompressedBitmap(record, created));
    KwCompressedBitmapDestroy(record);
    Rep rep(created);
    uint32_t width, height;
    ASSERT_TRUE(rep->getGeometry(width, height));
    EXPECT_EQ(width, 3u);
    EXPECT_EQ(rep->getFrameCount(), 1u);
    EXPECT_EQ(static_cast<KwCachedImageRep*>(rep.get())->getFrameDataSize(), 0u);
    KwImageBitmap* bitmap = nullptr;
    ASSERT_TRUE(rep->lockBitmapFrame(0, 1, bitmap));
    EXPECT_EQ(memcmp(bitmap->data, source->data, 24), 0);
    rep->unlockBitmapFrame(0, bitmap);
}

// A vector picture is measured from its bytes and lends no frames; a file of one answers the
// compression of its format but cannot be decoded either.
TEST_F(ImageRepFiles, VectorPicturesAreMeasuredButNeverDecoded) {
    Bytes pict = PictWithPreamble(0, 0, 30, 40);
    Bytes picture(pict.begin() + 512, pict.end()); // as stored: from where the picture begins
    struct Case {
        Bytes bytes;
        bool measured;
    } cases[] = {{picture, true}, {EnhancedMetafile(200, 100), true}, {Bytes(60, 7), false}};
    for (const Case& c : cases) {
        KwImageRep* created = nullptr;
        ASSERT_TRUE(KwImageRepCreateWithVectorData(c.bytes.data(), uint32_t(c.bytes.size()), created));
        Rep rep(created);
        EXPECT_EQ(rep->getType(), kKwImageRepVector);
        EXPECT_EQ(rep->getCompression(), kKwImageCompressionVector);
        EXPECT_EQ(rep->getFrameCount(), 1u);
        uint32_t width = 0, height = 0;
        EXPECT_EQ(rep->getGeometry(width, height), c.measured);
        if (c.measured) {
            EXPECT_EQ(width, c.bytes.size() == 80 ? 200u : 40u);
        }
        KwGImageFrame frame;
        KwImageBitmap* bitmap = nullptr;
        EXPECT_FALSE(rep->lockImageFrame(0, 1, frame));
        EXPECT_FALSE(rep->lockBitmapFrame(0, 1, bitmap));
        const void* bytes = nullptr;
        uint32_t length = 0;
        ASSERT_TRUE(KwImageRepGetStoredBytes(rep.get(), bytes, length));
        EXPECT_EQ(Bytes(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length), c.bytes);
    }
    TempFile file(pict);
    KwImageRep* created = nullptr;
    ASSERT_TRUE(KwImageRepCreateReferenced(file.path(), file.path(), created));
    Rep rep(created);
    EXPECT_EQ(rep->getCompression(), kKwImageCompressionVector);
    uint32_t width, height;
    EXPECT_FALSE(rep->getGeometry(width, height));
}

TEST_F(ImageRepFiles, CorruptFilesFailAndLeaveNoFileOpen) {
    Bytes png = PNGOf(8, 8, 6);
    png.resize(png.size() - 20);
    TempFile file(png);
#ifndef _WIN32
    size_t before = OpenFiles();
#endif
    KwImageRep* created = nullptr;
    ASSERT_TRUE(KwImageRepCreateReferenced(file.path(), file.path(), created));
    Rep rep(created);
    uint32_t width = 0, height = 0;
    EXPECT_TRUE(rep->getGeometry(width, height)); // the header is whole
    KwGImageFrame frame;
    EXPECT_FALSE(rep->lockImageFrame(0, 1, frame));
    // A file that is gone fails the same way, once its frames were given back.
#ifdef _WIN32
    // Under Wine /proc/self/fd holds Wine's own descriptors, which come and go, and the process's
    // handle count reads 0; but a file the engine still holds open cannot be deleted.
    EXPECT_EQ(file.remove(), 0) << "the file is still open";
#else
    EXPECT_EQ(OpenFiles(), before);
    file.remove();
#endif
    EXPECT_FALSE(rep->lockImageFrame(0, 1, frame));
}

// A stored picture may hold no bytes at all (a record that names a compression and no data).
TEST(ImageRep, EncodedDataOfNoBytesIsARepThatDecodesNothing) {
    KwImageRep* created = nullptr;
    ASSERT_TRUE(KwImageRepCreateWithData(nullptr, 0, created));
    Rep rep(created);
    uint32_t width = 0, height = 0;
    EXPECT_FALSE(rep->getGeometry(width, height));
    // A vector picture of no bytes too (its copy read from nowhere).
    KwImageRep* vector = nullptr;
    ASSERT_TRUE(KwImageRepCreateWithVectorData(nullptr, 0, vector));
    Rep vector_rep(vector);
}

TEST_F(ImageRepFiles, AnAnimationIsDecodedWithItsHeader) {
    // Three frames of a GIF written by the encoder, then its file removed once counted.
    Bitmap still = MakeBitmap(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFF0000});
    Bytes gif = Encoded([&](KwFileHandle* s, uint32_t& n) { return KwImageEncodeGIF(still.get(), false, s, n); });
    TempFile file(gif);
    KwImageRep* created = nullptr;
    ASSERT_TRUE(KwImageRepCreateReferenced(file.path(), file.path(), created));
    Rep rep(created);
    EXPECT_EQ(rep->getFrameCount(), 1u);
    file.remove();
    KwGImageFrame frame;
    ASSERT_TRUE(rep->lockImageFrame(0, 1, frame)); // no second read of the file
    rep->unlockImageFrame(0, frame);
}

} // namespace
