// The widget module's exports called natively: the guard without a current widget, points within
// rectangles, a child's width, height and location kept about its centre, the hosting control's
// native layer, and the popups' rules that need no open popup (their points, their sizes,
// closing without one).
#include "app/widget-module.h"
#include "app/widget-popup.h"

#include "objects/recording_native_layer.h"

#include "controls/canvas-internal.h"
#include "controls/widget.h"
#include "engine_test_support.h"
#include "library-caller.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string CaughtMessage() {
    KwErrorRef error;
    if (!KwErrorCatch(error))
        return "";
    std::string message = TextOf(KwErrorGetMessage(error));
    KwValueRelease(error);
    return message;
}

// A child node without a module: its frame is all these exports touch.
struct ChildWidget {
    KwWidgetRef value = nullptr;
    explicit ChildWidget(KwWidgetFrame frame) {
        auto* node = new KwWidgetChild;
        node->frame = frame;
        EXPECT_TRUE(KwWidgetTypeInfoEnsure());
        EXPECT_TRUE(KwValueCreateCustom(kKwWidgetTypeInfo, sizeof(KwWidgetBase*), value));
        *static_cast<KwWidgetBase**>(KwValueGetExtraBytesPtr(value)) = node;
        node->self = value;
    }
    ~ChildWidget() { KwValueRelease(value); }
    KwWidgetFrame frame() const { return KwWidgetRefGetFrame(value); }
};

TEST(WidgetModule, OperationsOnTheCurrentWidgetNeedOne) {
    ASSERT_EQ(Kwcurrentwidget, nullptr);
    KwWidgetExecRedrawAll();
    EXPECT_EQ(CaughtMessage(), "No current widget.");
    KwWidgetExecPost(KwSTR("hello"));
    EXPECT_EQ(CaughtMessage(), "No current widget.");
    uint32_t count = 7;
    KwWidgetGetClickCount(false, count);
    EXPECT_EQ(CaughtMessage(), "No current widget.");
    EXPECT_EQ(count, 7u);
    bool edit_mode = true;
    KwWidgetEvalInEditMode(edit_mode); // needs no widget
    EXPECT_EQ(CaughtMessage(), "");
}

TEST(WidgetModule, APointOnTheRightOrBottomEdgeIsNotWithin) {
    KwValueRef rect;
    ASSERT_TRUE(KwCanvasMakeRectangle({10, 10, 20, 20}, rect));
    struct Case {
        float x, y;
        bool within;
    };
    for (const Case& c : {Case{10, 10, true}, Case{29.5f, 29.5f, true}, Case{30, 15, false},
                          Case{15, 30, false}, Case{9.9f, 15, false}}) {
        SCOPED_TRACE(c.x);
        KwValueRef point;
        ASSERT_TRUE(KwCanvasMakePoint({c.x, c.y}, point));
        bool within = !c.within, not_within = c.within;
        KwWidgetEvalIsPointWithinRect(point, rect, within);
        KwWidgetEvalIsPointNotWithinRect(point, rect, not_within);
        EXPECT_EQ(within, c.within);
        EXPECT_EQ(not_within, !c.within);
        KwValueRelease(point);
    }
    KwValueRelease(rect);
}

TEST(WidgetModule, SizesChangeAboutTheCentre) {
    ChildWidget widget({10, 10, 100, 50});
    KwWidgetSetWidthOfWidget(60, widget.value);
    EXPECT_EQ(widget.frame().x, 30);
    EXPECT_EQ(widget.frame().y, 10);
    EXPECT_EQ(widget.frame().width, 60);
    EXPECT_EQ(widget.frame().height, 50);
    KwWidgetSetHeightOfWidget(10, widget.value);
    EXPECT_EQ(widget.frame().y, 30);
    KwValueRef location;
    KwWidgetGetLocationOfWidget(widget.value, location);
    EXPECT_EQ(KwCanvasPayload<KwGPoint>(location).x, 60);
    EXPECT_EQ(KwCanvasPayload<KwGPoint>(location).y, 35);
    KwValueRelease(location);
    KwValueRef centre;
    ASSERT_TRUE(KwCanvasMakePoint({0, 0}, centre));
    KwWidgetSetLocationOfWidget(centre, widget.value);
    KwValueRelease(centre);
    EXPECT_EQ(widget.frame().x, -30);
    EXPECT_EQ(widget.frame().y, -5);
    EXPECT_EQ(widget.frame().width, 60);
}

// The root node of a widget control, without a module.
struct RootWidget {
    KwWidget host;
    KwWidgetRef value = nullptr;
    RootWidget() {
        auto* node = new KwWidgetRoot(&host);
        EXPECT_TRUE(KwWidgetTypeInfoEnsure());
        EXPECT_TRUE(KwValueCreateCustom(kKwWidgetTypeInfo, sizeof(KwWidgetBase*), value));
        *static_cast<KwWidgetBase**>(KwValueGetExtraBytesPtr(value)) = node;
        node->self = value;
    }
    ~RootWidget() { KwValueRelease(value); }
};

