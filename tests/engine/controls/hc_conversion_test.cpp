// HyperCard stacks built here from the file layout, converted into engine stacks: the stack, card
// order and marks, backgrounds, buttons and fields from parts, styled text, pictures, icons,
// cursors, ids that meet, and the import log.
#include "../stacks/hc_stack_builder.h"
#include "base/engine-settings.h"
#include "controls/audio-clip.h"
#include "controls/button.h"
#include "controls/hc-conversion-internal.h"
#include "controls/hc-conversion.h"
#include "images/image.h"
#include "png-file.h"
#include "stacks/card.h"
#include "stacks/group.h"
#include "stacks/stack-file.h"
#include "stacks/stack.h"
#include "system/file-io.h"
#include "text/block.h"
#include "text/card-data.h"
#include "text/field.h"
#include "text/paragraph.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

// Each node of a ring from its first, in order.
template <typename Node> std::vector<Node*> Ring(Node* first) {
    // The walk stops when next() comes back to the first node, or at a null link. A null ring
    // therefore gives an empty vector, and a ring of one node gives that node once.
    std::vector<Node*> nodes;
    for (Node* node = first; node != nullptr;) {
        nodes.push_back(node);
        node = static_cast<Node*>(node->next());
        if (node == first)
            break;
    }
    return nodes;
}

// An object without a name reads as "", so the comparisons never build a string from a null
// pointer. The object itself must not be null.
std::string NameOf(const KwObject* object) {
    const char* name = object->getNameAsCString();
    return name != nullptr ? name : "";
}

// A null string reads as "", just as an empty one does. A test that has to tell the two apart
// compares the pointer itself, as the popup test does with getMenuText().
std::string TextOf(KwStringRef string) {
    std::string text;
    for (uindex_t i = 0; string != nullptr && i < KwStringGetLength(string); i++)
        text += char(KwStringGetNativeCharAtIndex(string, i));
    return text;
}

bool NameIs(KwNameRef name, const char* text) {
    return name != nullptr && TextOf(KwNameGetString(name)) == text;
}

// A card's entries refer to stack controls by id and do not hold them, so this list gives what
// lies on the card and in which order. In the tests below the background's id comes first.
std::vector<uint32_t> EntryIds(const KwCard* card) {
    std::vector<uint32_t> ids;
    for (KwObjectPointer* entry : Ring(card->getEntries()))
        ids.push_back(entry->getId());
    return ids;
}

class HcConversionTest : public testing::Test {
  protected:
    // The import log outlives a single test, so it is cleared here along with the stack; otherwise
    // its lines would still be there when the next test compares the whole text.
    void TearDown() override {
        delete stack_;
        KwHcLogClear();
    }

    // The stack imported from the file bytes, or null with the import's status failing.
    KwStack* import(const HcFile& file, const char* path = "/stacks/Home") {
        // Each import deletes the stack of the one before, so a test can import several times.
        // Cards, buttons and images fetched from the earlier stack are gone after that and have to
        // be fetched again.
        delete stack_;
        stack_ = nullptr;
        KwStringRef text = nullptr;
        EXPECT_TRUE(KwStringCreateWithCString(path, text));
        // The bytes are read from memory and the path is only a name for them, so no file has to
        // exist there. The caller's buffer outlives the handle, which is closed before returning.
        KwFileHandle* handle = KwS_openmemoryread(file.data(), uint32_t(file.size()));
        status_ = KwHyperCardImportStack(text, handle, stack_);
        KwS_close(handle);
        KwValueRelease(text);
        return stack_;
    }

    // The stack's controls (groups with what they hold) of the type, in list order.
    template <typename Control> std::vector<Control*> controls(KwObjectTypeCode type) {
        // A group is pushed before the controls inside it, and groups within groups are walked
        // too. The images of icons and cursors are therefore found as well as card and background
        // pictures, which matters to tests that count images. The lambda is a std::function so
        // that it can call itself.
        std::vector<Control*> found;
        std::function<void(KwObject*)> walk = [&](KwObject* first) {
            for (KwObject* object : Ring(first)) {
                // The type code is the only check before the cast, so Control must be the class
                // that belongs to that code or a base of it, such as KwObject.
                if (object->getType() == type)
                    found.push_back(static_cast<Control*>(object));
                if (object->getType() == kKwObjectTypeGroup)
                    walk(static_cast<KwGroup*>(object)->getControls());
            }
        };
        walk(stack_->getControls());
        return found;
    }

    // Gives the first group of that name in list order, or null when there is none; tests assert
    // on the result or rely on the import having made the group.
    KwGroup* group(const std::string& name) {
        for (KwGroup* g : controls<KwGroup>(kKwObjectTypeGroup))
            if (NameOf(g) == name)
                return g;
        return nullptr;
    }

    // Owned by the fixture: import() replaces it and TearDown() deletes it. The dispatcher test
    // fills it directly and leaves the deleting to TearDown() as well.
    KwStack* stack_ = nullptr;
    // Starts as an error, so a test that checks for a normal status cannot pass without an import
    // having set it.
    KwIOStatus status_ = kKwIOStatusError;
};

