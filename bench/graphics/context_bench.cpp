// Drawing contexts: 10^4 random paths filled and stroked into a 1000 × 1000 surface and 10^4 lines
// of text, beside cairo drawing the same with its own compositor. The target is within 2× of cairo.
#include "graphics-bench-support.h"

#include <cairo-ft.h>
#include <cairo.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 1000, kPaths = 10000, kLines = 10000;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kLine[] = "The quick brown fox jumps over the lazy dog";

// A random closed shape of three to six corners, one side curved, within a 100-pixel box.
struct RandomPath {
    // Holds three to six points: the first is the start, the second ends the curved side, and the
    // rest are joined by straight lines.
    std::vector<KwGPoint> points;
    uint32_t fill, stroke;
};

std::vector<RandomPath> MakePaths() {
    // The fixed seed gives ContextPaths and CairoPaths the same shapes and colours, though each
    // makes its own list.
    std::mt19937 random(7);
    // A box starts at most at 900 and a corner lies at most 100 further on, so the corners stay on
    // the surface. Only the curve's control point, 20 to the right and 20 up, can fall outside.
    std::uniform_real_distribution<float> where(0, kSize - 100), offset(0, 100);
    std::vector<RandomPath> paths(kPaths);
    for (RandomPath& path : paths) {
        float x = where(random), y = where(random);
        size_t corners = 3 + random() % 4;
        // The braces fix the order of evaluation, so x takes its random number before y.
        for (size_t i = 0; i < corners; i++)
            path.points.push_back({x + offset(random), y + offset(random)});
        path.fill = 0x80000000 | (random() & 0xFFFFFF);
        path.stroke = 0xFF000000 | (random() & 0xFFFFFF);
    }
    return paths;
}

// Picks one byte of a packed colour and scales it to 0 to 1. The shift is 16 for red, 8 for green
// and 0 for blue: for 0x80FF3300 and shift 8 the byte is 0x33, 51, and 51 / 255 is 0.2.
float Channel(uint32_t color, int shift) { return float((color >> shift) & 0xFF) / 255; }

void ContextPaths(benchmark::State& state) {
    std::vector<RandomPath> paths = MakePaths();
    KwGContextRef context;
    if (!KwGContextCreate(kSize, kSize, true, context))
        return state.SkipWithError("no context");
    KwGContextSetShouldAntialias(context, true);
    KwGContextSetStrokeWidth(context, 2);
    // The surface is not cleared between passes, so later ones paint over what is there;
    // CairoPaths does the same.
    for (auto _ : state)
        for (const RandomPath& path : paths) {
            const KwGPoint* p = path.points.data();
            KwGContextMoveTo(context, p[0].x, p[0].y);
            // The control point comes before the end point, which is p[1] itself. MakePaths gives
            // at least three points, so p[0] and p[1] exist and at least one straight side
            // follows.
            KwGContextQuadraticTo(context, p[1].x + 20, p[1].y - 20, p[1].x, p[1].y);
            for (size_t i = 2; i < path.points.size(); i++)
                KwGContextLineTo(context, p[i].x, p[i].y);
            KwGContextCloseSubpath(context);
            KwGContextSetFillRGBAColor(context, Channel(path.fill, 16), Channel(path.fill, 8), Channel(path.fill, 0), 0.5f);
            KwGContextSetStrokeRGBAColor(context, Channel(path.stroke, 16), Channel(path.stroke, 8),
                                         Channel(path.stroke, 0), 1);
            KwGContextFillAndStroke(context);
        }
    // Checked after the loop, so a context that failed on the way reports an error and not a time.
    if (!KwGContextIsValid(context))
        state.SkipWithError("the context failed");
    KwGContextRelease(context);
    state.SetItemsProcessed(state.iterations() * kPaths);
}

