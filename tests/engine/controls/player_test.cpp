// The player over the virtual-clock test player: the callbacks text, opening a movie and the size
// it gives the player, playing, pausing and the messages that follow, the selection, the
// controller's geometry and hit testing, the record's stored forms, and the real player's
// answers to what it does not support.
#include "../stacks/stack_io_test_support.h"
#include "app/gstreamer-player.h"
#include "png-file.h"
#include "render/graphics-context.h"
#include "base/display-services.h"
#include "controls/player-popups.h"
#include "controls/player.h"
#include "engine_test_support.h"
#include "objects/recording_native_layer.h"
#include "test_platform_player.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A message queued to a player: its name and its one parameter as text.
struct Queued {
    std::string name;
    std::string parameter;
};
std::vector<Queued> Kwqueued;

std::string TextOfValue(KwValueRef value) {
    if (value == nullptr)
        return "";
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeNumber) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", KwNumberFetchAsReal(KwNumberRef(value)));
        return text;
    }
    return TextOf(KwStringRef(value));
}

// Records what players queue instead of sending it.
struct PlayerTest : ::testing::Test {
    void SetUp() override {
        saved_ = Kwdisplayservices;
        Kwqueued.clear();
        Kwdisplayservices.addMessageWithValues = [](KwObject*, KwNameRef name,
                                                    const KwValueRef* values, uint32_t count) {
            Kwqueued.push_back({TextOf(KwNameGetString(name)), count != 0 ? TextOfValue(values[0]) : ""});
        };
        Kwdisplayservices.delayMessage = nullptr;
        Kwdisplayservices.cancelMessage = nullptr;
        KwPlayerInstallEvents();
    }
    void TearDown() override {
        KwPlayerPopupsDestroy();
        Kwdisplayservices = saved_;
        Kwqueued.clear();
    }
    // An open player with the movie of the fixture at an absolute path.
    void openMovie(KwPlayer& player, const char* path = "/movie.mov") {
        player.open();
        player.setFileName(Owned<__KwString>(MakeString(path)).get());
    }
    TestPlatformPlayer& platform() { return *TestPlatformPlayer::last; }

    KwDisplayServices saved_{};
    TestPlatformPlayerScope scope_;
};

struct CallbackCase {
    const char* text;
    bool complete;
    std::vector<std::tuple<uint64_t, std::string, std::string>> entries;
};

// The parameter is the rest of the line from the first blank after the message, or the time as
// written; a line without a comma ends the parsing.
TEST(PlayerCallbacks, ParseByLine) {
    const CallbackCase kCases[] = {
        {"1000,doIt", true, {{1000, "doIt", "1000"}}},
        {"1000,doIt  word", true, {{1000, "doIt", "  word"}}},
        {"10, \tgo\n20,stop", true, {{10, "go", "10"}, {20, "stop", "20"}}},
        {"2.9,a\nno comma", false, {{2, "a", "2.9"}}},
        {"x,a", true, {{0, "a", "x"}}},
        {"", true, {}},
    };
    for (const CallbackCase& c : kCases) {
        SCOPED_TRACE(c.text);
        std::vector<KwPlayerCallback> entries;
        EXPECT_EQ(KwPlayerParseCallbacks(Owned<__KwString>(MakeString(c.text)).get(), entries),
                  c.complete);
        ASSERT_EQ(entries.size(), c.entries.size());
        for (size_t i = 0; i < entries.size(); i++) {
            EXPECT_EQ(entries[i].time, std::get<0>(c.entries[i]));
            EXPECT_EQ(TextOf(KwNameGetString(entries[i].message)), std::get<1>(c.entries[i]));
            EXPECT_EQ(TextOf(KwNameGetString(entries[i].parameter)), std::get<2>(c.entries[i]));
        }
        KwPlayerFreeCallbacks(entries);
    }
}