// A version-2 stack of the cards and backgrounds given, with a list of 8-byte page entries.
HcFile Stack(const std::vector<HcFile>& blocks, const std::vector<uint32_t>& pages = {}) {
    // The entry size of 8 given to the list block has to agree with the one used for the page
    // block. With no pages given no page block is written, and a test may then put one it built
    // itself among the blocks.
    std::vector<HcFile> all = {HcStackBlock(2, 512, 342, ""), HcListBlock(2, 8)};
    if (!pages.empty())
        all.push_back(HcPageBlock(pages, 8));
    all.insert(all.end(), blocks.begin(), blocks.end());
    return HcDataFork(all);
}

// The default background is 100, so a stack built from these cards needs a Background(100) beside
// them unless another id is passed.
HcCardSpec Card(uint32_t id, uint32_t background = 100, std::vector<HcPartSpec> parts = {}) {
    HcCardSpec card;
    card.id = id;
    card.background_id = background;
    card.parts = std::move(parts);
    card.name = "card " + std::to_string(id);
    return card;
}

// Backgrounds use the same spec as cards, told apart by is_card. The fixed name is what
// group("bg") looks for after the import.
HcCardSpec Background(uint32_t id) {
    HcCardSpec background;
    background.is_card = false;
    background.id = id;
    background.name = "bg";
    return background;
}

// The names, ids and scripts expected here are what the sample builders write, so a change to the
// sample has to be matched in this test.
TEST_F(HcConversionTest, TheSampleStackBecomesAStackWithItsCardBackgroundAndResources) {
    ASSERT_NE(import(HcMacBinary("Home", HcSampleDataFork(), HcSampleResources())), nullptr)
        << KwHcLogText();
    EXPECT_EQ(status_, kKwIOStatusNormal);
    EXPECT_EQ(NameOf(stack_), "Home");
    EXPECT_TRUE(stack_->isHyperCardStack());
    EXPECT_TRUE(stack_->isHyperCardAddressing());
    EXPECT_TRUE(stack_->getFlag(kKwStackFlagDynamicPaths));
    EXPECT_EQ(stack_->getRect().width, 640);
    EXPECT_EQ(stack_->getRect().height, 480);
    EXPECT_EQ(TextOf(stack_->getScript()), "on startUp\nend startUp");
    EXPECT_EQ(stack_->getEffectiveTextHeight(), 16u);

    std::vector<KwCard*> cards = Ring(stack_->getCards());
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0]->getId(), 3000u);
    EXPECT_EQ(NameOf(cards[0]), "first");
    EXPECT_EQ(TextOf(cards[0]->getScript()), "on openCard \\\nput 1 <= 2\nend openCard");
    // The background, then the card's button.
    std::vector<KwButton*> buttons = controls<KwButton>(kKwObjectTypeButton);
    ASSERT_EQ(buttons.size(), 1u);
    // The button's id is read from the button instead of being written out, while the background's
    // 2000 is the file's own id.
    EXPECT_EQ(EntryIds(cards[0]), (std::vector<uint32_t>{2000, buttons[0]->getId()}));

    KwGroup* background = group("bg");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getId(), 2000u);
    EXPECT_TRUE(background->isBackground());
    EXPECT_TRUE(background->isShared());
    EXPECT_EQ(background->getRect().width, 640);

    KwGroup* icons = group("HC Icons");
    KwGroup* cursors = group("HC cursors");
    ASSERT_NE(icons, nullptr);
    ASSERT_NE(cursors, nullptr);
    std::vector<KwCardControl*> icon_images = Ring(icons->getControls());
    ASSERT_EQ(icon_images.size(), 2u);
    EXPECT_EQ(icon_images[0]->getId(), 1000u);
    EXPECT_EQ(NameOf(icon_images[0]), "house");
    EXPECT_EQ(icon_images[1]->getRect().x, 32); // the second cell of the grid
    // Cursor images sit in a group of their own, apart from the icons, and keep the resource id
    // from the file.
    std::vector<KwCardControl*> cursor_images = Ring(cursors->getControls());
    ASSERT_EQ(cursor_images.size(), 1u);
    auto* cursor = static_cast<KwImage*>(cursor_images[0]);
    EXPECT_EQ(cursor->getId(), 129u);
    EXPECT_EQ(cursor->x_hot_, 5); // stored as vertical 3, horizontal 5
    EXPECT_EQ(cursor->y_hot_, 3);

    // The sound is a clip numbered from the stack's counter, above every id of the file.
    KwObject* found = nullptr;
    // The clip is looked up by name because its id is not one from the file. The name is created
    // for the lookup and released after it, and found stays null if nothing matches, which the
    // assertion catches before the cast.
    KwNameRef boing = nullptr;
    ASSERT_TRUE(KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>("boing"), 5, boing));
    EXPECT_TRUE(stack_->findClipByName(kKwObjectTypeAudioClip, boing, found));
    KwValueRelease(boing);
    ASSERT_NE(found, nullptr);
    auto* clip = static_cast<KwAudioClip*>(found);
    EXPECT_GT(clip->getId(), 8000u);
    EXPECT_EQ(clip->getId(), stack_->getId()); // the last id handed out
    EXPECT_EQ(clip->getSamples().rate, 11025);
    EXPECT_EQ(clip->getSamples().width, 1);
    EXPECT_EQ(clip->getSamples().bytes, (std::vector<uint8_t>{0x00, 0x7F, 0x80, 0xFF}));
    // The log is readable in two places, the engine string and the C++ text, and both must hold
    // the same words.
    EXPECT_EQ(TextOf(Kwhcimportstat), KwHcLogText());
    EXPECT_NE(KwHcLogText().find("Not converting PICT id   128 \"pic\""), std::string::npos)
        << KwHcLogText();
}

