// The recording context: shared attribute records, collapsed and forced groups, images in groups
// of their own, replay; and the printer form's questions to the device and its raster areas.
#include "render/printer-meta-context.h"

#include "exec/bitmap-effects.h"
#include "render/path.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The tests draw into a recording context, then read back what it kept: a linked list of marks,
// each pointing to its attribute records and carrying its own clip, with groups holding lists of
// their own. Attributes must be set before the drawing call or the begin that should take them,
// and every begin that opened a layer is matched by an end before the marks are read. The printer
// tests go one step further: they render the recording to a fake device, whose answers decide
// which marks reach it and which come back to it as raster areas.
constexpr KwRectangle kPage = {0, 0, 400, 300};
constexpr KwColor kRed = {65535, 0, 0};
constexpr KwColor kBlue = {0, 0, 65535};

// Walks the top level only; what lies in a group is reached through that group's first and last.
// The result is a snapshot of pointers, so a test that draws more has to call this again to see
// the new marks.
std::vector<const KwMetaMark*> TopMarks(const KwMetaContext& context) {
    std::vector<const KwMetaMark*> marks;
    for (const KwMetaMark* mark = context.getTopGroup().first; mark != nullptr; mark = mark->next)
        marks.push_back(mark);
    return marks;
}

// A 2 × 1 image whose pixels have the alphas given: opaque when both are 255.
KwGImageRef MakeImage(uint8_t alpha0, uint8_t alpha1) {
    // Alpha sits in the top byte and the colour below it: red for the first pixel, blue for the
    // second. Alphas 255 and 128 give 0xFFFF0000 and 0x800000FF. The colour bytes are not scaled
    // by alpha, which is why the format with alpha has to be the unpremultiplied one.
    uint32_t pixels[2] = {uint32_t(alpha0) << 24 | 0x00FF0000u, uint32_t(alpha1) << 24 | 0xFFu};
    KwGRasterFormat format = alpha0 == 255 && alpha1 == 255 ? kKwGRasterFormatxRGB
                                                            : kKwGRasterFormatUnpremultipliedARGB;
    // The stride is 8 bytes, two pixels of four bytes each. The caller owns the reference returned
    // and releases it; if creation fails the expectation is reported and null is returned.
    KwGRaster raster = {format, 2, 1, 8, pixels};
    KwGImageRef image = nullptr;
    EXPECT_TRUE(KwGImageCreateWithRaster(raster, image));
    return image;
}

TEST(MetaContext, FillsOfOneColourShareARecordAndANewColourStartsASolidOne) {
    KwMetaContext context(kPage);
    KwPatternRef pattern = nullptr;
    // A checker of two black and two white pixels, in rows of 8 bytes.
    uint32_t tile[4] = {0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u};
    ASSERT_TRUE(KwPatternCreateWithRaster({kKwGRasterFormatxRGB, 2, 2, 8, tile}, 1,
                                          kKwGImageFilterNone, pattern));
    context.setForeground(kRed);
    context.setFillStyle(kKwFillStyleTiled, pattern, 3, 4);
    context.fillRect({0, 0, 10, 10}, false);
    context.setForeground(kRed); // what the record holds: no new record
    context.fillRect({20, 0, 10, 10}, false);
    // Blue differs from what the current record holds, so the next fill needs a record of its own.
    // That one starts solid and without a pattern instead of inheriting the tile.
    context.setForeground(kBlue);
    context.fillRect({40, 0, 10, 10}, false);
    KwPatternRelease(pattern);

    auto marks = TopMarks(context);
    // An assertion, not an expectation: the lines below index up to marks[2] and must not run on a
    // shorter list.
    ASSERT_EQ(marks.size(), 3u);
    // Compares addresses, not contents: two equal but separate records would fail here.
    EXPECT_EQ(marks[0]->fill, marks[1]->fill);
    EXPECT_EQ(marks[0]->fill->style, kKwFillStyleTiled);
    EXPECT_EQ(marks[0]->fill->origin_x, 3);
    // A fill leaves the stroke pointer null, so readers of a mark have to test it before use.
    EXPECT_EQ(marks[0]->stroke, nullptr);
    ASSERT_NE(marks[2]->fill, marks[0]->fill);
    EXPECT_EQ(marks[2]->fill->color.blue, 65535);
    EXPECT_EQ(marks[2]->fill->style, kKwFillStyleSolid);
    EXPECT_EQ(marks[2]->fill->pattern, nullptr);
    // A tiled style without a pattern is solid.
    context.setFillStyle(kKwFillStyleTiled, nullptr, 5, 5);
    // The getters write through these references, so they need no values of their own. The origin
    // was passed as 5, 5 but reads back as 0, since a solid fill drops it along with the pattern.
    uint16_t style;
    KwPatternRef kept;
    int16_t x, y;
    context.getFillStyle(style, kept, x, y);
    EXPECT_EQ(style, kKwFillStyleSolid);
    EXPECT_EQ(x, 0);
}