TEST_F(PlayerTest, OpeningGivesThePlatformTheStateAndTakesTheMovieSize) {
    KwPlayer player;
    player.setFlag(true, kKwPlayerFlagLooping);
    player.stored_current_time_ = 120;
    openMovie(player);
    ASSERT_NE(TestPlatformPlayer::last, nullptr);
    EXPECT_TRUE(player.isPrepared());
    EXPECT_EQ(platform().path, "/movie.mov");
    EXPECT_FALSE(platform().is_url);
    EXPECT_TRUE(platform().looping);
    EXPECT_EQ(platform().current, 120u) << "the stored time is handed over";
    EXPECT_EQ(player.play_rate_, 0);
    // 160 by 120 and the border, centred in the 128 by 128 the player had.
    KwRectangle r = player.getRect();
    EXPECT_EQ(r.width, 164);
    EXPECT_EQ(r.height, 124);
    EXPECT_EQ(r.x, -18);
    EXPECT_EQ(r.y, 2);
    EXPECT_EQ(player.getDuration(), 600u);

    KwPlayer url;
    url.open();
    url.setFileName(Owned<__KwString>(MakeString("http://example.org/m.mov")).get());
    EXPECT_TRUE(platform().is_url);
}

// A movie without a picture leaves only the controller's height, unless the location is locked.
TEST_F(PlayerTest, AudioOnlyMovieIsTheControllerHigh) {
    TestPlatformPlayer::movie.height = 0;
    KwPlayer player;
    openMovie(player);
    EXPECT_EQ(player.getRect().height, kKwPlayerControllerHeight);
    EXPECT_EQ(player.getRect().width, 128);

    KwPlayer locked;
    locked.setFlag(true, kKwObjectFlagLockLocation);
    openMovie(locked);
    EXPECT_EQ(locked.getRect().height, 128);
}

TEST_F(PlayerTest, MoviesThatCannotOpenSayWhy) {
    KwPlayer player;
    openMovie(player, "missing");
    EXPECT_FALSE(player.isPrepared());
    // Without a platform player the player opens but holds no movie.
    TestPlatformPlayerScope refusing(false);
    KwPlayer none;
    openMovie(none);
    EXPECT_FALSE(none.isPrepared());
    EXPECT_EQ(none.getDuration(), 0u);
    EXPECT_TRUE(none.isStopped());
}

// A player shows its movie in a window of its own unless it always buffers; the change on a
// playing player swaps the window for the buffer (and back) and plays on where it was.
TEST_F(PlayerTest, AlwaysBufferTradesTheMovieWindowForTheBuffer) {
    RecordingNativeLayersInstalled layers;
    KwPlayer player;
    openMovie(player);
    ASSERT_TRUE(player.playPause(false));
    platform().advance(100);
    Kwqueued.clear();
    ASSERT_NE(player.getNativeLayer(), nullptr);
    EXPECT_FALSE(platform().offscreen);
    // A rectangle of the script's own stays: the movie's natural size is not taken again.
    KwRectangle rect = KwRectangleMake(10, 20, 50, 40);
    player.setRect(rect);

    player.setAlwaysBuffer(true);
    EXPECT_EQ(player.getNativeLayer(), nullptr) << "the movie window goes";
    EXPECT_TRUE(platform().offscreen);
    EXPECT_EQ(platform().parent, 0u);
    EXPECT_TRUE(player.isOffscreen());
    EXPECT_TRUE(platform().playing);
    EXPECT_EQ(platform().current, 100u);
    EXPECT_FALSE(player.getState(kKwPlayerStatePaused));
    EXPECT_TRUE(KwRectangleIsEqual(player.getRect(), rect));

    player.setAlwaysBuffer(false);
    EXPECT_NE(player.getNativeLayer(), nullptr) << "the window comes back";
    EXPECT_FALSE(platform().offscreen);
    EXPECT_TRUE(platform().playing);
    EXPECT_EQ(platform().current, 100u);
    EXPECT_TRUE(KwRectangleIsEqual(player.getRect(), rect));
    player.close();
}

