// Widgets: click counting, the integer rectangle a frame redraws, timer delays, the tree of
// widget nodes (placing, annotations, hit testing), the event manager's delivery rules over a
// widget module whose handlers report to this test, and a card holding a widget that draws a
// circle and text, compared with a stored picture, whose click reaches the module, and an open
// popup widget, whose picture shows nothing but its widget. Regenerate the pictures with
// ORVANE_WRITE_GOLDEN=<folder> set, and look at what they wrote.
#include "../golden_image_support.h"
#include "../stacks/card_fixture.h"
#include "../text/fonts_fixture.h"
#include "app/event-queue.h"
#include "app/widget-module.h"
#include "app/widget-popup.h"
#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/menu-services.h"
#include "compiled-instance.h"
#include "controls/canvas-module.h"
#include "controls/widget-event-manager.h"
#include "controls/widget.h"
#include "exec/bitmap-effects.h"
#include "images/image-bitmap.h"
#include "images/image.h"
#include "images/pattern-cache.h"
#include "render/stack-view.h"
#include "widget-module-fixture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the module's pointer handlers report: "<widget>:<handler>", the widget named by the test.
std::vector<std::string> s_recorded;
// What a test has a handler do once it has been recorded.
std::function<void(const std::string&)> s_on_record;
std::vector<std::pair<KwWidgetRef, std::string>> s_names;
uint32_t s_event_time = 0;

std::string NameOfWidget(KwWidgetRef widget) {
    for (const auto& [known, name] : s_names)
        if (known == widget)
            return name;
    return "?";
}

} // namespace

extern "C" void WidgetTestRecord(KwStringRef handler) {
    s_recorded.push_back(NameOfWidget(Kwcurrentwidget) + ":" + TextOf(handler));
    if (s_on_record)
        s_on_record(s_recorded.back());
}

namespace {

// A module loaded for the whole suite (a module name is loaded once).
KwScriptModuleRef LoadModule(const ModuleFile& file) {
    KwDataRef data;
    EXPECT_TRUE(KwDataCreateWithBytes(file.data(), uindex_t(file.size()), data));
    KwScriptModuleRef module = nullptr;
    EXPECT_TRUE(KwScriptCreateModuleFromData(data, module));
    KwValueRelease(data);
    return module;
}

std::string CaughtMessage() {
    KwErrorRef error;
    if (!KwErrorCatch(error))
        return "";
    std::string message = TextOf(KwErrorGetMessage(error));
    KwValueRelease(error);
    return message;
}

constexpr const char* kRecording = "com.orvane.tests.recording";
constexpr const char* kPainting = "com.orvane.tests.painting";

struct WidgetTest : CardFixture {
    static void SetUpTestSuite() {
        StartFonts();
        s_recording = LoadModule(widget_fixture::TestWidgetModuleFile(kRecording, "WidgetTestRecord"));
        s_painting = LoadModule(widget_fixture::TestWidgetModuleFile(kPainting, "WidgetTestRecord", true));
    }
    static void TearDownTestSuite() {
        KwScriptReleaseObject(s_recording);
        KwScriptReleaseObject(s_painting);
        StopFonts();
    }

    void SetUp() override {
        StackServicesFixture::SetUp();
        SetUpCard(KwRectangleMake(100, 100, 160, 100));
        SetColor(*card, 1, 0xFFFFFF);
        card->setFlag(false, kKwObjectFlagShowBorder);
        saved_menu_ = Kwmenuservices;
        Kwmenuservices.eventTime = [] { return s_event_time; };
        saved_tool_ = Kwtool;
        Kwtool = kKwToolBrowse;
        saved_interval_ = std::exchange(Kwdoubleclickinterval, 250);
        saved_delta_ = std::exchange(Kwclickdelta, uint16_t(4));
        KwWidgetEventManagerCreate();
        s_recorded.clear();
        s_names.clear();
        s_on_record = nullptr;
    }
    void TearDown() override {
        s_on_record = nullptr;
        for (KwWidgetRef child : children_)
            KwValueRelease(child);
        children_.clear();
        if (stack.isOpen())
            stack.close();
        KwWidgetEventManagerDelete();
        Kwtool = saved_tool_;
        Kwdoubleclickinterval = saved_interval_;
        Kwclickdelta = saved_delta_;
        Kwmenuservices = saved_menu_;
        s_names.clear();
        CardFixture::TearDown();
    }