TEST(MetaContext, DashesAfterAStrokeStartAFreshStrokeRecord) {
    KwMetaContext context(kPage);
    context.setLineAttributes(4, kKwLineStyleSolid, kKwCapStyleRound, kKwJoinStyleMiter);
    // Drawing is what ties the width and cap set above to a mark. From here on the record is in
    // use, and a change may not alter it.
    context.drawLine(0, 0, 10, 10);
    const uint8_t dashes[2] = {3, 1};
    // The arguments are the phase, the dash lengths and their count: phase 2, then 3 on and 1 off.
    context.setDashes(2, dashes, 2);
    context.drawLine(0, 10, 10, 0);

    auto marks = TopMarks(context);
    ASSERT_EQ(marks.size(), 2u);
    const KwMetaStrokeAttributes* first = marks[0]->stroke;
    const KwMetaStrokeAttributes* second = marks[1]->stroke;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(first->width, 4);
    EXPECT_EQ(first->dash_count, 0);
    // The new record begins from defaults and not from a copy of the first: the width of 4 and the
    // round cap are gone, leaving width 0, a butt cap, a bevel join and a miter limit of 10. Code
    // that wants dashes on a wide line has to set the line attributes again.
    EXPECT_EQ(second->width, 0);
    EXPECT_EQ(second->cap, kKwCapStyleButt);
    EXPECT_EQ(second->join, kKwJoinStyleBevel);
    EXPECT_EQ(second->miter_limit, 10.0);
    ASSERT_EQ(second->dash_count, 2);
    EXPECT_EQ(second->dashes[0], 3);
    EXPECT_EQ(second->dash_phase, 2);
    // The stroke takes the fill record for its colour.
    EXPECT_NE(marks[1]->fill, nullptr);
    uint16_t width, style, cap, join;
    // A second context, with no line attributes set, shows what the getter reports before any
    // stroke record has been asked for.
    KwMetaContext fresh(kPage);
    fresh.getLineAttributes(width, style, cap, join);
    EXPECT_EQ(cap, 1);
    EXPECT_EQ(join, 2);
}

TEST(MetaContext, PlainBeginsCollapseAndOthersRecordGroups) {
    KwMetaContext context(kPage);
    // At the plain ink and full opacity an unforced begin adds no group, so the rectangle lands
    // directly at the top level. Its end must still be called and must not close anything else.
    context.begin(false);
    context.fillRect({0, 0, 10, 10}, false);
    context.end();
    ASSERT_EQ(TopMarks(context).size(), 1u);
    EXPECT_EQ(TopMarks(context)[0]->kind, kKwMetaMarkRectangle);

    // The group takes the opacity in force when begin is called, 128. It is put back to 255
    // inside, so that the nested begin is a group only because it is forced.
    context.setOpacity(128);
    context.begin(false);
    context.setOpacity(255);
    context.fillRect({0, 0, 10, 10}, false);
    context.begin(true); // forced: a group even at the plain ink and opacity
    context.drawLine(0, 0, 5, 5);
    context.end();
    context.end();
    context.fillRect({30, 0, 10, 10}, false); // back at the top level

    auto marks = TopMarks(context);
    // The rectangle of the collapsed begin, the translucent group and the rectangle after it. The
    // forced group is not counted here because it sits inside the second mark.
    ASSERT_EQ(marks.size(), 3u);
    ASSERT_EQ(marks[1]->kind, kKwMetaMarkGroup);
    // The cast is valid only because the kind was asserted on the line before.
    const auto* group = static_cast<const KwMetaGroupMark*>(marks[1]);
    EXPECT_EQ(group->opacity, 128);
    EXPECT_EQ(group->ink, kKwInkSrcCopy);
    ASSERT_NE(group->first, nullptr);
    EXPECT_EQ(group->first->kind, kKwMetaMarkRectangle);
    // The last child is the inner group and not the line, which shows that the line went into the
    // forced group.
    EXPECT_EQ(group->last->kind, kKwMetaMarkGroup);
    EXPECT_EQ(marks[2]->kind, kKwMetaMarkRectangle);
    // An end with nothing open leaves the root alone.
    context.end();
    // The count rises from 3 to 4, so drawing still reaches the root after the unmatched end.
    context.fillRect({50, 0, 10, 10}, false);
    EXPECT_EQ(TopMarks(context).size(), 4u);
}

