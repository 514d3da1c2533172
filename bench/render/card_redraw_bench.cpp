// Redrawing a card of 500 controls (400 filled rectangles, 100 labelled buttons) onto its
// window surface: after moving one sprite, without and with the tile cache, and in full; beside
// cairo drawing the same rectangles and text straight onto an image surface. The target: with the
// tile cache, moving one sprite costs under a tenth of a full redraw.
#include "../graphics/graphics-bench-support.h"
#include "app/engine-services.h"
#include "base/name-constants.h"
#include "base/pending-updates.h"
#include "base/script-error-globals.h"
#include "controls/button.h"
#include "controls/graphic.h"
#include "objects/object-pool.h"
#include "objects/redraw.h"
#include "render/stack-view.h"
#include "stacks/card.h"
#include "stacks/stack.h"
#include "text/font.h"

#include <cairo.h>

#include <memory>
#include <string>

namespace {

constexpr int kWidth = 800, kHeight = 600;
// The grid fills the surface exactly: 25 * 32 = 800 and 20 * 30 = 600. Changing one of these
// constants means changing its partners too.
constexpr int kColumns = 25, kRows = 20; // 500 cells of 32 x 30
constexpr int kCellWidth = 32, kCellHeight = 30;

// Cells run row by row, each inset by one pixel on every side, so neighbours stay two pixels
// apart. For i = 27, column 2 and row 1 give a 30 x 28 rectangle at (65, 31).
KwRectangle Cell(int i) {
    return KwRectangleMake((i % kColumns) * kCellWidth + 1, (i / kColumns) * kCellHeight + 1,
                           kCellWidth - 2, kCellHeight - 2);
}

// One cell in five is a button, 100 of the 500. As 25 columns divide by 5, the buttons line up in
// whole columns: 4, 9, 14, 19 and 24.
bool IsButton(int i) {
    return i % 5 == 4;
}

// Gives each cell its own colour: i = 1 gives 0x234567. For large i the sum grows past 24 bits, so
// callers mask each channel with 0xff.
uint32_t CellColor(int i) {
    return 0x204060u + uint32_t(i) * 0x030507u;
}

struct Card500 {
    KwStack stack;
    KwCard* card = new KwCard;
    KwGraphic* sprite = nullptr;

    // The controls go in by index and the sprite last, which puts it on top. The view is fetched
    // only after the window is opened, and the closing update keeps the first drawing out of the
    // timed loops.
    explicit Card500(bool tile_cache) {
        stack.applyRect(KwRectangleMake(0, 0, kWidth, kHeight));
        card->assignId(stack.newObjectId());
        stack.linkCard(card, nullptr);
        stack.setCurrentCard(card);
        for (int i = 0; i < kColumns * kRows; i++)
            add(i);
        // The sprite: one more rectangle on top, moving between two places.
        sprite = place(new KwGraphic, KwRectangleMake(100, 100, 60, 40));
        sprite->setStyleCode(kKwGraphicStyleRectangle);
        sprite->setFlag(true, kKwGraphicFlagFilled);
        // Set with and without the tile cache, so both variants draw the same scene.
        sprite->setLayerModeHint(kKwLayerModeDynamic);
        stack.openInWindow(stack.getRect(), 0, nullptr);
        if (tile_cache)
            view().setAcceleratedRendering(true);
        update();
    }
    // Registers the control with the stack and puts it on the card, with its id, owner and
    // rectangle set beforehand. The typed pointer comes back so that callers can go on to style
    // it.
    template <typename T> T* place(T* control, KwRectangle rect) {
        control->assignId(stack.newObjectId());
        control->setOwner(&stack);
        stack.appendControl(control);
        control->applyRect(rect);
        card->insertObject(control);
        return control;
    }
    void add(int i) {
        if (IsButton(i)) {
            auto* button = place(new KwButton, Cell(i));
            button->assignNameFromCString("Go");
            return;
        }
        auto* graphic = place(new KwGraphic, Cell(i));
        graphic->setStyleCode(kKwGraphicStyleRectangle);
        graphic->setFlag(true, kKwGraphicFlagFilled);
        uint16_t index;
        // The index is used only when the slot was created; otherwise the graphic gets no colour
        // of its own.
        if (graphic->createColorSlot(1, index)) {
            uint32_t rgb = CellColor(i);
            // Multiplying by 257 widens 8 bits to 16 over the full range: 0xff becomes 0xffff and
            // 0x23 becomes 0x2323.
            graphic->colorAt(index) = {uint16_t(((rgb >> 16) & 0xff) * 257),
                                       uint16_t(((rgb >> 8) & 0xff) * 257),
                                       uint16_t((rgb & 0xff) * 257)};
        }
    }
    KwStackView& view() { return *KwStackGetView(stack); }
    void update() {
        Kwpendingupdates |= kKwPendingUpdateRedraw;
        KwRedrawUpdateScreen(kKwPendingUpdateRedraw);
    }
    void moveSprite(int64_t step) {
        // Even steps go to 100, odd ones to 104. The two places overlap by 56 of the sprite's 60
        // pixels, so little of the card changes per move.
        int16_t x = step % 2 == 0 ? 100 : 104;
        sprite->layerSetRect(KwRectangleMake(x, 100, 60, 40), false);
        update();
    }
};

void Fps(benchmark::State& state) {
    // As a rate, the count is divided by the measured time: 120 iterations in 2 seconds show as
    // 60.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()),
                                               benchmark::Counter::kIsRate);
}

void MoveSprite(benchmark::State& state, bool tile_cache) {
    Card500 scene(tile_cache);
    int64_t step = 0;
    for (auto _ : state)
        scene.moveSprite(step++);
    Fps(state);
}

void FullRedraw(benchmark::State& state, bool tile_cache) {
    Card500 scene(tile_cache);
    for (auto _ : state) {
        scene.stack.dirtyAll(); // the tile cache starts afresh too
        scene.update();
    }
    Fps(state);
}

// The same 400 rectangles and 100 labels drawn by cairo onto an image surface of the size.
void CairoDirect(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    for (auto _ : state) {
        // Opaque white covers the previous pass, so every iteration draws the whole picture again.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (int i = 0; i < kColumns * kRows; i++) {
            KwRectangle r = Cell(i);
            if (IsButton(i)) {
                cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
                cairo_rectangle(cr, r.x, r.y, r.width, r.height);
                cairo_fill(cr);
                cairo_set_source_rgb(cr, 0, 0, 0);
                // Cairo places text by its baseline, here 18 pixels below the top of a 28 pixel
                // high button.
                cairo_move_to(cr, r.x + 6, r.y + 18);
                cairo_show_text(cr, "Go");
                continue;
            }
            uint32_t rgb = CellColor(i);
            cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                                 (rgb & 0xff) / 255.0);
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
            cairo_fill(cr);
        }
        // Cairo requires a flush before the pixels are accessed directly; it completes any pending
        // drawing inside the timed loop.
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    Fps(state);
}

} // namespace

BENCHMARK_CAPTURE(MoveSprite, without_tile_cache, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MoveSprite, with_tile_cache, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullRedraw, without_tile_cache, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullRedraw, with_tile_cache, true)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoDirect)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Card500 does none of this set-up itself, so it is handed to the shared main here.
    return KwGraphicsBenchMain(argc, argv, [] {
        KwEngineInstallServices();
        KwInitializeNames();
        KwScriptErrorListsCreate();
        KwObjectPoolInitialize();
        KwFontInitialize();
    });
}
