// The graphic's stack-file record: every style and field through a save and a load at each
// version, the version rules, damaged records, and stack files that hold graphics.
#include "../stacks/stack_round_trip_support.h"
#include "../system/system_test_support.h"
#include "base/stack-services.h"
#include "controls/control-services.h"
#include "controls/graphic.h"
#include "objects/font-table.h"
#include "stacks/card.h"
#include "stacks/stack-file.h"
#include "stacks/stack.h"


namespace {

// Saves graphics as records, loads them back and checks which fields survive at each stack-file
// version. Fill moves the fields away from their defaults, so one that a version or style leaves
// out shows up as a default after loading. Saved and Load work on bytes in memory, which lets the
// tests append to a record or cut it short, while the last test goes through a whole stack file.
// The fixture installs the control services for each test and restores the global table
// afterwards.
constexpr uint32_t kVersions[] = {1300, 2400, 2600, 2700, 5500, 7000, 8100};

Bytes Saved(KwGraphic& graphic, uint32_t version) { return SavedRecord(graphic, version); }
KwIOStatus Load(const Bytes& bytes, KwGraphic& graphic, uint32_t version) {
    return LoadRecord(bytes, graphic, version, kKwGraphicRecordTag);
}

// A graphic of the style with every field away from its default.
void Fill(KwGraphic& g, KwGraphicStyle style) {
    g.setStyleCode(style);
    g.assignId(7);
    g.assignNameFromCString("shape");
    g.applyRect(KwRectangleMake(5, 6, 70, 40));
    g.line_size_ = 3;
    g.angle_ = 30;
    g.start_angle_ = 45;
    g.arc_angle_ = 200;
    g.round_radius_ = 9;
    g.arrow_size_ = 5;
    g.poly_sides_ = 6;
    g.marker_line_size_ = 2;
    g.miter_limit_ = 4.5f;
    g.setFlag(true, kKwGraphicFlagFilled | kKwGraphicFlagStartArrow | kKwGraphicFlagShowName);
    g.setJoinStyle(1);
    g.setFillRule(2);
    // The separator pair splits the list into two runs and counts as a point itself, hence the
    // four points expected after loading.
    g.assignPoints({{10, 10}, {40, 12}, {kKwPointSeparator, kKwPointSeparator}, {20, 30}});
    g.assignMarkerPoints({{-2, -2}, {2, 2}});
    g.assignDashes({4, 2});
    // The last letter is a single byte above the ASCII range, so the label also tests that such
    // text survives.
    Owned<__KwString> label(MakeString("Caf\xE9"));
    g.assignLabel(label.get());
    g.setLeftMargin(7);
    // Gradients are laid out from the graphic's rectangle, so applyRect has to come before this.
    g.fillGradient() = KwGradientFillCreate(g.getRect());
    g.strokeGradient() = KwGradientFillCreate(g.getRect());
    // Moves just the stroke gradient's origin, to a known point the round-trip test can look for.
    g.strokeGradient()->origin = {1, 2};
}

struct GraphicRecordTest : SystemTest {
    void SetUp() override {
        SystemTest::SetUp();
        // Saved after the base set-up and before the install, so TearDown puts back what the base
        // class had left.
        saved_ = Kwstackservices;
        KwControlsInstallServices();
    }
    void TearDown() override {
        Kwstackservices = saved_;
        KwLogicalFontTableClear();
        SystemTest::TearDown();
    }
    KwStackServices saved_{};
};

// What the version keeps: the fields of the record, extension data from 2700 on.
TEST_F(GraphicRecordTest, EveryStyleRoundTripsAtEveryVersion) {
    for (uint8_t style = kKwGraphicStyleRectangle; style <= kKwGraphicStyleLine; style++)
        for (uint32_t version : kVersions) {
            SCOPED_TRACE("style " + std::to_string(style) + " at " + std::to_string(version));
            KwGraphic g;
            Fill(g, KwGraphicStyle(style));
            Bytes bytes = Saved(g, version);
            ASSERT_FALSE(bytes.empty());
            EXPECT_EQ(bytes[0], 18);
            KwGraphic read;
            ASSERT_EQ(Load(bytes, read, version), kKwIOStatusNormal);
            EXPECT_EQ(read.getStyle(), style);
            EXPECT_EQ(read.line_size_, 3);
            EXPECT_EQ(read.angle_, 30);
            EXPECT_EQ(TextOf(read.getLabel()), "Caf\xE9");
            EXPECT_EQ(read.getDashes(), std::vector<uint8_t>({4, 2}));
            EXPECT_EQ(read.getFillRule(), 2);
            // Versions before 2700 lose this flag, so it reads as off there even though the
            // graphic had it on.
            EXPECT_EQ(read.getFlag(kKwGraphicFlagAntialiased), version >= 2700);
            // Saving to an old version must leave the live graphic as it was.
            EXPECT_TRUE(g.getFlag(kKwGraphicFlagAntialiased)) << "the saved graphic keeps it";
            // Only these three styles write their points; for the others the list filled in above
            // comes back empty.
            bool points = style == kKwGraphicStylePolygon || style == kKwGraphicStyleCurve ||
                          style == kKwGraphicStyleLine;
            EXPECT_EQ(read.getPoints().size(), points ? 4u : 0u);
            if (points) {
                EXPECT_EQ(read.getPoints()[2].x, kKwPointSeparator);
                // Of the versions tested only 1300 falls under this limit, and it yields 3 in
                // place of the saved 5.
                EXPECT_EQ(read.arrow_size_, version <= 1400 ? 3 : 5);
            }
            EXPECT_EQ(read.getMarkerPoints().size(), style == kKwGraphicStylePolygon ? 2u : 0u);
            // Radius, arc angle and side count are each kept by one style only; under the others
            // the loaded graphic shows 15, 360 and 4.
            EXPECT_EQ(read.round_radius_, style == kKwGraphicStyleRoundRect ? 9 : 15);
            EXPECT_EQ(read.arc_angle_, style == kKwGraphicStyleOval ? 200 : 360);
            EXPECT_EQ(read.poly_sides_, style == kKwGraphicStyleRegular ? 6 : 4);
            bool extended = version >= 2700;
            EXPECT_EQ(read.miter_limit_, extended ? 4.5f : 10.f);
            EXPECT_EQ(read.getLeftMargin(), extended ? 7 : 4);
            EXPECT_EQ(read.getFillGradient() != nullptr, extended);
            // Asserted rather than expected, because the lines below dereference the gradient.
            ASSERT_EQ(read.getStrokeGradient() != nullptr, extended);
            if (extended) {
                EXPECT_EQ(read.getStrokeGradient()->origin.x, 1);
                EXPECT_EQ(read.getStrokeGradient()->origin.y, 2);
            }
            // What was read writes the same bytes again (the arrow size aside, before 1400).
            if (version > 1400) {
                EXPECT_EQ(Saved(read, version), bytes);
            }
        }
}

// Before 1400 a dash block always follows the points, and all-zero dashes are none.
TEST_F(GraphicRecordTest, OldLinesCarryADashBlockAndDefaultArrows) {
    KwGraphic line;
    line.setStyleCode(kKwGraphicStyleLine);
    line.arrow_size_ = 9;
    line.assignPoints({{0, 0}, {10, 10}});
    // Saved as 2400 but read as 1300 below: with no dashes set, this record ends just where the
    // older format wants its dash block, so a block can be appended by hand.
    Bytes bytes = Saved(line, 2400);
    // A block is a two-byte count, high byte first, then one byte per dash: 00 02 05 06 gives 5
    // and 6. A count of zero gives no dashes.
    const std::pair<Bytes, std::vector<uint8_t>> kDashBlocks[] = {
        {Hex("00 02 05 06"), {5, 6}}, {Hex("00 03 00 00 00"), {}}, {Hex("00 00"), {}}};
    for (const auto& [block, dashes] : kDashBlocks) {
        KwGraphic read;
        ASSERT_EQ(Load(Concat(bytes, block), read, 1300), kKwIOStatusNormal);
        EXPECT_EQ(read.getDashes(), dashes);
        EXPECT_EQ(read.getFlag(kKwGraphicFlagDashes), !dashes.empty());
        EXPECT_EQ(read.arrow_size_, 3);
    }
    // Without the block an old record is cut short.
    KwGraphic read;
    EXPECT_NE(Load(bytes, read, 1300), kKwIOStatusNormal);
}

// Every cut of a record is refused, never read past its end.
TEST_F(GraphicRecordTest, TruncatedRecordsAreRefused) {
    KwGraphic g;
    // The polygon style keeps both points and marker points, and 8100 adds the extension data, so
    // the cuts fall in many kinds of field.
    Fill(g, kKwGraphicStylePolygon);
    Bytes bytes = Saved(g, 8100);
    // Stops one byte short of the full record, which is the only length that should load.
    for (size_t length = 1; length < bytes.size(); length++) {
        KwGraphic read;
        EXPECT_NE(Load(Bytes(bytes.begin(), bytes.begin() + long(length)), read, 8100),
                  kKwIOStatusNormal)
            << length;
    }
}

// A stack whose card holds graphics, and a group that holds one, saves and loads.
TEST_F(GraphicRecordTest, StackFilesHoldGraphics) {
    auto* stack = new KwStack;
    stack->assignNameFromCString("S");
    stack->applyRect(KwRectangleMake(0, 0, 200, 100));
    auto* card = new KwCard;
    card->assignId(stack->newObjectId());
    stack->linkCard(card, nullptr);
    auto* graphic = new KwGraphic;
    Fill(*graphic, kKwGraphicStyleCurve);
    // Replaces the fixed id from Fill with one issued by the stack, because the card refers to the
    // graphic by id.
    graphic->assignId(stack->newObjectId());
    stack->appendControl(graphic);
    card->appendEntryForId(graphic->getId());
    // The versions lie on both sides of 2700, where extension data begins.
    for (uint32_t version : {2400u, 2700u, 7000u, 8100u}) {
        SCOPED_TRACE(version);
        KwStack* again = nullptr;
        // A fatal failure in the helper ends the test here, before the stack it should have
        // delivered is used.
        ASSERT_NO_FATAL_FAILURE(SaveAndReadBack(stack, folder_ + "/g.kw", version, again));
        KwGraphic* read = KwGraphicFromObject(again->getControls());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->getId(), graphic->getId());
        EXPECT_EQ(read->getPoints().size(), 4u);
        EXPECT_EQ(TextOf(read->getLabel()), "Caf\xE9");
        delete again;
    }
    // Card and graphic were handed to the stack above, so the test deletes only the stack.
    delete stack;
}

} // namespace