TEST_F(PlayerTest, PlayingPausingAndTheEndOfTheMovie) {
    KwPlayer player;
    openMovie(player);
    EXPECT_TRUE(player.playPause(false));
    EXPECT_TRUE(platform().playing);
    EXPECT_EQ(player.play_rate_, 1.0);
    EXPECT_FALSE(player.getState(kKwPlayerStatePaused));
    EXPECT_FALSE(player.isStopped());

    platform().advance(100);
    ASSERT_EQ(Kwqueued.size(), 1u);
    EXPECT_EQ(Kwqueued[0].name, "currentTimeChanged");
    EXPECT_EQ(Kwqueued[0].parameter, "100");
    // One time change is pending at a time, until its delivery.
    platform().advance(100);
    EXPECT_EQ(Kwqueued.size(), 1u);
    Kwqueued.clear();

    platform().advance(1000);
    ASSERT_FALSE(Kwqueued.empty());
    EXPECT_EQ(Kwqueued.back().name, "playStopped");
    EXPECT_EQ(player.play_rate_, 0);
    EXPECT_TRUE(player.isStopped());

    EXPECT_TRUE(player.playStop());
    EXPECT_FALSE(player.isPrepared());
    EXPECT_EQ(player.stored_current_time_, 0u);
    EXPECT_FALSE(player.playStop()) << "a stopped player is not stopped again";
}

// Markers fire their entries once as playback passes them; with a line without a comma the
// platform is given no markers at all.
TEST_F(PlayerTest, CallbacksFireAtTheirTimes) {
    KwPlayer player;
    player.setCallbacks(Owned<__KwString>(MakeString("100,first\n300,second  x\n100,again")).get());
    openMovie(player);
    EXPECT_EQ(platform().markers, (std::vector<uint64_t>{100, 300, 100}));
    player.playPause(false);
    platform().advance(150);
    std::vector<std::string> names;
    for (const Queued& q : Kwqueued)
        names.push_back(q.name + ":" + q.parameter);
    EXPECT_EQ(names, (std::vector<std::string>{"first:100", "again:100", "first:100", "again:100",
                                               "currentTimeChanged:150"}))
        << "the marker list holds 100 twice, and each report fires every entry of its time";

    KwPlayer broken;
    broken.setCallbacks(Owned<__KwString>(MakeString("100,first\nnone here")).get());
    openMovie(broken);
    EXPECT_FALSE(platform().markers_given);
    EXPECT_EQ(broken.getCallbacks().size(), 1u);
}

TEST_F(PlayerTest, SelectionKeepsStartBeforeEndWithinTheMovie) {
    KwPlayer player;
    openMovie(player);
    KwExecContext ctxt{nullptr, nullptr, nullptr};
    auto set = [&](uint32_t id, const char* value) { EXPECT_TRUE(SetPropertyText(player, ctxt, id, value, nullptr)); };
    set(421, "5000"); // endtime beyond the duration
    EXPECT_EQ(player.selection_start_, 0u);
    EXPECT_EQ(player.selection_end_, 600u);
    set(420, "700"); // starttime after the end
    EXPECT_EQ(player.selection_start_, 700u);
    EXPECT_EQ(player.selection_end_, 700u);
    set(420, "");
    EXPECT_EQ(player.selection_start_, kKwPlayerNoTime);
    EXPECT_EQ(player.selection_end_, kKwPlayerNoTime);
    EXPECT_EQ(platform().start_time, 0u) << "none is given to the platform as 0 and 0";
    set(420, "50");
    EXPECT_EQ(platform().start_time, 50u);
    EXPECT_EQ(platform().finish_time, 600u);
}

TEST_F(PlayerTest, LoudnessIsLimitedAndStatusFollowsPlaying) {
    KwPlayer player;
    KwExecContext ctxt{nullptr, nullptr, nullptr};
    EXPECT_EQ(PropertyText(player, ctxt, 426, nullptr, false), "paused") << "no movie";
    ASSERT_TRUE(SetPropertyText(player, ctxt, 41, "250", nullptr));
    EXPECT_EQ(player.loudness_, 100);
    openMovie(player);
    EXPECT_EQ(platform().volume, 100);
    ASSERT_TRUE(SetPropertyText(player, ctxt, 41, "30", nullptr));
    EXPECT_EQ(platform().volume, 30);
    player.playPause(false);
    EXPECT_EQ(PropertyText(player, ctxt, 426, nullptr, false), "playing");
    platform().setLoadedTime(300);
    EXPECT_EQ(PropertyText(player, ctxt, 426, nullptr, false), "loading");
}

