// Video clips: the record's optional frame rate and scale, the movie written out for a player,
// and the stack files that hold clips and EPS objects, read and written by the engine.
#include "../stacks/stack_round_trip_support.h"
#include "../system/system_test_support.h"
#include "base/stack-services.h"
#include "controls/audio-clip.h"
#include "controls/control-services.h"
#include "controls/eps.h"
#include "controls/stored-scale.h"
#include "controls/video-clip.h"
#include "objects/font-table.h"
#include "stacks/stack.h"

#include <fstream>
#include <iterator>

namespace {

// An entry of the kStackFileCases table, which the include below brings in, so the struct has to
// be declared before it. The hex text decodes to the bytes of a whole stack file.
struct StackFileCase {
    const char* label;
    uint32_t version;
    const char* hex;
};
#include "../../fixtures/stack_file_cases.inc"

struct VideoClipTest : SystemTest {
    void SetUp() override {
        SystemTest::SetUp();
        // Copied after the base set-up and before the controls install their services, so TearDown
        // puts back the table as the base set-up left it.
        saved_ = Kwstackservices;
        KwControlsInstallServices();
    }
    void TearDown() override {
        Kwstackservices = saved_;
        KwLogicalFontTableClear();
        SystemTest::TearDown();
    }
    KwStackServices saved_{};
};

TEST_F(VideoClipTest, ScaleAndFrameRateAreStoredOnlyWhenSet) {
    KwVideoClip plain;
    plain.setMovie({1, 2, 3});
    Bytes bare = SavedRecord(plain, 8100);
    KwVideoClip clip;
    clip.setMovie({1, 2, 3});
    clip.setScale(0.5);
    uint16_t rate = 24;
    clip.setFrameRate(&rate);
    Bytes full = SavedRecord(clip, 8100);
    // The frame rate and the scale, 0.5 as 32767, follow the movie.
    Bytes tail(full.end() - 6, full.end());
    // Two bytes of rate, then four of scale, high byte first: 0x7F * 256 + 0xFF = 32767. These are
    // the 6 bytes by which the full record exceeds the bare one.
    EXPECT_EQ(tail, (Bytes{0, 24, 0, 0, 0x7F, 0xFF}));
    KwVideoClip again;
    ASSERT_EQ(LoadRecord(full, again, 8100, 0), kKwIOStatusNormal);
    // The stored number counts 65535ths, so 0.5 comes back as 32767 / 65535, about 0.49999.
    EXPECT_DOUBLE_EQ(again.getScale(), 32767 / 65535.0);
    ASSERT_NE(again.getFrameRate(), nullptr);
    EXPECT_EQ(*again.getFrameRate(), 24);
    EXPECT_EQ(again.getMovie(), (std::vector<uint8_t>{1, 2, 3}));
    KwVideoClip bare_again;
    ASSERT_EQ(LoadRecord(bare, bare_again, 8100, 0), kKwIOStatusNormal);
    EXPECT_EQ(bare_again.getFrameRate(), nullptr);
    EXPECT_DOUBLE_EQ(bare_again.getScale(), 1.0);
    EXPECT_EQ(bare.size() + 6, full.size());
}

TEST_F(VideoClipTest, TheMovieIsWrittenToATemporaryFile) {
    KwVideoClip clip;
    KwStringRef path = nullptr;
    EXPECT_FALSE(clip.writeTemporaryFile(path)) << "no movie, no file";
    clip.setMovie({'m', 'o', 'o', 'v'});
    ASSERT_TRUE(clip.writeTemporaryFile(path));
    std::ifstream in(TextOf(path), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "moov");
    // After a successful call both the file and the path string are the caller's to dispose of;
    // the file goes first, since its name is read from the string.
    unlink(TextOf(path).c_str());
    KwValueRelease(path);
}

TEST_F(VideoClipTest, ImportNamesTheClipAfterTheFile) {
    // The part after the last slash becomes the name; a path without a slash is taken whole.
    for (auto [path, name] : {std::pair{"/movies/a.mov", "a.mov"}, {"b.mov", "b.mov"}}) {
        KwVideoClip clip;
        BytesReader reader(Bytes{9, 8, 7});
        ASSERT_TRUE(clip.importFile(Owned<__KwString>(MakeString(path)).get(), reader.handle()));
        EXPECT_STREQ(clip.getNameAsCString(), name);
        EXPECT_EQ(clip.getMovie().size(), 3u);
    }
}

// The reference writer's stack of an EPS object and clips: every field as the engine reads it.
// (The stack-file tests write each of these back byte for byte.)
TEST_F(VideoClipTest, ReferenceStacksHoldEpsAndClips) {
    // Counts the media cases, so that a table without one fails at the end instead of passing with
    // nothing checked.
    int seen = 0;
    for (const StackFileCase& c : kStackFileCases) {
        if (std::string(c.label) != "media")
            continue;
        seen++;
        SCOPED_TRACE(c.version);
        std::string path = folder_ + "/media.kw";
        Bytes file = Hex(c.hex);
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before its path goes to the dispatcher.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        BytesReader reader(file);
        KwStack* stack = nullptr;
        const char* message = nullptr;
        ASSERT_EQ(KwDispatcherReadFile(Owned<__KwString>(MakeString(path.c_str())).get(),
                                       reader.handle(), nullptr, stack, message),
                  kKwIOStatusNormal);
        KwEps* eps = KwEpsFromObject(stack->getControls());
        ASSERT_NE(eps, nullptr);
        EXPECT_EQ(eps->getGeometry().x_extent, 200);
        EXPECT_NEAR(eps->getYScale(), 0.75, 1e-4);
        EXPECT_EQ(eps->getGeometry().page_offsets, (std::vector<uint32_t>{49}));
        KwAudioClip* beep = KwAudioClipFromObject(stack->findClipById(kKwObjectTypeAudioClip, 1011));
        ASSERT_NE(beep, nullptr);
        EXPECT_EQ(beep->getSamples().format, kKwAudioFormatMuLaw);
        EXPECT_EQ(beep->getLoudness(), 40);
        KwAudioClip* wave = KwAudioClipFromObject(stack->findClipById(kKwObjectTypeAudioClip, 1012));
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(wave->getSamples().rate, 30464);
        EXPECT_EQ(wave->getLoudness(), 100);
        KwVideoClip* movie = KwVideoClipFromObject(stack->findClipById(kKwObjectTypeVideoClip, 1013));
        ASSERT_NE(movie, nullptr);
        EXPECT_DOUBLE_EQ(movie->getScale(), 32767 / 65535.0);
        KwVideoClip* plain = KwVideoClipFromObject(stack->findClipById(kKwObjectTypeVideoClip, 1014));
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->getFrameRate(), nullptr);
        // The object and clip pointers above were looked up in this stack and are not used past
        // this point.
        delete stack;
    }
    EXPECT_GT(seen, 0);
}

} // namespace