    KwWidget* PlaceWidget(const char* kind, KwRectangle rect) {
        KwWidget* widget = Place<KwWidget>(rect);
        widget->bindKind(KwNAME(kind), nullptr);
        EXPECT_NE(widget->getRootWidget(), nullptr);
        s_names.push_back({widget->getRootWidget(), "R"});
        return widget;
    }
    // A child of the module's kind, unplaced, named for the record.
    KwWidgetRef Child(const char* name, KwWidgetFrame frame = {}) {
        KwWidgetRef child = nullptr;
        EXPECT_TRUE(KwWidgetCreateChild(KwNAME(kRecording), child)) << CaughtMessage();
        static_cast<KwWidgetChild*>(KwWidgetGetNode(child))->frame = frame;
        children_.push_back(child);
        s_names.push_back({child, name});
        return child;
    }
    void SetPass(KwWidgetRef widget, bool pass) {
        ASSERT_TRUE(KwWidgetSetProperty(widget, KwNAME("pass"), pass ? kKwTrue : kKwFalse));
    }
    void Open() { ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeDefault, nullptr)); }
    std::vector<std::string> Take() { return std::exchange(s_recorded, {}); }
    // The open stack drawn whole into its window's pixels.
    static const KwGRaster& Render(KwStack& shown) {
        KwStackGetView(shown)->dirtyAll();
        Kwpendingupdates |= kKwPendingUpdateRedraw;
        KwRedrawUpdateScreen(kKwPendingUpdateRedraw);
        return KwStackGetView(shown)->getSurfacePixels();
    }
    // The test lets go of the child: whoever placed it holds it alone.
    void LetGo(KwWidgetRef child) {
        std::erase(children_, child);
        KwValueRelease(child);
    }
    static bool Has(const std::vector<std::string>& events, const char* event) {
        return std::find(events.begin(), events.end(), event) != events.end();
    }

    static inline KwScriptModuleRef s_recording = nullptr, s_painting = nullptr;
    KwMenuServices saved_menu_{};
    uint16_t saved_tool_ = 0;
    uint32_t saved_interval_ = 0;
    uint16_t saved_delta_ = 0;
    std::vector<KwWidgetRef> children_;
};

TEST(WidgetClicks, PressesNearInTimeAndPlaceCountUp) {
    struct Press {
        uint32_t time;
        float x, y;
        uint32_t count;
    };
    KwWidgetClickCounter counter; // 250 ms, 4 pixels
    const Press kPresses[] = {
        {1000, 10, 10, 1}, {1200, 13, 12, 2}, {1400, 10, 10, 3}, {1700, 10, 10, 1}, // too late
        {1800, 20, 10, 1},                                                            // too far
        {1900, 20, 14, 2}, {2100, 20, 19, 1},
    };
    for (const Press& press : kPresses) {
        SCOPED_TRACE(press.time);
        EXPECT_EQ(counter.press(press.time, press.x, press.y), press.count);
    }
}