TEST_F(HcConversionTest, ACleanImportLogsOnlyItsFirstLine) {
    // A bare data fork brings no resources, so there is nothing among them to report as not
    // converted and the log keeps a single line.
    ASSERT_NE(import(HcSampleDataFork(), "/stacks/Home"), nullptr);
    EXPECT_EQ(KwHcLogText(), "Loading stack /stacks/Home...");
    EXPECT_EQ(TextOf(Kwhcimportstat), "Loading stack /stacks/Home...");
    EXPECT_EQ(NameOf(stack_), "Home");
}

TEST_F(HcConversionTest, PagesGiveTheCardOrderAndMarks) {
    // The page is built here, not through Stack's second argument, because its bytes are edited
    // next. Its entry size of 8 matches the list block that Stack writes.
    HcFile page = HcPageBlock({3, 1, 2}, 8);
    // The offset is 24 bytes of header, 8 for the first entry and 4 for the second entry's id,
    // which makes byte 36.
    page[24 + 8 + 4] = 0x10; // marks the second entry, card 1: the flags byte after its id
    HcFile fork = Stack({page, HcCardBlock(2, Background(100)), HcCardBlock(2, Card(1)),
                         HcCardBlock(2, Card(2)), HcCardBlock(2, Card(3)),
                         HcCardBlock(2, Card(4))});
    ASSERT_NE(import(fork), nullptr) << KwHcLogText();
    std::vector<uint32_t> ids;
    std::vector<bool> marks;
    for (KwCard* card : Ring(stack_->getCards())) {
        ids.push_back(card->getId());
        marks.push_back(card->isMarked());
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{3, 1, 2})); // card 4 is on no page
    EXPECT_EQ(marks, (std::vector<bool>{false, true, false}));

    // Without pages every card comes, in file order, unmarked; one listed twice comes once.
    ASSERT_NE(import(Stack({HcCardBlock(2, Background(100)), HcCardBlock(2, Card(2)),
                            HcCardBlock(2, Card(1))})),
              nullptr);
    // The second import has replaced the stack, so the ids of the first have to go before the new
    // ones are gathered.
    ids.clear();
    for (KwCard* card : Ring(stack_->getCards()))
        ids.push_back(card->getId());
    EXPECT_EQ(ids, (std::vector<uint32_t>{2, 1}));
    // The page lists card 1 twice, and the ring must still hold a single card.
    ASSERT_NE(import(Stack({HcCardBlock(2, Background(100)), HcCardBlock(2, Card(1))}, {1, 1})),
              nullptr);
    EXPECT_EQ(Ring(stack_->getCards()).size(), 1u);
}

TEST_F(HcConversionTest, CardAndBackgroundFlagsMapToTheirOwnBits) {
    HcCardSpec card = Card(1);
    // The card and the background get the same two file flags, so any difference in the results
    // below comes from the conversion and not from the input.
    card.flags = kKwHcCardCantDelete | kKwHcCardDontSearch;
    HcCardSpec background = Background(100);
    background.flags = kKwHcCardCantDelete | kKwHcCardDontSearch;
    ASSERT_NE(import(Stack({HcCardBlock(2, background), HcCardBlock(2, card)})), nullptr);
    // The mask 0x1C000 covers 0x4000, 0x8000 and 0x10000, so this also checks that 0x8000 stays
    // clear. Bits outside the mask are not checked.
    EXPECT_EQ(stack_->getCards()->getFlags() & 0x1C000u, 0x4000u | 0x10000u);
    EXPECT_EQ(group("bg")->getFlags() & 0x30000u, 0x10000u | 0x20000u);
}