namespace {

// The clips' properties as scripts read and set them.
TEST(ClipProperties, ReadAndSetAsScriptsDo) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    enum : uint32_t { kLoudness = 41, kDestination = 42, kSize = 354, kDontRefresh = 408,
                      kFrameRate = 409, kScale = 445, kText = 568 };
    KwAudioClip audio(KwAudioSamples{{1, 2, 3, 4, 5}, kKwAudioFormatLinear, 1, 1, 8000});
    EXPECT_EQ(PropertyText(audio, ctxt, kSize), "5");
    EXPECT_EQ(PropertyText(audio, ctxt, kDestination), "internal");
    EXPECT_TRUE(SetPropertyText(audio, ctxt, kDestination, "external"));
    EXPECT_TRUE(audio.getFlag(kKwAudioClipFlagExternal));
    // Loudness is held to 0 to 100: 150 reads back as 100 and -5 as 0, and the set still succeeds.
    for (auto [set, read] : {std::pair{"150", "100"}, {"-5", "0"}, {"70", "70"}}) {
        EXPECT_TRUE(SetPropertyText(audio, ctxt, kLoudness, set));
        EXPECT_EQ(PropertyText(audio, ctxt, kLoudness), read) << set;
    }
    EXPECT_FALSE(SetPropertyText(audio, ctxt, kSize, "9")) << "size is read only";

    KwVideoClip video;
    EXPECT_EQ(PropertyText(video, ctxt, kFrameRate), "");
    EXPECT_TRUE(SetPropertyText(video, ctxt, kFrameRate, "25"));
    EXPECT_EQ(PropertyText(video, ctxt, kFrameRate), "25");
    // Empty text takes the rate away, leaving the null pointer of a clip that never had one,
    // whereas text that is no number is refused.
    EXPECT_TRUE(SetPropertyText(video, ctxt, kFrameRate, ""));
    EXPECT_EQ(video.getFrameRate(), nullptr);
    EXPECT_FALSE(SetPropertyText(video, ctxt, kFrameRate, "fast"));
    EXPECT_EQ(PropertyText(video, ctxt, kScale), "1");
    EXPECT_TRUE(SetPropertyText(video, ctxt, kScale, "0.5"));
    EXPECT_TRUE(video.getFlag(kKwVideoClipFlagScale));
    EXPECT_TRUE(SetPropertyText(video, ctxt, kDontRefresh, "true"));
    EXPECT_EQ(PropertyText(video, ctxt, kDontRefresh), "true");
    // Setting the text replaces the movie with its bytes, one for each character here, so \xE9 is
    // the fourth and last.
    EXPECT_TRUE(SetPropertyText(video, ctxt, kText, "caf\xE9"));
    EXPECT_EQ(PropertyText(video, ctxt, kSize), "4") << "the native text's bytes";
    EXPECT_EQ(video.getMovie().back(), 0xE9);
    // Empty text leaves an empty movie, for which no temporary file is written.
    EXPECT_TRUE(SetPropertyText(video, ctxt, kText, ""));
    KwStringRef path = nullptr;
    EXPECT_FALSE(video.writeTemporaryFile(path));
}

} // namespace

namespace {

// A stored scale read back stores the same number again, whatever it is; 0.5 stores 32767.
TEST(StoredScale, ReadScalesStoreTheirOwnNumber) {
    // 0.5 * 65535 is 32767.5, which goes down to 32767 where rounding to nearest would give 32768.
    // 1e12 is far beyond 32 bits and stops at the largest value instead of wrapping.
    EXPECT_EQ(KwDoubleToFixed(0.5), 32767);
    EXPECT_EQ(KwDoubleToFixed(1.0), 65535);
    EXPECT_EQ(KwDoubleToFixed(1e12), INT32_MAX);
    // Steps of 7 cover scales from about -3.05 to 3.05. Dividing and multiplying again can land a
    // hair short of n, and bare truncation would then miss it by one, so the conversion has to
    // allow for that while still taking 32767.5 down.
    for (int64_t n = -200000; n <= 200000; n += 7)
        ASSERT_EQ(KwDoubleToFixed(KwFixedToDouble(int32_t(n))), n);
    // The ends of the range with their neighbours, which the limit must leave distinct, and small
    // numbers of both signs.
    for (int32_t n : {INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1, 3, -3})
        EXPECT_EQ(KwDoubleToFixed(KwFixedToDouble(n)), n);
}

} // namespace