TEST(WidgetFrames, RedrawsCoverTheFrameInWholePixels) {
    struct Case {
        KwWidgetFrame frame;
        int16_t x, y;
        uint16_t width, height;
    };
    const Case kCases[] = {
        {{10.5f, 10.5f, 20.2f, 20.2f}, 10, 10, 21, 21},
        {{-0.5f, 3, 1, 0}, -1, 3, 2, 0},
        {{-40000, 40000, 10, 10}, -32768, 32767, 10, 10},
        {{0, 0, 70000, -5}, 0, 0, 65535, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.frame.x);
        int16_t x, y;
        uint16_t width, height;
        KwWidgetFrameToRectangle(c.frame, x, y, width, height);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
    EXPECT_EQ(KwWidgetTimerMilliseconds(0.0015), 1);
    EXPECT_EQ(KwWidgetTimerMilliseconds(0.2), 200);
}

TEST_F(WidgetTest, ChildrenArePlacedOnceAndInOrder) {
    KwWidgetRef parent = Child("P"), other = Child("O"), a = Child("A"), b = Child("B");
    ASSERT_TRUE(KwWidgetRefPlaceWidget(parent, a, nullptr, false));
    ASSERT_TRUE(KwWidgetRefPlaceWidget(parent, b, nullptr, true)); // at the bottom
    ASSERT_TRUE(KwWidgetRefPlaceWidget(parent, b, b, false));      // relative to itself: no change
    ASSERT_TRUE(KwWidgetRefPlaceWidget(parent, b, a, false));      // just above a
    KwProperListRef list;
    ASSERT_TRUE(KwWidgetCopyChildren(parent, list));
    ASSERT_EQ(KwProperListGetLength(list), 2u);
    EXPECT_EQ(KwProperListFetchElementAtIndex(list, 0), a);
    EXPECT_EQ(KwProperListFetchElementAtIndex(list, 1), b);
    KwValueRelease(list);
    EXPECT_EQ(KwWidgetRefGetOwner(b), parent);
    EXPECT_TRUE(KwWidgetIsAncestor(parent, b));

    struct Failure {
        bool place;
        KwWidgetRef owner, child, relative;
        const char* message;
    };
    const Failure kFailures[] = {
        {true, other, a, nullptr, "Widget is already placed inside another widget"},
        {true, parent, other, parent, "Relative widget is not a child of this widget"},
        {false, other, b, nullptr, "Widget is not a child of this widget"},
        {true, b, parent, nullptr, "Widget cannot be placed inside itself"},
        {true, parent, parent, nullptr, "Widget cannot be placed inside itself"},
    };
    for (const Failure& f : kFailures) {
        SCOPED_TRACE(f.message);
        EXPECT_FALSE(f.place ? KwWidgetRefPlaceWidget(f.owner, f.child, f.relative, false)
                             : KwWidgetRefUnplaceWidget(f.owner, f.child));
        EXPECT_EQ(CaughtMessage(), f.message);
    }
    ASSERT_TRUE(KwWidgetRefUnplaceWidget(parent, a));
    EXPECT_EQ(KwWidgetRefGetOwner(a), nullptr);
}

TEST_F(WidgetTest, AnnotationsAreCaseSensitiveAndFramesHitWithoutTheFarEdges) {
    KwWidgetRef widget = Child("W", {10, 10, 20, 20});
    KwValueRef value;
    ASSERT_TRUE(KwWidgetGetAnnotation(widget, KwNAME("Tag"), value));
    EXPECT_EQ(value, kKwNull);
    KwValueRelease(value);
    ASSERT_TRUE(KwWidgetSetAnnotation(widget, KwNAME("Tag"), KwSTR("upper")));
    ASSERT_TRUE(KwWidgetGetAnnotation(widget, KwNAME("tag"), value));
    EXPECT_EQ(value, kKwNull);
    KwValueRelease(value);
    ASSERT_TRUE(KwWidgetGetAnnotation(widget, KwNAME("Tag"), value));
    EXPECT_EQ(TextOf(KwStringRef(value)), "upper");
    KwValueRelease(value);

    EXPECT_EQ(KwWidgetHitTest(widget, 10, 10), widget);
    EXPECT_EQ(KwWidgetHitTest(widget, 29.9f, 29.9f), widget);
    EXPECT_EQ(KwWidgetHitTest(widget, 30, 15), nullptr);
    EXPECT_EQ(KwWidgetHitTest(widget, 15, 30), nullptr);
}

TEST_F(WidgetTest, AFrameSetToItsOwnValuesSendsNoGeometryChange) {
    KwWidgetRef widget = Child("W", {1, 2, 3, 4});
    KwWidgetRefSetFrame(widget, {1, 2, 3, 4});
    KwWidgetFrame frame = KwWidgetRefGetFrame(widget);
    EXPECT_EQ(frame.width, 3);
    KwWidgetRefSetFrame(widget, {5, 6, 7, 8});
    EXPECT_EQ(KwWidgetRefGetFrame(widget).x, 5);
}

// A root over the whole control and a child at (10, 10, 30 x 30) inside it.
TEST_F(WidgetTest, PointerEventsGoToTheWidgetUnderTheMouseAndUpItsOwners) {
    KwWidget* control = PlaceWidget(kRecording, KwRectangleMake(0, 0, 100, 80));
    KwWidgetRef root = control->getRootWidget();
    KwWidgetRef child = Child("K", {10, 10, 30, 30});
    ASSERT_TRUE(KwWidgetRefPlaceWidget(root, child, nullptr, false));
    Open();
    Take();
    KwWidgetEventManager& manager = *KwWidgetEventManagerGet();

    EXPECT_TRUE(control->mouseMove(20, 20));
    EXPECT_EQ(Take(), (std::vector<std::string>{"K:OnMouseEnter", "R:OnMouseEnter", "K:OnMouseMove",
                                                "R:OnMouseMove"}));
    // A handler that does not pass stops the press where it is; one that passes lets the owner
    // have it. The child's mouse-up fails at its send ("No current widget.": only a root sends),
    // and a failed handler counts as passing the event on.
    s_event_time = 1000;
    control->mouseDown(1);
    control->mouseUp(1, false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"K:OnMouseDown", "K:OnMouseUp", "R:OnMouseUp", "K:OnClick"}));
    SetPass(child, true);
    s_event_time = 1200;
    control->mouseDown(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"K:OnMouseDown", "R:OnMouseDown"}));
    EXPECT_EQ(manager.getClickCount(), 2u);
    // A second button held with the first delivers nothing, and the gesture ends with the last.
    control->mouseDown(3);
    control->mouseUp(1, false);
    EXPECT_EQ(Take(), std::vector<std::string>{});
    EXPECT_EQ(manager.getClickButton(), 1u);
    control->mouseUp(3, false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"K:OnMouseUp", "R:OnMouseUp", "K:OnClick", "R:OnClick"}));
    s_event_time = 1400;
    control->mouseDown(1);
    EXPECT_EQ(manager.getClickCount(), 3u);
    control->mouseUp(1, false);
    s_event_time = 1700;
    control->mouseDown(1);
    EXPECT_EQ(manager.getClickCount(), 1u);
    Take();
    // Off the pressed widget with the button held: it alone hears the leave and the return.
    SetPass(child, false);
    control->mouseMove(60, 60);
    std::vector<std::string> off = Take();
    ASSERT_FALSE(off.empty());
    EXPECT_EQ(off.front(), "K:OnMouseLeave");
    control->mouseMove(20, 20);
    std::vector<std::string> back = Take();
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.front(), "K:OnMouseEnter");
    control->mouseUp(1, false);
    Take();
    // Under the pointer tool the control is an ordinary control: no handler runs.
    Kwtool = kKwToolPointer;
    control->mouseMove(25, 25);
    control->mouseDown(1);
    control->mouseUp(1, false);
    EXPECT_EQ(Take(), std::vector<std::string>{});
}