TEST_F(PlayerTest, EnabledTracksAndTheirText) {
    KwPlayer player;
    openMovie(player);
    KwStringRef tracks = nullptr;
    ASSERT_TRUE(player.getTracks(tracks));
    EXPECT_EQ(TextOf(tracks), "1,video,0,600\n2,sound,0,600");
    KwValueRelease(tracks);
    // Disabling the picture leaves the controller's height.
    player.setEnabledTracks({2});
    std::vector<uint32_t> ids;
    player.getEnabledTracks(ids);
    EXPECT_EQ(ids, std::vector<uint32_t>{2});
    EXPECT_EQ(player.getRect().height, kKwPlayerControllerHeight);
    // An unknown id ends the setting there, after every track was disabled.
    player.setEnabledTracks({9, 1});
    player.getEnabledTracks(ids);
    EXPECT_TRUE(ids.empty());
}

// The bar's parts for a controller rectangle of the width.
TEST_F(PlayerTest, ControllerGeometryFollowsTheWidth) {
    KwPlayer player;
    openMovie(player);
    auto part = [&](int32_t width, KwPlayerControllerPart p) {
        return player.getControllerPartRect(KwRectangleMake(0, 100, width, 26), p);
    };
    KwRectangle well = part(100, kKwPlayerPartWell);
    EXPECT_EQ(well.x, 52);
    EXPECT_EQ(well.width, 48);
    EXPECT_TRUE(KwRectangleIsEmpty(part(100, kKwPlayerPartStepBack)));
    EXPECT_TRUE(KwRectangleIsEmpty(part(100, kKwPlayerPartStepForward)));
    EXPECT_TRUE(KwRectangleIsEmpty(part(70, kKwPlayerPartWell)));
    KwRectangle back = part(200, kKwPlayerPartStepBack);
    EXPECT_EQ(back.x, 148);
    EXPECT_EQ(part(200, kKwPlayerPartWell).width, 96);
    EXPECT_EQ(part(200, kKwPlayerPartVolumeKnob).y, 100 - 68 + 0) << "full loudness: the top";

    // With no duration the thumb is at the start and the end marker at the right end.
    TestPlatformPlayer::movie.duration = 0;
    KwPlayer empty;
    openMovie(empty);
    KwRectangle c = KwRectangleMake(0, 100, 200, 26);
    EXPECT_EQ(empty.getControllerPartRect(c, kKwPlayerPartThumb).x, 52 + 2);
    EXPECT_EQ(empty.getControllerPartRect(c, kKwPlayerPartSelectionStart).x, 52);
    EXPECT_EQ(empty.getControllerPartRect(c, kKwPlayerPartSelectionEnd).x, 52 + 96 - 13);
}

TEST_F(PlayerTest, HitTestingPrefersTheThumbOnlyInItsBox) {
    KwPlayer player;
    player.setFlag(true, kKwPlayerFlagShowController);
    player.setFlag(false, kKwObjectFlagShowBorder);
    openMovie(player);
    player.selection_start_ = player.selection_end_ = 0;
    KwRectangle c = player.getControllerRect();
    KwRectangle thumb = player.getControllerPartRect(c, kKwPlayerPartThumb);
    EXPECT_EQ(player.hitTestController(thumb.x + 1, thumb.y + 8), kKwPlayerPartThumb);
    EXPECT_EQ(player.hitTestController(thumb.x + 1, thumb.y + 2), kKwPlayerPartSelectionStart);
    EXPECT_EQ(player.hitTestController(c.x + 30, c.y + 5), kKwPlayerPartPlay);
    EXPECT_EQ(player.hitTestController(c.x + 5, c.y + 5), kKwPlayerPartVolume);
    EXPECT_EQ(player.hitTestController(c.x + c.width - 5, c.y + 5), kKwPlayerPartStepForward);
}