TEST_F(HcConversionTest, PicturesLieInTheirBackgroundOrOnTheirCardAboveTheBackground) {
    HcFile rows;
    for (int r = 0; r < 8; r++) {
        rows.push_back(0x80);
        // Four bytes make one row of 32 pixels. F0 00 00 0F sets pixels 0 to 3 and 28 to 31, which
        // is why the checks below find pixel 4 clear and pixel 31 set.
        rows.insert(rows.end(), {0xF0, 0, 0, 0x0F});
    }
    HcCardSpec card = Card(1);
    card.picture_id = 50;
    // Only the card asks for its picture to be hidden. The background's picture stays visible,
    // which shows that the flag reaches its own picture and no other.
    card.flags = kKwHcCardHidePicture;
    HcCardSpec background = Background(100);
    background.picture_id = 60;
    // The order is top, left, bottom, right: 8 rows of 32 pixels. KwRectangle, used in the next
    // test, has x, y, width, height instead.
    HcRectSpec rect{0, 0, 8, 32};
    ASSERT_NE(import(Stack({HcCardBlock(2, background), HcCardBlock(2, card),
                            HcBitmapBlock(2, 50, {}, rect, {}, rows),
                            HcBitmapBlock(2, 60, {}, rect, {}, rows)})),
              nullptr)
        << KwHcLogText();
    std::vector<KwCardControl*> in_background = Ring(group("bg")->getControls());
    ASSERT_EQ(in_background.size(), 1u);
    EXPECT_EQ(in_background[0]->getId(), 60u);
    EXPECT_TRUE(in_background[0]->getFlag(kKwObjectFlagVisible));
    EXPECT_EQ(EntryIds(stack_->getCards()), (std::vector<uint32_t>{100, 50}));
    std::vector<KwImage*> images = controls<KwImage>(kKwObjectTypeImage);
    ASSERT_EQ(images.size(), 2u);
    // Both pictures are in the list, and the test takes the card's by id so that it does not
    // depend on their order.
    KwImage* on_card = images[0]->getId() == 50 ? images[0] : images[1];
    EXPECT_EQ(on_card->getOwner(), stack_);
    EXPECT_FALSE(on_card->getFlag(kKwObjectFlagVisible)); // the card hides its picture

    // Black where the image is set, transparent elsewhere (an unmasked picture).
    KwImageBitmap* pixels = nullptr;
    ASSERT_TRUE(on_card->copyBitmap(false, pixels));
    EXPECT_EQ(KwImageBitmapGetPixel(pixels, 0, 0), 0xFF000000u);
    // Only the alpha byte is compared, since the colour of a fully transparent pixel does not
    // matter.
    EXPECT_EQ(KwImageBitmapGetPixel(pixels, 4, 0) >> 24, 0u);
    EXPECT_EQ(KwImageBitmapGetPixel(pixels, 31, 7), 0xFF000000u);
    KwImageBitmapDestroy(pixels);
}

TEST_F(HcConversionTest, AMaskedBitmapIsBlackWhiteAndTransparentOverBothRectangles) {
    KwHcBitmap bitmap;
    // The image covers x 32 to 63 on row 10 and the mask x 0 to 63 on rows 10 and 11. The result
    // spans both, 64 by 2, so bit 0 of the image lands at x 32 of the result.
    bitmap.image_rect = {32, 10, 32, 1};
    bitmap.image = {0x80, 0, 0, 0};
    bitmap.mask_rect = {0, 10, 64, 2};
    // Two rows of 8 bytes. 0xC0 in byte 4 of the first row sets pixels 32 and 33; the image covers
    // 32 as well, which leaves 33 as the pixel that only the mask has.
    bitmap.mask = {0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    KwImage* image = KwHcConvertBitmap(bitmap, 7, false);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getRect().x, 0);
    EXPECT_EQ(image->getRect().width, 64);
    EXPECT_EQ(image->getRect().height, 2);
    KwImageBitmap* pixels = nullptr;
    ASSERT_TRUE(image->copyBitmap(false, pixels));
    EXPECT_EQ(KwImageBitmapGetPixel(pixels, 32, 0), 0xFF000000u); // image bit
    EXPECT_EQ(KwImageBitmapGetPixel(pixels, 33, 0), 0xFFFFFFFFu); // mask bit only: white
    EXPECT_EQ(KwImageBitmapGetPixel(pixels, 34, 0) >> 24, 0u);    // neither: transparent
    KwImageBitmapDestroy(pixels);
    // The image was converted on its own and belongs to no stack, so the test deletes it.
    delete image;

    // With neither rectangle nor bits there is nothing to draw, and the conversion gives null
    // instead of an empty image, so its callers must allow for null.
    KwHcBitmap empty;
    EXPECT_EQ(KwHcConvertBitmap(empty, 8, false), nullptr);
}

