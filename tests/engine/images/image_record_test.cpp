// The image's stack-file record: records written by the reference writer from the byte layout
// read and written back byte for byte at every version, the palette in the colour table, the own
// colours in the extension data, legacy blends, damaged records and stack files holding images.
#include "../stacks/stack_round_trip_support.h"
#include "../system/system_test_support.h"
#include "base/stack-services.h"
#include "controls/control-services.h"
#include "image_test_support.h"
#include "images/image.h"
#include "objects/font-table.h"
#include "stacks/card.h"
#include "stacks/stack-file.h"
#include "stacks/stack.h"


namespace {

struct ImageRecordCase {
    const char* label;
    uint32_t version;
    uint8_t bytes[256];
    size_t size;
    uint32_t kind, compression, colors;
};
#include "../../fixtures/image_record_cases.inc"

Bytes Saved(KwImage& image, uint32_t version) {
    return SavedRecord(image, version);
}
KwIOStatus Load(const Bytes& bytes, KwImage& image, uint32_t version) {
    return LoadRecord(bytes, image, version, kKwImageRecordTag);
}

const KwCompressedBitmap* RecordOf(KwImage& image) {
    return KwImageRepGetCompressedBitmap(image.getRep());
}

struct ImageRecordTest : SystemTest {
    void SetUp() override {
        SystemTest::SetUp();
        saved_ = Kwstackservices;
        saved_compression_ = Kwpaintcompression;
        KwControlsInstallServices();
    }
    void TearDown() override {
        Kwstackservices = saved_;
        Kwpaintcompression = saved_compression_;
        KwLogicalFontTableClear();
        SystemTest::TearDown();
    }
    KwStackServices saved_{};
    uint32_t saved_compression_ = 0;
};

TEST_F(ImageRecordTest, ReferenceRecordsReadAndWriteBackTheSameBytes) {
    for (const ImageRecordCase& c : kImageRecordCases) {
        SCOPED_TRACE(std::string(c.label) + " at " + std::to_string(c.version));
        Bytes bytes(c.bytes, c.bytes + c.size);
        KwImage image;
        ASSERT_EQ(Load(bytes, image, c.version), kKwIOStatusNormal);
        EXPECT_EQ(image.getRep() != nullptr ? uint32_t(image.getRep()->getType()) : 0, c.kind);
        EXPECT_EQ(image.getFlags() & kKwImageFlagCompressionMask, c.compression);
        if (c.kind == kKwImageRepCompressed) {
            EXPECT_EQ(RecordOf(image)->color_count, c.colors);
        }
        // The palette is no colour of the object; the own colours are.
        EXPECT_EQ(image.getColorCount(), std::string(c.label) == "extension" ? 1 : 0);
        EXPECT_EQ(Saved(image, c.version), bytes);
    }
}

TEST_F(ImageRecordTest, WhatTheReferenceRecordsHold) {
    auto loaded = [](const char* label, uint32_t version, KwImage& image) {
        for (const ImageRecordCase& c : kImageRecordCases)
            if (std::string(c.label) == label && c.version == version)
                return Load(Bytes(c.bytes, c.bytes + c.size), image, version) == kKwIOStatusNormal;
        return false;
    };
    KwImage png;
    ASSERT_TRUE(loaded("png string", 8100, png));
    EXPECT_EQ(png.x_hot_, 2);
    KwImageBitmap* shown;
    ASSERT_TRUE(png.lockBitmap(shown, false, true));
    EXPECT_EQ(KwImageBitmapGetPixel(shown, 0, 0), 0xFFFF0000u);
    png.unlockBitmap(shown);

    KwImage planes;
    ASSERT_TRUE(loaded("planes", 2400, planes));
    const KwCompressedBitmap* record = RecordOf(planes);
    ASSERT_NE(record->planes, nullptr);
    EXPECT_EQ(record->plane_sizes[0], 2u);
    EXPECT_EQ(record->plane_sizes[1], 0u);
    EXPECT_EQ(record->plane_sizes[2], 3u);
    EXPECT_EQ(record->mask_size, 2u);
    EXPECT_EQ(record->palette[1].green, 0xFFFF);
    EXPECT_EQ(planes.angle_, 90);
    EXPECT_EQ(planes.y_hot_, 4);

    KwImage nine;
    ASSERT_TRUE(loaded("nine colours", 7000, nine));
    EXPECT_EQ(RecordOf(nine)->planes, nullptr);
    EXPECT_EQ(RecordOf(nine)->data_size, 9u);

    KwImage sized;
    ASSERT_TRUE(loaded("true colour stored size", 5500, sized));
    uint32_t w, h;
    ASSERT_TRUE(sized.getRepGeometry(w, h));
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 2u);