TEST_F(PlayerTest, ControllerPressesPlayStepAndSeek) {
    KwPlayer player;
    player.setFlag(true, kKwPlayerFlagShowController);
    player.setFlag(false, kKwObjectFlagShowBorder);
    openMovie(player);
    KwRectangle c = player.getControllerRect();
    auto press_at = [&](int32_t x) {
        player.setMousePosition(int16_t(c.x + x), int16_t(c.y + 5));
        player.controllerPress(1);
    };
    press_at(30); // play
    EXPECT_TRUE(platform().playing);
    // Holding step forward while playing: a step, a pause, then fast play while held, and the
    // movie plays again at the release.
    press_at(c.width - 5);
    EXPECT_EQ(platform().steps, 1);
    EXPECT_FALSE(platform().playing);
    player.controllerHold();
    EXPECT_EQ(platform().rate, 2.0);
    player.controllerRelease();
    EXPECT_TRUE(platform().playing);
    // A click in the well while the selection plays never goes before its start.
    player.selection_start_ = 300;
    player.selection_end_ = 500;
    player.setFlag(true, kKwPlayerFlagPlaySelection);
    press_at(53);
    EXPECT_EQ(platform().current, 300u);
    // Dragging the start marker stops at the end.
    player.selection_start_ = 100;
    player.selection_end_ = 200;
    player.tracked_part_ = kKwPlayerPartSelectionStart;
    player.controllerDrag(c.x + c.width, c.y + 5);
    EXPECT_EQ(player.selection_start_, 200u);
}

// A player that notes the timer messages it is given.
struct NotingPlayer : KwPlayer {
    uint32_t timer(KwNameRef name, KwParameter* parameters) override {
        timers.push_back(TextOf(KwNameGetString(name)));
        return KwPlayer::timer(name, parameters);
    }
    std::vector<std::string> timers;
};

std::string RectText(KwRectangle r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
}

// The volume button opens the volume pop-up just above the bar: a press on its track or beside
// it sets the loudness from its height, a press outside or Escape closes it. A shift-click on a
// step button opens the rate pop-up over the step buttons: the click's own release says nothing,
// a later press sets the rate from the pointer's x and its release tells the player's script.
TEST_F(PlayerTest, TheControllersPopUpsSetTheLoudnessAndTheRate) {
    NotingPlayer player;
    player.setFlag(true, kKwPlayerFlagShowController);
    player.setFlag(false, kKwObjectFlagShowBorder);
    openMovie(player);
    player.applyRect(KwRectangleMake(10, 10, 200, 126));
    KwRectangle c = player.getControllerRect();
    player.setMousePosition(int16_t(c.x + 5), int16_t(c.y + 5));
    player.controllerPress(1);
    KwPlayerVolumePopup* volume = KwPlayerVolumePopupGet(false);
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isOpen());
    EXPECT_EQ(volume->getPlayer(), &player);
    EXPECT_EQ(RectText(volume->getRect()), "10,29,26,80"); // its bottom a pixel above the bar
    EXPECT_NE(player.controller_flags_ & kKwPlayerControllerVolumeOpen, 0);

    struct Press {
        int32_t x, y;
        uint16_t loudness;
    } presses[] = {{12, 40, 50}, {3, 5, 100}, {12, 70, 0}, {3, 64, 10}};
    for (Press press : presses) {
        SCOPED_TRACE(press.y);
        volume->mouseMove(press.x, press.y);
        volume->mouseDown(1);
        volume->mouseUp(1, false);
        EXPECT_EQ(player.loudness_, press.loudness);
    }
    // The knob follows a drag; a release ends it.
    KwRectangle knob = volume->getPartRect(4, player.loudness_);
    volume->mouseMove(knob.x + 2, knob.y + 2);
    volume->mouseDown(1);
    volume->mouseMove(knob.x + 2, 40);
    EXPECT_EQ(player.loudness_, 50);
    volume->mouseUp(1, false);
    volume->mouseMove(knob.x + 2, 10);
    EXPECT_EQ(player.loudness_, 50);

    volume->mouseMove(100, 100);
    volume->mouseDown(1);
    EXPECT_FALSE(volume->isOpen());
    EXPECT_EQ(player.controller_flags_ & kKwPlayerControllerVolumeOpen, 0);
    player.controllerPress(1);
    ASSERT_TRUE(volume->isOpen());
    volume->keyDown(kKwEmptyString, 0xff1b);
    EXPECT_FALSE(volume->isOpen());

    player.setMousePosition(int16_t(c.x + c.width - 5), int16_t(c.y + 5));
    player.controllerShiftPress(1);
    KwPlayerRatePopup* rate = KwPlayerRatePopupGet(false);
    ASSERT_NE(rate, nullptr);
    EXPECT_TRUE(rate->isOpen());
    EXPECT_EQ(RectText(rate->getRect()), "158,110,52,26");
    rate->mouseUp(1, false); // the release of the shift-click
    EXPECT_TRUE(player.timers.empty());
    struct RatePress {
        int32_t x;
        double rate;
    } rate_presses[] = {{47, 3}, {26, 0}, {1, -3}, {33, 1}};
    for (RatePress press : rate_presses) {
        SCOPED_TRACE(press.x);
        rate->mouseMove(press.x, 13);
        rate->mouseDown(1);
        rate->mouseUp(1, false);
        EXPECT_NEAR(player.play_rate_, press.rate, 1e-9);
    }
    EXPECT_EQ(std::count(player.timers.begin(), player.timers.end(), "playRateChanged"), 4);
    EXPECT_EQ(RectText(rate->getPartRect(7, 3)), "38,6,13,13");
    EXPECT_EQ(RectText(rate->getPartRect(7, -9)), "2,6,13,13"); // limited to -3
    rate->closePopup();

    // Closing the player closes the volume pop-up serving it.
    player.setMousePosition(int16_t(c.x + 5), int16_t(c.y + 5));
    player.controllerPress(1);
    ASSERT_TRUE(volume->isOpen());
    player.close();
    EXPECT_FALSE(volume->isOpen());
}