// A picture of a ring on a white disc, stored as literal rows of its image and its mask: black
// where the image is set, white where only the mask is, transparent outside the disc.
// Regenerate with ORVANE_WRITE_GOLDEN=<file> set, and look at what it wrote.
TEST_F(HcConversionTest, AMaskedPictureMatchesTheStoredImage) {
    constexpr int kWidth = 64, kHeight = 32;
    // Builds the packed rows of a one-bit plane from a test on the squared distance to the centre,
    // so that the two shapes below share one centre and one encoding.
    auto plane = [](auto inside) {
        HcFile rows;
        for (int y = 0; y < kHeight; y++) {
            rows.push_back(0x80); // one literal row
            for (int byte = 0; byte < kWidth / 8; byte++) {
                uint8_t bits = 0;
                for (int bit = 0; bit < 8; bit++) {
                    // The centre is pixel (31, 15). Bit 0 is the leftmost pixel of its byte, hence
                    // 0x80 shifted right by the bit number.
                    int dx = byte * 8 + bit - 31, dy = y - 15;
                    if (inside(dx * dx + dy * dy))
                        bits |= uint8_t(0x80 >> bit);
                }
                rows.push_back(bits);
            }
        }
        return rows;
    };
    // Squared radii 100 and 196 make a ring from radius 10 to 14. The disc also ends at 14, so
    // every ring pixel lies inside the mask and the white shows only within the ring. Around (31,
    // 15) the shape spans x 17 to 45 and y 1 to 29, clear of the picture's edges.
    HcFile ring = plane([](int r2) { return r2 >= 100 && r2 <= 196; });
    HcFile disc = plane([](int r2) { return r2 <= 196; });
    HcCardSpec card = Card(1);
    card.picture_id = 50;
    HcRectSpec rect{0, 0, kHeight, kWidth};
    ASSERT_NE(import(Stack({HcCardBlock(2, Background(100)), HcCardBlock(2, card),
                            HcBitmapBlock(2, 50, rect, rect, disc, ring)})),
              nullptr)
        << KwHcLogText();
    // Checked before the pixels, so that a complaint from the import shows up as such and not only
    // as a difference between images.
    EXPECT_EQ(KwHcLogText(), "Loading stack /stacks/Home...");
    KwImage* picture = controls<KwImage>(kKwObjectTypeImage).at(0);
    KwImageBitmap* pixels = nullptr;
    ASSERT_TRUE(picture->copyBitmap(false, pixels));
    PngImage drawn = PngImageFromPremultiplied(pixels->data, pixels->width, pixels->height,
                                               pixels->stride);
    KwImageBitmapDestroy(pixels);
    // Writing does not skip the comparison: the test goes on to read the stored picture and can
    // still fail in the same run.
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(out, drawn));
    }
    PngImage stored;
    std::string error;
    ASSERT_TRUE(PngRead(ORVANE_SOURCE_DIR "/tests/fixtures/controls/hc-picture.png", stored, error))
        << error;
    // The pixels are one flat array, so the sizes are compared first; 64 by 32 and 32 by 64 would
    // have arrays of equal length.
    ASSERT_EQ(stored.width, drawn.width);
    ASSERT_EQ(stored.height, drawn.height);
    EXPECT_EQ(stored.rgba, drawn.rgba); // one-bit planes: every pixel exact
}