TEST(WidgetModule, ARootGivesItsHostANativeLayerForAViewAndNothingDropsIt) {
    RecordingNativeLayersInstalled layers;
    RootWidget widget;
    KwWidget& host = widget.host;
    KwWidgetRef root = widget.value;

    int marker = 0;
    void* pointer = &marker;
    KwForeignValueRef view = nullptr;
    ASSERT_TRUE(KwForeignValueCreate(kKwPointerTypeInfo, &pointer, view));
    KwWidgetSetNativeLayerOfWidget(view, root);
    KwValueRelease(view);
    void* got = nullptr;
    KwWidgetGetNativeLayerOfWidget(root, got);
    EXPECT_EQ(got, &marker);
    bool can_render = false;
    KwWidgetGetNativeLayerCanRenderToContext(root, can_render);
    EXPECT_TRUE(can_render);
    // The current root reaches the same layer through the forms without a widget.
    Kwcurrentwidget = root;
    KwWidgetSetMyNativeLayerCanRenderToContext(false);
    KwWidgetGetMyNativeLayerCanRenderToContext(can_render);
    EXPECT_FALSE(can_render);
    got = nullptr;
    KwWidgetGetMyNativeLayer(got);
    EXPECT_EQ(got, &marker);
    // A host that shows in no window has no window handle.
    void* window = &marker;
    KwWidgetGetMyStackNativeView(window);
    EXPECT_EQ(window, nullptr);
    KwWidgetSetMyNativeLayer(kKwNull);
    Kwcurrentwidget = nullptr;
    EXPECT_EQ(host.getNativeLayer(), nullptr);
    // Without a layer: no view, and the widget draws itself.
    got = &marker;
    KwWidgetGetNativeLayerOfWidget(root, got);
    EXPECT_EQ(got, nullptr);
    can_render = false;
    KwWidgetGetNativeLayerCanRenderToContext(root, can_render);
    EXPECT_TRUE(can_render);
    EXPECT_EQ(CaughtMessage(), "");
}

// Compiled code holds the pointers that foreign handlers hand it as values of a pointer type of
// the declaring module's, laid out as the foundation's: such a view is a view all the same.
TEST(WidgetModule, AViewOfAModulesPointerTypeGivesALayer) {
    RecordingNativeLayersInstalled layers;
    RootWidget widget;
    KwTypeInfoRef module_pointer = nullptr;
    ASSERT_TRUE(KwForeignTypeInfoCreate(KwForeignTypeInfoGetDescriptor(kKwPointerTypeInfo), module_pointer));
    ASSERT_NE(module_pointer, kKwPointerTypeInfo);
    int marker = 0;
    void* pointer = &marker;
    KwForeignValueRef view = nullptr;
    ASSERT_TRUE(KwForeignValueCreate(module_pointer, &pointer, view));
    KwWidgetSetNativeLayerOfWidget(view, widget.value);
    KwValueRelease(view);
    KwValueRelease(module_pointer);
    void* got = nullptr;
    KwWidgetGetNativeLayerOfWidget(widget.value, got);
    EXPECT_EQ(got, &marker);
}

TEST(WidgetModule, AViewThatGetsNoNativeLayerIsAnError) {
    RootWidget widget;
    KwNativeLayerServices saved = Kwnativelayerservices;
    Kwnativelayerservices.create = nullptr; // no layer can be made
    int marker = 0;
    void* pointer = &marker;
    KwForeignValueRef view = nullptr;
    ASSERT_TRUE(KwForeignValueCreate(kKwPointerTypeInfo, &pointer, view));
    KwWidgetSetNativeLayerOfWidget(view, widget.value);
    KwValueRelease(view);
    Kwnativelayerservices = saved;
    EXPECT_EQ(CaughtMessage(), "could not make a native layer for the view");
    EXPECT_EQ(widget.host.getNativeLayer(), nullptr);
}

// While browsing the host's view shows itself and nothing is painted for it; under an editing
// tool its picture is painted when it can give one.
TEST(WidgetModule, AHostsNativeLayerPaintsItsPictureOnlyUnderAnEditingTool) {
    RecordingNativeLayersInstalled layers;
    uint16_t saved_tool = Kwtool;
    RootWidget widget;
    ASSERT_TRUE(widget.host.setNativeLayer(nullptr));
    auto& layer = *static_cast<RecordingNativeLayer*>(widget.host.getNativeLayer());
    KwGContextRef context = nullptr;
    ASSERT_TRUE(KwGContextCreate(10, 10, true, context));
    struct Case {
        uint16_t tool;
        bool can_render;
        int paints;
    };
    for (Case c : {Case{kKwToolBrowse, true, 0}, Case{kKwToolPointer, true, 1},
                   Case{kKwToolPointer, false, 0}}) {
        SCOPED_TRACE(c.tool);
        Kwtool = c.tool;
        layer.setCanRenderToContext(c.can_render);
        layer.paints = 0;
        KwWidgetPaint(widget.value, context);
        EXPECT_EQ(layer.paints, c.paints);
    }
    KwGContextRelease(context);
    Kwtool = saved_tool;
    CaughtMessage();
}