// The rate pop-up closes only at Escape: closing its player closes it too, or it would take the
// input for a player gone.
TEST_F(PlayerTest, ClosingThePlayerClosesItsRatePopUp) {
    NotingPlayer player;
    player.setFlag(true, kKwPlayerFlagShowController);
    player.setFlag(false, kKwObjectFlagShowBorder);
    openMovie(player);
    player.applyRect(KwRectangleMake(10, 10, 200, 126));
    KwRectangle c = player.getControllerRect();
    player.setMousePosition(int16_t(c.x + c.width - 5), int16_t(c.y + 5));
    player.controllerShiftPress(1);
    KwPlayerRatePopup* rate = KwPlayerRatePopupGet(false);
    ASSERT_NE(rate, nullptr);
    ASSERT_TRUE(rate->isOpen());
    player.close();
    EXPECT_FALSE(rate->isOpen());
}

TEST_F(PlayerTest, TimerMessagesKeepThePausedState) {
    KwPlayer player;
    openMovie(player);
    player.setState(false, kKwPlayerStatePaused);
    player.timer(KwNAME("playPaused"), nullptr);
    EXPECT_TRUE(player.getState(kKwPlayerStatePaused));
    player.timer(KwNAME("playStarted"), nullptr);
    EXPECT_FALSE(player.getState(kKwPlayerStatePaused));
    player.controller_flags_ |= kKwPlayerControllerExtending;
    player.timer(KwNAME("playStopped"), nullptr);
    EXPECT_TRUE(player.getState(kKwPlayerStatePaused));
    EXPECT_EQ(player.controller_flags_ & kKwPlayerControllerExtending, 0);
}

// The stored rate is a tenth of it as a fraction of 2147483647, the selection's low 32 bits.
TEST(PlayerRecord, StoredForms) {
    struct Case {
        double rate;
        int32_t stored;
        double read;
    };
    const Case kCases[] = {{2.5, 536870911, 2.4999999965075403}, {-1, -214748364, -2147483640.0 / 2147483647},
                           {1e300, 2147483647, 10}, {0, 0, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.rate);
        KwPlayer player;
        player.play_rate_ = c.rate;
        Bytes bytes = SavedRecord(player, 8100);
        ASSERT_GT(bytes.size(), 14u);
        EXPECT_EQ(bytes[0], kKwPlayerRecordTag);
        // The tail: start, end, rate, then the empty callbacks (a length and its terminator).
        size_t at = bytes.size() - 14;
        auto word = [&](size_t offset) {
            return uint32_t(bytes[offset]) << 24 | uint32_t(bytes[offset + 1]) << 16 |
                   uint32_t(bytes[offset + 2]) << 8 | bytes[offset + 3];
        };
        EXPECT_EQ(word(at), 4294967295u);
        EXPECT_EQ(word(at + 4), 4294967295u);
        EXPECT_EQ(int32_t(word(at + 8)), c.stored);
        KwPlayer read;
        ASSERT_EQ(LoadRecord(bytes, read, 8100, 0), kKwIOStatusNormal);
        EXPECT_EQ(read.play_rate_, c.read);
        EXPECT_EQ(read.selection_start_, kKwPlayerNoTime);
        EXPECT_EQ(SavedRecord(read, 8100), bytes) << "a rate read back stores the same value";
    }
    KwPlayer player;
    player.setTemporaryFile(Owned<__KwString>(MakeString("/tmp/x")).get(), false);
    EXPECT_TRUE(SavedRecord(player, 8100).empty()) << "a temporary player is not saved";
}