TEST(MetaContext, EffectsOutsideTheClipRecordNothing) {
    KwBitmapEffects effects = {};
    // The mask has one bit for each effect, and the same constant indexes the effects array. An
    // entry counts only when its bit is set, so both have to be filled in.
    effects.mask = 1u << kKwBitmapEffectDropShadow;
    effects.effects[kKwBitmapEffectDropShadow] = {0xFF000000u, 0, 0, 4, 0, 0, 0, 0, 6, false};
    KwMetaContext context(kPage);
    context.setClip({0, 0, 100, 100});
    // The clip ends at 100 and the shape starts at 200, too far away for its shadow to reach in.
    // False means that no layer was opened, so no end follows this call.
    EXPECT_FALSE(context.beginWithEffects(&effects, {200, 200, 50, 50}));
    EXPECT_TRUE(TopMarks(context).empty());

    ASSERT_TRUE(context.beginWithEffects(&effects, {10, 10, 50, 50}));
    // Inside the layer the clip shrinks from 100 wide to the 50 of the shape.
    EXPECT_EQ(context.getClip().width, 50); // the part of the shape the effects need
    context.fillRect({10, 10, 50, 50}, false);
    context.end();
    EXPECT_EQ(context.getClip().width, 100); // the layer's clip was its own
    auto marks = TopMarks(context);
    ASSERT_EQ(marks.size(), 1u);
    const auto* group = static_cast<const KwMetaGroupMark*>(marks[0]);
    ASSERT_NE(group->effects, nullptr);
    EXPECT_NE(group->effects, &effects); // a copy, which outlives the caller's record
    EXPECT_EQ(group->effects->mask, effects.mask);
    EXPECT_EQ(group->shape.width, 50);
}

TEST(MetaContext, ImagesWithAlphaOrAnotherInkGetAGroupOfTheirOwn) {
    // Each case alters one thing at a time: an opaque image with the copy ink is recorded bare,
    // while a transparent pixel, a half transparent one or the multiply ink each put it in a
    // group.
    struct Case {
        uint8_t alpha;
        uint8_t ink;
        bool grouped;
    } cases[] = {{255, kKwInkSrcCopy, false}, {0, kKwInkSrcCopy, true},
                 {128, kKwInkSrcCopy, true}, {255, kKwInkBlendMultiply, true}};
    for (const Case& c : cases) {
        // Folds both values into one number for the failure message: alpha 128 gives 128000 plus
        // the ink.
        SCOPED_TRACE(int(c.alpha) * 1000 + c.ink);
        KwGImageRef image = MakeImage(255, c.alpha);
        KwMetaContext context(kPage);
        context.setClip({0, 0, 100, 100});
        context.setFunction(c.ink);
        KwImageDescriptor descriptor;
        descriptor.image = image;
        // Takes the whole 2 × 1 image and places it at 90, 10, well inside the clip of 100. The
        // mark's clip must therefore narrow to x 90 and width 2.
        context.drawImage(descriptor, 0, 0, 2, 1, 90, 10);
        KwGImageRelease(image); // the mark holds its own reference
        auto marks = TopMarks(context);
        ASSERT_EQ(marks.size(), 1u);
        const KwMetaMark* mark = marks[0];
        if (c.grouped) {
            ASSERT_EQ(mark->kind, kKwMetaMarkGroup);
            EXPECT_EQ(static_cast<const KwMetaGroupMark*>(mark)->ink, c.ink);
            // Steps down to the image inside the group, so the checks below serve both the bare
            // and the grouped form.
            mark = static_cast<const KwMetaGroupMark*>(mark)->first;
        }
        ASSERT_EQ(mark->kind, kKwMetaMarkImage);
        EXPECT_EQ(mark->clip.x, 90);
        EXPECT_EQ(mark->clip.width, 2);
        EXPECT_EQ(KwGImageGetWidth(static_cast<const KwMetaImageMark*>(mark)->descriptor.image),
                  2u);
        EXPECT_EQ(context.getClip().width, 100); // the clip comes back
    }
}

