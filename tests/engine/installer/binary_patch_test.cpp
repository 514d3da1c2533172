// Binary patches packed by Python's struct, applied to old bytes in memory.
#include "installer/binary-patch.h"
#include "../../fixtures/payload_fixtures.inc"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects what the patch writes, counting the writes.
class CollectedOutput final : public KwPatchOutput {
  public:
    bool write(const uint8_t* bytes, uint32_t count) override {
        writes++;
        data.insert(data.end(), bytes, bytes + count);
        return true;
    }
    bool rewind() override { return true; }
    bool writeInt32(int32_t) override { return true; }
    std::vector<uint8_t> data;
    int writes = 0;
};

bool Apply(const uint8_t* patch, uint32_t patch_size, const uint8_t* old, uint32_t old_size,
           CollectedOutput& output) {
    KwPatchMemoryStream patch_stream(patch, patch_size), old_stream(old, old_size);
    return KwBinaryPatchApply(patch_stream, old_stream, output);
}

// A patch of the fixtures with its old bytes.
struct PatchCase {
    const char* what;
    const uint8_t* patch;
    uint32_t patch_size;
    const uint8_t* old;
    uint32_t old_size;
};

#define PATCH_CASE(name) {#name, name, name##Size, name##Old, name##OldSize}

TEST(BinaryPatch, BuildsTheNewBytes) {
    struct Case : PatchCase {
        std::vector<uint8_t> expected;
    } cases[] = {
        {PATCH_CASE(kPatchAddsAndInserts),
         std::vector<uint8_t>(kPatchAddsAndInsertsNew, kPatchAddsAndInsertsNew + 7)},
        {PATCH_CASE(kPatchEmpty), {}},
        {PATCH_CASE(kPatchStepsOutsideOld),
         std::vector<uint8_t>(kPatchStepsOutsideOldNew, kPatchStepsOutsideOldNew + 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CollectedOutput output;
        ASSERT_TRUE(Apply(c.patch, c.patch_size, c.old, c.old_size, output));
        EXPECT_EQ(output.data, c.expected);
        EXPECT_EQ(output.writes, 1);
    }
    // 0xFF added to 0x01 wraps to 0x00.
    EXPECT_EQ(kPatchAddsAndInsertsNew[0], 0x00);
}

TEST(BinaryPatch, MalformedPatchesFailAndWriteNothing) {
    const PatchCase cases[] = {
        PATCH_CASE(kPatchControlEndsEarly),   PATCH_CASE(kPatchNegativeSize),
        PATCH_CASE(kPatchNegativeDiffLength), PATCH_CASE(kPatchDiffPastItsBlock),
        PATCH_CASE(kPatchNewSizeBeyondBlocks),
    };
    for (const PatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        CollectedOutput output;
        EXPECT_FALSE(Apply(c.patch, c.patch_size, c.old, c.old_size, output));
        EXPECT_EQ(output.writes, 0);
    }
}

// Every truncation and every flipped byte of a good patch fails or builds, never reads past.
TEST(BinaryPatch, DamagedPatchesNeverReadOutOfBounds) {
    std::vector<uint8_t> patch(kPatchStepsOutsideOld, kPatchStepsOutsideOld + kPatchStepsOutsideOldSize);
    for (size_t length = 0; length < patch.size(); length++) {
        std::vector<uint8_t> cut(patch.begin(), patch.begin() + long(length));
        cut.shrink_to_fit();
        CollectedOutput output;
        EXPECT_FALSE(Apply(cut.data(), uint32_t(cut.size()), kPatchStepsOutsideOldOld,
                           kPatchStepsOutsideOldOldSize, output))
            << length;
    }
    for (size_t at = 0; at < patch.size(); at++) {
        for (uint8_t mask : {uint8_t(0xFF), uint8_t(0x80), uint8_t(0x01)}) {
            std::vector<uint8_t> flipped = patch;
            flipped[at] ^= mask;
            CollectedOutput output;
            if (Apply(flipped.data(), uint32_t(flipped.size()), kPatchStepsOutsideOldOld,
                      kPatchStepsOutsideOldOldSize, output)) {
                EXPECT_EQ(output.writes, 1);
            }
        }
    }
}

} // namespace