// The syntax that closes a popup has a form with a result beside the one without.
TEST(WidgetPopups, ClosingWithAResultHasASyntaxForm) {
    LibraryCaller caller("com.orvane.widget");
    EXPECT_EQ(caller.syntaxHandlers("ClosePopupWithResult"),
              (std::vector<std::string>{"KwWidgetExecClosePopup", "KwWidgetExecClosePopupWithResult"}));
}

TEST(WidgetPopups, EveryPopupExportNeedsACurrentWidget) {
    KwValueRef at;
    ASSERT_TRUE(KwCanvasMakePoint({0, 0}, at));
    EXPECT_EQ(KwWidgetExecPopupMenuAtLocation(KwSTR("a"), nullptr), nullptr);
    EXPECT_EQ(CaughtMessage(), "No current widget.");
    EXPECT_EQ(KwWidgetExecPopupAtLocation(KwSTR("com.example.w"), at), nullptr);
    EXPECT_EQ(CaughtMessage(), "No current widget.");
    bool is_popup = true;
    KwWidgetEvalIsPopup(is_popup);
    EXPECT_EQ(CaughtMessage(), "No current widget.");
    KwWidgetExecClosePopupWithResult(kKwTrue);
    EXPECT_EQ(CaughtMessage(), "No current widget.");
    KwValueRelease(at);
}

TEST(WidgetPopups, AWidgetOutsideAnOpenPopupNeitherIsOneNorClosesOne) {
    ChildWidget widget({0, 0, 10, 10});
    KwWidgetRef saved = std::exchange(Kwcurrentwidget, widget.value);
    bool is_popup = true;
    KwWidgetEvalIsPopup(is_popup);
    EXPECT_FALSE(is_popup);
    KwWidgetExecClosePopupWithResult(kKwTrue); // nothing to close
    EXPECT_EQ(CaughtMessage(), "");
    Kwcurrentwidget = saved;
}

// A popup stack deleted while current (by a script, or as the engine stops) leaves nothing to
// read: no popup is current and there is nothing to close.
TEST(WidgetPopups, ADeletedPopupStackIsCurrentNoMore) {
    ChildWidget widget({0, 0, 10, 10});
    KwWidgetRef saved = std::exchange(Kwcurrentwidget, widget.value);
    auto* stack = new KwPopupWidgetStack;
    Kwcurrentpopup = KwObjectHandle(stack);
    delete stack;
    bool is_popup = true;
    KwWidgetEvalIsPopup(is_popup);
    EXPECT_FALSE(is_popup);
    KwWidgetExecClosePopupWithResult(kKwTrue);
    EXPECT_EQ(CaughtMessage(), "");
    Kwcurrentpopup.reset();
    Kwcurrentwidget = saved;
}

TEST(WidgetPopups, PointsAreLimitedToShortsAndTruncated) {
    const struct {
        float x, y;
        int16_t want_x, want_y;
    } kCases[] = {
        {40000, -40000, 32767, -32768},
        {10.9f, -10.9f, 10, -10},
        {32767.5f, -32768.5f, 32767, -32768},
        {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0, 32767},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.x);
        KwPoint point = KwWidgetClampPointToShorts(c.x, c.y);
        EXPECT_EQ(point.x, c.want_x);
        EXPECT_EQ(point.y, c.want_y);
    }
}

TEST(WidgetPopups, ASizeIsASequenceOfTwoNumbers) {
    auto number = [](double value) {
        KwNumberRef made;
        EXPECT_TRUE(KwNumberCreateWithReal(value, made));
        return static_cast<KwValueRef>(made);
    };
    auto sequence = [](std::initializer_list<KwValueRef> elements) {
        KwArrayRef array;
        EXPECT_TRUE(KwArrayCreateMutable(array));
        index_t index = 1;
        for (KwValueRef element : elements) {
            EXPECT_TRUE(KwArrayStoreValueAtIndex(array, index++, element));
            KwValueRelease(element);
        }
        return static_cast<KwValueRef>(array);
    };
    const struct {
        KwValueRef value;
        bool parses;
        uint16_t width, height;
    } kCases[] = {
        {sequence({number(80), number(40.7)}), true, 80, 40},
        {sequence({number(-5), number(1e9)}), true, 0, 65535}, // an unsigned field each
        {sequence({number(1), number(2), number(3)}), false, 0, 0},
        {sequence({KwValueRetain(KwSTR("80")), KwValueRetain(KwSTR("40"))}), false, 0, 0},
        {sequence({number(80)}), false, 0, 0},
        {KwValueRetain(KwSTR("80,40")), false, 0, 0},
    };
    for (const auto& c : kCases) {
        uint16_t width = 7, height = 7;
        EXPECT_EQ(KwWidgetParseSizeList(c.value, width, height), c.parses);
        EXPECT_EQ(CaughtMessage(), c.parses ? "" : "Size must be a list of two numbers");
        if (c.parses) {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        }
        KwValueRelease(c.value);
    }
}

} // namespace
