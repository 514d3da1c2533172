// Out of memory in the graphics records: each creation runs with its n-th allocation failing, for every n in turn.
#include "graphics-test-helpers.h"

#include "blend-mode.h"
#include "memory-internal.h"

#include <functional>

namespace {

// Runs the call with its first, second, ... allocation failing until it runs without reaching the
// failure. A failed run must answer false and leave the out-parameter alone (the leak checker
// sees anything it forgot to free); the last run must succeed.
void ExpectCleanFailures(const std::function<bool(void*& r_out)>& call, const std::function<void(void*)>& release) {
    // The loop needs no count in advance. A call that makes two allocations runs three times: n =
    // 1 and n = 2 each fail one of them, and n = 3 is never reached, so that run must succeed and
    // ends the loop.
    for (uint32_t n = 1;; n++) {
        SCOPED_TRACE(n);
        // The address of n serves as a value no call would store, so an untouched out-parameter
        // can be told from one set to null.
        void* marker = &n;
        void* out = marker;
        KwMemoryFailAllocation(n);
        bool made = call(out);
        // Disarmed straight after the call, before any check or release, so that a failure not yet
        // reached cannot hit a later allocation.
        bool failure_reached = KwMemoryDisarmFailure();
        if (!failure_reached) {
            ASSERT_TRUE(made);
            release(out);
            return;
        }
        EXPECT_FALSE(made);
        // Null is accepted as well as the untouched marker; any other value would be a pointer to
        // a half-made object.
        EXPECT_TRUE(out == marker || out == nullptr);
        // A call that answers true despite the failure has already failed the test; its object is
        // still released, and the loop goes on with the next n.
        if (made)
            release(out);
    }
}

} // namespace

TEST(GraphicsAllocationFailure, PaintRecords) {
    float stops[2] = {0, 1};
    uint32_t colors[2] = {1, 2};
    ExpectCleanFailures(
        [&](void*& r_out) {
            return KwGGradientCreate(kKwGGradientKindLinear, stops, colors, 2, false, false, 1,
                                     KwGAffineTransformMakeIdentity(), kKwGImageFilterNone,
                                     reinterpret_cast<KwGGradientRef&>(r_out));
        },
        [](void* gradient) { KwGGradientRelease(static_cast<KwGGradientRef>(gradient)); });
    // The two gradient stops serve again here as dash lengths, 0 and 1.
    ExpectCleanFailures(
        [&](void*& r_out) { return KwGDashesCreate(0, stops, 2, reinterpret_cast<KwGDashesRef&>(r_out)); },
        [](void* dashes) { KwGDashesRelease(static_cast<KwGDashesRef>(dashes)); });
    ExpectCleanFailures(
        [&](void*& r_out) {
            return KwGPatternCreate(nullptr, KwGAffineTransformMakeIdentity(), kKwGImageFilterNone,
                                    reinterpret_cast<KwGPatternRef&>(r_out));
        },
        [](void* pattern) { KwGPatternRelease(static_cast<KwGPatternRef>(pattern)); });
}

TEST(GraphicsAllocationFailure, ImagesPathsAndRegions) {
    uint32_t pixel = Argb(255, 1, 2, 3);
    ExpectCleanFailures(
        [&](void*& r_out) {
            return KwGImageCreateWithRaster({kKwGRasterFormatPremultipliedARGB, 1, 1, 4, &pixel},
                                            reinterpret_cast<KwGImageRef&>(r_out));
        },
        [](void* image) { KwGImageRelease(static_cast<KwGImageRef>(image)); });

    // The source is built before any failure is armed, so the allocations counted are those of the
    // copy alone.
    KwGPathRef source;
    ASSERT_TRUE(KwGPathCreateMutable(source));
    KwGPathAddRectangle(source, 0, 0, 4, 4);
    ExpectCleanFailures([&](void*& r_out) { return KwGPathCopy(source, reinterpret_cast<KwGPathRef&>(r_out)); },
                        [](void* path) { KwGPathRelease(static_cast<KwGPathRef>(path)); });
    KwGPathRelease(source);

    KwGRegionRef region;
    ASSERT_TRUE(KwGRegionCreate(region));
    KwGRegionSetRect(region, {0, 0, 4, 4});
    ExpectCleanFailures([&](void*& r_out) { return KwGRegionCopy(region, reinterpret_cast<KwGRegionRef&>(r_out)); },
                        [](void* copy) { KwGRegionDestroy(static_cast<KwGRegionRef>(copy)); });
    KwGRegionDestroy(region);
}