    KwImage extension;
    ASSERT_TRUE(loaded("extension", 8100, extension));
    EXPECT_EQ(extension.resize_quality_, 2);
    EXPECT_EQ(extension.center_rect_.x, 1);
    EXPECT_EQ(extension.center_rect_.height, 4);
    ASSERT_EQ(extension.getColorCount(), 1);
    EXPECT_EQ(extension.getColorAt(0).blue, 0x3333);
    EXPECT_EQ(TextOf(extension.getColorNameAt(0)), "fore");
    ASSERT_EQ(extension.getPatternCount(), 1);
    EXPECT_EQ(extension.getPatternAt(0).id, 140u);
    EXPECT_EQ(RecordOf(extension)->color_count, 3u);

    KwImage file;
    ASSERT_TRUE(loaded("file", 7000, file));
    EXPECT_EQ(TextOf(file.getFileName()), "pictures/caf\xE9.png");
    EXPECT_EQ(file.getRep(), nullptr) << "no such file";

    KwImage gif;
    ASSERT_TRUE(loaded("gif with repeat count", 2700, gif));
    EXPECT_EQ(gif.repeat_count_, 3);

    KwImage blend;
    ASSERT_TRUE(loaded("blend", 2600, blend));
    EXPECT_EQ(blend.getInk(), 29);
    EXPECT_EQ(blend.getBlendValue(), 60) << "blend level 40";
}

// An old file keeps a blend as an ink: 228 less the level with its top bit, or 18 for half.
TEST_F(ImageRecordTest, LegacyBlendInks) {
    for (auto [level, ink] : {std::pair{40u, 0xBCu}, {50u, 18u}}) {
        KwImage image;
        image.assignInk(29);
        image.setBlendLevel(level);
        Bytes bytes = Saved(image, 2600);
        EXPECT_EQ(image.getInk(), 29) << "restored after the save";
        KwImage read;
        ASSERT_EQ(Load(bytes, read, 2600), kKwIOStatusNormal);
        EXPECT_EQ(read.getInk(), ink == 18 ? 18 : 29);
        if (ink != 18) {
            EXPECT_EQ(read.getBlendValue(), 100 - level);
        }
    }
}

// The engine's own pictures round-trip at every version: PNG data, and a painted run-length
// picture whose palette travels in the colour table while the own colour goes to the extension.
TEST_F(ImageRecordTest, EnginePicturesRoundTrip) {
    Bitmap three = MakeBitmap(3, 1, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF});
    for (uint32_t version : {2400u, 2700u, 5500u, 7000u, 8100u}) {
        SCOPED_TRACE(version);
        KwImage png;
        Kwpaintcompression = 7;
        ASSERT_TRUE(png.setBitmap(three.get(), true));
        Bytes bytes = Saved(png, version);
        KwImage png_read;
        ASSERT_EQ(Load(bytes, png_read, version), kKwIOStatusNormal);
        EXPECT_EQ(png_read.getRep()->getType(), kKwImageRepEncoded);
        EXPECT_EQ(png_read.getRep()->getCompression(), uint32_t(kKwImageCompressionPNG));

        KwImage painted;
        Kwpaintcompression = 6;
        ASSERT_TRUE(painted.setBitmap(three.get(), true));
        ASSERT_EQ(RecordOf(painted)->color_count, 3u);
        painted.setSlotColor(0, {0x1000, 0x2000, 0x3000}, nullptr);
        bytes = Saved(painted, version);
        EXPECT_EQ(painted.getColorCount(), 1) << "the own colour is back after the save";
        KwImage read;
        ASSERT_EQ(Load(bytes, read, version), kKwIOStatusNormal);
        ASSERT_NE(RecordOf(read), nullptr);
        EXPECT_EQ(RecordOf(read)->color_count, 3u);
        KwImageBitmap* shown;
        ASSERT_TRUE(read.lockBitmap(shown, false, true));
        EXPECT_EQ(KwImageBitmapGetPixel(shown, 2, 0), 0xFF0000FFu);
        read.unlockBitmap(shown);
        EXPECT_EQ(read.getColorCount(), version >= 2700 ? 1 : 0) << "older files cannot keep it";
        if (version >= 2700) {
            EXPECT_EQ(Saved(read, version), bytes);
        }
    }
}

