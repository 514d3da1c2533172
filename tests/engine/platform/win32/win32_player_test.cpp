// The DirectShow player under the system's own media graphs: a sound and a movie the test writes
// open, play to their end and say so, a movie steps by its frames, a looping sound starts over
// without finishing, and what cannot open is invalid.
#include "base/platform-player.h"
#include "engine_test_support.h"
#include "platform/win32/win32-player.h"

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

constexpr uint64_t kTenthsOfMicroseconds = 10000000;

// The bytes written to a file of the system's temporary folder; its engine path.
std::string WriteTemporary(const char* name, const std::vector<uint8_t>& bytes) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    std::string path = std::string(folder) + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// A mono 16-bit sound of the length, at 8000 samples a second.
std::string WriteTone(const char* name, double seconds) {
    uint32_t samples = uint32_t(8000 * seconds);
    std::vector<uint8_t> bytes;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++)
            bytes.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
    tag("RIFF");
    u32(36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    tag("data");
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; i++)
        u16(uint16_t((i % 20) * 1000));
    return WriteTemporary(name, bytes);
}

// An uncompressed movie of ten 32 by 24 frames at ten a second, each a shade of grey.
std::string WriteMovie(const char* name) {
    constexpr uint32_t kWidth = 32, kHeight = 24, kFrames = 10, kFrameBytes = kWidth * kHeight * 3;
    std::vector<uint8_t> bytes;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++)
            bytes.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
    // A chunk's size is written once its body is.
    auto open = [&](const char* kind) {
        tag(kind);
        u32(0);
        return bytes.size();
    };
    auto close = [&](size_t body) {
        uint32_t size = uint32_t(bytes.size() - body);
        for (int i = 0; i < 4; i++)
            bytes[body - 4 + size_t(i)] = uint8_t(size >> (8 * i));
    };
    size_t riff = open("RIFF");
    tag("AVI ");
    size_t headers = open("LIST");
    tag("hdrl");
    size_t main_header = open("avih");
    for (uint32_t v : {100000u, kFrameBytes * 10, 0u, 0x10u, kFrames, 0u, 1u, kFrameBytes, kWidth, kHeight, 0u, 0u, 0u, 0u})
        u32(v);
    close(main_header);
    size_t stream = open("LIST");
    tag("strl");
    size_t stream_header = open("strh");
    tag("vids");
    tag("DIB ");
    for (uint32_t v : {0u, 0u, 0u, 1u, 10u, 0u, kFrames, kFrameBytes, 0xFFFFFFFFu, 0u})
        u32(v);
    for (uint16_t v : {uint16_t(0), uint16_t(0), uint16_t(kWidth), uint16_t(kHeight)})
        u16(v);
    close(stream_header);
    size_t format = open("strf");
    for (uint32_t v : {40u, kWidth, kHeight})
        u32(v);
    u16(1);
    u16(24);
    for (uint32_t v : {0u, kFrameBytes, 0u, 0u, 0u, 0u})
        u32(v);
    close(format);
    close(stream);
    close(headers);
    size_t movie = open("LIST");
    tag("movi");
    std::vector<uint32_t> offsets;
    for (uint32_t frame = 0; frame < kFrames; frame++) {
        offsets.push_back(uint32_t(bytes.size() - movie)); // from the list's own tag
        size_t data = open("00db");
        bytes.insert(bytes.end(), kFrameBytes, uint8_t(frame * 25));
        close(data);
    }
    close(movie);
    size_t index = open("idx1");
    for (uint32_t offset : offsets) {
        tag("00db");
        u32(0x10);
        u32(offset);
        u32(kFrameBytes);
    }
    close(index);
    close(riff);
    return WriteTemporary(name, bytes);
}

struct Reported {
    int finished = 0;
    int time_changes = 0;
    std::vector<uint64_t> markers;
};
Reported Kwreported;

class Win32PlayerTest : public testing::Test {
  protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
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
        player_ = KwPlatformPlayerCreate(false);
        ASSERT_NE(player_, nullptr);
    }
    void TearDown() override {
        KwPlatformPlayerRelease(player_);
        Kwplatformplayerfactory = saved_factory_;
        Kwplatformplayerevents = saved_events_;
    }

    void open(const std::string& path) {
        Owned<__KwString> location(MakeString(path.c_str()));
        KwStringRef value = location.get();
        KwPlatformPlayerSetProperty(player_, kKwPlatformPlayerPropertyFilePath, kKwPlatformPropertyTypeString,
                                    &value);
    }

    // Serves the thread's messages, as the engine's wait does, until the condition holds.
    template <typename Condition> bool pumpUntil(Condition condition, int milliseconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!condition() && std::chrono::steady_clock::now() < until) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            Sleep(5);
        }
        return condition();
    }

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
    KwRectangle size = get(kKwPlatformPlayerPropertyMovieRect, kKwPlatformPropertyTypeRectangle,
                           KwRectangle{1, 2, 3, 4});
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
    EXPECT_EQ(get<uint64_t>(kKwPlatformPlayerPropertyTimeScale, kKwPlatformPropertyTypeUInt64, 0),
              kTenthsOfMicroseconds);
    uint64_t duration = get<uint64_t>(kKwPlatformPlayerPropertyDuration, kKwPlatformPropertyTypeUInt64, 0);
    EXPECT_NEAR(double(duration), 0.4 * kTenthsOfMicroseconds, 0.01 * kTenthsOfMicroseconds);
    KwPlatformPlayerView view = nullptr;
    EXPECT_FALSE(KwPlatformPlayerGetNativeView(player_, view)) << "no window was given";

    // Without a sound device the sound plays into a renderer that only keeps time and has no
    // loudness, whose reading leaves the preset.
    uint16_t loudness = 50;
    KwPlatformPlayerSetProperty(player_, kKwPlatformPlayerPropertyVolume, kKwPlatformPropertyTypeUInt16, &loudness);
    EXPECT_EQ(get<uint16_t>(kKwPlatformPlayerPropertyVolume, kKwPlatformPropertyTypeUInt16, 77),
              waveOutGetNumDevs() > 0 ? 50 : 77);

    uint64_t marks[] = {0, duration / 4};
    KwPlatformMarkerList markers = {marks, 2};
    KwPlatformPlayerSetProperty(player_, kKwPlatformPlayerPropertyMarkers, kKwPlatformPropertyTypeMarkerList,
                                &markers);
    KwPlatformPlayerStart(player_, 1.0);
    EXPECT_TRUE(KwPlatformPlayerIsPlaying(player_));
    ASSERT_TRUE(pumpUntil([] { return Kwreported.finished > 0; }, 10000)) << "the end never came";
    EXPECT_EQ(Kwreported.finished, 1);
    EXPECT_FALSE(KwPlatformPlayerIsPlaying(player_));
    EXPECT_GT(Kwreported.time_changes, 0);
    ASSERT_FALSE(Kwreported.markers.empty());
    EXPECT_EQ(Kwreported.markers.back(), duration / 4);

    // Played again from a stopped player: it starts over and ends once more.
    KwPlatformPlayerStart(player_, 1.0);
    EXPECT_TRUE(pumpUntil([] { return Kwreported.finished > 1; }, 10000));
}