TEST(MetaContext, TextKeepsItsCharactersAndEmptyTextRecordsNothing) {
    KwMetaContext context(kPage);
    KwStringRef native = nullptr, unicode = nullptr, empty = nullptr;
    ASSERT_TRUE(KwStringCreateWithCString("Hello", native));
    // The second character does not fit in one byte, which keeps this string in its two-byte form.
    // The mark's unicode flag tells a reader which type chars points to.
    const unichar_t chars[] = {0x41, 0x2603};
    ASSERT_TRUE(KwStringCreateWithChars(chars, 2, unicode));
    ASSERT_TRUE(KwStringCreateWithCString("", empty));
    context.setBackground(kBlue);
    // Three characters from index 1 of "Hello" give "ell", and x is cut from 10.7 to 10. The first
    // flag after the font argument asks for the background, so only this mark gets a background
    // record.
    context.drawTextSubstring(10.7f, 20, native, 1, 3, nullptr, true, false, false);
    context.drawText(0, 40, unicode, nullptr, false, false, false);
    context.drawText(0, 60, empty, nullptr, false, false, false);
    // A range of length 0 in a string that is not empty must be dropped just like the empty string
    // above.
    context.drawTextSubstring(0, 60, native, 2, 0, nullptr, false, false, false);
    auto marks = TopMarks(context);
    ASSERT_EQ(marks.size(), 2u);
    const auto* first = static_cast<const KwMetaTextMark*>(marks[0]);
    EXPECT_EQ(first->x, 10);
    EXPECT_FALSE(first->unicode);
    ASSERT_EQ(first->length, 3u);
    // Built from the pointer and an explicit length, so the test does not count on a terminator
    // after the recorded characters.
    EXPECT_EQ(std::string(static_cast<const char*>(first->chars), 3), "ell");
    ASSERT_NE(first->background, nullptr);
    EXPECT_EQ(first->background->color.blue, 65535);
    const auto* second = static_cast<const KwMetaTextMark*>(marks[1]);
    EXPECT_TRUE(second->unicode);
    EXPECT_EQ(static_cast<const unichar_t*>(second->chars)[1], 0x2603);
    EXPECT_EQ(second->background, nullptr);
    for (KwStringRef s : {native, unicode, empty})
        KwValueRelease(s);
}

