// Clips played from the multimedia module: an audio clip's end reported to the card that was
// current when it started, one clip stopping the other; video clips played and stopped in the
// players made for them, on the test platform player.
#include "../stacks/stack_test_support.h"
#include "../system/system_test_support.h"
#include "controls/audio-clip.h"
#include "controls/audio-output.h"
#include "controls/control-services.h"
#include "controls/exec-multimedia.h"
#include "controls/player.h"
#include "controls/video-clip.h"
#include "objects/object-globals.h"
#include "stacks/card.h"
#include "stacks/stack.h"
#include "test_platform_player.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Plays clips through the multimedia exec functions on a one-card stack and checks what is left
// playing, which messages the card is offered and what the result says. The fixture swaps in a
// fake audio output and a recording message hook; the audio tests then start a clip and either
// poll by hand or issue another command. The video tests open a test platform scope first and look
// at the player made for the clip and at its movie file. The current clip, the audio output and
// the service table are global, so the order in SetUp and TearDown matters.
struct ClipOutput : KwAudioOutput {
    bool done = false;
    bool open(const KwAudioOutputFormat&) override { return true; }
    bool write(const uint8_t*, uint32_t, uint32_t) override { return true; }
    bool isDone() override { return done; }
    void close() override {}
    void setVolume(uint16_t, uint16_t) override {}
    uint16_t getVolume() override { return 65535; }
};

struct ClipPlaying : StackServicesFixture {
    void SetUp() override {
        // Saved before the base SetUp runs and put back after the base TearDown, so neither the
        // base's changes nor the hook below outlast the test.
        saved_services_ = Kwstackservices;
        StackServicesFixture::SetUp();
        // What reaches a handler, with its first parameter.
        Kwstackservices.handleSelf = [](KwObject* object, uint32_t, KwNameRef name, KwParameter* p) {
            // A line reads object, colon, message, then the first parameter if it converts to a
            // string, as in "one:playStopped beep".
            std::string line = NameOf(object) + ":" + KwNameGetCString(name);
            KwExecContext context(nullptr, nullptr, nullptr);
            Owned<__KwString> text;
            if (p != nullptr && context.convertToString(p->getValueRef(), text.out()))
                line += " " + TextOf(text.get());
            // The hook captures nothing, so it reaches the running fixture through current instead
            // of this.
            current->handled.push_back(line);
            // Not handled lets the message travel on, so one message may be recorded for several
            // objects.
            return kKwExecStatusNotHandled;
        };
        system_.SetUp();
        KwControlsInstallServices();
        KwAudioOutputInstall(&output);
        stack = new KwStack;
        stack->assignNameFromCString("S");
        stack->applyRect(KwRectangleMake(0, 0, 400, 300));
        card = AddCard(*stack, "one");
        stack->open();
        Kwdefaultstack = KwObjectHandle(stack);
    }
    void TearDown() override {
        // A test may end with its clip still current, as the sound file test does, so this state
        // is cleared while the output and the stack still exist.
        KwAudioClipResetState();
        // The output is a member of the fixture; the global must not point to it once the fixture
        // is gone.
        KwAudioOutputInstall(nullptr);
        stack->close();
        delete stack;
        system_.TearDown();
        StackServicesFixture::TearDown();
        Kwstackservices = saved_services_;
    }
    KwStackServices saved_services_{};
    // The playStopped messages handlers were offered.
    std::vector<std::string> Stopped() const {
        // Only lines that start with the card's name are kept: "one:playStopped beep" counts, the
        // same message recorded for the stack "S" does not.
        std::vector<std::string> lines;
        for (const std::string& line : handled)
            if (line.rfind("one:playStopped", 0) == 0) // the card, before the path goes on
                lines.push_back(line);
        return lines;
    }
    KwAudioClip* addClip(const char* name) {
        auto* clip = new KwAudioClip(KwAudioSamples{std::vector<uint8_t>(80, 0x80), kKwAudioFormatDevice, 1, 1, 8000});
        clip->assignNameFromCString(name);
        stack->appendAudioClip(clip);
        return clip;
    }
    // A second fixture held as a member. The test framework does not run its SetUp and TearDown,
    // so the outer fixture calls them, and the using lines make the members it needs accessible.
    struct System : SystemTest {
        void TestBody() override {}
        using SystemTest::SetUp;
        using SystemTest::TearDown;
        using SystemTest::folder_;
        using SystemTest::resultText;
        using SystemTest::folderEntries;
    } system_;
    ClipOutput output;
    KwStack* stack = nullptr;
    KwCard* card = nullptr;
    KwExecContext ctxt{nullptr, nullptr, nullptr};
};

TEST_F(ClipPlaying, TheEndIsReportedToTheCardOfTheStart) {
    addClip("beep");
    KwMultimediaExecPlayAudioClip(ctxt, nullptr, kKwPlayNameByNameOrNumber, KwSTR("beep"), false);
    ASSERT_NE(KwAudioClipGetCurrent(), nullptr);
    // Drops whatever opening the stack and starting the clip recorded, leaving only messages from
    // the polls.
    handled.clear();
    KwAudioClipPollCurrent();
    EXPECT_EQ(Stopped(), std::vector<std::string>{}) << "still playing";
    // The output's answer decides the end, not the length of the samples; the next poll picks it
    // up.
    output.done = true;
    KwAudioClipPollCurrent();
    EXPECT_EQ(KwAudioClipGetCurrent(), nullptr);
    EXPECT_EQ(Stopped(), std::vector<std::string>{"one:playStopped beep"});
}