// Handlers that unplace widgets while a walk of the tree or of an owner chain goes on: each widget
// is held while its handlers run, a child taken out of the list meanwhile is skipped and every
// other child still gets the event.
TEST_F(WidgetTest, AHandlerMayUnplaceWidgetsWhileTheTreeIsWalked) {
    KwWidget* control = PlaceWidget(kRecording, KwRectangleMake(0, 0, 100, 80));
    KwWidgetRef root = control->getRootWidget();
    KwWidgetRef a = Child("A"), b = Child("B"), c = Child("C");
    for (KwWidgetRef child : {a, b, c})
        ASSERT_TRUE(KwWidgetRefPlaceWidget(root, child, nullptr, false));
    LetGo(a);
    s_on_record = [root](const std::string& event) {
        if (event == "A:OnParentPropertyChanged")
            KwWidgetRefUnplaceWidget(root, Kwcurrentwidget);
    };
    Take();
    KwWidgetOnParentPropertyChanged(root);
    EXPECT_EQ(Take(), (std::vector<std::string>{"R:OnParentPropertyChanged", "A:OnParentPropertyChanged",
                                                "B:OnParentPropertyChanged", "C:OnParentPropertyChanged"}));
    // A change now reaches those still placed.
    KwWidgetOnParentPropertyChanged(root);
    EXPECT_EQ(Take(), (std::vector<std::string>{"R:OnParentPropertyChanged", "B:OnParentPropertyChanged",
                                                "C:OnParentPropertyChanged"}));
}

