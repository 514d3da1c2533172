// A platform player for tests: a fixture movie (duration, time scale, size, tracks) played on a
// virtual clock that the test advances, reporting markers, time changes and the end as the real
// players do. Install it with TestPlatformPlayerScope; the last one made is TestPlatformPlayer::last.
#pragma once

#include "base/platform-player.h"
#include "images/image-bitmap.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

struct TestMovieTrack {
    uint32_t id;
    std::string name;
    uint32_t offset;
    uint32_t duration;
    bool enabled;
};

// What a file path or URL set on the player opens: every name other than "missing" opens it.
struct TestMovie {
    uint64_t duration = 600;
    uint64_t time_scale = 600;
    uint16_t width = 160;
    uint16_t height = 120;
    uint64_t loaded_time = 0;
    uint32_t media_types = kKwPlatformMediaTypeVideo | kKwPlatformMediaTypeAudio;
    std::vector<TestMovieTrack> tracks = {{1, "video", 0, 600, true}, {2, "sound", 0, 600, true}};
    // The colour every frame is painted with (packed ARGB).
    uint32_t frame_color = 0xFF3366CC;
};

class TestPlatformPlayer : public KwPlatformPlayer {
  public:
    static inline TestMovie movie;        // what the next opened file holds
    static inline TestPlatformPlayer* last = nullptr;
    static inline uint32_t destroyed = 0; // players destroyed so far

    TestPlatformPlayer() { last = this; }

    // What the player was told, for the tests to read.
    std::string path;
    bool is_url = false;
    bool offscreen = false;
    bool looping = false;
    bool mirrored = false;
    bool show_selection = false;
    bool play_selection = false;
    double rate = 0;
    bool playing = false;
    uint16_t volume = 100;
    uint64_t current = 0;
    uint64_t start_time = 0;
    uint64_t finish_time = 0;
    std::vector<uint64_t> markers;
    bool markers_given = false;
    uintptr_t parent = 0;
    bool refuse_parent = false;
    int32_t steps = 0;
    uint32_t bitmaps_locked = 0;

    bool loaded() const { return !path.empty() && path != "missing"; }
    // Progressive loading has reached the time.
    void setLoadedTime(uint64_t time) { loaded_movie_.loaded_time = time; }
    uint64_t duration() const { return loaded() ? loaded_movie_.duration : 0; }

    // Moves the clock on by units of movie time at the current rate, as a playing movie would:
    // each marker passed is reported once, then the time change; at either end of the movie (or
    // the selection, when only the selection plays) a looping movie wraps and any other stops
    // and reports finished.
    void advance(uint64_t units) {
        if (!playing || !loaded())
            return;
        uint64_t low = play_selection && start_time != finish_time ? start_time : 0;
        uint64_t high = play_selection && start_time != finish_time ? finish_time : duration();
        double target = double(current) + rate * double(units);
        bool ended = target >= double(high) || target < double(low);
        uint64_t next = ended ? (target >= double(high) ? high : low) : uint64_t(target);
        uint64_t from = current;
        current = next;
        for (uint64_t marker : markers)
            if ((marker > from && marker <= next) || (marker < from && marker >= next))
                KwPlayerHandleMarkerReached(this, marker);
        KwPlayerHandleCurrentTimeChanged(this);
        if (!ended)
            return;
        if (looping) {
            current = rate >= 0 ? low : high;
            return;
        }
        playing = false;
        KwPlayerHandleFinished(this);
    }

