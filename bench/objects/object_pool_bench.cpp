// Object lifetimes: making, deleting and freeing objects through the pool, and the waits' frames.
#include "bench-support.h"
#include "objects/object-pool.h"
#include "objects/object.h"

#include <vector>

namespace {
// Every object is made, then every one is deleted, then the frame's drain frees them all: the
// deletion queue must stay linear however long it grows.
void BM_CreateDeleteDrain(benchmark::State& state) {
    const auto count = size_t(state.range(0));
    std::vector<KwObject*> objects(count);
    for (auto _ : state) {
        KwObjectPoolPush(true);
        for (KwObject*& object : objects)
            object = new KwObject;
        for (KwObject* object : objects)
            object->scheduleDeletion(false);
        KwObjectPoolPop(true);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_CreateDeleteDrain)->RangeMultiplier(10)->Range(10000, 1000000)->Complexity(benchmark::oN);

// A handle taken and checked for every object, as lists and pending messages do.
void BM_HandleCheckAfterDeletion(benchmark::State& state) {
    const auto count = size_t(state.range(0));
    std::vector<KwObjectHandle> handles(count);
    for (auto _ : state) {
        KwObjectPoolPush(true);
        for (KwObjectHandle& handle : handles) {
            auto* object = new KwObject;
            handle.setObject(object);
            object->scheduleDeletion(false);
        }
        size_t live = 0;
        for (const KwObjectHandle& handle : handles)
            live += handle.isValid();
        benchmark::DoNotOptimize(live);
        KwObjectPoolPop(true);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HandleCheckAfterDeletion)->RangeMultiplier(10)->Range(10000, 1000000)->Complexity(benchmark::oN);

// The push and pop of an idle wait reuse the spare frame: no allocation in the steady state.
void BM_IdleWaitFrames(benchmark::State& state) {
    for (auto _ : state) {
        KwObjectPoolPush(true);
        KwObjectPoolPop(true);
    }
}
BENCHMARK(BM_IdleWaitFrames);
} // namespace

int main(int argc, char** argv) {
    return KwBenchMain(argc, argv, KwBenchNeeds::kEngineGlobals);
}