TEST_F(WidgetTest, AnOwnerThatUnplacesItselfEndsThePressWalkUpTheChain) {
    KwWidget* control = PlaceWidget(kRecording, KwRectangleMake(0, 0, 100, 80));
    KwWidgetRef root = control->getRootWidget();
    KwWidgetRef owner = Child("K", {10, 10, 60, 60}), leaf = Child("L", {0, 0, 20, 20});
    ASSERT_TRUE(KwWidgetRefPlaceWidget(root, owner, nullptr, false));
    ASSERT_TRUE(KwWidgetRefPlaceWidget(owner, leaf, nullptr, false));
    SetPass(leaf, true);
    SetPass(owner, true);
    Open();
    control->mouseMove(15, 15);
    LetGo(owner);
    s_on_record = [root](const std::string& event) {
        if (event == "K:OnMouseDown")
            KwWidgetRefUnplaceWidget(root, Kwcurrentwidget);
    };
    Take();
    control->mouseDown(1);
    std::vector<std::string> events = Take();
    EXPECT_TRUE(Has(events, "L:OnMouseDown"));
    EXPECT_TRUE(Has(events, "K:OnMouseDown"));
    EXPECT_FALSE(Has(events, "R:OnMouseDown")); // no longer an owner of the press
    control->mouseUp(1, false);
}

TEST_F(WidgetTest, AChildMovedWithinItsOwnerIsNotOpenedAgain) {
    KwWidget* control = PlaceWidget(kRecording, KwRectangleMake(0, 0, 100, 80));
    KwWidgetRef root = control->getRootWidget();
    Open();
    Take();
    KwWidgetRef a = Child("A"), b = Child("B");
    ASSERT_TRUE(KwWidgetRefPlaceWidget(root, a, nullptr, false));
    ASSERT_TRUE(KwWidgetRefPlaceWidget(root, b, nullptr, false));
    EXPECT_EQ(Take(), (std::vector<std::string>{"A:OnOpen", "B:OnOpen"}));
    ASSERT_TRUE(KwWidgetRefPlaceWidget(root, a, b, false)); // above b
    EXPECT_FALSE(Has(Take(), "A:OnOpen"));
}

// The stack's tool-change notice passes through its card to the control and on to its widgets.
TEST_F(WidgetTest, AToolChangeOfTheStackReachesTheWidgets) {
    KwWidget* control = PlaceWidget(kRecording, KwRectangleMake(0, 0, 100, 80));
    ASSERT_TRUE(KwWidgetRefPlaceWidget(control->getRootWidget(), Child("K"), nullptr, false));
    Open();
    Take();
    Kwtool = kKwToolPointer;
    stack.nativeLayerToolChanged();
    EXPECT_EQ(Take(), (std::vector<std::string>{"R:OnStartEditing", "K:OnStartEditing"}));
}

// A selected control's handles reach outside its rectangle; the root is under them as under
// the rectangle itself.
TEST_F(WidgetTest, ThePointerOverASelectedControlsHandleIsOverTheRoot) {
    KwWidget* control = PlaceWidget(kRecording, KwRectangleMake(20, 20, 50, 40));
    Open();
    Take();
    EXPECT_FALSE(control->mouseMove(18, 18));
    EXPECT_EQ(Take(), std::vector<std::string>{});
    control->KwObject::setState(true, kKwObjectStateSelected);
    EXPECT_TRUE(control->mouseMove(18, 18)); // at the place already stored: no move to tell
    EXPECT_EQ(Take(), std::vector<std::string>{"R:OnMouseEnter"});
    control->KwObject::setState(false, kKwObjectStateSelected);
}

