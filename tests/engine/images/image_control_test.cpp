// The image control: its defaults, its picture from data and files, the hit test, the shown
// picture as bytes (imageData, alphaData, maskData, text), its properties as scripts set them,
// its transforms, the animation's steps, copies and the editable canvas.
#include "../engine_test_support.h"
#include "../system/system_test_support.h"
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "gif_fixture.h"
#include "image_test_support.h"
#include "images/editable-rep.h"
#include "images/image-import.h"
#include "images/image.h"
#include "render/graphics-context.h"

#include <fstream>
#include <memory>

namespace {

// Property numbers handed to get and set, which pass them on to PropertyText and SetPropertyText.
// They address the control the way a script does, so the tests go through the same parsing and
// formatting.
enum : uint32_t {
    kFileName = 309,
    kSize = 354,
    kAngle = 441,
    kHotSpot = 502,
    kXHot = 503,
    kImagePixmapId = 505,
    kCurrentFrame = 511,
    kFrameCount = 512,
    kRepeatCount = 513,
    kPalindrome = 514,
    kResizeQuality = 517,
    kPaintCompression = 166,
    kCenterRect = 643,
    kMetadata = 591,
    kFormattedWidth = 557,
    kText = 568,
};

// Colours are 0xAARRGGBB with colour not multiplied by alpha: kHalfBlue keeps blue at FF beside
// alpha 80. Canvases hold the premultiplied form instead, so these values suit pictures that go
// through PNGOf.
constexpr uint32_t kRed = 0xFFFF0000, kHalfBlue = 0x800000FF, kGreen = 0xFF00FF00, kClear = 0;

// The pixels run row by row from the top, so the vector must hold width * height of them. Encoded
// supplies the stream and the byte count that the encoder writes to.
Bytes PNGOf(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
    Bitmap b = MakeBitmap(width, height, pixels);
    return Encoded(
        [&](KwFileHandle* s, uint32_t& n) { return KwImageEncodePNG(b.get(), nullptr, s, n); });
}

// Spends the reference it is given: the bytes are copied out before owned goes out of scope. Call
// it once for each reference obtained, and fetch the data again before a second look.
Bytes BytesOf(KwDataRef data) {
    Owned<__KwData> owned(data);
    const uint8_t* p = KwDataGetBytePtr(data);
    return Bytes(p, p + KwDataGetLength(data));
}

// The caller owns the reference returned, which is why the tests wrap it in Owned at once. EXPECT
// is used because ASSERT returns without a value and cannot stand in a function that returns one.
KwDataRef DataOf(const Bytes& bytes) {
    KwDataRef data = nullptr;
    EXPECT_TRUE(KwDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data));
    return data;
}

// Three 2 x 1 frames whose pixels are pairs of indexes into the four colours: red and green, green
// and blue, then blue and white. No two frames look alike.
const Bytes kThreeFrames =
    MakeGIF(2, 1, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF},
            {{0, 0, 2, 1, {0, 1}, 0, 5}, {0, 0, 2, 1, {1, 2}, 0, 5}, {0, 0, 2, 1, {2, 3}, 0, 5}});

// GoogleTest builds a new fixture for each test, so image and ctxt start fresh. The list of
// execution errors is global and does not, so it is emptied before and after.
class ImageTest : public SystemTest {
  protected:
    // SettersNormaliseAndRefuse compares the whole error text, so an error left over from an
    // earlier test would make it fail.
    void SetUp() override {
        SystemTest::SetUp();
        Kwexecutionerrors.clear();
    }
    void TearDown() override {
        Kwexecutionerrors.clear();
        SystemTest::TearDown();
    }

    // Without an index the property is read as a whole; with one, a single key of an array
    // property is read, such as "density" of the metadata.
    std::string get(uint32_t property, const char* index = nullptr) {
        return PropertyText(image, ctxt, property, index);
    }
    // The result tells whether the control accepted the value, not whether it kept it as written.
    // "500,-3" for the hot spot succeeds and reads back as "100,1".
    bool set(uint32_t property, const char* text) {
        return SetPropertyText(image, ctxt, property, text);
    }
    // Setting a picture also resizes the control to it, so a test that needs another rectangle
    // must call applyRect afterwards. A failed ASSERT here leaves this helper but not the test
    // that called it.
    void setPicture(const Bytes& bytes) {
        Owned<__KwData> data(DataOf(bytes));
        image.setText(data.get());
        ASSERT_NE(image.getRep(), nullptr);
    }