TEST(MetaContext, ReplayKeepsClosedPolylinesAndEvenOddFills) {
    KwMetaContext source(kPage);
    const KwPoint points[3] = {{0, 0}, {20, 0}, {10, 15}};
    // The last argument closes the line. It is recorded as a polygon mark with its closed flag
    // set, and it has a stroke, unlike the filled path that follows.
    source.drawLines(points, 3, true);
    KwPath* path = KwPathCreatePolygon(points, 3, false);
    ASSERT_NE(path, nullptr);
    source.fillPath(path, true);
    // Dropped before the replay, so the recorded mark has to keep what it needs of the path by
    // itself.
    path->release();
    source.fillRect({0, 0, 50, 50}, false);

    KwMetaContext target(kPage);
    auto marks = TopMarks(source);
    // The area limits what is drawn: the rectangle's clip meets it, so it is replayed clipped.
    for (const KwMetaMark* mark : marks)
        EXPECT_FALSE(KwMetaContextReplayMark(target, *mark, nullptr, {0, 0, 30, 30}));
    // The third argument names a mark to stop at. Without one each call above returned false; when
    // the replay reaches the named mark it returns true, but still draws it, which is why the
    // target ends up with 3 + 1 = 4 marks.
    EXPECT_TRUE(KwMetaContextReplayMark(target, *marks[2], marks[2], {0, 0, 30, 30}));
    auto replayed = TopMarks(target);
    ASSERT_EQ(replayed.size(), 4u);
    ASSERT_EQ(replayed[0]->kind, kKwMetaMarkPolygon);
    EXPECT_TRUE(static_cast<const KwMetaPolygonMark*>(replayed[0])->closed);
    EXPECT_NE(replayed[0]->stroke, nullptr);
    ASSERT_EQ(replayed[1]->kind, kKwMetaMarkPath);
    EXPECT_TRUE(static_cast<const KwMetaPathMark*>(replayed[1])->even_odd);
    EXPECT_EQ(replayed[1]->stroke, nullptr);
    // The rectangle was recorded 50 wide, and the 30 × 30 area cuts its clip to 30.
    EXPECT_EQ(replayed[2]->clip.width, 30);
    // Outside the area nothing is drawn.
    EXPECT_FALSE(KwMetaContextReplayMark(target, *marks[0], nullptr, {300, 300, 10, 10}));
    EXPECT_EQ(TopMarks(target).size(), 4u);
}

// A device that records what it was asked and given, and accepts what the test says.
class RecordingDevice : public KwPrinterMarkDevice {
  public:
    // The answer to each group question; a test changes it before rendering to force the fallback.
    bool accept_groups = true;
    std::vector<uint32_t> rendered_kinds;
    std::vector<KwRectangle> raster_areas;
    std::vector<uint32_t> raster_widths;
    // Blend code and opacity as a fraction, in the order in which they were asked.
    std::vector<std::pair<uint32_t, double>> group_questions;

    bool canPaintPattern() override { return false; }
    bool canPaintGradient(uint32_t) override { return false; }
    bool canDrawImage(uint32_t) override { return false; }
    bool canCompositeGroup(uint32_t blend, double opacity) override {
        // Noted before answering, so a refused group still counts as asked.
        group_questions.emplace_back(blend, opacity);
        return accept_groups;
    }
    bool renderMark(KwPrinterMetaContext&, const KwMetaMark& mark) override {
        rendered_kinds.push_back(mark.kind);
        return true;
    }
    bool endRaster(KwPrinterMetaContext&, KwGContextRef raster, KwRectangle area,
                   uint32_t scale) override {
        raster_areas.push_back(area);
        KwGImageRef image = nullptr;
        if (KwGContextCopyImage(raster, image)) {
            // Brings the pixel width back to the units of the area: an image 280 pixels wide at a
            // scale of 4 is stored as 70. If the image can't be copied no width is added, so tests
            // check the length of this list before indexing it.
            raster_widths.push_back(KwGImageGetWidth(image) / scale);
            KwGImageRelease(image);
        }
        return true;
    }
};

// These rectangles hold edges, not sizes. The destination is 272 - 72 = 200 wide for 400 source
// units and 222 - 72 = 150 high for 300, a factor of 0.5 both ways.
const KwPrinterRect kSource = {0, 0, 400, 300};
const KwPrinterRect kDestination = {72, 72, 272, 222}; // half size, at the margins