TEST_F(HcConversionTest, FieldsTakeTheirStyleAndPartFlags) {
    struct Case {
        const char* what;
        uint8_t style;
        uint16_t word; // the part's flag word
        // Every bit in set must be on and every bit in clear must be off; bits named in neither
        // are left unchecked. The row "scrolling with lines asked" uses this to show that a
        // scrolling field drops its lines even when the part asks for them.
        uint32_t set, clear;
    } cases[] = {
        {"scrolling", 7, 0x0000, 0x800000 | 0x160, kKwFieldFlagShowLines},
        {"scrolling with lines asked", 7, 0x0040, 0x800000, kKwFieldFlagShowLines},
        {"opaque with lines", 1, 0x0040, 0x140 | kKwFieldFlagShowLines, kKwFieldFlagVScrollbar},
        {"shadow", 4, 0x0000, 0xE0, 0},
        {"locked, not a list", 0, 0x0100, kKwFieldFlagLockText, kKwObjectFlagTraversalOn},
        {"locked list", 0, 0x0180,
         kKwFieldFlagLockText | kKwFieldFlagListBehavior | kKwObjectFlagTraversalOn, 0},
        {"hidden, shared text", 0, 0x8800, kKwFieldFlagSharedText | kKwFieldFlagLockText,
         kKwObjectFlagVisible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag word is split into the two bytes the part stores, so 0x0180 becomes 0x01 high
        // and 0x80 low.
        HcPartSpec field{.id = 1, .type = 2, .flags_high = uint8_t(c.word >> 8),
                         .flags_low = uint8_t(c.word), .style = c.style, .bottom = 20,
                         .right = 100, .text_size = 12, .text_height = 20};
        ASSERT_NE(import(Stack({HcCardBlock(2, Background(100)),
                                HcCardBlock(2, Card(1, 100, {field}))})),
                  nullptr);
        std::vector<KwField*> fields = controls<KwField>(kKwObjectTypeField);
        ASSERT_EQ(fields.size(), 1u);
        EXPECT_EQ(fields[0]->getFlags() & c.set, c.set);
        EXPECT_EQ(fields[0]->getFlags() & c.clear, 0u);
        // A scrolling field has its own vertical scrollbar, not only the flag.
        EXPECT_EQ(fields[0]->getVScrollbar() != nullptr, c.style == 7);
        // The part's number is kept as the alternate id, separate from the field's id in the
        // stack.
        EXPECT_EQ(fields[0]->getAltId(), 1);
        // The part's right edge is 100 and the field comes out 101 wide, one more than the edge's
        // coordinate.
        EXPECT_EQ(fields[0]->getRect().width, 101);
        EXPECT_EQ(fields[0]->getLeftMargin(), 8);
    }
}

TEST_F(HcConversionTest, ButtonsTakeTheirStyleIconAndFont) {
    struct Case {
        const char* what;
        uint8_t style;
        int16_t icon;
        // The engine icon expected, with 0 for none. An icon the file holds keeps its number, as
        // 1001 does, and a number known to neither the file nor the built-in table falls back to
        // 330.
        uint32_t icon_id, text_height;
    } cases[] = {
        {"a built-in icon", 0, 1004, 342, 12},
        {"the icon -1", 0, -1, 605, 12},
        {"an unknown icon", 0, 4242, 330, 12},
        {"an icon of the file", 0, 1001, 1001, 12},
        {"no icon", 0, 0, 0, 16},
        {"an oval ignores its icon", 6, 1000, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HcPartSpec part{.id = 9, .type = 1, .style = c.style, .bottom = 20, .right = 80,
                        .icon = c.icon, .text_size = 12, .text_style = 0xFFFF};
        // Every row is imported with the sample's resources, so the file's own icons are there to
        // be found even for the buttons that do not use them.
        HcFile fork = Stack({HcCardBlock(2, Background(100)), HcCardBlock(2, Card(1, 100, {part}))});
        ASSERT_NE(import(HcMacBinary("s", fork, HcSampleResources())), nullptr) << KwHcLogText();
        std::vector<KwButton*> buttons = controls<KwButton>(kKwObjectTypeButton);
        ASSERT_EQ(buttons.size(), 1u);
        KwButton* button = buttons[0];
        EXPECT_EQ(button->getIconId(kKwButtonIconPlain), c.icon_id);
        EXPECT_EQ(button->getFlag(kKwButtonFlagShowIcon), c.icon_id != 0);
        EXPECT_EQ(button->getEffectiveTextHeight(), c.text_height);
        // An icon overrides the part's own text settings: the part asks for size 12, yet the
        // button reads back size 9 in "textfont". Without an icon these checks do not apply.
        if (c.icon_id != 0) {
            KwNameRef font;
            uint16_t size, style;
            button->getEffectiveFont(font, size, style);
            EXPECT_TRUE(NameIs(font, "textfont"));
            EXPECT_EQ(size, 9);
            EXPECT_EQ(style, 0x55);
        }
    }
}

TEST_F(HcConversionTest, APopupButtonBecomesAnOptionMenu) {
    // For a popup the icon field holds the number of the chosen line, counted from 1. The 2 here
    // becomes the menu history and the label "two", and must not be taken for an icon id.
    HcPartSpec part{.id = 2, .type = 1, .style = 11, .bottom = 20, .right = 120,
                    .title_width = 40, .icon = 2, .text_style = 0xFFFF, .name = "pick"};
    HcCardSpec card = Card(1, 100, {part});
    // A negative id marks the contents of the card's own part, here part 2; the contents of a
    // background's part carry its plain positive id, as in the hilite test below. The carriage
    // returns between the lines become line feeds.
    card.contents = {{-2, "one\rtwo\rthree", {}}};
    ASSERT_NE(import(Stack({HcCardBlock(2, Background(100)), HcCardBlock(2, card)})), nullptr);
    KwButton* button = controls<KwButton>(kKwObjectTypeButton).at(0);
    EXPECT_EQ(button->getStyleCode(), kKwButtonStyleMenu);
    EXPECT_EQ(button->menu_mode_, kKwButtonMenuModeOption);
    EXPECT_EQ(button->menu_history_, 2);
    EXPECT_EQ(button->label_width_, 40);
    EXPECT_EQ(TextOf(button->getMenuText()), "one\ntwo\nthree");
    EXPECT_EQ(TextOf(button->getLabel()), "two");
    EXPECT_EQ(button->getIconId(kKwButtonIconPlain), 0u);

    // A popup without contents has no text to take its label from.
    card.contents.clear();
    ASSERT_NE(import(Stack({HcCardBlock(2, Background(100)), HcCardBlock(2, card)})), nullptr);
    button = controls<KwButton>(kKwObjectTypeButton).at(0);
    // Here the pointer is compared, because TextOf would read a null text and an empty one alike.
    EXPECT_EQ(button->getMenuText(), nullptr);
    EXPECT_EQ(TextOf(button->getLabel()), "");
}

TEST_F(HcConversionTest, ButtonHilitesArePerCardUnlessShared) {
    // Not shared (0x10 in the part word): each card's contents give its hilite.
    HcPartSpec part{.id = 3, .type = 1, .flags_low = 0x10, .bottom = 20, .right = 80};
    HcCardSpec background = Background(100);
    // The part is on the background, so both cards show one and the same button, and only its
    // hilite differs between them.
    background.parts = {part};
    HcCardSpec one = Card(1), two = Card(2);
    one.contents = {{3, "1", {}}};
    two.contents = {{3, "0", {}}};
    ASSERT_NE(import(Stack({HcCardBlock(2, background), HcCardBlock(2, one), HcCardBlock(2, two)})),
              nullptr);
    KwButton* button = controls<KwButton>(kKwObjectTypeButton).at(0);
    EXPECT_FALSE(button->getFlag(kKwButtonFlagSharedHilite));
    EXPECT_TRUE(button->getHiliteForCard(1));
    EXPECT_FALSE(button->getHiliteForCard(2));

    // Shared: one hilite from the part word's 0x0040, and the contents are its text.
    part.flags_low = 0x40;
    background.parts = {part};
    background.contents = {{3, "Go on", {}}};
    ASSERT_NE(import(Stack({HcCardBlock(2, background), HcCardBlock(2, Card(1))})), nullptr);
    button = controls<KwButton>(kKwObjectTypeButton).at(0);
    EXPECT_TRUE(button->getFlag(kKwButtonFlagSharedHilite));
    // The card has no contents of its own for the button, so this hilite can come only from the
    // part word.
    EXPECT_TRUE(button->getHiliteForCard(1));
    EXPECT_EQ(TextOf(button->getMenuText()), "Go on");
}

// The runs of styled text count over the whole text; a run styles every paragraph it covers.
TEST_F(HcConversionTest, StyleRunsCoverTheParagraphsTheyReach) {
    KwHcReader reader;
    // Fonts pair an id with a name, and styles give an id, a font id, a size and a style word.
    // Style 2 has 0xFFFF in place of a font id, so its text must not come out in Geneva although
    // its size is applied.
    reader.fonts = {{3, "Geneva"}};
    reader.styles = {{1, 3, 10, 0x75}, {2, 0xFFFF, 18, 0x55}};
    KwHcContents contents;
    contents.card_id = 5;
    contents.text = "abc\ndef";
    // Each run is a start offset and a style id. In "abc\ndef" the line feed is offset 3, d is 4
    // and e is 5, so style 1 covers "abc" and "d" and style 2 takes over at "ef".
    contents.style_runs = {{0, 1}, {5, 2}};
    KwField field;
    KwCardData* node = KwHcConvertContents(reader, contents, &field);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getId(), 5u);
    struct Run {
        std::string text;
        bool geneva;
        uint16_t size;
    };
    std::vector<std::vector<Run>> paragraphs;
    for (KwParagraph* paragraph : Ring(node->getParagraphs())) {
        std::vector<Run> runs;
        for (KwBlock* block : Ring(paragraph->getBlocks())) {
            KwNameRef font;
            uint16_t size, style;
            // The font and size are read only when this returns true, which is why each use below
            // tests it first.
            bool has = block->getFontAttributes(font, size, style);
            // A block's index counts from the start of its own paragraph, not from the start of
            // the whole text as the runs do.
            std::string text = TextOf(paragraph->getText()).substr(size_t(block->getIndex()),
                                                                   size_t(block->getLength()));
            runs.push_back({text, has && font != nullptr && NameIs(font, "Geneva"),
                            has ? size : uint16_t(0)});
        }
        paragraphs.push_back(runs);
    }
    ASSERT_EQ(paragraphs.size(), 2u);
    ASSERT_EQ(paragraphs[0].size(), 1u);
    EXPECT_EQ(paragraphs[0][0].text, "abc");
    EXPECT_TRUE(paragraphs[0][0].geneva);
    ASSERT_EQ(paragraphs[1].size(), 2u);
    EXPECT_EQ(paragraphs[1][0].text, "d");
    EXPECT_TRUE(paragraphs[1][0].geneva);
    EXPECT_EQ(paragraphs[1][0].size, 10);
    EXPECT_EQ(paragraphs[1][1].text, "ef");
    EXPECT_FALSE(paragraphs[1][1].geneva);
    EXPECT_EQ(paragraphs[1][1].size, 18);
}

TEST_F(HcConversionTest, IconIdsMapThroughTheFileAndTheBuiltInTable) {
    KwHcReader reader;
    // The map leads from icon numbers in the file to engine ids and is asked before the built-in
    // table. 1000 is not in it and so gives the built-in 344, while 77 gives 9001.
    KwHcConversion conversion{reader, {{77, 9001}, {1001, 1001}}};
    struct Case {
        int16_t hc;
        uint32_t engine;
    } cases[] = {{0, 0},       {1000, 344},  {77, 9001},  {1001, 1001},          {-1, 605},
                 {24694, 330}, {2002, 361}, {4242, 330}, {int16_t(59457), 349}};
    // Icon numbers are signed 16-bit values, so 59457 arrives as -6079 and must still find its
    // entry. 0 means no icon and stays 0 instead of taking the fallback 330.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hc);
        EXPECT_EQ(KwHcMapIcon(conversion, c.hc), c.engine);
    }
}