void CairoPaths(benchmark::State& state) {
    std::vector<RandomPath> paths = MakePaths();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_line_width(cairo, 2);
    for (auto _ : state)
        for (const RandomPath& path : paths) {
            const KwGPoint* p = path.points.data();
            cairo_move_to(cairo, p[0].x, p[0].y);
            // Each cubic control point lies two thirds of the way from an end point to the
            // quadratic's control point. With p[0].x = 0 and p[1].x = 10, cx is 30 and the two
            // controls are at 20 and 23.33.
            double cx = p[1].x + 20, cy = p[1].y - 20; // the same quadratic as a cubic
            cairo_curve_to(cairo, p[0].x + 2.0 / 3 * (cx - p[0].x), p[0].y + 2.0 / 3 * (cy - p[0].y),
                           p[1].x + 2.0 / 3 * (cx - p[1].x), p[1].y + 2.0 / 3 * (cy - p[1].y), p[1].x, p[1].y);
            for (size_t i = 2; i < path.points.size(); i++)
                cairo_line_to(cairo, p[i].x, p[i].y);
            cairo_close_path(cairo);
            cairo_set_source_rgba(cairo, Channel(path.fill, 16), Channel(path.fill, 8), Channel(path.fill, 0), 0.5);
            // A plain cairo_fill would clear the path and leave cairo_stroke with nothing to draw.
            // The two calls together match the context's single fill and stroke.
            cairo_fill_preserve(cairo);
            cairo_set_source_rgb(cairo, Channel(path.stroke, 16), Channel(path.stroke, 8), Channel(path.stroke, 0));
            cairo_stroke(cairo);
        }
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(state.iterations() * kPaths);
}

std::vector<KwGPoint> LinePositions() {
    std::mt19937 random(11);
    // Keeps 300 pixels free to the right of each start. The y is the baseline, so at least 12
    // pixels, the font size, remain above it.
    std::uniform_real_distribution<float> x(0, kSize - 300), y(12, kSize);
    std::vector<KwGPoint> positions(kLines);
    for (KwGPoint& p : positions)
        p = {x(random), y(random)};
    return positions;
}

void ContextText(benchmark::State& state) {
    std::vector<KwGPoint> positions = LinePositions();
    // The line is ASCII, so widening each char gives valid UTF-16. The array's size counts the
    // terminator, and taking off 1 leaves 43 units.
    std::u16string line(kLine, kLine + sizeof kLine - 1);
    KwGContextRef context;
    KwGFontFaceRef face;
    if (!KwGContextCreate(kSize, kSize, true, context) || !KwGFontFaceCreateWithFile(kFont, 12, face))
        return state.SkipWithError("no context or font");
    // The size 12 also appears where the face is opened and in CairoText's cairo_set_font_size;
    // all of them must change together for the comparison to hold.
    KwGFont font = {face, 12, 0, 0, 0, 0, 0};
    KwGContextSetShouldAntialias(context, true);
    // The length is passed in bytes, not units: 43 units make 86.
    for (auto _ : state)
        for (const KwGPoint& p : positions)
            KwGContextDrawPlatformText(context, line.data(), uint32_t(line.size() * 2), p.x, p.y, &font, false);
    KwGFontFaceRelease(face);
    KwGContextRelease(context);
    state.SetItemsProcessed(state.iterations() * kLines);
}

void CairoText(benchmark::State& state) {
    std::vector<KwGPoint> positions = LinePositions();
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFont, 0, &face) != 0)
        return state.SkipWithError("no font");
    // cairo borrows the FT_Face and does not close it, so this function closes it at the end.
    cairo_font_face_t* font = cairo_ft_font_face_create_for_ft_face(face, 0);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_font_face(cairo, font);
    cairo_set_font_size(cairo, 12);
    // cairo_show_text moves the current point to the end of the text, so each line needs its own
    // cairo_move_to. It takes UTF-8, which the ASCII line already is.
    for (auto _ : state)
        for (const KwGPoint& p : positions) {
            cairo_move_to(cairo, p.x, p.y);
            cairo_show_text(cairo, kLine);
        }
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    cairo_font_face_destroy(font);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(ContextPaths)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoPaths)->Unit(benchmark::kMillisecond);
BENCHMARK(ContextText)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return KwGraphicsBenchMain(argc, argv); }