TEST_F(ImageRecordTest, DamagedRecordsAreRefused) {
    for (const ImageRecordCase& c : kImageRecordCases) {
        if (c.version != 8100 && c.version != 2400)
            continue;
        for (size_t length = 1; length + 1 < c.size; length++) {
            KwImage image;
            EXPECT_NE(Load(Bytes(c.bytes, c.bytes + length), image, c.version), kKwIOStatusNormal)
                << c.label << " cut at " << length;
        }
    }
    // A block count beyond the bytes left is refused, with no more allocated than arrives.
    const ImageRecordCase* png = nullptr;
    for (const ImageRecordCase& c : kImageRecordCases)
        if (std::string(c.label) == "png string" && c.version == 8100)
            png = &c;
    ASSERT_NE(png, nullptr);
    Bytes bytes(png->bytes, png->bytes + png->size);
    KwImage image;
    ASSERT_EQ(Load(bytes, image, png->version), kKwIOStatusNormal);
    const void* stored;
    uint32_t length;
    ASSERT_TRUE(KwImageRepGetStoredBytes(image.getRep(), stored, length));
    size_t count_at =
        bytes.size() - 4 - 4 - length - 4; // before the bytes, the mask and the hot spot
    EXPECT_EQ(bytes[count_at + 3], length);
    bytes[count_at] = 0x7F;
    KwImage huge;
    EXPECT_NE(Load(bytes, huge, png->version), kKwIOStatusNormal);
}

TEST_F(ImageRecordTest, StackFilesHoldImages) {
    auto* stack = new KwStack;
    stack->assignNameFromCString("S");
    stack->applyRect(KwRectangleMake(0, 0, 200, 100));
    auto* card = new KwCard;
    card->assignId(stack->newObjectId());
    stack->linkCard(card, nullptr);
    auto* image = new KwImage;
    Bitmap pixels = MakeBitmap(2, 2, {0xFFFF0000, 0, 0, 0xFF00FF00});
    ASSERT_TRUE(image->setBitmap(pixels.get(), true));
    image->assignId(stack->newObjectId());
    image->x_hot_ = 2;
    stack->appendControl(image);
    card->appendEntryForId(image->getId());
    for (uint32_t version : {2400u, 2700u, 7000u, 8100u}) {
        SCOPED_TRACE(version);
        KwStack* again = nullptr;
        ASSERT_NO_FATAL_FAILURE(SaveAndReadBack(stack, folder_ + "/i.kw", version, again));
        KwImage* read = KwImageFromObject(again->getControls());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->x_hot_, 2);
        KwImageBitmap* shown;
        ASSERT_TRUE(read->lockBitmap(shown, false, true));
        EXPECT_EQ(KwImageBitmapGetPixel(shown, 1, 1), 0xFF00FF00u);
        EXPECT_EQ(KwImageBitmapGetPixel(shown, 1, 0) >> 24, 0u);
        read->unlockBitmap(shown);
        delete again;
    }
    delete stack;
}

} // namespace

// A true-colour record whose picture block is empty (found by fuzzing): its save must still write
// the empty block, or the hot spot is read in its place and the record no longer loads.
TEST_F(ImageRecordTest, AnEmptyStoredPictureReadsBackAfterASave) {
    // Id, no name, flags 0x8009 (true colour, a font record); font, text height, no colours,
    // no extensions, an empty rectangle, the check byte; an empty picture block, no mask, hot
    // spot 1,2.
    Bytes record = Hex("00000026 0000 00008009 0000 0000 0000 0000 0000 0000 0000 0000 0000 00"
                       "00000000 00000000 0001 0002");
    KwImage image;
    ASSERT_EQ(Load(Concat(Hex("0E"), record), image, 2700), kKwIOStatusNormal);
    Bytes first = Saved(image, 2700);
    KwImage copy;
    ASSERT_EQ(Load(first, copy, 2700), kKwIOStatusNormal);
    EXPECT_EQ(Saved(copy, 2700), first);
    EXPECT_TRUE(copy.getFlag(kKwImageFlagTrueColor));
}
