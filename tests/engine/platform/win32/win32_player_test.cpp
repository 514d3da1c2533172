// The DirectShow player under the system's own media graphs: a sound and a movie the test writes
// open, play to their end and say so, a movie steps by its frames, a looping sound starts over
// without finishing, and what cannot open is invalid.
#include "base/platform-player.h"
#include "engine_test_support.h"
#include "platform/win32/win32-player.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, whose types it uses:
#include <mmsystem.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Player times count in these units, ten million to the second, so the 0.4 second tone lasts
// 4,000,000 of them. The first test checks that the player reports the same number as its time
// scale.
constexpr uint64_t kTenthsOfMicroseconds = 10000000;

// What the player's callbacks have reported so far. The callbacks capture nothing, so they reach
// it as a global, and SetUp resets it to keep one test's counts out of the next.
struct Reported {
    int finished = 0;
    int time_changes = 0;
    std::vector<uint64_t> markers;
};
Reported Kwreported;

class Win32PlayerTest : public testing::Test {
  protected:
    void SetUp() override {
        // DirectShow is built on COM, so the thread enters an apartment before any player is
        // created on it.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // The factory and the events are global to the process. They are saved before the install
        // and the assignments below, and TearDown puts them back for other tests.
        saved_factory_ = Kwplatformplayerfactory;
        saved_events_ = Kwplatformplayerevents;
        KwWin32PlayerInstall();
        Kwreported = Reported();
        Kwplatformplayerevents = {};
        Kwplatformplayerevents.finished = [](KwPlatformPlayerRef) { Kwreported.finished++; };
        Kwplatformplayerevents.currentTimeChanged = [](KwPlatformPlayerRef) { Kwreported.time_changes++; };
        Kwplatformplayerevents.markerReached = [](KwPlatformPlayerRef, uint64_t time) {
            Kwreported.markers.push_back(time);
        };
        // Created last, once the Windows player is installed and the callbacks are in place.
        player_ = KwPlatformPlayerCreate(false);
        ASSERT_NE(player_, nullptr);
    }
    void TearDown() override {
        // The player goes first, while the test's callbacks still stand, and only then are the
        // saved globals restored.
        KwPlatformPlayerRelease(player_);
        Kwplatformplayerfactory = saved_factory_;
        Kwplatformplayerevents = saved_events_;
    }

    // Opening returns no result here: a failure shows only in the invalid property, which the
    // tests read afterwards. The property takes the address of a string reference, hence the local
    // value, and the owner keeps the string alive through the call.
    void open(const std::string& path) {
        Owned<__KwString> location(MakeString(path.c_str()));
        KwStringRef value = location.get();
        KwPlatformPlayerSetProperty(player_, kKwPlatformPlayerPropertyFilePath, kKwPlatformPropertyTypeString,
                                    &value);
    }

    // The preset is both the buffer and the answer when the player writes nothing. Tests therefore
    // pass a preset unlike the value they expect, such as 99 for the media types. T must match the
    // property type, since only an address is passed on.
    template <typename T> T get(KwPlatformPlayerProperty property, KwPlatformPropertyType type, T preset) {
        KwPlatformPlayerGetProperty(player_, property, type, &preset);
        return preset;
    }

    KwPlatformPlayerRef player_ = nullptr;
    KwPlatformPlayerFactory saved_factory_ = nullptr;
    KwPlatformPlayerEvents saved_events_{};
};