    bool getNativeView(KwPlatformPlayerView& r_view) override {
        r_view = nullptr;
        return false;
    }
    bool setNativeParentView(uintptr_t window) override {
        parent = window;
        return !refuse_parent;
    }
    bool isPlaying() override { return playing; }
    void start(double at_rate) override {
        if (!loaded())
            return;
        rate = at_rate;
        playing = true;
    }
    void stop() override { playing = false; }
    void step(int32_t frames) override {
        if (!loaded())
            return;
        steps += frames;
        int64_t next = int64_t(current) + frames;
        current = uint64_t(std::clamp<int64_t>(next, 0, int64_t(duration())));
    }
    bool lockBitmap(uint32_t width, uint32_t height, KwImageBitmap*& r_bitmap) override {
        if (!loaded() || !offscreen || width == 0 || height == 0)
            return false;
        if (!KwImageBitmapCreate(width, height, r_bitmap))
            return false;
        for (uint32_t y = 0; y < height; y++) {
            auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(r_bitmap->data) +
                                                    size_t(y) * r_bitmap->stride);
            std::fill(row, row + width, loaded_movie_.frame_color);
        }
        bitmaps_locked++;
        return true;
    }
    void unlockBitmap(KwImageBitmap* bitmap) override { KwImageBitmapDestroy(bitmap); }

    void setProperty(KwPlatformPlayerProperty property, KwPlatformPropertyType,
                     const void* value) override {
        switch (property) {
        case kKwPlatformPlayerPropertyURL:
        case kKwPlatformPlayerPropertyFilePath:
            open(*static_cast<const KwStringRef*>(value), property == kKwPlatformPlayerPropertyURL);
            return;
        case kKwPlatformPlayerPropertyOffscreen:
            offscreen = *static_cast<const bool*>(value);
            return;
        default:
            break;
        }
        if (!loaded())
            return;
        switch (property) {
        case kKwPlatformPlayerPropertyCurrentTime:
            current = std::min(*static_cast<const uint64_t*>(value), duration());
            break;
        case kKwPlatformPlayerPropertyStartTime:
            start_time = *static_cast<const uint64_t*>(value);
            break;
        case kKwPlatformPlayerPropertyFinishTime:
            finish_time = *static_cast<const uint64_t*>(value);
            break;
        case kKwPlatformPlayerPropertyPlayRate:
            rate = *static_cast<const double*>(value);
            break;
        case kKwPlatformPlayerPropertyVolume:
            volume = *static_cast<const uint16_t*>(value);
            break;
        case kKwPlatformPlayerPropertyMarkers: {
            auto* list = static_cast<const KwPlatformMarkerList*>(value);
            markers.assign(list->times, list->times + list->count);
            markers_given = true;
            break;
        }
        case kKwPlatformPlayerPropertyShowSelection:
            show_selection = *static_cast<const bool*>(value);
            break;
        case kKwPlatformPlayerPropertyPlaySelection:
            play_selection = *static_cast<const bool*>(value);
            break;
        case kKwPlatformPlayerPropertyLooping:
            looping = *static_cast<const bool*>(value);
            break;
        case kKwPlatformPlayerPropertyMirrored:
            mirrored = *static_cast<const bool*>(value);
            break;
        default:
            break; // not supported: ignored
        }
    }

    void getProperty(KwPlatformPlayerProperty property, KwPlatformPropertyType,
                     void* r_value) override {
        if (property == kKwPlatformPlayerPropertyInvalid) {
            *static_cast<bool*>(r_value) = !loaded();
            return;
        }
        if (property == kKwPlatformPlayerPropertyOffscreen) {
            *static_cast<bool*>(r_value) = offscreen;
            return;
        }
        if (!loaded())
            return;
        switch (property) {
        case kKwPlatformPlayerPropertyMovieRect:
            *static_cast<KwRectangle*>(r_value) = {0, 0, visibleWidth(), visibleHeight()};
            break;
        case kKwPlatformPlayerPropertyMediaTypes:
            *static_cast<uint32_t*>(r_value) = loaded_movie_.media_types;
            break;
        case kKwPlatformPlayerPropertyDuration:
            *static_cast<uint64_t*>(r_value) = duration();
            break;
        case kKwPlatformPlayerPropertyTimeScale:
            *static_cast<uint64_t*>(r_value) = loaded_movie_.time_scale;
            break;
        case kKwPlatformPlayerPropertyCurrentTime:
            *static_cast<uint64_t*>(r_value) = current;
            break;
        case kKwPlatformPlayerPropertyStartTime:
            *static_cast<uint64_t*>(r_value) = start_time;
            break;
        case kKwPlatformPlayerPropertyFinishTime:
            *static_cast<uint64_t*>(r_value) = finish_time;
            break;
        case kKwPlatformPlayerPropertyVolume:
            *static_cast<uint16_t*>(r_value) = volume;
            break;
        case kKwPlatformPlayerPropertyLoadedTime:
            *static_cast<uint64_t*>(r_value) = loaded_movie_.loaded_time;
            break;
        default:
            break; // not supported: the preset value stays
        }
    }

    void countTracks(uint32_t& r_count) override {
        r_count = loaded() ? uint32_t(loaded_movie_.tracks.size()) : 0;
    }
    bool findTrackWithId(uint32_t id, uint32_t& r_index) override {
        if (!loaded())
            return false;
        for (uint32_t i = 0; i < loaded_movie_.tracks.size(); i++)
            if (loaded_movie_.tracks[i].id == id) {
                r_index = i;
                return true;
            }
        return false;
    }
    void setTrackProperty(uint32_t index, KwPlatformPlayerTrackProperty property,
                          KwPlatformPropertyType, const void* value) override {
        if (loaded() && index < loaded_movie_.tracks.size() &&
            property == kKwPlatformPlayerTrackPropertyEnabled)
            loaded_movie_.tracks[index].enabled = *static_cast<const bool*>(value);
    }
    void getTrackProperty(uint32_t index, KwPlatformPlayerTrackProperty property,
                          KwPlatformPropertyType, void* r_value) override {
        if (!loaded() || index >= loaded_movie_.tracks.size())
            return;
        const TestMovieTrack& track = loaded_movie_.tracks[index];
        switch (property) {
        case kKwPlatformPlayerTrackPropertyId:
            *static_cast<uint32_t*>(r_value) = track.id;
            break;
        case kKwPlatformPlayerTrackPropertyName:
            KwStringCreateWithCString(track.name.c_str(), *static_cast<KwStringRef*>(r_value));
            break;
        case kKwPlatformPlayerTrackPropertyOffset:
            *static_cast<uint32_t*>(r_value) = track.offset;
            break;
        case kKwPlatformPlayerTrackPropertyDuration:
            *static_cast<uint32_t*>(r_value) = track.duration;
            break;
        case kKwPlatformPlayerTrackPropertyEnabled:
            *static_cast<bool*>(r_value) = track.enabled;
            break;
        }
    }

  protected:
    ~TestPlatformPlayer() override {
        destroyed++;
        if (last == this)
            last = nullptr;
    }

  private:
    void open(KwStringRef location, bool url) {
        path.clear();
        for (uindex_t i = 0; i < KwStringGetLength(location); i++)
            path += char(KwStringGetNativeCharAtIndex(location, i));
        is_url = url;
        loaded_movie_ = movie;
        current = 0;
        playing = false;
    }
    // Disabling the video track leaves a movie without a picture.
    bool videoEnabled() const {
        for (const TestMovieTrack& track : loaded_movie_.tracks)
            if (track.name == "video")
                return track.enabled;
        return true;
    }
    uint16_t visibleWidth() const { return videoEnabled() ? loaded_movie_.width : 0; }
    uint16_t visibleHeight() const { return videoEnabled() ? loaded_movie_.height : 0; }

    TestMovie loaded_movie_;
};

// Installs the test player's factory for the scope (or refuses every creation), and restores the
// movie fixture and counters after.
class TestPlatformPlayerScope {
  public:
    explicit TestPlatformPlayerScope(bool can_create = true) {
        saved_ = Kwplatformplayerfactory;
        Kwplatformplayerfactory = can_create ? Create : Refuse;
        TestPlatformPlayer::movie = TestMovie();
        TestPlatformPlayer::last = nullptr;
        TestPlatformPlayer::destroyed = 0;
    }
    ~TestPlatformPlayerScope() {
        Kwplatformplayerfactory = saved_;
        TestPlatformPlayer::movie = TestMovie();
        TestPlatformPlayer::last = nullptr;
    }

  private:
    static KwPlatformPlayerRef Create(bool) { return new TestPlatformPlayer; }
    static KwPlatformPlayerRef Refuse(bool) { return nullptr; }
    KwPlatformPlayerFactory saved_;
};