    KwImage image;
    KwExecContext ctxt{nullptr, nullptr, nullptr};
};

TEST_F(ImageTest, ANewImageHasTheDefaults) {
    EXPECT_EQ(image.getType(), kKwObjectTypeImage);
    EXPECT_EQ(get(kHotSpot), "1,1");
    // -32768 in x marks that no centre rectangle is set, and the property then reads as empty
    // text.
    EXPECT_EQ(image.center_rect_.x, -32768);
    EXPECT_EQ(get(kCenterRect), "");
    EXPECT_EQ(get(kResizeQuality), "normal");
    EXPECT_EQ(get(kPaintCompression), "rle");
    // The property counts frames from 1 while current_frame_ counts from 0, so an image without a
    // picture reads "1" here though its frame count is "0".
    EXPECT_EQ(get(kCurrentFrame), "1");
    EXPECT_EQ(get(kFrameCount), "0");
    EXPECT_EQ(get(kAngle), "0");
    EXPECT_FALSE(image.getFlag(kKwObjectFlagShowBorder));
    EXPECT_FALSE(image.getFlag(kKwObjectFlagTraversalOn));
    EXPECT_EQ(get(kText), "");
}

TEST_F(ImageTest, StoredDataKeepsItsFormatAndFitsTheControl) {
    Bytes png = PNGOf(3, 2, std::vector<uint32_t>(6, kRed));
    image.applyRect({10, 10, 20, 20});
    setPicture(png);
    EXPECT_EQ(image.getRep()->getType(), kKwImageRepEncoded);
    EXPECT_EQ(get(kPaintCompression), "png");
    EXPECT_EQ(get(kSize), std::to_string(png.size()));
    EXPECT_EQ(get(kFormattedWidth), "3");
    // The control takes the picture's size about its centre.
    EXPECT_EQ(image.getRect().x, 18);
    EXPECT_EQ(image.getRect().y, 19);
    EXPECT_EQ(image.getRect().width, 3);
    KwDataRef text;
    ASSERT_TRUE(image.getStoredData(text));
    EXPECT_EQ(BytesOf(text), png);
    // Bytes that are no picture change nothing; empty data removes the picture.
    Owned<__KwData> junk(DataOf({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    image.setText(junk.get());
    EXPECT_EQ(get(kPaintCompression), "png");
    Owned<__KwData> empty(DataOf({}));
    image.setText(empty.get());
    EXPECT_EQ(image.getRep(), nullptr);
}

// A context that keeps what is handed to the device as data.
class DataKeepingContext : public KwGraphicsContext {
  public:
    explicit DataKeepingContext(KwGContextRef context) : KwGraphicsContext(context) {}
    // Records the call in place of drawing. The bytes are copied because the pointer belongs to
    // the caller and the test compares them after draw has returned.
    void drawData(const void* bytes, uint32_t length, bool, KwRectangle a, KwRectangle b) override {
        data.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
        source = a;
        destination = b;
    }
    Bytes data;
    KwRectangle source = {}, destination = {};
};

// A vector picture keeps its bytes from where the picture begins, takes its measured size, and
// is drawn by handing the bytes to the context with the control's rectangle.
TEST_F(ImageTest, AVectorPictureIsStoredAndHandedToTheContext) {
    // The arguments are top, left, bottom and right, so this frame is 40 wide and 30 high. Width
    // and height differ so that swapping them would show.
    Bytes pict = PictWithPreamble(0, 0, 30, 40);
    image.applyRect({0, 0, 100, 100});
    setPicture(pict);
    EXPECT_EQ(image.getRep()->getType(), kKwImageRepVector);
    EXPECT_EQ(get(kPaintCompression), "pict");
    KwRectangle r = image.getRect();
    EXPECT_EQ(r.width, 40);
    EXPECT_EQ(r.height, 30);
    KwDataRef text;
    ASSERT_TRUE(image.getStoredData(text));
    // The first 512 bytes are the preamble and are dropped from the stored data.
    EXPECT_EQ(BytesOf(text), Bytes(pict.begin() + 512, pict.end()));
    KwGContextRef gcontext;
    ASSERT_TRUE(KwGContextCreate(100, 100, true, gcontext));
    DataKeepingContext context(gcontext);
    // The context is still used after this release, so it depends on the wrapper holding a
    // reference of its own.
    KwGContextRelease(gcontext);
    image.draw(context, {0, 0, 100, 100}, false, false);
    EXPECT_EQ(context.data, Bytes(pict.begin() + 512, pict.end()));
    // Both rectangles must equal the control's, here 40 x 30 at (30, 35), the middle of the 100 x
    // 100 it had before.
    for (KwRectangle drawn : {context.source, context.destination}) {
        EXPECT_EQ(drawn.x, r.x);
        EXPECT_EQ(drawn.y, r.y);
        EXPECT_EQ(drawn.width, r.width);
        EXPECT_EQ(drawn.height, r.height);
    }
}

TEST_F(ImageTest, AnImportedFormatWithoutItsOwnStorageIsReencoded) {
    Bitmap b = MakeBitmap(2, 2, {kRed, kGreen, kGreen, kRed});
    Bytes bmp =
        Encoded([&](KwFileHandle* s, uint32_t& n) { return KwImageEncodeBMP(b.get(), s, n); });
    // BMP data is taken in but not kept as BMP: the control holds an encoded picture that reports
    // png.
    setPicture(bmp);
    EXPECT_EQ(image.getRep()->getType(), kKwImageRepEncoded);
    EXPECT_EQ(get(kPaintCompression), "png");
    setPicture(kThreeFrames);
    EXPECT_EQ(get(kPaintCompression), "gif");
    // An equal size shows that the GIF is kept as it came, with its three frames, and is not
    // encoded anew.
    EXPECT_EQ(get(kSize), std::to_string(kThreeFrames.size()));
    EXPECT_EQ(get(kFrameCount), "3");
}

TEST_F(ImageTest, MaskRectHitsOnlyOpaquePixels) {
    setPicture(PNGOf(2, 1, {kClear, kRed}));
    // With the control at the origin and as large as the picture, card coordinates and picture
    // pixels are the same: x = 0 is the clear pixel and x = 1 the red one.
    image.applyRect({0, 0, 2, 1});
    image.setFlag(true, kKwObjectFlagVisible);
    EXPECT_FALSE(image.maskRect({0, 0, 1, 1}));
    EXPECT_TRUE(image.maskRect({1, 0, 1, 1}));
    EXPECT_TRUE(image.maskRect({0, 0, 2, 2})) << "a larger rectangle always hits";
    EXPECT_FALSE(image.maskRect({5, 5, 1, 1})) << "outside the control";
}

TEST_F(ImageTest, ImageDataIsARGBOfTheShownPicture) {
    setPicture(PNGOf(2, 1, {kRed, kHalfBlue}));
    KwDataRef data;
    ASSERT_TRUE(image.getImageData(data));
    // Four bytes a pixel in the order alpha, red, green, blue. The second pixel reads 80 00 00 FF,
    // its blue still at full strength, so the data is not premultiplied.
    EXPECT_EQ(BytesOf(data), Bytes({0xFF, 0xFF, 0x00, 0x00, 0x80, 0x00, 0x00, 0xFF}));
    ASSERT_TRUE(image.getAlphaData(false, data));
    // Alpha data has one byte a pixel, so two bytes for two pixels.
    EXPECT_EQ(BytesOf(data), Bytes({0xFF, 0x80}));
    // Shown at twice its width, the data follows the control.
    image.applyRect({0, 0, 4, 1});
    ASSERT_TRUE(image.getImageData(data));
    // 4 x 1 pixels at four bytes each make 16, though the stored picture is still 2 x 1.
    EXPECT_EQ(BytesOf(data).size(), 16u);
    EXPECT_EQ(image.getRect().width, 4) << "reading does not fit the control";
}

TEST_F(ImageTest, SettingImageDataConsumesWholePixelsOfEachRow) {
    setPicture(PNGOf(2, 2, std::vector<uint32_t>(4, kRed)));
    // Eight bytes on two rows: four a row, the first pixel of each.
    Owned<__KwData> data(DataOf({0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF}));
    // The row length is the data's length divided by the picture's height: 8 / 2 = 4 bytes, one
    // pixel. The first row's 00 00 FF 00 becomes opaque green and the second's 00 00 00 FF opaque
    // blue, while the right-hand pixel of both rows stays red.
    ASSERT_TRUE(image.setImageData(data.get()));
    KwDataRef read;
    ASSERT_TRUE(image.getImageData(read));
    EXPECT_EQ(BytesOf(read), Bytes({0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00,
                                    0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00}))
        << "the alpha byte of the data is not used";
}

TEST_F(ImageTest, AlphaAndMaskData) {
    // Without a picture the alpha lands on opaque black of the control's size.
    image.applyRect({0, 0, 2, 2});
    Owned<__KwData> bytes(DataOf({0, 1, 200, 255}));
    // This first call must make a picture, as the image has none; the calls below work on the one
    // it left.
    ASSERT_TRUE(image.setAlphaData(false, bytes.get()));
    KwDataRef read;
    ASSERT_TRUE(image.getAlphaData(false, read));
    EXPECT_EQ(BytesOf(read), Bytes({0, 1, 200, 255}));
    ASSERT_TRUE(image.getImageData(read));
    // Byte 13 is the red of the last pixel, 3 * 4 + 1. That pixel has alpha 255, so its colour can
    // be read without loss from transparency.
    EXPECT_EQ(BytesOf(read)[13], 0) << "black";
    // With true the bytes are taken as a mask, where zero is clear and other values are fully
    // opaque: 1 and 200 both become 255.
    ASSERT_TRUE(image.setAlphaData(true, bytes.get()));
    ASSERT_TRUE(image.getAlphaData(false, read));
    EXPECT_EQ(BytesOf(read), Bytes({0, 255, 255, 255}));
    ASSERT_TRUE(image.getAlphaData(true, read));
    EXPECT_EQ(BytesOf(read), Bytes({0, 255, 255, 255}));
}

TEST_F(ImageTest, SettersNormaliseAndRefuse) {
    setPicture(PNGOf(100, 80, std::vector<uint32_t>(8000, kRed)));
    // The cases run in order on one 100 x 80 image, and later checks rest on that order. The hot
    // spot is held within the picture, counting from 1; angles are brought into 0 to 359. The
    // centre rectangle is moved, not cut: "-5,-5,10,10" is 15 x 15 and becomes "0,0,15,15". Empty
    // text then removes it.
    struct Case {
        uint32_t property;
        const char* value;
        const char* read;
    } cases[] = {
        {kHotSpot, "500,-3", "100,1"},
        {kXHot, "0", "1"},
        {kAngle, "-90", "270"},
        {kAngle, "720", "0"},
        {kResizeQuality, "best", "best"},
        {kCenterRect, "-5,-5,10,10", "0,0,15,15"},
        {kCenterRect, "", ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(set(c.property, c.value)) << c.value;
        EXPECT_EQ(get(c.property), c.read) << c.value;
    }
    // The last angle set was 720, which reads as 0, so the flag that was needed for 270 must be
    // gone again.
    EXPECT_FALSE(image.getFlag(kKwImageFlagAngle));
    EXPECT_TRUE(set(kImagePixmapId, ""));
    // Such numbers are refused with an error, unlike 500 above, which was accepted and brought
    // into range.
    EXPECT_FALSE(set(kXHot, "40000"));
    EXPECT_FALSE(set(kCurrentFrame, "70000"));
    // The text covers both refusals, one line each, and also proves that none of the accepted
    // values above logged an error.
    EXPECT_EQ(ExecutionErrorsText(), "453,0,0\n453,0,0");
}

TEST_F(ImageTest, TheAngleTurnsTheControlAboutItsCentre) {
    setPicture(PNGOf(100, 50, std::vector<uint32_t>(5000, kRed)));
    image.applyRect({0, 0, 100, 50});
    ASSERT_TRUE(set(kAngle, "90"));
    EXPECT_EQ(image.getRect().width, 51);
    EXPECT_EQ(image.getRect().height, 100);
    // The centre is kept in whole pixels: x = (100 - 51) / 2 = 24 and y = (50 - 100) / 2 = -25.
    EXPECT_EQ(image.getRect().x, 24);
    EXPECT_EQ(image.getRect().y, -25);
    EXPECT_TRUE(image.getFlag(kKwImageFlagAngle));
    ASSERT_TRUE(set(kAngle, "45"));
    // Turned by 45 degrees, both sides of the box are (100 + 50) * 0.7071 = 106.07, rounded up to
    // 107.
    EXPECT_EQ(image.getRect().width, 107);
    EXPECT_EQ(image.getRect().height, 107);
    // With the location locked the rectangle stays and the turned picture is fitted into it.
    KwImage locked;
    Owned<__KwData> png(DataOf(PNGOf(100, 50, std::vector<uint32_t>(5000, kRed))));
    locked.setText(png.get());
    // The lock comes after setText, so the control has already taken the picture's 100 x 50 and
    // the turn must leave that width alone.
    locked.setFlag(true, kKwImageFlagLockLocation);
    locked.applyAngle(90);
    EXPECT_EQ(locked.getRect().width, 100);
    EXPECT_TRUE(locked.isTransformed());
}

TEST_F(ImageTest, TransformsOfScaleAndFlip) {
    setPicture(PNGOf(100, 100, std::vector<uint32_t>(10000, kRed)));
    // Mirroring left to right is a scale of -1 in a. A second flip undoes it, and the image then
    // counts as untransformed and not as a transform that happens to do nothing.
    image.flip(true);
    EXPECT_TRUE(image.isTransformed());
    EXPECT_EQ(image.getTransform().a, -1);
    image.flip(true);
    EXPECT_FALSE(image.isTransformed());
    image.applyRect({0, 0, 200, 100});
    // The scale is the control's size over the picture's: a = 200 / 100 = 2 and d = 100 / 100 = 1.
    // With no angle, b stays 0.
    image.recomputeTransform();
    EXPECT_EQ(image.getTransform().a, 2);
    EXPECT_EQ(image.getTransform().d, 1);
    EXPECT_EQ(image.getTransform().b, 0);
}

TEST_F(ImageTest, BestQualityDrawsFromOneResampledPicture) {
    setPicture(PNGOf(2, 2, {kRed, kGreen, kGreen, kRed}));
    image.applyRect({0, 0, 4, 2});
    ASSERT_TRUE(set(kResizeQuality, "best"));
    // Brings the transform in line with the new 4 x 2 rectangle before a picture is chosen for
    // drawing.
    image.recomputeTransform();
    KwImageRep* first;
    bool transformed;
    KwGAffineTransform transform;
    ASSERT_TRUE(image.chooseDrawRep(first, transformed, transform));
    EXPECT_EQ(first->getType(), kKwImageRepResampled);
    // The resampled picture already has the control's size, so scaling it again on drawing would
    // double the effect.
    EXPECT_FALSE(transformed);
    KwImageRep* again;
    ASSERT_TRUE(image.chooseDrawRep(again, transformed, transform));
    EXPECT_EQ(again, first) << "made once and reused";
    KwImageBitmap* shown;
    // Reading the shown picture gives the control's width of 4, not the 2 of the stored one. A
    // locked bitmap has to be handed back with unlockBitmap.
    ASSERT_TRUE(image.lockBitmap(shown, false, false));
    EXPECT_EQ(shown->width, 4u);
    image.unlockBitmap(shown);
}

TEST_F(ImageTest, CroppingKeepsPixelsWhereTheyLieOnTheCard) {
    std::vector<uint32_t> pixels(100 * 100);
    // Every pixel records its own place, the column in green and the row in blue. Both stay below
    // 100 and fit in a byte, so a value read later tells where it came from.
    for (uint32_t i = 0; i < pixels.size(); i++)
        pixels[i] = 0xFF000000 | (i % 100) << 8 | (i / 100);
    setPicture(PNGOf(100, 100, pixels));
    image.applyRect({10, 10, 100, 100});
    KwRectangle crop = {20, 20, 50, 50};
    // The rectangle is in card coordinates, not the picture's. With the control at (10, 10), a
    // crop from (20, 20) starts at picture pixel (10, 10), which holds 0A in green and blue.
    image.cropToRect(&crop);
    EXPECT_EQ(image.getRect().x, 20);
    EXPECT_EQ(image.getRect().width, 50);
    KwImageBitmap* shown;
    ASSERT_TRUE(image.lockBitmap(shown, false, true));
    EXPECT_EQ(KwImageBitmapGetPixel(shown, 0, 0), 0xFF000A0Au)
        << "from (10, 10) of the old picture";
    image.unlockBitmap(shown);
    // Extending past the picture leaves the new area transparent.
    KwRectangle wider = {20, 20, 80, 50};
    // The picture is now 50 wide, so columns 50 to 79 are new. The pixel checked is in the last of
    // them.
    image.cropToRect(&wider);
    ASSERT_TRUE(image.lockBitmap(shown, false, true));
    EXPECT_EQ(KwImageBitmapGetPixel(shown, 79, 0), 0u);
    image.unlockBitmap(shown);
}

TEST_F(ImageTest, AnimationSteps) {
    setPicture(kThreeFrames);
    // A repeat of -1 does not run out: the palindrome goes 0, 1, 2, 1, 0 and so on, showing the
    // end frames once at each turn. A repeat of 2 plays frames 0 to 2 twice and then rests on
    // frame 2.
    struct Case {
        bool palindrome;
        int16_t repeat;
        std::vector<int> frames;
    } cases[] = {
        {true, -1, {1, 2, 1, 0, 1, 2, 1}},
        {false, 2, {1, 2, 0, 1, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        image.setFlag(c.palindrome, kKwImageFlagPalindrome);
        // The first case ends on its way back from frame 2 to 1. Without this reset the direction
        // would carry over into the second case.
        image.setState(false, kKwImageStateBackwards);
        image.current_frame_ = 0;
        image.repeat_count_ = image.repeats_left_ = c.repeat;
        std::vector<int> shown;
        for (size_t i = 0; i < c.frames.size(); i++) {
            // The test itself stops stepping once the repeats are used up; the frame is still
            // recorded, so both lists have seven entries.
            if (image.repeats_left_ != 0)
                image.advanceFrame();
            shown.push_back(image.current_frame_);
        }
        EXPECT_EQ(shown, c.frames) << c.palindrome;
    }
    EXPECT_EQ(image.repeats_left_, 0) << "stopped on the last frame";
    // Frames are numbered from 0 here: 9 is brought down to the last frame, 2, which the property
    // reads as "3".
    image.setCurrentFrame(9);
    EXPECT_EQ(get(kCurrentFrame), "3") << "clamped";
}

TEST_F(ImageTest, FileNamesResolveAndFail) {
    std::string path = folder_ + "/a.png";
    Bytes png = PNGOf(4, 3, std::vector<uint32_t>(12, kRed));
    // The stream is a temporary, so it is closed and its bytes written out at the end of this
    // statement, before the image opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), long(png.size()));
    ASSERT_TRUE(set(kFileName, path.c_str()));
    EXPECT_EQ(get(kFileName), path);
    EXPECT_EQ(image.getRep()->getType(), kKwImageRepFile);
    EXPECT_TRUE(image.getFlag(kKwImageFlagFile));
    EXPECT_EQ(image.getRect().width, 4);
    KwDataRef text;
    // Asking for the stored data succeeds and gives empty data, while asking for the encoded data
    // fails. Callers have to tell the two apart.
    ASSERT_TRUE(image.getStoredData(text));
    EXPECT_TRUE(BytesOf(text).empty()) << "a referenced file keeps no stored bytes";
    EXPECT_FALSE(image.getEncodedData(text));
    std::string missing = folder_ + "/missing.png";
    // A name that leads to no file is still accepted by the setter; what shows the failure is that
    // the old picture is gone.
    ASSERT_TRUE(set(kFileName, missing.c_str()));
    EXPECT_EQ(image.getRep(), nullptr);
    EXPECT_EQ(get(kFileName), missing) << "the name is kept";
    ASSERT_TRUE(set(kFileName, ""));
    EXPECT_FALSE(image.getFlag(kKwImageFlagFile | kKwImageFlagCompressionMask));
}

TEST_F(ImageTest, MetadataCarriesTheDensity) {
    setPicture(PNGOf(1, 1, {kRed}));
    EXPECT_EQ(get(kMetadata), "");
    Bitmap b = MakeBitmap(1, 1, {kRed});
    // The flag marks the density as present. Without it, as in the plain PNG above, the metadata
    // reads as empty.
    KwImageMetadata dense = {KwImageMetadata::kFlagDensity, 0, 144};
    Bytes png = Encoded(
        [&](KwFileHandle* s, uint32_t& n) { return KwImageEncodePNG(b.get(), &dense, s, n); });
    setPicture(png);
    EXPECT_EQ(get(kMetadata, "density"), "144");
}

TEST_F(ImageTest, CopiesShareThePictureAndStoreAnEditedOne) {
    setPicture(PNGOf(2, 1, {kRed, kGreen}));
    image.x_hot_ = 2;
    KwImage copy(image);
    // The same pointer means that copying an unedited image duplicates no pixels.
    EXPECT_EQ(copy.getRep(), image.getRep());
    EXPECT_EQ(copy.x_hot_, 2);
    // An edited canvas is stored in the copy; only the selection when there is one.
    Bitmap canvas = MakeBitmap(4, 2, {kRed, kRed, kGreen, kGreen, kRed, kRed, kGreen, kGreen});
    KwEditableImageRep* editable = nullptr;
    ASSERT_TRUE(KwEditableImageRep::create(canvas.get(), {0, 0, 4, 2}, editable));
    // The selection is the green right half, 2 x 2 of the 4 x 2 canvas, so the width of the copy
    // tells whether the selection or the whole canvas was stored.
    editable->setSelection({2, 0, 2, 2});
    image.setRep(editable);
    // create gave this test a reference and the image keeps its own through setRep, so the local
    // one is dropped here. The canvas lives on in the image.
    editable->release();
    KwImage selected(image);
    ASSERT_NE(selected.getRep(), nullptr);
    EXPECT_EQ(selected.getRep()->getType(), kKwImageRepEncoded);
    uint32_t w, h;
    ASSERT_TRUE(selected.getRepGeometry(w, h));
    EXPECT_EQ(w, 2u);
    // The hot spot does not follow into a copy made from a selection: the source has 2, and the
    // plain copy above kept it.
    EXPECT_EQ(selected.x_hot_, 1);
    EXPECT_EQ(image.getRep()->getType(), kKwImageRepEditable) << "the source stays editable";
}

// Icons keep their size in a rectangle but for the stretching positions: 20 x 20 in 41 x 41.
TEST_F(ImageTest, AlignedIconsArePlacedByPosition) {
    setPicture(PNGOf(20, 20, std::vector<uint32_t>(400, kRed)));
    // The spare room is 41 - 20 = 21. Position 9 starts at 21 / 2 = 10, position 5 at 0 and
    // position 8 at 21, all with a span of 20. Position 10 stretches over the full 41.
    struct Case {
        uint32_t position;
        int first, last; // of the opaque span along the diagonal
    } cases[] = {{9, 10, 29}, {5, 0, 19}, {8, 21, 40}, {10, 0, 40}};
    for (const Case& c : cases) {
        std::unique_ptr<KwGraphicsContext> context(KwGraphicsContextCreate(41, 41, true));
        ASSERT_NE(context, nullptr);
        auto* pixels = static_cast<uint32_t*>(KwGContextGetBasePixels(context->getGContext()));
        // The canvas must start clear, since the opaque pixels found below are taken to be the
        // icon.
        std::fill(pixels, pixels + 41 * 41, 0u);
        image.drawAligned(*context, {0, 0, 41, 41}, c.position);
        int first = -1, last = -1;
        // One walk along the diagonal covers both axes, because the icon and the rectangle are
        // square. Partly transparent edge pixels are not counted.
        for (int i = 0; i < 41; i++)
            if ((pixels[i * 41 + i] >> 24) == 0xFF) {
                first = first < 0 ? i : first;
                last = i;
            }
        EXPECT_EQ(first, c.first) << c.position;
        EXPECT_EQ(last, c.last) << c.position;
    }
}

TEST(EditableImageRep, LendsUnpremultipliedCopiesAndSwapsUndo) {
    Bitmap canvas = MakeBitmap(2, 1, {0x80800000, 0xFF0000FF}); // premultiplied, as canvases are
    KwEditableImageRep* rep = nullptr;
    ASSERT_TRUE(KwEditableImageRep::create(canvas.get(), {0, 0, 2, 1}, rep));
    KwImageBitmap* lent;
    ASSERT_TRUE(rep->lockBitmapFrame(0, 1, lent));
    // Red 80 under alpha 80 is full red once the alpha is divided out, so the canvas's 80800000 is
    // lent as 80FF0000.
    EXPECT_EQ(KwImageBitmapGetPixel(lent, 0, 0), 0x80FF0000u);
    // Writes to the lent copy and hands it back; the canvas must still have its blue pixel
    // afterwards.
    KwImageBitmapSetPixel(lent, 1, 0, 0);
    rep->unlockBitmapFrame(0, lent);
    EXPECT_EQ(KwImageBitmapGetPixel(rep->getCanvas(), 1, 0), 0xFF0000FFu)
        << "the lent copy is apart";
    // The state is saved before the changes, as undo has only this copy to go back to.
    ASSERT_TRUE(rep->saveUndo());
    rep->deleteSelection();
    EXPECT_EQ(KwImageBitmapGetPixel(rep->getCanvas(), 1, 0), 0xFF0000FFu)
        << "no selection, nothing cleared";
    rep->setSelection({1, 0, 1, 1});
    rep->deleteSelection();
    EXPECT_EQ(KwImageBitmapGetPixel(rep->getCanvas(), 1, 0), 0u);
    // undo exchanges the canvas with the saved copy. The first call brings the blue pixel back and
    // puts the cleared canvas aside, and the second exchanges them again.
    rep->undo();
    EXPECT_EQ(KwImageBitmapGetPixel(rep->getCanvas(), 1, 0), 0xFF0000FFu);
    rep->undo();
    EXPECT_EQ(KwImageBitmapGetPixel(rep->getCanvas(), 1, 0), 0u) << "a second undo redoes";
    rep->release();
}

TEST(ImageAlphaBounds, EdgesMoveInToThePixels) {
    Bitmap clear = MakeBitmap(3, 3, std::vector<uint32_t>(9, 0));
    // A bitmap with no visible pixel gives an empty rectangle, so callers can test the width.
    KwRectangle none = KwImageBitmapAlphaBounds(clear.get(), 0);
    EXPECT_EQ(none.width, 0);
    Bitmap opaque = MakeBitmap(3, 3, std::vector<uint32_t>(9, kRed));
    EXPECT_EQ(KwImageBitmapAlphaBounds(opaque.get(), 0).width, 3);
    // The visible pixels are red at (2, 1) and a faint one at (1, 2), neither in a corner of the
    // bitmap. The bounds reach from column 1 to 2 and row 1 to 2.
    Bitmap dot = MakeBitmap(3, 3, {0, 0, 0, 0, 0, kRed, 0, 0x10000000, 0});
    KwRectangle r = KwImageBitmapAlphaBounds(dot.get(), 0);
    EXPECT_EQ(r.x, 1);
    EXPECT_EQ(r.y, 1);
    EXPECT_EQ(r.width, 2);
    EXPECT_EQ(r.height, 2);
    // The faint pixel's alpha equals the threshold of 0x10 and so does not count. That leaves the
    // red pixel and a single row.
    EXPECT_EQ(KwImageBitmapAlphaBounds(dot.get(), 0x10).height, 1) << "above the threshold only";
}

TEST(ImageMeasureMetafile, TheThreeForms) {
    const Bytes zero_origin = PictWithPreamble(0, 0, 0, 40);
    // Placeable sizes are the frame over its units per inch, times 72 and rounded up: 1440 / 1440
    // gives 72 and 1441 / 1440 gives 73. A unit count of 0 is refused, as it cannot be divided by.
    // A picture's size is the difference of its edges, so a frame of 10, 20, 30, 40 is 20 x 20.
    struct Case {
        Bytes bytes;
        bool measured;
        uint32_t width, height;
        int64_t left_at; // where a measured stream is left; one not measured stays at 0
    } cases[] = {{PlaceableMetafile(0, 0, 1440, 720, 1440), true, 72, 36, 0},
                 {PlaceableMetafile(0, 0, 1441, 720, 1440), true, 73, 36, 0},
                 {EnhancedMetafile(200, 100), true, 200, 100, 0},
                 {PictWithPreamble(0, 0, 30, 40), true, 40, 30, 512},
                 {PictWithPreamble(10, 20, 30, 40), true, 20, 20, 512},
                 // Kept without its preamble, a picture of frame origin 0 and size field 0.
                 {Bytes(zero_origin.begin() + 512, zero_origin.end()), true, 40, 0, 0},
                 // Frames whose far edge comes first, and streams that are none or too short.
                 {PlaceableMetafile(100, 0, 0, 720, 1440), false, 0, 0, 0},
                 {PictWithPreamble(30, 0, 0, 40), false, 0, 0, 0},
                 {PlaceableMetafile(0, 0, 1440, 720, 0), false, 0, 0, 0},
                 {Bytes(44, 7), false, 0, 0, 0},
                 {Bytes(10, 0), false, 0, 0, 0},
                 {Bytes(100, 0), false, 0, 0, 0}};
    for (const Case& c : cases) {
        KwFileHandle* stream = KwS_openmemoryread(c.bytes.data(), uint32_t(c.bytes.size()));
        uint32_t w = 0, h = 0;
        // The difference &c - cases is the number of the case, printed so that a failure can be
        // traced to its row.
        EXPECT_EQ(KwImageMeasureMetafile(stream, w, h), c.measured) << &c - cases;
        if (c.measured) {
            EXPECT_EQ(w, c.width) << &c - cases;
            EXPECT_EQ(h, c.height) << &c - cases;
        }
        // A measured picture with a preamble leaves the stream at 512, where its data begins, so a
        // caller can read on from there. A refused stream is back at 0 and can be tried as
        // something else.
        EXPECT_EQ(KwS_tell(stream), c.left_at) << &c - cases;
        KwS_close(stream);
    }
}

} // namespace
