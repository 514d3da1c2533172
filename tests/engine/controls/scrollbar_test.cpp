// The scrollbar: its thumb geometry, the 16-bit values of its record, and its drawing in each
// style, orientation and look (golden images; regenerate with ORVANE_WRITE_GOLDEN=<folder> set
// and look at what it wrote), with the progress bar's fill measured.
#include "../stacks/stack_io_test_support.h"
#include "../text/fonts_fixture.h"
#include "control_draw_support.h"
#include "base/display-services.h"
#include "controls/scrollbar.h"
#include "render/theme.h"

#include <string>

namespace {

// Thumbs proportional to the part of the range they cover, the engine's default, for a test.
struct ProportionalThumbs {
    explicit ProportionalThumbs(bool on) : saved(Kwproportionalthumbs) { Kwproportionalthumbs = on; }
    ~ProportionalThumbs() { Kwproportionalthumbs = saved; }
    bool saved;
};

// A scrollbar of the rectangle over 0 to end with the thumb's size and position, as open.
void Put(KwScrollbar& s, KwRectangle rect, double end, double size, double position) {
    s.applyRect(rect);
    s.setBorderWidth(2);
    s.end_value_ = end;
    s.thumb_size_ = size;
    s.page_increment_ = size;
    s.thumb_position_ = position;
    s.updateOrientation();
    s.computeBarThickness();
}

TEST(ScrollbarGeometry, ProportionalThumbsFollowTheValueAlongTheTrack) {
    LookAndFeel look(kKwLookAndFeelWindowsVista);
    ProportionalThumbs proportional(true);
    struct Case {
        KwRectangle rect;
        double position;
        KwRectangle thumb;
    };
    // Inside the 2-pixel border the arrows are 16 long; the track is 200 - 4 - 32 + 1 = 165
    // pixels and a tenth of the range covers 16 of them.
    const Case cases[] = {
        {KwRectangleMake(0, 0, 20, 200), 0, KwRectangleMake(2, 18, 16, 16)},
        {KwRectangleMake(0, 0, 20, 200), 50, KwRectangleMake(2, 100, 16, 16)},
        {KwRectangleMake(0, 0, 200, 20), 90, KwRectangleMake(166, 2, 16, 16)},
        // No thumb while the bar is not three times as long as it is thick.
        {KwRectangleMake(0, 0, 20, 60), 0, KwRectangleMake(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rect.width) + "x" + std::to_string(c.rect.height) + " at " +
                     std::to_string(c.position));
        KwScrollbar s;
        Put(s, c.rect, 100, 10, c.position);
        KwRectangle t = s.computeThumbRect(c.position);
        EXPECT_EQ(t.x, c.thumb.x);
        EXPECT_EQ(t.y, c.thumb.y);
        EXPECT_EQ(t.width, c.thumb.width);
        EXPECT_EQ(t.height, c.thumb.height);
    }
}

// A fixed thumb of 17 pixels travels the track less its own length.
TEST(ScrollbarGeometry, FixedThumbsTravelTheTrackLessTheirLength) {
    LookAndFeel look(kKwLookAndFeelWindowsVista);
    ProportionalThumbs fixed(false);
    KwScrollbar s;
    Put(s, KwRectangleMake(0, 0, 20, 200), 100, 10, 90);
    KwRectangle end = s.computeThumbRect(90);
    EXPECT_EQ(end.height, 17);
    EXPECT_EQ(end.y + end.height, 2 + 196 - 16); // against the lower arrow
    EXPECT_EQ(s.computeThumbRect(0).y, 18);
}

TEST(ScrollbarGeometry, AThumbAsLargeAsTheRangeMakesAPlainScrollbarInactive) {
    LookAndFeel look(kKwLookAndFeelWindowsVista);
    KwScrollbar s;
    Put(s, KwRectangleMake(0, 0, 20, 200), 100, 100, 0);
    EXPECT_TRUE(s.isInactive());
    EXPECT_FALSE(s.mouseMove(10, 100));
    s.setStyle(kKwScrollbarStyleScale);
    EXPECT_FALSE(s.isInactive());
    LookAndFeel motif(kKwLookAndFeelMotif);
    s.setStyle(kKwScrollbarStyleScrollbar);
    EXPECT_FALSE(s.isInactive());
}

TEST(ScrollbarGeometry, WidgetTypeOfTheThemeFollowsTheShape) {
    KwScrollbar s;
    s.applyRect(KwRectangleMake(0, 0, 16, 40));
    EXPECT_EQ(s.getThemeControlType(), 19u); // little arrows
    s.applyRect(KwRectangleMake(0, 0, 16, 200));
    EXPECT_EQ(s.getThemeControlType(), 17u);
    s.setStyle(kKwScrollbarStyleScale);
    EXPECT_EQ(s.getThemeControlType(), 18u);
}

// Keys move the thumb through the clamp: Home asks for 0, which a range from 10 turns into 10.
TEST(ScrollbarKeys, KeysStepTheThumbAndTheClampKeepsItInTheRange) {
    KwScrollbar s;
    Put(s, KwRectangleMake(0, 0, 20, 200), 110, 10, 50);
    s.start_value_ = 10;
    s.line_increment_ = 5;
    s.page_increment_ = 30;
    s.setMessagesEnabled(false); // no key messages to scripts
    struct Case {
        uint32_t key;
        double position;
    };
    const Case cases[] = {{0xff54, 55}, {0xff52, 50}, {0xff56, 80}, {0xff56, 100}, {0xff57, 100},
                          {0xff55, 70}, {0xff50, 10}, {0xff51, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(s.keyDown(kKwEmptyString, c.key));
        EXPECT_EQ(s.thumb_position_, c.position);
    }
    EXPECT_FALSE(s.keyDown(kKwEmptyString, 'a'));
}

// A theme that draws scrollbars and answers the same part wherever the press lands.
class OnePartTheme : public KwTheme {
  public:
    explicit OnePartTheme(uint32_t part) : part_(part) {}
    uint16_t getLookAndFeel() override { return kKwLookAndFeelWindowsVista; }
    bool isSupported(uint32_t type) override { return type == kKwThemeWidgetScrollbar; }
    uint32_t hitTest(const KwThemeWidget&, int16_t, int16_t, KwRectangle) override {
        return part_;
    }

  private:
    uint32_t part_;
};

// A press on a themed scrollbar acts on the part the theme says it drew there, not on what the
// engine's own layout would put under the point (here the middle of the thumb).
TEST(ScrollbarPress, AThemedScrollbarActsOnThePartTheThemeDrewUnderThePress) {
    LookAndFeel look(kKwLookAndFeelWindowsVista);
    uint16_t saved_tool = Kwtool;
    Kwtool = 1; // browse
    // The first button is held: the press steps at once.
    auto saved_buttons = Kwdisplayservices.mouseButtonState;
    Kwdisplayservices.mouseButtonState = []() -> uint16_t { return 1; };
    struct Case {
        uint32_t part;
        double position;
    };
    const Case cases[] = {{kKwThemePartFirstArrow, 45}, {kKwThemePartSecondArrow, 55},
                          {kKwThemePartTrackBefore, 35}, {kKwThemePartTrackAfter, 65},
                          {kKwThemePartThumb, 50}, {kKwThemePartNone, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        OnePartTheme theme(c.part);
        Kwtheme = &theme;
        KwScrollbar s;
        Put(s, KwRectangleMake(0, 0, 20, 200), 100, 20, 50);
        s.line_increment_ = 5;
        s.setMessagesEnabled(false);
        KwRectangle thumb = s.computeThumbRect(50);
        s.setMousePosition(int16_t(thumb.x + thumb.width / 2), int16_t(thumb.y + thumb.height / 2));
        Kwscrollbarmode = kKwScrollbarModeNone;
        EXPECT_TRUE(s.mouseDown(1));
        EXPECT_EQ(s.thumb_position_, c.position);
        s.mouseUp(1, false);
        Kwtheme = nullptr;
    }
    Kwtool = saved_tool;
    Kwdisplayservices.mouseButtonState = saved_buttons;
}

// --- the record ---

struct ScrollbarRecordTest : testing::Test {
    // The four stored values, found from the end of the record: after them come the range texts
    // and the format (rest bytes) when the range is custom.
    static std::vector<uint16_t> storedValues(const Bytes& bytes, size_t rest) {
        std::vector<uint16_t> values;
        size_t at = bytes.size() - rest - 8;
        for (size_t i = 0; i < 4; i++)
            values.push_back(uint16_t(bytes[at + 2 * i] << 8 | bytes[at + 2 * i + 1]));
        return values;
    }
};

TEST_F(ScrollbarRecordTest, ValuesAreStoredScaledToTheRange) {
    KwScrollbar s;
    s.thumb_position_ = 100;
    s.setFlag(true, kKwScrollbarFlagHasValues);
    EXPECT_EQ(storedValues(SavedRecord(s, 8100), 0), (std::vector<uint16_t>{100, 8192, 512, 8192}));

    KwScrollbar ranged;
    ranged.end_value_ = 100;
    ranged.end_value_text_ = MakeString("100");
    ranged.thumb_position_ = 50;
    ranged.thumb_size_ = 10;
    ranged.setFlag(true, uint32_t(kKwScrollbarFlagHasValues) | kKwScrollbarFlagCustomRange);
    // The texts "" and "100" and three u16 follow the values at 8100.
    Bytes bytes = SavedRecord(ranged, 8100);
    EXPECT_EQ(storedValues(bytes, 2 + 5 + 6)[0], 32767);
    EXPECT_EQ(storedValues(bytes, 2 + 5 + 6)[1], 6553);
}

// A record read back and saved again keeps its bytes, where the mapping from 16 bits onto the
// range and back would otherwise fall a rounding error short and lose a unit.
TEST_F(ScrollbarRecordTest, ARecordReadBackSavesTheSameBytes) {
    for (uint32_t version : {2400u, 7000u, 8100u}) {
        SCOPED_TRACE(version);
        KwScrollbar s;
        s.end_value_ = 100;
        s.end_value_text_ = MakeString("100");
        s.thumb_position_ = 50;
        s.thumb_size_ = 7;
        s.line_increment_ = 3;
        s.format_ = {4, 1, 0};
        s.setFlag(true, uint32_t(kKwScrollbarFlagHasValues) | kKwScrollbarFlagCustomRange);
        Bytes first = SavedRecord(s, version);
        KwScrollbar read;
        ASSERT_EQ(LoadRecord(first, read, version, 0), kKwIOStatusNormal);
        EXPECT_EQ(read.end_value_, 100);
        EXPECT_NEAR(read.thumb_position_, 50, 0.002);
        EXPECT_EQ(read.format_.width, 4);
        EXPECT_EQ(SavedRecord(read, version), first);
    }
}

TEST_F(ScrollbarRecordTest, ADamagedRecordIsRefused) {
    KwScrollbar s;
    s.end_value_ = 100;
    s.end_value_text_ = MakeString("100");
    s.setFlag(true, uint32_t(kKwScrollbarFlagHasValues) | kKwScrollbarFlagCustomRange);
    Bytes bytes = SavedRecord(s, 8100);
    for (size_t cut : {size_t(4), size_t(8), size_t(14)}) {
        SCOPED_TRACE(cut);
        Bytes short_record(bytes.begin(), bytes.end() - long(cut));
        KwScrollbar read;
        EXPECT_NE(LoadRecord(short_record, read, 8100, 0), kKwIOStatusNormal);
    }
}

// --- drawing ---

using ScrollbarDraw = FontsTest;

struct Kind {
    KwScrollbarStyle style;
    bool vertical;
    bool show_value;
    double thumb; // the thumb size over a range of 100
};

constexpr Kind kKinds[] = {
    {kKwScrollbarStyleScrollbar, true, false, 10},  {kKwScrollbarStyleScrollbar, false, false, 10},
    {kKwScrollbarStyleScrollbar, true, false, 100}, // inactive: no thumb
    {kKwScrollbarStyleScale, true, false, 10},      {kKwScrollbarStyleScale, false, false, 10},
    {kKwScrollbarStyleScale, false, true, 10},      {kKwScrollbarStyleScale, true, true, 10},
    {kKwScrollbarStyleProgress, true, false, 10},
    {kKwScrollbarStyleProgress, false, false, 10},
};

// Side by side: vertical ones 24 by 132 (60 wide with the value), horizontal ones 120 by 24 (40
// high with the value).
void ExpectKindsMatch(const char* golden) {
    ProportionalThumbs proportional(true);
    constexpr int kLength = 132, kThick = 24, kWide = 120, kValueThick = 60;
    uint32_t width = 8, height = kLength + 8;
    auto thick = [&](const Kind& kind) { return kind.show_value ? kValueThick : kThick; };
    for (const Kind& kind : kKinds)
        width += kind.vertical ? thick(kind) + 8 : kWide + 8;
    auto context = WhiteContext(width, height);
    ASSERT_NE(context, nullptr);
    int x = 4;
    for (const Kind& kind : kKinds) {
        KwScrollbar s;
        KwRectangle rect = kind.vertical ? KwRectangleMake(x, 4, thick(kind), kLength)
                                         : KwRectangleMake(x, 4, kWide, kind.show_value ? 40 : kThick);
        s.setStyle(kind.style);
        s.setFlag(kind.show_value, kKwScrollbarFlagShowValue);
        Put(s, rect, 100, kind.thumb, 40);
        s.line_increment_ = 10;
        s.page_increment_ = 30;
        s.draw(*context, rect, false, false);
        x += kind.vertical ? thick(kind) + 8 : kWide + 8;
    }
    Compare(*context, width, height, golden);
}

TEST_F(ScrollbarDraw, EveryKindUnderTheWindowsLook) {
    LookAndFeel look(kKwLookAndFeelWindowsVista);
    ExpectKindsMatch("scrollbars-windows.png");
}

TEST_F(ScrollbarDraw, EveryKindUnderTheMotifLook) {
    LookAndFeel look(kKwLookAndFeelMotif);
    ExpectKindsMatch("scrollbars-motif.png");
}

TEST_F(ScrollbarDraw, EveryKindUnderTheMacintoshLook) {
    LookAndFeel look(kKwScrollbarLookMacintosh);
    ExpectKindsMatch("scrollbars-macintosh.png");
}

// The columns of the bar's middle row that the blocks coloured: not white, not the track's grey.
int FilledColumns(KwGraphicsContext& context, uint32_t width, int row) {
    auto* pixels = static_cast<uint32_t*>(KwGContextGetBasePixels(context.getGContext()));
    int last = -1;
    for (uint32_t x = 0; x < width; x++) {
        uint32_t p = pixels[row * width + x];
        bool blue = (p & 0xFF) > 0xC0 && ((p >> 16) & 0xFF) < 0x40;
        if (blue)
            last = int(x);
    }
    return last;
}

TEST_F(ScrollbarDraw, AProgressBarFillsThePartOfItsRangeItHasReached) {
    LookAndFeel look(kKwLookAndFeelWindowsVista);
    struct Case {
        double start, end, position;
        int last_filled; // -1 when nothing is filled
    };
    // Inside the border and a pixel more the bar spans x 3 to 202: half of it ends at 103.
    const Case cases[] = {{10, 20, 15, 102}, {10, 20, 10, -1}, {10, 10, 10, -1}, {0, 100, 100, 202}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end) + " at " +
                     std::to_string(c.position));
        auto context = WhiteContext(210, 24);
        KwScrollbar s;
        s.setStyle(kKwScrollbarStyleProgress);
        Put(s, KwRectangleMake(0, 0, 206, 20), c.end, 0, c.position);
        s.start_value_ = c.start;
        s.draw(*context, s.getRect(), false, false);
        int last = FilledColumns(*context, 210, 10);
        if (c.last_filled < 0)
            EXPECT_EQ(last, -1);
        else
            EXPECT_NEAR(last, c.last_filled, 2);
    }
}

} // namespace