TEST(PrinterMetaContext, SolidShapesAllGoToTheDevice) {
    KwPrinterMetaContext context(kPage);
    context.setForeground(kRed);
    context.fillRect({0, 0, 400, 300}, false);
    context.drawLine(0, 0, 100, 100);
    const KwPoint points[3] = {{0, 0}, {20, 0}, {10, 15}};
    context.fillPolygon(points, 3);
    context.drawRoundRect({10, 10, 50, 50}, 8, false);
    KwStringRef link = nullptr;
    ASSERT_TRUE(KwStringCreateWithCString("https://example.org", link));
    context.drawLink(link, {0, 0, 20, 10});
    KwValueRelease(link);
    RecordingDevice device;
    EXPECT_TRUE(context.render(device, kSource, kDestination, {0, 0, 612, 792}));
    EXPECT_TRUE(device.raster_areas.empty());
    // Compares the order as well as the kinds: marks have to arrive as they were drawn, or later
    // shapes would end up beneath earlier ones.
    EXPECT_EQ(device.rendered_kinds,
              (std::vector<uint32_t>{kKwMetaMarkRectangle, kKwMetaMarkLine, kKwMetaMarkPolygon,
                                     kKwMetaMarkRoundRectangle, kKwMetaMarkLink}));
    // The page mapping: half size, moved to the margins, clips limited to the page.
    KwPrinterRect mapped = context.mapRect({100, 50, 40, 20});
    // Each edge is 72 plus half the source edge: left 72 + 50 = 122, top 72 + 25 = 97, right 72 +
    // 140 / 2 = 142, bottom 72 + 70 / 2 = 107.
    EXPECT_DOUBLE_EQ(mapped.left, 122);
    EXPECT_DOUBLE_EQ(mapped.top, 97);
    EXPECT_DOUBLE_EQ(mapped.right, 142);
    EXPECT_DOUBLE_EQ(mapped.bottom, 107);
    // Unlimited, the edges would be 72 - 200 = -128 and 72 + 1600 / 2 = 872; the page cuts them to
    // 0 and 612.
    KwPrinterRect clip = context.mapClip({-400, 0, 2000, 10});
    EXPECT_DOUBLE_EQ(clip.left, 0);
    EXPECT_DOUBLE_EQ(clip.right, 612);
}

TEST(PrinterMetaContext, ADropShadowGroupIsRasterisedOverItsGrownAreaAtFourTimes) {
    KwBitmapEffects effects = {};
    effects.mask = 1u << kKwBitmapEffectDropShadow;
    effects.effects[kKwBitmapEffectDropShadow] = {0xFF000000u, 0, 0, 5, 0, 0, 0, 0, 8, false};
    int32_t dx, dy;
    // Asks the engine for the offset instead of writing numbers here, so the expected area follows
    // the same rounding as the drawing code.
    KwBitmapEffectGetShadowOffset(effects.effects[kKwBitmapEffectDropShadow], dx, dy);

    KwPrinterMetaContext context(kPage);
    context.fillRect({0, 0, 400, 300}, false);
    const KwRectangle shape = {100, 100, 60, 40};
    ASSERT_TRUE(context.beginWithEffects(&effects, shape));
    context.fillRect(shape, false);
    context.end();
    RecordingDevice device;
    EXPECT_TRUE(context.render(device, kSource, kDestination, {0, 0, 612, 792}));
    // The background went as it is; the group was never offered.
    EXPECT_EQ(device.rendered_kinds, std::vector<uint32_t>{kKwMetaMarkRectangle});
    EXPECT_TRUE(device.group_questions.empty());
    ASSERT_EQ(device.raster_areas.size(), 1u);
    KwRectangle area = device.raster_areas[0];
    // A negative inset enlarges: the moved shape gains 5 on every side. With an offset of 0 it
    // would run from 95 to 165, 70 wide instead of 60.
    KwRectangle grown = KwRectangleInset(KwRectangleOffset(shape, dx, dy), -5);
    EXPECT_EQ(area.x, std::min(shape.x, grown.x));
    EXPECT_EQ(area.y, std::min(shape.y, grown.y));
    // Right and bottom are compared as edges, since the area is the smallest rectangle around both
    // the shape and its shadow.
    EXPECT_EQ(area.x + area.width, std::max(shape.x + shape.width, grown.x + grown.width));
    EXPECT_EQ(area.y + area.height, std::max(shape.y + shape.height, grown.y + grown.height));
    EXPECT_GT(area.width, shape.width);
    ASSERT_EQ(device.raster_widths.size(), 1u);
    EXPECT_EQ(device.raster_widths[0], area.width); // 4 pixels a point
}