TEST_F(Win32PlayerTest, ASoundOpensPlaysToItsEndAndSaysSo) {
    open(WriteTone("orvane-player-tone.wav", 0.4));
    ASSERT_FALSE(get(kKwPlatformPlayerPropertyInvalid, kKwPlatformPropertyTypeBool, true));
    EXPECT_EQ(get<uint32_t>(kKwPlatformPlayerPropertyMediaTypes, kKwPlatformPropertyTypeMediaTypes, 99),
              kKwPlatformMediaTypeAudio)
        << "the video renderer left the graph";
    // The preset has a width of 3 and a height of 4, so the zeros below must have been written by
    // the player.
    KwRectangle size = get(kKwPlatformPlayerPropertyMovieRect, kKwPlatformPropertyTypeRectangle,
                           KwRectangle{1, 2, 3, 4});
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
    EXPECT_EQ(get<uint64_t>(kKwPlatformPlayerPropertyTimeScale, kKwPlatformPropertyTypeUInt64, 0),
              kTenthsOfMicroseconds);
    uint64_t duration = get<uint64_t>(kKwPlatformPlayerPropertyDuration, kKwPlatformPropertyTypeUInt64, 0);
    // The tolerance is a hundredth of a second, 100,000 units either side of 4,000,000.
    EXPECT_NEAR(double(duration), 0.4 * kTenthsOfMicroseconds, 0.01 * kTenthsOfMicroseconds);
    KwPlatformPlayerView view = nullptr;
    EXPECT_FALSE(KwPlatformPlayerGetNativeView(player_, view)) << "no window was given";

    // Without a sound device the sound plays into a renderer that only keeps time and has no
    // loudness, whose reading leaves the preset.
    uint16_t loudness = 50;
    KwPlatformPlayerSetProperty(player_, kKwPlatformPlayerPropertyVolume, kKwPlatformPropertyTypeUInt16, &loudness);
    EXPECT_EQ(get<uint16_t>(kKwPlatformPlayerPropertyVolume, kKwPlatformPropertyTypeUInt16, 77),
              waveOutGetNumDevs() > 0 ? 50 : 77);

    // Marks at the very start and at about 1,000,000 units. Only the last one reported is checked
    // below, so the test does not depend on whether the mark at zero is reported.
    uint64_t marks[] = {0, duration / 4};
    KwPlatformMarkerList markers = {marks, 2};
    KwPlatformPlayerSetProperty(player_, kKwPlatformPlayerPropertyMarkers, kKwPlatformPropertyTypeMarkerList,
                                &markers);
    KwPlatformPlayerStart(player_, 1.0);
    EXPECT_TRUE(KwPlatformPlayerIsPlaying(player_));
    ASSERT_TRUE(PumpUntil([] { return Kwreported.finished > 0; }, 10000)) << "the end never came";
    EXPECT_EQ(Kwreported.finished, 1);
    EXPECT_FALSE(KwPlatformPlayerIsPlaying(player_));
    EXPECT_GT(Kwreported.time_changes, 0);
    ASSERT_FALSE(Kwreported.markers.empty());
    EXPECT_EQ(Kwreported.markers.back(), duration / 4);

    // Played again from a stopped player: it starts over and ends once more.
    KwPlatformPlayerStart(player_, 1.0);
    // The count is not reset between the two runs, so the second end takes it from 1 to 2.
    EXPECT_TRUE(PumpUntil([] { return Kwreported.finished > 1; }, 10000));
}

TEST_F(Win32PlayerTest, AMovieOpensStepsByItsFramesAndPlaysToItsEnd) {
    open(WriteMovie("orvane-player-movie.avi"));
    ASSERT_FALSE(get(kKwPlatformPlayerPropertyInvalid, kKwPlatformPropertyTypeBool, true));
    EXPECT_EQ(get<uint32_t>(kKwPlatformPlayerPropertyMediaTypes, kKwPlatformPropertyTypeMediaTypes, 0),
              kKwPlatformMediaTypeVideo);
    // Ten frames at ten a second make exactly one second.
    EXPECT_EQ(get<uint64_t>(kKwPlatformPlayerPropertyDuration, kKwPlatformPropertyTypeUInt64, 0),
              kTenthsOfMicroseconds);
    // Stepped before it is ever started, the movie moves from its beginning to 3 * 10,000,000 / 10
    // = 3,000,000 units.
    KwPlatformPlayerStep(player_, 3);
    EXPECT_EQ(get<uint64_t>(kKwPlatformPlayerPropertyCurrentTime, kKwPlatformPropertyTypeUInt64, 0),
              3 * kTenthsOfMicroseconds / 10)
        << "three frames of a tenth of a second";
    KwPlatformPlayerStart(player_, 1.0);
    EXPECT_TRUE(PumpUntil([] { return Kwreported.finished > 0; }, 10000)) << "the end never came";
}