// A card, a picture and an icon of one id: the card keeps it, the others are renumbered, and what
// refers to them follows.
TEST_F(HcConversionTest, IdsThatMeetAreRenumbered) {
    HcFile rows;
    for (int r = 0; r < 4; r++) {
        rows.push_back(0x80);
        rows.insert(rows.end(), {0xFF, 0, 0, 0});
    }
    // The button's icon is 1000 as well, the number of the sample's "house", so its reference has
    // to follow when that image is given another id.
    HcCardSpec card = Card(1000, 100, {{.id = 1, .type = 1, .bottom = 20, .right = 80, .icon = 1000}});
    card.picture_id = 1000;
    HcFile fork = Stack({HcCardBlock(2, Background(100)), HcCardBlock(2, card),
                         HcBitmapBlock(2, 1000, {}, {0, 0, 4, 32}, {}, rows)});
    ASSERT_NE(import(HcMacBinary("s", fork, HcSampleResources())), nullptr) << KwHcLogText();
    KwCard* converted = stack_->getCards();
    EXPECT_EQ(converted->getId(), 1000u);

    std::set<uint32_t> ids = {converted->getId()};
    // Starts at 1 for the card, which is already in the set. A set drops duplicates, so its size
    // equals this count only if no two objects share an id.
    size_t objects = 1;
    for (KwObjectTypeCode type : {kKwObjectTypeGroup, kKwObjectTypeButton, kKwObjectTypeImage})
        for (KwObject* object : controls<KwObject>(type)) {
            ids.insert(object->getId());
            objects++;
        }
    EXPECT_EQ(ids.size(), objects); // every id once
    // The stack's own id is the counter new ids come from. Were it below an id in use, an object
    // made later could be given that id again.
    EXPECT_GE(stack_->getId(), *ids.rbegin());

    KwImage* picture = nullptr;
    KwImage* house = nullptr;
    for (KwImage* image : controls<KwImage>(kKwObjectTypeImage)) {
        // The card's picture belongs to the stack directly while icon images sit in their group,
        // so the owner tells them apart now that their ids have changed.
        if (image->getOwner() == stack_)
            picture = image;
        if (NameOf(image) == "house")
            house = image;
    }
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(house, nullptr);
    EXPECT_NE(picture->getId(), 1000u);
    // Entry 0 is the background. The entry after it holds an id and not a pointer, so it has to be
    // rewritten when the picture is renumbered.
    EXPECT_EQ(EntryIds(converted)[1], picture->getId());
    KwButton* button = controls<KwButton>(kKwObjectTypeButton).at(0);
    EXPECT_EQ(button->getIconId(kKwButtonIconPlain), house->getId());
}