TEST_F(ClipPlaying, PlayingAnotherClipStopsTheFirstAndReportsItFirst) {
    addClip("first");
    addClip("second");
    KwMultimediaExecPlayAudioClip(ctxt, nullptr, kKwPlayNameByNameOrNumber, KwSTR("first"), false);
    handled.clear();
    KwMultimediaExecPlayAudioClip(ctxt, nullptr, kKwPlayNameByNameOrNumber, KwSTR("second"), false);
    // No poll has run, so the report comes from starting the second clip.
    EXPECT_EQ(Stopped(), std::vector<std::string>{"one:playStopped first"});
    ASSERT_NE(KwAudioClipGetCurrent(), nullptr);
    EXPECT_STREQ(KwAudioClipGetCurrent()->getNameAsCString(), "second");
    KwStringRef sound = nullptr;
    KwMultimediaEvalSound(ctxt, sound);
    EXPECT_EQ(TextOf(sound), "second");
    KwValueRelease(sound);
    KwMultimediaExecStopPlaying(ctxt);
    EXPECT_EQ(KwAudioClipGetCurrent(), nullptr);
}

TEST_F(ClipPlaying, ASoundFileBecomesAClipOfItsOwn) {
    std::string path = system_.folder_ + "/tone.raw";
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs("abcdefgh", file);
    // Closing flushes the eight bytes to disk before the play command reads them.
    fclose(file);
    Owned<__KwString> name(MakeString(path.c_str()));
    KwMultimediaExecPlayAudioClip(ctxt, nullptr, kKwPlayNameByNameOrNumber, name.get(), true);
    KwAudioClip* clip = KwAudioClipGetCurrent();
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->isFromFile());
    EXPECT_STREQ(clip->getNameAsCString(), "tone.raw");
    EXPECT_EQ(clip->getSamples().rate, 11000);
    EXPECT_EQ(stack->findClipById(kKwObjectTypeAudioClip, clip->getId()), nullptr)
        << "the clip belongs to no stack";
}

TEST_F(ClipPlaying, AVideoClipPlaysInAPlayerOfItsOwnUntilStopped) {
    TestPlatformPlayerScope platform;
    auto* clip = new KwVideoClip;
    clip->assignNameFromCString("film");
    clip->setMovie({'m', 'o', 'o', 'v'});
    stack->appendVideoClip(clip);
    KwPoint at{100, 80};
    KwMultimediaExecPlayVideoClip(ctxt, nullptr, kKwPlayNameByNameOrNumber, KwSTR("film"), true,
                                  &at, nullptr);
    // The player is found by the clip's id, cut to 16 bits, as its alternate id.
    KwPlayer* player = KwPlayerFindByAltId(uint16_t(clip->getId()));
    ASSERT_NE(player, nullptr);
    EXPECT_STREQ(player->getNameAsCString(), "film");
    ASSERT_NE(TestPlatformPlayer::last, nullptr);
    EXPECT_TRUE(TestPlatformPlayer::last->playing);
    EXPECT_TRUE(TestPlatformPlayer::last->looping);
    // Copied into a string of its own, because the path is checked again after the player has been
    // stopped.
    std::string file = TextOf(player->file_name_);
    EXPECT_EQ(access(file.c_str(), F_OK), 0) << "the movie is written out for the player";
    KwRectangle r = player->getRect();
    // The given point becomes the centre of the player, not its left edge.
    EXPECT_EQ(r.x + r.width / 2, 100);
    KwStringRef movies = nullptr;
    KwMultimediaEvalMovie(ctxt, movies);
    EXPECT_EQ(TextOf(movies), "film");
    KwValueRelease(movies);
    KwMultimediaExecPlayLastVideoOperation(ctxt, kKwPlayOperationStop);
    EXPECT_NE(access(file.c_str(), F_OK), 0) << "the written movie goes with the player";
}

TEST_F(ClipPlaying, APlayerThatCannotStartIsDeleted) {
    TestPlatformPlayerScope platform(false);
    const char* saved = getenv("TMPDIR");
    // The text is copied because setenv may invalidate the pointer getenv returned.
    std::string saved_text = saved != nullptr ? saved : "";
    setenv("TMPDIR", system_.folder_.c_str(), 1); // where the movie is written out
    auto* clip = new KwVideoClip;
    clip->assignNameFromCString("film");
    clip->setMovie({1, 2});
    stack->appendVideoClip(clip);
    KwMultimediaExecPlayVideoClip(ctxt, nullptr, kKwPlayNameByNameOrNumber, KwSTR("film"), false,
                                  nullptr, nullptr);
    // Keep these checks as EXPECT: a failing ASSERT would return before TMPDIR is restored.
    EXPECT_EQ(card->findObject(kKwPlayNameByNameOrNumber, KwSTR("film"), kKwObjectTypePlayer, 0),
              nullptr);
    EXPECT_EQ(system_.folderEntries(), std::vector<std::string>{}) << "no movie is left behind";
    if (saved != nullptr)
        setenv("TMPDIR", saved_text.c_str(), 1);
    else
        unsetenv("TMPDIR");
    // The clip is still in the stack but its player is gone, so the pause ends in a result text.
    KwMultimediaExecPlayVideoOperation(ctxt, nullptr, kKwPlayNameByNameOrNumber, KwSTR("film"),
                                       kKwPlayOperationPause);
    EXPECT_EQ(system_.resultText(), "videoClip is not playing");
}

} // namespace