// The video window is a child of the window given, and the movie's pictures show in it.
TEST_F(Win32PlayerTest, AGivenWindowHoldsTheVideoWindow) {
    HWND parent = CreateWindowExW(0, L"STATIC", L"stack", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (parent == nullptr)
        GTEST_SKIP() << "no display to make windows on";
    // Given before any movie is opened: the video window must already exist as a child of the
    // parent at this point.
    EXPECT_TRUE(KwPlatformPlayerSetNativeParentView(player_, uintptr_t(parent)));
    KwPlatformPlayerView view = nullptr;
    ASSERT_TRUE(KwPlatformPlayerGetNativeView(player_, view));
    EXPECT_EQ(GetParent(static_cast<HWND>(view)), parent);
    open(WriteMovie("orvane-player-shown.avi"));
    EXPECT_FALSE(get(kKwPlatformPlayerPropertyInvalid, kKwPlatformPropertyTypeBool, true));
    KwPlatformPlayerStart(player_, 1.0);
    EXPECT_TRUE(PumpUntil([] { return Kwreported.finished > 0; }, 10000));
    // The replacement is created first and stored in player_, then the old player is released.
    // TearDown thus still has a live player to release.
    KwPlatformPlayerRelease(std::exchange(player_, KwPlatformPlayerCreate(false)));
    EXPECT_FALSE(IsWindow(static_cast<HWND>(view))) << "the video window goes with its player";
    // Destroyed only after the check above, because destroying a parent destroys its children too
    // and would hide a video window left behind.
    DestroyWindow(parent);
}

TEST_F(Win32PlayerTest, LoopingStartsOverWithoutFinishing) {
    open(WriteTone("orvane-player-loop.wav", 0.2));
    bool looping = true;
    KwPlatformPlayerSetProperty(player_, kKwPlatformPlayerPropertyLooping, kKwPlatformPropertyTypeBool, &looping);
    KwPlatformPlayerStart(player_, 1.0);
    // The condition never holds, so the wait runs its full length, time enough for a sound of 0.2
    // seconds to reach its end several times.
    PumpUntil([] { return false; }, 1500);
    EXPECT_EQ(Kwreported.finished, 0);
    // No finish would also be reported by a sound that never started, so the player must still be
    // playing as well.
    EXPECT_TRUE(KwPlatformPlayerIsPlaying(player_));
    KwPlatformPlayerStop(player_);
    EXPECT_FALSE(KwPlatformPlayerIsPlaying(player_));
}

TEST_F(Win32PlayerTest, WhatCannotOpenIsInvalidAndKeepsPresets) {
    open("C:/nowhere/missing.wav");
    EXPECT_TRUE(get(kKwPlatformPlayerPropertyInvalid, kKwPlatformPropertyTypeBool, false));
    // With no media open the duration is not written, and the preset 42 comes back.
    EXPECT_EQ(get<uint64_t>(kKwPlatformPlayerPropertyDuration, kKwPlatformPropertyTypeUInt64, 42), 42u);
    // Starting an invalid player is allowed and leaves it not playing.
    KwPlatformPlayerStart(player_, 1.0);
    EXPECT_FALSE(KwPlatformPlayerIsPlaying(player_));
    const char text[] = "not a sound at all";
    // The file has the extension of a sound but holds 19 bytes of text, the closing zero included,
    // with no RIFF header. The same player is used again, so this also covers opening after a
    // failed open.
    std::string path = WriteTemporary("orvane-player-text.wav", std::vector<uint8_t>(text, text + sizeof text));
    open(path);
    EXPECT_TRUE(get(kKwPlatformPlayerPropertyInvalid, kKwPlatformPropertyTypeBool, false));
}

} // namespace