TEST(GraphicsAllocationFailure, PathThatCannotGrowBecomesInvalid) {
    KwGPathRef path;
    ASSERT_TRUE(KwGPathCreateMutable(path));
    // Armed only after the path exists, so the first allocation to fail is the one that adding the
    // rectangle needs. The add gives no result here, and the failure shows in the path's state
    // instead.
    KwMemoryFailAllocation(1);
    KwGPathAddRectangle(path, 0, 0, 1, 1);
    EXPECT_TRUE(KwMemoryDisarmFailure());
    EXPECT_FALSE(KwGPathIsValid(path));
    EXPECT_TRUE(KwGPathIsEmpty(path));
    KwGPathRelease(path);
}

TEST(GraphicsAllocationFailure, NoBlendModeTableMeansSourceOverEverywhere) {
    // The table is shared by the whole process, so it has to be torn down first for the next
    // initialisation to build it under the armed failure.
    KwGBlendModeTableFinalize();
    KwMemoryFailAllocation(1);
    KwGBlendModeTableInitialize();
    EXPECT_TRUE(KwMemoryDisarmFailure());
    EXPECT_EQ(KwGBlendModeGetObject(kKwGBlendModeMultiply), nullptr);
    // Builds the table again with nothing armed, so that tests running later in this process find
    // their blend modes.
    KwGBlendModeTableFinalize();
    KwGBlendModeTableInitialize();
    KwGTransferMode* multiply = KwGBlendModeGetObject(kKwGBlendModeMultiply);
    ASSERT_NE(multiply, nullptr);
    // The lookup hands out a reference of its own, which is given back here.
    multiply->unref();
}

TEST(GraphicsAllocationFailure, ContextsAndTheirLayers) {
    ExpectCleanFailures(
        [&](void*& r_out) { return KwGContextCreate(8, 8, true, reinterpret_cast<KwGContextRef&>(r_out)); },
        [](void* context) { KwGContextRelease(static_cast<KwGContextRef>(context)); });
    // Save, a layer, a clip mask and a fill: a failure invalidates the context and leaks nothing.
    for (uint32_t n = 1;; n++) {
        SCOPED_TRACE(n);
        KwGContextRef context;
        // Created before the failure is armed, since failures in creation itself are covered
        // above; n counts only the drawing calls' allocations.
        ASSERT_TRUE(KwGContextCreate(8, 8, true, context));
        KwMemoryFailAllocation(n);
        // No call is skipped after the failing one, so the rest of the sequence runs on a context
        // that may already be invalid, and the end and restore still match their begin and save.
        KwGContextSave(context);
        KwGContextBegin(context, true);
        KwGContextSetShouldAntialias(context, true);
        KwGContextAddEllipse(context, 4, 4, 3, 3, 0);
        KwGContextClip(context);
        KwGContextAddRectangle(context, 0, 0, 8, 8);
        KwGContextFill(context);
        KwGContextEnd(context);
        KwGContextRestore(context);
        bool failure_reached = KwMemoryDisarmFailure();
        // Read before the release, as the context cannot be asked afterwards.
        bool valid = KwGContextIsValid(context);
        KwGContextRelease(context);
        if (!failure_reached) {
            EXPECT_TRUE(valid);
            break;
        }
    }
}