TEST_F(HcConversionTest, OnlyFilesThatIdentifyAsStacksAreImportedByTheOpen) {
    HcFile fork = HcSampleDataFork();
    struct Case {
        const char* what;
        HcFile file;
        bool stack;
    } cases[] = {
        {"a bare data fork", fork, true},
        {"MacBinary", HcMacBinary("s", fork, {}), true},
        {"BinHex", HcBinHex("s", fork, {}), true},
        {"text", HcFile(600, 'x'), false},
        {"MacBinary of another type", [&] {
             HcFile file = HcMacBinary("s", fork, {});
             // Byte 65 of a MacBinary header is the first character of the file type, so the data
             // stays a stack's but the type no longer says so.
             file[65] = 'T';
             return file;
         }(),
         false},
        {"BinHex of another type", [&] {
             HcFile stream = HcBinHexStream("s", fork, {});
             // The type is changed in the plain stream, before the run-length and text encoding,
             // because its position is fixed only there: length byte, one character of name, a
             // version byte, then the type at 3.
             stream[3] = 'T'; // the type after a name of one character
             return HcBinHexFile(HcBinHexRuns(stream));
         }(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KwHcLogClear();
        // A line put in beforehand lets one check serve both ways: it must survive a refused file
        // and must be gone once an import has begun.
        KwHcLog("earlier");
        KwStringRef path = nullptr;
        ASSERT_TRUE(KwStringCreateWithCString("/x", path));
        KwFileHandle* handle = KwS_openmemoryread(c.file.data(), uint32_t(c.file.size()));
        KwStack* stack = nullptr;
        KwIOStatus status = KwHcLoadOtherFile(path, handle, stack);
        KwS_close(handle);
        KwValueRelease(path);
        EXPECT_EQ(status == kKwIOStatusNormal, c.stack);
        EXPECT_EQ(stack != nullptr, c.stack);
        EXPECT_EQ(KwHcLogText() == "earlier", !c.stack); // a refused file leaves the log alone
        // This stack is a local one and not the fixture's, so it is deleted in each round; it is
        // null when the file was refused.
        delete stack;
    }
}

// The dispatcher's open of a file in neither stack form reaches the import.
TEST_F(HcConversionTest, TheDispatchersOpenImportsAHyperCardStack) {
    // The header's name, Home, differs from the path's home.stak on purpose: the stack must be
    // named from the header, while the log line shows the path.
    HcFile file = HcMacBinary("Home", HcSampleDataFork(), {});
    KwStringRef path = nullptr;
    ASSERT_TRUE(KwStringCreateWithCString("/stacks/home.stak", path));
    KwFileHandle* handle = KwS_openmemoryread(file.data(), uint32_t(file.size()));
    EXPECT_EQ(KwDispatcherLoadFile(path, handle, stack_), kKwIOStatusNormal);
    KwS_close(handle);
    KwValueRelease(path);
    ASSERT_NE(stack_, nullptr);
    EXPECT_EQ(NameOf(stack_), "Home");
    EXPECT_EQ(KwHcLogText(), "Loading stack /stacks/home.stak...");
}

} // namespace