TEST(PlayerRecord, TruncatedRecordsAreRefused) {
    KwPlayer player;
    player.file_name_ = MakeString("movie.avi");
    player.callbacks_text_ = MakeString("1,a");
    Bytes bytes = SavedRecord(player, 7000);
    for (size_t length = 1; length < bytes.size(); length++) {
        KwPlayer read;
        EXPECT_NE(LoadRecord(Bytes(bytes.begin(), bytes.begin() + long(length)), read, 7000, 0),
                  kKwIOStatusNormal)
            << length;
    }
}

// A short tone written here, opened by the real player.
std::string WriteTone() {
    std::string path = ::testing::TempDir() + "player-tone.wav";
    const uint32_t samples = 800;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; i++)
        u16(uint16_t((i % 20) * 1000));
    return path;
}

// Every getter of the real player leaves a preset value it does not answer; so does a player whose
// movie failed to open.
TEST(GStreamerPlayer, UnsupportedPropertiesKeepThePreset) {
    KwPlatformPlayerFactory saved = Kwplatformplayerfactory;
    KwGStreamerPlayerInstall();
    KwPlatformPlayerRef player = KwPlatformPlayerCreate(false);
    Kwplatformplayerfactory = saved;
    ASSERT_NE(player, nullptr);
    double pan = 7.5;
    uint64_t duration = 42;
    KwPlatformPlayerGetProperty(player, kKwPlatformPlayerPropertyDuration,
                                kKwPlatformPropertyTypeUInt64, &duration);
    EXPECT_EQ(duration, 42u) << "no movie yet";
    Owned<__KwString> path(MakeString(WriteTone().c_str()));
    KwStringRef location = path.get();
    KwPlatformPlayerSetProperty(player, kKwPlatformPlayerPropertyFilePath,
                                kKwPlatformPropertyTypeString, &location);
    bool invalid = true;
    KwPlatformPlayerGetProperty(player, kKwPlatformPlayerPropertyInvalid, kKwPlatformPropertyTypeBool,
                                &invalid);
    EXPECT_FALSE(invalid);
    KwPlatformPlayerGetProperty(player, kKwPlatformPlayerPropertyDuration,
                                kKwPlatformPropertyTypeUInt64, &duration);
    EXPECT_EQ(duration, 100u);
    KwPlatformPlayerGetProperty(player, kKwPlatformPlayerPropertyQTVRPan,
                                kKwPlatformPropertyTypeDouble, &pan);
    EXPECT_EQ(pan, 7.5);
    KwRectangle movie = {1, 2, 3, 4};
    KwPlatformPlayerGetProperty(player, kKwPlatformPlayerPropertyMovieRect,
                                kKwPlatformPropertyTypeRectangle, &movie);
    EXPECT_EQ(movie.height, 0) << "a sound has no picture";
    uint32_t index = 99;
    EXPECT_FALSE(KwPlatformPlayerFindTrackWithId(player, 77, index));
    // Retained twice, released twice: destroyed once, at the last release.
    KwPlatformPlayerRetain(player);
    KwPlatformPlayerRelease(player);
    EXPECT_EQ(player->getReferenceCount(), 1u);
    KwPlatformPlayerRelease(player);
}