TEST(PrinterMetaContext, GroupsGoToTheDeviceByBlendCodeOrAreRasterised) {
    struct Case {
        uint8_t ink;
        uint8_t opacity;
        bool accepted;
        // The code the device should be asked about. The exclusive-or ink has none, so its group
        // is rasterised even though this device would accept it.
        int blend; // -1: never asked
        bool rasterised;
    } cases[] = {
        {kKwInkSrcXor, 255, true, -1, true},
        {kKwInkBlendMultiply, 128, true, 12, false},
        {kKwInkBlendMultiply, 255, false, 12, true},
        {kKwInkSrcCopy, 100, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ink);
        KwPrinterMetaContext context(kPage);
        context.setFunction(c.ink);
        context.setOpacity(c.opacity);
        context.begin(false);
        // Ink and opacity belong to the group once begin has taken them. They are reset so that
        // the rectangle inside is plain and the group alone decides the outcome.
        context.setFunction(kKwInkSrcCopy);
        context.setOpacity(255);
        context.fillRect({10, 10, 20, 20}, false);
        context.end();
        RecordingDevice device;
        device.accept_groups = c.accepted;
        // Source and destination are the same here, so no scaling plays a part.
        EXPECT_TRUE(context.render(device, kSource, kSource, {0, 0, 400, 300}));
        if (c.blend < 0) {
            EXPECT_TRUE(device.group_questions.empty());
        } else {
            ASSERT_EQ(device.group_questions.size(), 1u);
            EXPECT_EQ(device.group_questions[0].first, uint32_t(c.blend));
            EXPECT_DOUBLE_EQ(device.group_questions[0].second, c.opacity / 255.0);
        }
        // The two outcomes exclude each other: either one raster area and no mark, or one mark and
        // no raster.
        EXPECT_EQ(device.raster_areas.size(), c.rasterised ? 1u : 0u);
        EXPECT_EQ(device.rendered_kinds.size(), c.rasterised ? 0u : 1u);
    }
}

TEST(PrinterMetaContext, InkGradientAndImageCodes) {
    // A code of -1 marks an ink the conversion must refuse. The accepted values from 27 to 49 map
    // to the ink less 27, so 39 gives 12 and 49 gives 22, while 26 and 50 lie just outside. Ink 3
    // shares code 2 with ink 29.
    struct InkCase {
        uint8_t ink;
        int code;
    } inks[] = {{3, 2}, {29, 2}, {27, 0}, {28, 1}, {30, 3}, {31, 4}, {39, 12}, {49, 22},
                {6, -1}, {26, -1}, {50, -1}, {0, -1}};
    for (const InkCase& c : inks) {
        // No case expects 99, so a conversion that returns true without writing its result is
        // caught.
        uint32_t code = 99;
        SCOPED_TRACE(int(c.ink));
        EXPECT_EQ(KwInkToPrinterBlendMode(c.ink, code), c.code >= 0);
        if (c.code >= 0) {
            EXPECT_EQ(code, uint32_t(c.code));
        }
    }
    uint32_t kind;
    // Kinds 3 to 9 are the accepted range, and the result is the kind less 2: 3 gives 1 and 9
    // gives 7. The kinds on either side, 2 and 10, are refused.
    EXPECT_FALSE(KwGradientKindToPrinterKind(2, kind));
    EXPECT_TRUE(KwGradientKindToPrinterKind(3, kind));
    EXPECT_EQ(kind, 1u);
    EXPECT_TRUE(KwGradientKindToPrinterKind(9, kind));
    EXPECT_EQ(kind, 7u);
    EXPECT_FALSE(KwGradientKindToPrinterKind(10, kind));

    // Kind 1 is fully opaque and kind 2 has pixels either opaque or fully clear. A single pixel in
    // between, here 128, makes it kind 3.
    struct ImageCase {
        uint8_t alpha0, alpha1;
        uint32_t kind;
    } images[] = {{255, 255, 1}, {255, 0, 2}, {255, 128, 3}};
    for (const ImageCase& c : images) {
        KwGImageRef image = MakeImage(c.alpha0, c.alpha1);
        KwPrinterImage description;
        ASSERT_TRUE(KwGImageDescribeForPrinter(image, description));
        EXPECT_EQ(description.kind, c.kind);
        EXPECT_EQ(description.width, 2u);
        // Two pixels of four bytes need at least 8; a longer row is allowed.
        EXPECT_GE(description.byte_count, 8u);
        KwGImageRelease(image);
    }
}

} // namespace
