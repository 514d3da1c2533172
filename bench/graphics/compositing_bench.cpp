// Image compositing through a drawing context: a 1000 × 1000 image drawn one to one with each
// Porter-Duff mode, with each legacy ink, and inside a plain layer at half opacity, beside cairo
// doing the same on the same pixels (the legacy inks beside cairo's OVER, which has no inks).
// The target is within 3× of cairo.
#include "graphics-bench-support.h"

#include <cairo.h>

#include <algorithm>
#include <string>

namespace {

constexpr int kSize = 1000;

// Runs one drawing per iteration onto a fresh copy of the destination.
template <typename Draw> void Iterate(benchmark::State& state, PremultipliedSurfaces& surfaces, Draw draw) {
    for (auto _ : state) {
        state.PauseTiming();
        surfaces.destination = surfaces.original; // same size: the buffer stays where it is
        state.ResumeTiming();
        // Only the drawing is timed. Since the buffer is refilled without the drawing library
        // knowing, a library that tracks changes to its surface has to be told within draw, as
        // CairoImage does.
        draw();
        benchmark::DoNotOptimize(surfaces.destination.data());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

// The context draws the image with a blend mode, at an opacity.
void ContextImage(benchmark::State& state, KwGBlendMode mode, float opacity, bool layer) {
    // Declared first because the image and the context work directly on these vectors, which must
    // stay alive until both are released.
    PremultipliedSurfaces surfaces(kSize * kSize);
    KwGImageRef image;
    KwGContextRef context;
    // The image is created first, and the context is attempted only if that succeeds. Either
    // failure reports the benchmark as skipped instead of timing nothing.
    if (!KwGImageCreateWithRasterNoCopy({kKwGRasterFormatPremultipliedARGB, kSize, kSize, kSize * 4,
                                         surfaces.source.data()},
                                        image) ||
        !KwGContextCreateWithPixels(kSize, kSize, kSize * 4, surfaces.destination.data(), true, context))
        return state.SkipWithError("no image or context");
    // Opacity and mode are set once, before the loop, so they are already in force when a layer
    // begins. Begin and End must stay paired within one draw, or the next pass would start inside
    // the previous layer.
    KwGContextSetOpacity(context, opacity);
    KwGContextSetBlendMode(context, mode);
    Iterate(state, surfaces, [&] {
        if (layer)
            KwGContextBegin(context, true);
        KwGContextDrawImage(context, image, {0, 0, kSize, kSize}, kKwGImageFilterNone);
        if (layer)
            KwGContextEnd(context);
    });
    // Nothing in the loop looks at the outcome of a draw, so the context is asked once at the end,
    // and a failed one is reported as an error instead of as a fast time.
    if (!KwGContextIsValid(context))
        state.SkipWithError("the context failed");
    KwGContextRelease(context);
    KwGImageRelease(image);
}

void CairoImage(benchmark::State& state, cairo_operator_t op, double opacity, bool layer) {
    PremultipliedSurfaces surfaces(kSize * kSize);
    // CAIRO_FORMAT_ARGB32 is premultiplied with alpha in the top byte of a native 32-bit word, the
    // layout MakePremultipliedSurface writes, so both libraries read identical pixels.
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(surfaces.source.data()), CAIRO_FORMAT_ARGB32, kSize, kSize, kSize * 4);
    cairo_surface_t* destination = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(surfaces.destination.data()), CAIRO_FORMAT_ARGB32, kSize, kSize, kSize * 4);
    cairo_t* cairo = cairo_create(destination);
    Iterate(state, surfaces, [&] {
        // Iterate has just overwritten the pixels without going through cairo, which requires this
        // call before it draws on the surface again.
        cairo_surface_mark_dirty(destination);
        if (layer)
            cairo_push_group(cairo);
        cairo_set_operator(cairo, op);
        cairo_set_source_surface(cairo, source, 0, 0);
        // For a layer, the image is first painted into the group at full strength and the finished
        // group becomes the source. The paint below then applies the opacity to the group as a
        // whole; without a layer it applies it to the image itself.
        if (layer) {
            cairo_paint(cairo);
            cairo_pop_group_to_source(cairo);
            cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
        }
        cairo_paint_with_alpha(cairo, opacity);
        // Completes any pending drawing into the buffer, so that work counts towards this pass.
        cairo_surface_flush(destination);
    });
    cairo_destroy(cairo);
    cairo_surface_destroy(destination);
    cairo_surface_destroy(source);
}

// Pairs a blend mode with the cairo operator for the same compositing rule. Both benchmarks of a
// row share its name after the slash, so a mismatched pair would set unlike work side by side.
struct PorterDuff {
    const char* name;
    KwGBlendMode mode;
    cairo_operator_t op;
};

const PorterDuff kPorterDuff[] = {
    {"source over", kKwGBlendModeSourceOver, CAIRO_OPERATOR_OVER},
    {"source in", kKwGBlendModeSourceIn, CAIRO_OPERATOR_IN},
    {"source out", kKwGBlendModeSourceOut, CAIRO_OPERATOR_OUT},
    {"source atop", kKwGBlendModeSourceAtop, CAIRO_OPERATOR_ATOP},
    {"destination over", kKwGBlendModeDestinationOver, CAIRO_OPERATOR_DEST_OVER},
    {"destination in", kKwGBlendModeDestinationIn, CAIRO_OPERATOR_DEST_IN},
    {"destination out", kKwGBlendModeDestinationOut, CAIRO_OPERATOR_DEST_OUT},
    {"destination atop", kKwGBlendModeDestinationAtop, CAIRO_OPERATOR_DEST_ATOP},
    {"xor", kKwGBlendModeXor, CAIRO_OPERATOR_XOR},
    {"plus lighter", kKwGBlendModePlusLighter, CAIRO_OPERATOR_ADD},
    {"clear", kKwGBlendModeClear, CAIRO_OPERATOR_CLEAR},
};

// Indexed by mode minus kKwGBlendModeLegacyClear, so the order must follow the enumeration:
// srcCopy, at index 3, names the mode three after the first. RegisterAll runs up to
// kKwGBlendModeCount, so a mode added there needs a name here.
const char* const kInkNames[] = {"clear",  "srcAnd",          "srcAndReverse",    "srcCopy", "notSrcAnd",
                                 "noop",   "srcXor",          "srcOr",            "notSrcAndReverse",
                                 "notSrcXor", "reverse",      "srcOrReverse",     "notSrcCopy",
                                 "notSrcOr", "notSrcOrReverse", "set",            "blend",   "addpin",
                                 "addOver", "subPin",         "transparent",      "addMax",  "subOver",
                                 "adMin",  "blendSrc",        "blendDst"};

// The machines are shared: with --benchmark_repetitions the least time of the runs is the
// figure to compare.
template <typename... Arguments> void Register(const std::string& name, Arguments... arguments) {
    // The extra arguments are stored and passed after the state on each run, so they must fit the
    // parameters of the function registered.
    benchmark::RegisterBenchmark(name.c_str(), arguments...)
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

// KwGraphicsBenchMain calls this once both libraries are initialised and before it runs the
// benchmarks, so these can be picked on the command line like statically registered ones.
void RegisterAll() {
    for (const PorterDuff& p : kPorterDuff) {
        Register(std::string("ContextImage/") + p.name, ContextImage, p.mode, 1.0f, false);
        Register(std::string("CairoImage/") + p.name, CairoImage, p.op, 1.0, false);
    }
    for (int32_t mode = kKwGBlendModeLegacyClear; mode < kKwGBlendModeCount; mode++)
        Register(std::string("ContextInk/") + kInkNames[mode - kKwGBlendModeLegacyClear], ContextImage, KwGBlendMode(mode),
                 1.0f, false);
    // Half opacity makes the layer matter: the opacity belongs to the group, and both sides have
    // to build the group before blending it.
    Register("ContextLayer/half opacity", ContextImage, kKwGBlendModeSourceOver, 0.5f, true);
    Register("CairoLayer/half opacity", CairoImage, CAIRO_OPERATOR_OVER, 0.5, true);
}

} // namespace

int main(int argc, char** argv) { return KwGraphicsBenchMain(argc, argv, RegisterAll); }