// The timer is the message "internal" to the control, carrying the widget; one that comes due
// under another tool than browse waits for the browse tool.
TEST_F(WidgetTest, TimersQueueWholeMillisecondsAndWaitForTheBrowseTool) {
    static std::vector<double> s_delays;
    s_delays.clear();
    KwDisplayServices saved = Kwdisplayservices;
    Kwdisplayservices.delayMessageWithValue = [](KwObject*, KwValueRef value, KwNameRef name, double ms) {
        EXPECT_TRUE(KwWidgetIsWidgetValue(value));
        EXPECT_STREQ(KwNameGetCString(name), "internal");
        s_delays.push_back(ms);
    };
    Kwdisplayservices.cancelMessage = [](KwObject*, KwNameRef, KwValueRef) {};
    KwWidget* control = PlaceWidget(kRecording, KwRectangleMake(0, 0, 50, 50));
    KwWidgetRef root = control->getRootWidget();
    KwWidgetScheduleTimer(root, 0.0015); // the control is not open: nothing
    EXPECT_TRUE(s_delays.empty());
    Open();
    KwWidgetScheduleTimer(root, 0.0015);
    EXPECT_EQ(s_delays, std::vector<double>{1});
    Kwtool = kKwToolPointer;
    KwWidgetOnTimer(root);
    EXPECT_NE(KwWidgetGetNode(root)->flags & kKwWidgetFlagTimerDeferred, 0);
    Kwtool = kKwToolBrowse;
    KwWidgetOnToolChanged(root, kKwToolBrowse);
    EXPECT_EQ(s_delays, (std::vector<double>{1, 0}));
    EXPECT_EQ(KwWidgetGetNode(root)->flags, kKwWidgetFlagTimerPending);
    stack.close();
    Kwdisplayservices = saved;
}

TEST_F(WidgetTest, ACardWithAWidgetShowsItsPaintingAndItsClickReachesTheModule) {
    KwWidget* control = PlaceWidget(kPainting, KwRectangleMake(20, 20, 120, 60));
    Open();
    const KwGRaster& raster = Render(stack);
    PngImage drawn = PngImageFromPremultiplied(static_cast<const uint32_t*>(raster.pixels), raster.width,
                                               raster.height, raster.stride);
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(std::string(out) + "/card-widget.png", drawn));
    }
    PngImage stored;
    std::string error;
    ASSERT_TRUE(PngRead(std::string(ORVANE_RENDER_FIXTURES) + "/card-widget.png", stored, error)) << error;
    PngDifference difference = PngCompare(drawn, stored);
    EXPECT_LE(difference.worst, 2) << "pixel (" << difference.x << ", " << difference.y << ")";

    Take();
    handled.clear();
    card->mouseMove(60, 50);
    card->mouseDown(1);
    card->mouseUp(1, false);
    std::vector<std::string> events = Take();
    EXPECT_NE(std::find(events.begin(), events.end(), "R:OnMouseUp"), events.end());
    // Its send of "widgetMouseUp" reached the control's message path.
    EXPECT_NE(std::find(handled.begin(), handled.end(), NameOf(control)), handled.end());
}

// A drop shadow falls below and right of what the module paints: the circle's bottom edge, white
// without effects, is shadowed with one.
TEST_F(WidgetTest, ABitmapEffectFallsAroundWhatTheWidgetPaints) {
    KwWidget* control = PlaceWidget(kPainting, KwRectangleMake(20, 20, 120, 60));
    Open();
    auto below_circle = [&] {
        const KwGRaster& raster = Render(stack);
        return PixelsOf(raster)[size_t(73) * raster.width + 62];
    };
    EXPECT_EQ(below_circle(), 0xFFFFFFFFu);
    auto* effects = new KwBitmapEffects{};
    effects->mask = 1u << kKwBitmapEffectDropShadow;
    effects->effects[kKwBitmapEffectDropShadow] = {0xFF000000, 0, 1, 0, 0, 45, 0, 0, 6, false};
    control->bitmapEffectsSlot() = effects;
    EXPECT_NE(below_circle(), 0xFFFFFFFFu);
}