TEST_F(Win32PlayerTest, AMovieOpensStepsByItsFramesAndPlaysToItsEnd) {
    open(WriteMovie("orvane-player-movie.avi"));
    ASSERT_FALSE(get(kKwPlatformPlayerPropertyInvalid, kKwPlatformPropertyTypeBool, true));
    EXPECT_EQ(get<uint32_t>(kKwPlatformPlayerPropertyMediaTypes, kKwPlatformPropertyTypeMediaTypes, 0),
              kKwPlatformMediaTypeVideo);
    EXPECT_EQ(get<uint64_t>(kKwPlatformPlayerPropertyDuration, kKwPlatformPropertyTypeUInt64, 0),
              kTenthsOfMicroseconds);
    KwPlatformPlayerStep(player_, 3);
    EXPECT_EQ(get<uint64_t>(kKwPlatformPlayerPropertyCurrentTime, kKwPlatformPropertyTypeUInt64, 0),
              3 * kTenthsOfMicroseconds / 10)
        << "three frames of a tenth of a second";
    KwPlatformPlayerStart(player_, 1.0);
    EXPECT_TRUE(pumpUntil([] { return Kwreported.finished > 0; }, 10000)) << "the end never came";
}

// The video window is a child of the window given, and the movie's pictures show in it.
TEST_F(Win32PlayerTest, AGivenWindowHoldsTheVideoWindow) {
    HWND parent = CreateWindowExW(0, L"STATIC", L"stack", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (parent == nullptr)
        GTEST_SKIP() << "no display to make windows on";
    EXPECT_TRUE(KwPlatformPlayerSetNativeParentView(player_, uintptr_t(parent)));
    KwPlatformPlayerView view = nullptr;
    ASSERT_TRUE(KwPlatformPlayerGetNativeView(player_, view));
    EXPECT_EQ(GetParent(static_cast<HWND>(view)), parent);
    open(WriteMovie("orvane-player-shown.avi"));
    EXPECT_FALSE(get(kKwPlatformPlayerPropertyInvalid, kKwPlatformPropertyTypeBool, true));
    KwPlatformPlayerStart(player_, 1.0);
    EXPECT_TRUE(pumpUntil([] { return Kwreported.finished > 0; }, 10000));
    KwPlatformPlayerRelease(std::exchange(player_, KwPlatformPlayerCreate(false)));
    EXPECT_FALSE(IsWindow(static_cast<HWND>(view))) << "the video window goes with its player";
    DestroyWindow(parent);
}

TEST_F(Win32PlayerTest, LoopingStartsOverWithoutFinishing) {
    open(WriteTone("orvane-player-loop.wav", 0.2));
    bool looping = true;
    KwPlatformPlayerSetProperty(player_, kKwPlatformPlayerPropertyLooping, kKwPlatformPropertyTypeBool, &looping);
    KwPlatformPlayerStart(player_, 1.0);
    pumpUntil([] { return false; }, 1500);
    EXPECT_EQ(Kwreported.finished, 0);
    EXPECT_TRUE(KwPlatformPlayerIsPlaying(player_));
    KwPlatformPlayerStop(player_);
    EXPECT_FALSE(KwPlatformPlayerIsPlaying(player_));
}

TEST_F(Win32PlayerTest, WhatCannotOpenIsInvalidAndKeepsPresets) {
    open("C:/nowhere/missing.wav");
    EXPECT_TRUE(get(kKwPlatformPlayerPropertyInvalid, kKwPlatformPropertyTypeBool, false));
    EXPECT_EQ(get<uint64_t>(kKwPlatformPlayerPropertyDuration, kKwPlatformPropertyTypeUInt64, 42), 42u);
    KwPlatformPlayerStart(player_, 1.0);
    EXPECT_FALSE(KwPlatformPlayerIsPlaying(player_));
    const char text[] = "not a sound at all";
    std::string path = WriteTemporary("orvane-player-text.wav", std::vector<uint8_t>(text, text + sizeof text));
    open(path);
    EXPECT_TRUE(get(kKwPlatformPlayerPropertyInvalid, kKwPlatformPropertyTypeBool, false));
}

} // namespace
