// Layers with effects under a large scale: an ellipse with an outer and an inner glow of size 255
// and a drop shadow, at scale 300 on a 256 × 256 context, the object inside the device and
// reaching far past it. The target is under a second each, with the process's peak resident
// memory (reported) under 64 MiB.
#include "graphics-bench-support.h"

#include <sys/resource.h>

namespace {

constexpr uint32_t kSize = 256;
constexpr float kScale = 300;

double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024; // kilobytes on Linux
}

void ScaledEffects(benchmark::State& state, KwGRectangle object) {
    KwGContextRef context;
    if (!KwGContextCreate(kSize, kSize, true, context))
        return state.SkipWithError("no context");
    KwGContextScaleCTM(context, kScale, kScale);
    KwGLayerEffects effects{};
    effects.flags = kKwGLayerEffectOuterGlow | kKwGLayerEffectInnerGlow | kKwGLayerEffectDropShadow;
    effects.outer_glow = {0xFFFFFF00, kKwGBlendModeSourceOver, 255, 0.5f, false};
    effects.inner_glow = {0xC000FFFF, kKwGBlendModeSourceOver, 255, 0, false};
    effects.drop_shadow = {0x80000000, kKwGBlendModeSourceOver, 255, 0, 0.05f, 0.05f, false};
    for (auto _ : state) {
        KwGContextBeginWithEffects(context, object, effects);
        KwGContextSetFillRGBAColor(context, 1, 0, 0, 1);
        KwGContextAddEllipse(context, object.x + object.width / 2, object.y + object.height / 2, object.width / 3,
                             object.height / 3, 0);
        KwGContextFill(context);
        KwGContextEnd(context);
    }
    if (!KwGContextIsValid(context))
        state.SkipWithError("the context failed");
    KwGContextRelease(context);
    state.counters["peak_MiB"] = PeakResidentMiB();
}

BENCHMARK_CAPTURE(ScaledEffects, inside the device, KwGRectangle{0.05f, 0.05f, 0.75f, 0.75f})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScaledEffects, past the device, KwGRectangle{-1, -1, 3, 3})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return KwGraphicsBenchMain(argc, argv); }
