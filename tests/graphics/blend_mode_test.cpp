// The blend-mode table: which modes have objects, which kernel or back-end mode each computes, span transfers.
#include "graphics-test-helpers.h"

#include "blend-mode.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The object of a mode, released at the end of the test.
struct ModeObject {
    KwGTransferMode* object;
    explicit ModeObject(int32_t mode) : object(KwGBlendModeGetObject(mode)) {}
    ~ModeObject() {
        if (object != nullptr)
            object->unref();
    }
};

const KwGLegacyBlendMode* AsLegacy(const KwGTransferMode* object) {
    return dynamic_cast<const KwGLegacyBlendMode*>(object);
}

} // namespace

TEST(GraphicsBlendMode, ModesWithoutAnObjectDrawAsSourceOver) {
    for (int32_t mode : {1, 2, 11, 24, 25, 26, 27, 54, -1}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(ModeObject(mode).object, nullptr);
    }
    for (int32_t mode = 0; mode < kKwGBlendModeCount; mode++) {
        bool empty = mode == 1 || mode == 2 || mode == 11 || (mode >= 24 && mode <= 27);
        EXPECT_EQ(ModeObject(mode).object == nullptr, empty) << mode;
    }
}

TEST(GraphicsBlendMode, MultiplyAndTheInksAreLegacyObjects) {
    struct Case {
        int32_t mode;
        uint32_t code;
    } cases[] = {{13, kKwBlendKernelMultiply}, {28, 0}, {31, 3}, {44, 16}, {51, 23}, {52, 25}, {53, 26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ModeObject m(c.mode);
        const KwGLegacyBlendMode* legacy = AsLegacy(m.object);
        ASSERT_NE(legacy, nullptr);
        EXPECT_EQ(legacy->code(), c.code);
        KwGBackendMode backend;
        EXPECT_FALSE(legacy->asMode(backend));
    }
    // The codes of the canvas modes, as a legacy object would take them.
    struct CodeCase {
        int32_t mode;
        uint32_t code;
    } codes[] = {{0, 24}, {1, 27}, {3, 29}, {6, 28}, {10, 35}, {12, 36}, {14, 38}, {19, 43},
                 {20, 45}, {21, 44}, {22, 46}, {23, 47}, {24, 27}, {99, 27}};
    for (const CodeCase& c : codes)
        EXPECT_EQ(KwGLegacyBlendModeCode(c.mode), c.code) << c.mode;
}

TEST(GraphicsBlendMode, BackEndObjectsAndTheSwappedLights) {
    struct Case {
        int32_t mode;
        KwGBackendMode backend;
    } cases[] = {
        {0, kKwGBackendModeClear},           {3, kKwGBackendModeSourceIn},  {4, kKwGBackendModeSourceOut},
        {6, kKwGBackendModeDestinationOver}, {9, kKwGBackendModeDestinationAtop}, {12, kKwGBackendModePlus},
        {14, kKwGBackendModeScreen},         {20, kKwGBackendModeSoftLight}, {21, kKwGBackendModeHardLight},
        {23, kKwGBackendModeExclusion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ModeObject m(c.mode);
        ASSERT_NE(m.object, nullptr);
        EXPECT_EQ(AsLegacy(m.object), nullptr);
        KwGBackendMode backend;
        ASSERT_TRUE(m.object->asMode(backend));
        EXPECT_EQ(backend, c.backend);
    }
    // Soft light really computes soft light, hard light hard light.
    uint32_t d = Argb(192, 128, 96, 64), s = Argb(128, 100, 32, 16);
    EXPECT_EQ(ModeObject(20).object->transferPixel(s, d), KwBlendKernelTable[kKwBlendKernelSoftLight](d, s));
    EXPECT_EQ(ModeObject(21).object->transferPixel(s, d), KwBlendKernelTable[kKwBlendKernelHardLight](d, s));
    EXPECT_NE(KwBlendKernelTable[kKwBlendKernelSoftLight](d, s), KwBlendKernelTable[kKwBlendKernelHardLight](d, s));
    EXPECT_EQ(KwGBackendTransferModeCreate(kKwGBackendModeSourceOver), nullptr);
    EXPECT_EQ(KwGBackendTransferModeCreate(25), nullptr);
}

TEST(GraphicsBlendMode, SpanTransferWithCoverage) {
    ModeObject src_copy(31), blend_src(52), blend_dst(53), srcOr(35);
    uint32_t source[4] = {Argb(128, 0, 64, 128), Argb(128, 0, 64, 128), 0, Argb(77, 1, 2, 3)};
    uint32_t destination[4] = {Argb(255, 128, 64, 32), Argb(255, 128, 64, 32), Argb(255, 1, 1, 1), Argb(255, 9, 9, 9)};
    uint8_t coverage[4] = {255, 0, 255, 128};
    src_copy.object->transfer32(destination, source, 3, coverage);
    EXPECT_EQ(destination[0], Argb(255, 64, 96, 144)); // "srcCopy" composites as source over
    EXPECT_EQ(destination[1], Argb(255, 128, 64, 32)); // coverage 0
    EXPECT_EQ(destination[2], Argb(255, 1, 1, 1));
    EXPECT_EQ(destination[3], Argb(255, 9, 9, 9)); // past the count

    uint32_t d[2] = {Argb(255, 9, 9, 9), Argb(255, 200, 100, 50)};
    blend_src.object->transfer32(d, source + 3, 1, nullptr); // the source as it stands, transparency included
    EXPECT_EQ(d[0], Argb(77, 1, 2, 3));
    uint8_t half = 128;
    blend_dst.object->transfer32(d + 1, source, 1, &half);
    EXPECT_EQ(d[1], Argb(255, 200, 100, 50));

    // Coverage 128: (r × 129 + d × 127) >> 8 per byte.
    uint32_t old = Argb(255, 128, 64, 32), s = Argb(128, 64, 32, 16), blended = old;
    srcOr.object->transfer32(&blended, &s, 1, &half);
    uint32_t r = KwBlendKernelTable[7](old, s);
    for (int shift = 0; shift < 32; shift += 8)
        EXPECT_EQ((blended >> shift) & 0xFF, (((r >> shift) & 0xFF) * 129 + ((old >> shift) & 0xFF) * 127) >> 8);
}

TEST(GraphicsBlendMode, EverySpanBlendsAsItsKernel) {
    // The raster operations' spans blend valid pixels several at a time, with their straight
    // colours worked out through a reciprocal, and invalid ones one by one; every span, of every
    // coverage, must give each pixel what its kernel gives it. One set of pixels is random, with
    // some invalid ones; the other holds every alpha with every colour byte up to it, as source
    // and, shifted, as destination.
    std::mt19937 random(3);
    auto pixel = [&] {
        uint32_t kind = random() % 8, alpha = kind == 0 ? 0 : kind == 1 ? 255 : random() % 256;
        if (kind == 7) // a colour byte past the alpha
            return Argb(alpha, 255, random() % 256, random() % 256);
        return KwGPixelScale(random() | 0xFF000000, uint8_t(alpha));
    };
    struct Pixels {
        std::vector<uint32_t> source, destination;
        std::vector<uint8_t> coverage;
    } sets[2];
    for (uint32_t i = 0; i < 203; i++) {
        sets[0].source.push_back(pixel());
        sets[0].destination.push_back(pixel());
    }
    for (uint32_t a = 0; a < 256; a++)
        for (uint32_t c = 0; c <= a; c++)
            sets[1].source.push_back(Argb(a, c, a - c, c / 2));
    sets[1].destination = sets[1].source;
    std::rotate(sets[1].destination.begin(), sets[1].destination.begin() + 1000, sets[1].destination.end());
    for (Pixels& set : sets)
        for (size_t i = 0; i < set.source.size(); i++)
            set.coverage.push_back(i % 40 < 20 ? 255 : uint8_t(random() % 3 == 0 ? 0 : random() % 256));
    for (const Pixels& set : sets)
        for (uint32_t code = 0; code < kKwBlendKernelCount; code++)
            for (const uint8_t* cover : {static_cast<const uint8_t*>(nullptr), set.coverage.data()}) {
                std::vector<uint32_t> blended = set.destination;
                uint32_t count = uint32_t(set.source.size());
                KwBlendSpanTable[code](blended.data(), set.source.data(), count, cover);
                uint32_t wrong = 0;
                for (uint32_t i = 0; i < count; i++) {
                    uint32_t a = cover == nullptr ? 255 : cover[i], d = set.destination[i];
                    uint32_t r = KwBlendKernelTable[code](d, set.source[i]);
                    wrong += blended[i] != (a == 0 ? d : a == 255 ? r : KwCoverageInterpolate(r, d, a));
                }
                EXPECT_EQ(wrong, 0u) << "kernel " << code << ", " << count << " pixels"
                                     << (cover == nullptr ? "" : ", with coverage");
            }
}

TEST(GraphicsBlendMode, AlphaSpanTransfer) {
    ModeObject clear(0), src_over(31);
    uint8_t alpha[3] = {200, 200, 100};
    uint32_t source[3] = {Argb(255, 1, 2, 3), Argb(255, 1, 2, 3), Argb(0, 0, 0, 0)};
    uint8_t coverage[3] = {255, 64, 255};
    clear.object->transferA8(alpha, source, 3, coverage);
    EXPECT_EQ(alpha[0], 0);
    EXPECT_EQ(alpha[1], 200 + ((0 - 200) * 65 >> 8)); // rounds toward minus infinity: 149
    EXPECT_EQ(alpha[1], 149);
    EXPECT_EQ(alpha[2], 0);
    uint8_t over = 100;
    src_over.object->transferA8(&over, source, 1, nullptr);
    EXPECT_EQ(over, 255);
}

TEST(GraphicsBlendMode, NoTableAfterFinalisation) {
    KwGBlendModeTableFinalize();
    EXPECT_EQ(KwGBlendModeGetObject(0), nullptr);
    EXPECT_EQ(KwGBlendModeGetObject(13), nullptr);
    KwGBlendModeTableFinalize(); // nothing to do
    KwGBlendModeTableInitialize();
    ModeObject restored(13);
    EXPECT_NE(restored.object, nullptr);
}

TEST(GraphicsBlendMode, ObjectsOutliveTheTableWhileHeld) {
    KwGTransferMode* held = KwGBlendModeGetObject(44);
    ASSERT_NE(held, nullptr);
    KwGBlendModeTableFinalize();
    EXPECT_EQ(AsLegacy(held)->code(), 16u); // still alive: this test holds a reference
    held->unref();
    KwGBlendModeTableInitialize();
}