// The bar of a wide player playing with a selection and part of the movie loaded, its volume
// pop-up open and step back held; below it a narrow paused one with no step buttons.
TEST_F(PlayerTest, ControllerBarGolden) {
    constexpr uint32_t kWidth = 240, kHeight = 64;
    std::unique_ptr<KwGraphicsContext> context(KwGraphicsContextCreate(kWidth, kHeight, true));
    auto* pixels = static_cast<uint32_t*>(KwGContextGetBasePixels(context->getGContext()));
    std::fill_n(pixels, kWidth * kHeight, 0xFFFFFFFF);
    KwPlayer wide, narrow;
    for (KwPlayer* p : {&wide, &narrow}) {
        p->setFlag(true, kKwPlayerFlagShowController | kKwPlayerFlagShowSelection |
                             kKwObjectFlagLockLocation);
        p->setFlag(false, kKwObjectFlagShowBorder);
        openMovie(*p);
        platform().setLoadedTime(450);
    }
    wide.applyRect(KwRectangleMake(4, 4, 232, 26));
    narrow.applyRect(KwRectangleMake(4, 34, 100, 26));
    wide.selection_start_ = 150;
    wide.selection_end_ = 400;
    wide.syncSelection(false);
    wide.setCurrentTime(300, false);
    wide.playPause(false);
    wide.controller_flags_ |= kKwPlayerControllerVolumeOpen | kKwPlayerControllerStepBackPressed;
    wide.loudness_ = 70;
    wide.draw(*context, wide.getRect(), false, false);
    narrow.draw(*context, narrow.getRect(), false, false);

    PngImage drawn = PngImageFromPremultiplied(pixels, kWidth, kHeight, kWidth * 4);
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(std::string(out) + "/player-controller.png", drawn));
    }
    PngImage stored;
    std::string error;
    ASSERT_TRUE(PngRead(ORVANE_SOURCE_DIR "/tests/fixtures/controls/player-controller.png", stored,
                        error))
        << error;
    ASSERT_EQ(stored.width, drawn.width);
    ASSERT_EQ(stored.height, drawn.height);
    EXPECT_LE(PngCompare(drawn, stored).worst, 2);
}

// The volume pop-up at loudness 70 and the rate pop-up at rate 1.5, side by side.
TEST_F(PlayerTest, ControllerPopUpsGolden) {
    constexpr uint32_t kWidth = 90, kHeight = 80;
    std::vector<uint32_t> pixels(kWidth * kHeight, 0xFFFFFFFF);
    KwPlayer player;
    player.setFlag(true, kKwPlayerFlagShowController);
    openMovie(player);
    player.setLoudnessValue(70);
    player.setLoudness();
    player.play_rate_ = 1.5;
    auto paint = [&](KwPlayerPopup& popup, uint32_t left) {
        KwRectangle r = popup.getRect();
        std::unique_ptr<KwGraphicsContext> context(
            KwGraphicsContextCreate(r.width, r.height, true));
        auto* drawn = static_cast<uint32_t*>(KwGContextGetBasePixels(context->getGContext()));
        std::fill_n(drawn, uint32_t(r.width) * r.height, 0xFFFFFFFF);
        popup.drawContent(*context, KwRectangleMake(0, 0, r.width, r.height));
        for (uint32_t y = 0; y < r.height; y++)
            std::copy_n(drawn + y * r.width, r.width, pixels.data() + y * kWidth + left);
    };
    KwPlayerVolumePopup* volume = KwPlayerVolumePopupGet(true);
    KwPlayerRatePopup* rate = KwPlayerRatePopupGet(true);
    ASSERT_TRUE(volume != nullptr && rate != nullptr);
    volume->openFor(player, KwRectangleMake(0, 0, 26, 80));
    rate->openFor(player, KwRectangleMake(0, 0, 52, 26));
    paint(*volume, 4);
    paint(*rate, 34);

    PngImage drawn = PngImageFromPremultiplied(pixels.data(), kWidth, kHeight, kWidth * 4);
    if (const char* out = std::getenv("ORVANE_WRITE_GOLDEN")) {
        ASSERT_TRUE(PngWrite(std::string(out) + "/player-popups.png", drawn));
    }
    PngImage stored;
    std::string error;
    ASSERT_TRUE(PngRead(ORVANE_SOURCE_DIR "/tests/fixtures/controls/player-popups.png", stored,
                        error))
        << error;
    ASSERT_EQ(stored.width, drawn.width);
    ASSERT_EQ(stored.height, drawn.height);
    EXPECT_LE(PngCompare(drawn, stored).worst, 2);
}

} // namespace