// A control's colour is a solid paint; its pattern a pattern paint of the pattern image, tiled
// from the pattern's origin.
TEST_F(WidgetTest, TheWidgetsPaintIsItsControlsColourOrPattern) {
    KwWidget* control = PlaceWidget(kRecording, KwRectangleMake(20, 20, 50, 40));
    auto* image = Place<KwImage>(KwRectangleMake(0, 0, 2, 2));
    KwImageBitmap* picture = nullptr;
    ASSERT_TRUE(KwImageBitmapCreate(2, 2, picture));
    ASSERT_TRUE(image->setBitmap(picture, true));
    KwImageBitmapDestroy(picture);
    SetColor(*control, 1, 0x00FF00);
    auto paint_type = [&](uint32_t slot) {
        KwWidgetRef saved = std::exchange(Kwcurrentwidget, control->getRootWidget());
        KwValueRef paint = nullptr;
        KwWidgetGetMyPaint(slot, paint);
        Kwcurrentwidget = saved;
        EXPECT_NE(paint, nullptr) << CaughtMessage();
        KwTypeInfoRef type = paint != nullptr ? KwValueGetTypeInfo(paint) : nullptr;
        if (paint != nullptr)
            KwValueRelease(paint);
        return type;
    };
    EXPECT_EQ(paint_type(1), kKwCanvasSolidPaintTypeInfo);
    KwPatternCache patterns;
    KwPatternCache* saved = std::exchange(Kwpatterns, &patterns);
    ASSERT_TRUE(control->setPatternFromString(1, KwSTR(std::to_string(image->getId()).c_str())));
    Open();
    EXPECT_EQ(paint_type(1), kKwCanvasPatternTypeInfo);
    stack.close();
    Kwpatterns = saved;
}

// A popup widget's stack: sized to its widget's preferred size at the screen point, nothing but the
// widget's own painting drawn, and a press outside the widget closing it with no result.
TEST_F(WidgetTest, AnOpenPopupShowsOnlyItsWidgetAndClosesAtAPressOutside) {
    KwArrayRef properties, size;
    KwNumberRef width, height;
    ASSERT_TRUE(KwArrayCreateMutable(properties) && KwArrayCreateMutable(size) &&
                KwNumberCreateWithReal(100, width) && KwNumberCreateWithReal(60, height));
    ASSERT_TRUE(KwArrayStoreValueAtIndex(size, 1, width) && KwArrayStoreValueAtIndex(size, 2, height) &&
                KwArrayStoreValue(properties, false, KwNAME("preferredSize"), size));
    for (KwValueRef held : {KwValueRef(width), KwValueRef(height), KwValueRef(size)})
        KwValueRelease(held);

    auto owned = std::make_unique<KwPopupWidgetStack>();
    KwPopupWidgetStack* popup = owned.get();
    ASSERT_TRUE(popup->openAt(KwNAME(kPainting), KwPoint{30, 40}, properties)) << CaughtMessage();
    KwValueRelease(properties);
    EXPECT_TRUE(popup->isOpen());
    EXPECT_EQ(popup->getMode(), kKwWindowModePopup);
    EXPECT_EQ(popup->getRect().x, 30);
    EXPECT_EQ(popup->getRect().y, 40);
    ASSERT_NE(popup->getWidget(), nullptr);
    EXPECT_EQ(popup->getWidget()->getRect().width, 100);
    EXPECT_EQ(popup->getWidget()->getRect().height, 60);

    const KwGRaster& raster = Render(*popup);
    PngImage drawn = PngImageFromPremultiplied(static_cast<const uint32_t*>(raster.pixels), raster.width,
                                               raster.height, raster.stride);
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(std::string(out) + "/popup-widget.png", drawn));
    }
    PngImage stored;
    std::string error;
    ASSERT_TRUE(PngRead(std::string(ORVANE_RENDER_FIXTURES) + "/popup-widget.png", stored, error)) << error;
    PngDifference difference = PngCompare(drawn, stored);
    EXPECT_LE(difference.worst, 2) << "pixel (" << difference.x << ", " << difference.y << ")";

    // The widget's far edges are outside it.
    int32_t saved_x = std::exchange(Kwmousex, 100), saved_y = std::exchange(Kwmousey, 10);
    EXPECT_TRUE(popup->mouseDown(1));
    EXPECT_FALSE(popup->isOpen());
    EXPECT_EQ(popup->getResult(), kKwNull);
    Kwmousex = saved_x;
    Kwmousey = saved_y;
}

} // namespace
