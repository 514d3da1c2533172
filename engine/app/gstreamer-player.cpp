// The platform player over GStreamer: a playbin whose video ends in an application sink (frames
// are drawn by the player from lockBitmap) and, when the player gave a window to show the movie
// in, also in the X sink drawing into that window; its sound goes to the system's audio sink, or
// to a fake sink that keeps time when the machine has no sound device. Movie times are
// milliseconds.
#include "app/gstreamer-player.h"

#include "app/display-base.h"
#include "app/notifications.h"
#include "base/name-text.h"
#include "base/platform-player.h"
#include "images/image-bitmap.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <gst/video/videooverlay.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {
constexpr uint64_t kTimeScale = 1000;
// One unit is a millisecond, 1000000 ns, so movie time 2500 is 2500000000 ns on GStreamer's side.
constexpr uint64_t kNanosecondsPerUnit = GST_SECOND / kTimeScale;
// How long opening may wait for the first frame before the movie counts as unloadable.
constexpr GstClockTime kOpenTimeout = 10 * GST_SECOND;
// How often a playing movie reports its time.
constexpr auto kTickInterval = std::chrono::milliseconds(50);
// playbin's flags for its three kinds of stream.
constexpr guint kPlayFlagVideo = 0x1, kPlayFlagAudio = 0x2, kPlayFlagText = 0x4;
// One frame back, for movies whose frame rate is unknown.
constexpr uint64_t kStepBackUnits = 40;

class GStreamerPlayer;

// Players by serial number: a notification queued by another thread names its player by serial,
// so that one that arrives after the player is gone finds nothing.
std::map<uint64_t, GStreamerPlayer*>& LivePlayers() {
    // The map has no lock, so players have to be created, destroyed and looked up on the same
    // thread.
    static std::map<uint64_t, GStreamerPlayer*> players;
    return players;
}
// Serials are not handed out again, so a late notification cannot reach a newer player by mistake.
uint64_t Kwnextplayerserial = 1;

// Declared ahead because Notify queues it from inside the class, while its body needs the complete
// class.
void ServiceFromNotification(void* context);

// One stream of the movie. flag is the playbin switch for its whole kind, so tracks of one kind
// are turned on and off together.
struct Track {
    uint32_t id;
    const char* name;
    guint flag;
};

// The engine drives the player through properties, start, stop and step. GStreamer's threads and
// the ticker thread never touch playback state: they only queue the player's serial through
// Notify, and service then does the work on the engine thread. A movie is loaded by setting its
// URL or file path; until that succeeds, most calls do nothing.
class GStreamerPlayer : public KwPlatformPlayer {
  public:
    GStreamerPlayer() : serial_(Kwnextplayerserial++) { LivePlayers()[serial_] = this; }

    // The window the movie shows in, when the player gave one.
    bool getNativeView(KwPlatformPlayerView& r_view) override {
        r_view = reinterpret_cast<KwPlatformPlayerView>(window_);
        return window_ != 0;
    }
    // The window (an X window id) the movie is to show in from its next load, and at once when
    // one shows already. None leaves the frames to the player alone: the X sink is never told
    // of no window, since it would open a window of its own.
    bool setNativeParentView(uintptr_t window) override {
        window_ = window;
        if (window_sink_ != nullptr && window != 0)
            gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(window_sink_), window);
        return true;
    }
    bool isPlaying() override { return playing_; }

    void start(double rate) override {
        if (!loaded())
            return;
        // A rate of 0 would not move at all, so it starts at normal speed. rate_ has to be set
        // before seekForPlay, which picks direction and bounds from it.
        rate_ = rate == 0 ? 1.0 : rate;
        seekForPlay(position());
        gst_element_set_state(pipeline_, GST_STATE_PLAYING);
        playing_ = true;
        startTicker();
    }

    void stop() override {
        if (!loaded())
            return;
        // Ticks already queued still arrive, but service reports no time once playing_ is false.
        stopTicker();
        playing_ = false;
        gst_element_set_state(pipeline_, GST_STATE_PAUSED);
        // Waits, for at most the open timeout, until the pause has taken effect, so that a
        // position or frame read next is a settled one.
        gst_element_get_state(pipeline_, nullptr, nullptr, kOpenTimeout);
    }

    void step(int32_t frames) override {
        if (!loaded())
            return;
        if (frames > 0) {
            // Forward steps count real frames: the event flushes what is queued and moves on by
            // that many buffers.
            gst_element_send_event(pipeline_, gst_event_new_step(GST_FORMAT_BUFFERS, guint64(frames),
                                                                 1.0, TRUE, FALSE));
            return;
        }
        // Backward goes by a fixed time instead, from 100 to 60. From 25 it goes to 0, since the
        // unsigned subtraction would wrap.
        uint64_t now = position();
        seekTo(now > kStepBackUnits ? now - kStepBackUnits : 0);
    }

    bool lockBitmap(uint32_t width, uint32_t height, KwImageBitmap*& r_bitmap) override {
        if (!loaded() || video_sink_ == nullptr || width == 0 || height == 0)
            return false;
        GstSample* sample = nullptr;
        // The sink keeps the frame it showed last, the first one from opening included, so a
        // paused movie can be drawn as well. The property hands out a reference, which is released
        // below; it is null while no frame has arrived.
        g_object_get(video_sink_, "last-sample", &sample, nullptr);
        if (sample == nullptr)
            return false;
        bool done = scaleSample(sample, width, height, r_bitmap);
        gst_sample_unref(sample);
        return done;
    }
    void unlockBitmap(KwImageBitmap* bitmap) override { KwImageBitmapDestroy(bitmap); }

    void setProperty(KwPlatformPlayerProperty property, KwPlatformPropertyType,
                     const void* value) override {
        // A load has to work with nothing loaded, so it is handled before the check; the other
        // settings are dropped while no movie is open.
        switch (property) {
        case kKwPlatformPlayerPropertyURL:
        case kKwPlatformPlayerPropertyFilePath:
            open(*static_cast<const KwStringRef*>(value), property == kKwPlatformPlayerPropertyURL);
            return;
        case kKwPlatformPlayerPropertyOffscreen:
            return; // always offscreen
        default:
            break;
        }
        if (!loaded())
            return;
        switch (property) {
        case kKwPlatformPlayerPropertyCurrentTime:
            // A time past the end goes to the end: 9000 in a movie of 8000 seeks to 8000.
            seekTo(std::min(*static_cast<const uint64_t*>(value), duration()));
            // Taking the new position as already reported keeps the jump from firing the markers
            // it skipped.
            last_reported_ = position();
            break;
        case kKwPlatformPlayerPropertyStartTime:
            start_time_ = *static_cast<const uint64_t*>(value);
            break;
        case kKwPlatformPlayerPropertyFinishTime:
            finish_time_ = *static_cast<const uint64_t*>(value);
            break;
        case kKwPlatformPlayerPropertyPlayRate: {
            double rate = *static_cast<const double*>(value);
            // A stopped movie ignores the rate, as start brings its own.
            if (!playing_)
                break;
            // Rate 0 only pauses the pipeline. playing_ stays true, so a later rate other than 0
            // carries on from the same place.
            if (rate == 0) {
                gst_element_set_state(pipeline_, GST_STATE_PAUSED);
                break;
            }
            rate_ = rate;
            seekForPlay(position());
            gst_element_set_state(pipeline_, GST_STATE_PLAYING);
            break;
        }
        case kKwPlatformPlayerPropertyVolume:
            // The player's scale ends at 100 and playbin's full level is 1.0: 40 becomes 0.4, and
            // 250 is cut to 100.
            volume_ = std::min<uint16_t>(*static_cast<const uint16_t*>(value), 100);
            g_object_set(pipeline_, "volume", double(volume_) / 100, nullptr);
            break;
        case kKwPlatformPlayerPropertyMarkers: {
            auto* list = static_cast<const KwPlatformMarkerList*>(value);
            // The times are copied, so the caller's list need not outlive the call.
            markers_.assign(list->times, list->times + list->count);
            break;
        }
        case kKwPlatformPlayerPropertyPlaySelection:
            // The running playback keeps the bounds of its last seek; the next seekForPlay uses
            // the new choice.
            play_selection_ = *static_cast<const bool*>(value);
            break;
        case kKwPlatformPlayerPropertyLooping:
            looping_ = *static_cast<const bool*>(value);
            break;
        case kKwPlatformPlayerPropertyShowSelection:
        case kKwPlatformPlayerPropertyMirrored:
        default:
            break;
        }
    }

    void getProperty(KwPlatformPlayerProperty property, KwPlatformPropertyType,
                     void* r_value) override {
        // These two are answered without a movie. For the rest r_value stays untouched when
        // nothing is loaded, so the caller has to preset it.
        switch (property) {
        case kKwPlatformPlayerPropertyInvalid:
            *static_cast<bool*>(r_value) = !loaded();
            return;
        case kKwPlatformPlayerPropertyOffscreen:
            *static_cast<bool*>(r_value) = true;
            return;
        default:
            break;
        }
        if (!loaded())
            return;
        switch (property) {
        case kKwPlatformPlayerPropertyMovieRect: {
            // With its video turned off, a movie reports an empty rectangle whatever the size of
            // its picture.
            bool video = (playFlags() & kPlayFlagVideo) != 0;
            *static_cast<KwRectangle*>(r_value) = {0, 0, video ? width_ : uint16_t(0),
                                                   video ? height_ : uint16_t(0)};
            break;
        }
        case kKwPlatformPlayerPropertyMediaTypes:
            *static_cast<uint32_t*>(r_value) = media_types_;
            break;
        case kKwPlatformPlayerPropertyDuration:
            *static_cast<uint64_t*>(r_value) = duration();
            break;
        case kKwPlatformPlayerPropertyTimeScale:
            *static_cast<uint64_t*>(r_value) = kTimeScale;
            break;
        case kKwPlatformPlayerPropertyCurrentTime:
            *static_cast<uint64_t*>(r_value) = position();
            break;
        case kKwPlatformPlayerPropertyStartTime:
            *static_cast<uint64_t*>(r_value) = start_time_;
            break;
        case kKwPlatformPlayerPropertyFinishTime:
            *static_cast<uint64_t*>(r_value) = finish_time_;
            break;
        case kKwPlatformPlayerPropertyVolume:
            *static_cast<uint16_t*>(r_value) = volume_;
            break;
        default:
            break; // the preset value stays
        }
    }

    void countTracks(uint32_t& r_count) override { r_count = uint32_t(tracks_.size()); }
    bool findTrackWithId(uint32_t id, uint32_t& r_index) override {
        for (uint32_t i = 0; i < tracks_.size(); i++)
            if (tracks_[i].id == id) {
                r_index = i;
                return true;
            }
        return false;
    }
    void setTrackProperty(uint32_t index, KwPlatformPlayerTrackProperty property,
                          KwPlatformPropertyType, const void* value) override {
        if (index >= tracks_.size() || property != kKwPlatformPlayerTrackPropertyEnabled)
            return;
        // The flags are read, changed in one bit and written back, so playbin's other switches
        // keep their values.
        guint flags = playFlags();
        bool on = *static_cast<const bool*>(value);
        flags = on ? flags | tracks_[index].flag : flags & ~tracks_[index].flag;
        g_object_set(pipeline_, "flags", flags, nullptr);
    }
    void getTrackProperty(uint32_t index, KwPlatformPlayerTrackProperty property,
                          KwPlatformPropertyType, void* r_value) override {
        if (index >= tracks_.size())
            return;
        const Track& track = tracks_[index];
        switch (property) {
        case kKwPlatformPlayerTrackPropertyId:
            *static_cast<uint32_t*>(r_value) = track.id;
            break;
        case kKwPlatformPlayerTrackPropertyName:
            KwStringCreateWithCString(track.name, *static_cast<KwStringRef*>(r_value));
            break;
        case kKwPlatformPlayerTrackPropertyOffset:
            *static_cast<uint32_t*>(r_value) = 0;
            break;
        // The track field has 32 bits, so a length above 4294967295 ms (about 49 days) stays at
        // that maximum instead of wrapping.
        case kKwPlatformPlayerTrackPropertyDuration:
            *static_cast<uint32_t*>(r_value) = uint32_t(std::min<uint64_t>(duration(), UINT32_MAX));
            break;
        case kKwPlatformPlayerTrackPropertyEnabled:
            *static_cast<bool*>(r_value) = (playFlags() & track.flag) != 0;
            break;
        }
    }

    // On the engine thread: the end of the movie, errors, and the time while it plays.
    void service() {
        // The movie may have been closed between the queuing of the notification and its arrival.
        if (pipeline_ == nullptr)
            return;
        // What the events lead to may release the player; it lives until this returns.
        retain();
        // This reference keeps the bus usable through the loop even if a handler closes the movie
        // or loads another.
        GstBus* bus = gst_element_get_bus(pipeline_);
        while (GstMessage* message = gst_bus_pop_filtered(
                   bus, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
            bool ended = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS ||
                         GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR;
            gst_message_unref(message);
            // Errors end the movie just as its end does, and either is discarded when nothing
            // plays. Once the finish was reported the loop stops, since the handler may have
            // replaced the pipeline; a looping movie goes on reading.
            if (ended && playing_ && endReached())
                break;
        }
        gst_object_unref(bus);
        // After a finish playing_ is false, and endReached has already reported the last time.
        if (playing_)
            reportTime();
        release();
    }

  protected:
    ~GStreamerPlayer() override {
        // The ticker thread uses the mutex and condition variable of this object, so it has to be
        // joined before the members go. Erasing the serial makes notifications still in the queue
        // find nothing.
        stopTicker();
        close();
        LivePlayers().erase(serial_);
    }

  private:
    // A pipeline that failed to open stays in place until the next close, so the pointer alone
    // does not show that a movie is loaded.
    bool loaded() const { return pipeline_ != nullptr && valid_; }

    guint playFlags() const {
        guint flags = 0;
        g_object_get(pipeline_, "flags", &flags, nullptr);
        return flags;
    }

    uint64_t duration() const {
        gint64 length = 0;
        // When the pipeline cannot tell its length, the one recorded at opening stands in.
        if (!gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &length) || length < 0)
            return duration_;
        return uint64_t(length) / kNanosecondsPerUnit;
    }

    uint64_t position() const {
        gint64 at = 0;
        // A position that cannot be read, as may happen in the middle of a seek, gives the last
        // known one instead of 0. The result is cut to the length, so no time past the end is
        // reported.
        if (!gst_element_query_position(pipeline_, GST_FORMAT_TIME, &at) || at < 0)
            return last_position_;
        return std::min(uint64_t(at) / kNanosecondsPerUnit, duration());
    }

    void seekTo(uint64_t time) {
        // The flush discards data already queued; the accurate flag lands on the exact time rather
        // than at a nearby keyframe.
        gst_element_seek_simple(pipeline_, GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                gint64(time * kNanosecondsPerUnit));
        // A flushing seek finishes later on other threads; waiting here lets lockBitmap find the
        // new frame.
        gst_element_get_state(pipeline_, nullptr, nullptr, kOpenTimeout);
        last_position_ = time;
    }

    // An empty or reversed selection counts as none. Both times are 0 after a load, so the whole
    // movie plays until a selection is set.
    bool selectionPlays() const { return play_selection_ && start_time_ < finish_time_; }

    // Playback from the position at the rate, bounded by the selection when only it plays.
    void seekForPlay(uint64_t from) {
        // With the selection 2000 to 5000, a start from 6000 goes to 2000 when playing forward and
        // to 5000 in reverse. A start exactly at the end also begins anew when playing forward.
        uint64_t low = selectionPlays() ? start_time_ : 0;
        uint64_t high = selectionPlays() ? finish_time_ : duration();
        if (from < low || from >= high)
            from = rate_ >= 0 ? low : high;
        // In reverse GStreamer plays a segment from its stop down to its start, so the current
        // position becomes the stop: rate -1 from 4000 in 2000 to 5000 seeks the range 2000 to
        // 4000.
        gint64 start = gint64((rate_ >= 0 ? from : low) * kNanosecondsPerUnit);
        // Forward play of the whole movie sets no stop and runs to the stream's real end, even if
        // the reported length is only an estimate.
        gint64 stop = selectionPlays() || rate_ < 0 ? gint64((rate_ >= 0 ? high : from) * kNanosecondsPerUnit)
                                                  : gint64(GST_CLOCK_TIME_NONE);
        gst_element_seek(pipeline_, rate_, GST_FORMAT_TIME,
                         GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                         GST_SEEK_TYPE_SET, start,
                         stop == gint64(GST_CLOCK_TIME_NONE) ? GST_SEEK_TYPE_NONE : GST_SEEK_TYPE_SET,
                         stop);
        // The next report counts from here, so the jump passes no markers.
        last_reported_ = from;
    }

    // The end of the movie or selection: a looping one starts over, any other stops. True when
    // the player was told it finished.
    bool endReached() {
        // The last stretch has to be reported first, since the restart below resets last_reported_
        // and markers close to the end would be lost.
        reportTime();
        if (looping_) {
            // The pipeline is still in the playing state, so the seek alone restarts it. In
            // reverse the movie's length is passed, which seekForPlay cuts to the end of the
            // selection when one plays.
            seekForPlay(rate_ >= 0 ? (selectionPlays() ? start_time_ : 0) : duration());
            return false;
        }
        // The player is fully stopped before the finish is reported, because the handler may start
        // it again or load another movie. Nothing of its state is touched afterwards.
        stopTicker();
        playing_ = false;
        last_position_ = position();
        gst_element_set_state(pipeline_, GST_STATE_PAUSED);
        KwPlayerHandleFinished(this);
        return true;
    }

    // Each marker passed since the last report is reported once, then the time change.
    void reportTime() {
        uint64_t now = position();
        if (now == last_reported_)
            return;
        uint64_t low = std::min(now, last_reported_), high = std::max(now, last_reported_);
        bool forward = now > last_reported_;
        // Updated before the handlers run, so a report made from inside one of them does not
        // repeat the same stretch.
        last_reported_ = now;
        // The markers are collected first, as a handler may set a new list while this one is being
        // walked.
        std::vector<uint64_t> passed;
        // The end just reached counts, the one left behind does not. From 1000 to 1050 a marker at
        // 1050 is reported and one at 1000 is not; going back from 1050 to 1000 it is the other
        // way round. So a marker on the border of two reports comes up once.
        for (uint64_t marker : markers_)
            if (forward ? marker > low && marker <= high : marker >= low && marker < high)
                passed.push_back(marker);
        for (uint64_t marker : passed)
            KwPlayerHandleMarkerReached(this, marker);
        KwPlayerHandleCurrentTimeChanged(this);
    }

    // Closes the old movie, builds a playbin with its sinks and waits for the first frame. Each
    // early return leaves the player with nothing loaded.
    void open(KwStringRef location, bool url) {
        close();
        char* text = nullptr;
        if (!KwStringConvertToUTF8String(location, text))
            return;
        // With the text copied, the engine's buffer can be freed before any of the returns below.
        std::string path = text;
        KwMemoryDeallocate(text);
        if (path.empty())
            return;
        // A URL is taken as it stands, while a path becomes a file URI with its special characters
        // escaped, a space as %20. A path that cannot be converted gives null.
        gchar* uri = url ? g_strdup(path.c_str()) : gst_filename_to_uri(path.c_str(), nullptr);
        if (uri == nullptr)
            return;
        pipeline_ = gst_element_factory_make("playbin", nullptr);
        if (pipeline_ == nullptr) {
            g_free(uri);
            return;
        }
        video_sink_ = gst_element_factory_make("appsink", nullptr);
        if (video_sink_ != nullptr) {
            // scaleSample relies on this format, four bytes a pixel in the order B, G, R, A.
            // Square pixels make the frame size the size to show.
            GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRA,pixel-aspect-ratio=1/1");
            // Nobody pulls frames from the sink, so its queue would fill and hold up the stream.
            // It keeps one buffer and drops older ones, while lockBitmap reads the last sample.
            // With sync on, frames arrive at their display time.
            g_object_set(video_sink_, "caps", caps, "max-buffers", 1u, "drop", TRUE, "sync", TRUE,
                         "enable-last-sample", TRUE, nullptr);
            gst_caps_unref(caps);
            // The player's own reference, taken before playbin takes over the new element; close
            // gives it back.
            gst_object_ref(video_sink_);
            g_object_set(pipeline_, "video-sink", withWindowSink(video_sink_), nullptr);
        }
        // With no sink to offer, the choice is left to playbin.
        if (GstElement* audio_sink = makeAudioSink())
            g_object_set(pipeline_, "audio-sink", audio_sink, nullptr);
        g_object_set(pipeline_, "uri", uri, nullptr);
        g_free(uri);
        GstBus* bus = gst_element_get_bus(pipeline_);
        // The handler runs on GStreamer's threads, so it gets a copy of the serial and not the
        // player. The copy is deleted when the handler is replaced in close. It is installed
        // before the pipeline starts, so the filter covers messages from opening too.
        gst_bus_set_sync_handler(bus, OnBusMessage, new uint64_t(serial_), [](gpointer data) {
            delete static_cast<uint64_t*>(data);
        });
        gst_object_unref(bus);
        valid_ = prerolled();
        if (valid_)
            describe();
    }

    void close() {
        stopTicker();
        playing_ = false;
        valid_ = false;
        if (pipeline_ != nullptr) {
            // The null state ends the streaming threads, so removing the handler and its serial
            // afterwards takes nothing from a thread in use of them.
            gst_element_set_state(pipeline_, GST_STATE_NULL);
            GstBus* bus = gst_element_get_bus(pipeline_);
            gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
            gst_object_unref(bus);
            gst_object_unref(pipeline_);
            pipeline_ = nullptr;
        }
        // These are the references taken in open and withWindowSink, apart from those the pipeline
        // held.
        if (video_sink_ != nullptr)
            gst_object_unref(std::exchange(video_sink_, nullptr));
        if (window_sink_ != nullptr)
            gst_object_unref(std::exchange(window_sink_, nullptr));
        // What belongs to the movie is reset here. window_ stays, so the next load shows in the
        // same window.
        tracks_.clear();
        width_ = height_ = 0;
        duration_ = last_position_ = last_reported_ = start_time_ = finish_time_ = 0;
        media_types_ = 0;
    }

    // Whether the movie opened: it reaches the paused state, with its first frame, in time.
    bool prerolled() {
        // Pausing normally goes on in the background, so only an outright failure is caught here
        // and the wait below decides. A live source has no first frame while paused and does not
        // give the success asked for, so it counts as not opened.
        if (gst_element_set_state(pipeline_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
            return false;
        GstState state = GST_STATE_NULL;
        return gst_element_get_state(pipeline_, &state, nullptr, kOpenTimeout) ==
                   GST_STATE_CHANGE_SUCCESS &&
               state == GST_STATE_PAUSED;
    }

    // The streams, the size of the picture and the length, read once the movie is open.
    void describe() {
        gint videos = 0, audios = 0, texts = 0;
        g_object_get(pipeline_, "n-video", &videos, "n-audio", &audios, "n-text", &texts, nullptr);
        // Ids start at 1 and run on across the kinds: two video streams and one audio stream get
        // 1, 2 and 3, at indexes 0, 1 and 2.
        uint32_t id = 1;
        for (gint i = 0; i < videos; i++)
            tracks_.push_back({id++, "video", kPlayFlagVideo});
        for (gint i = 0; i < audios; i++)
            tracks_.push_back({id++, "audio", kPlayFlagAudio});
        for (gint i = 0; i < texts; i++)
            tracks_.push_back({id++, "text", kPlayFlagText});
        media_types_ = (videos > 0 ? kKwPlatformMediaTypeVideo : 0u) |
                       (audios > 0 ? kKwPlatformMediaTypeAudio : 0u) |
                       (texts > 0 ? kKwPlatformMediaTypeText : 0u);
        if (videos > 0 && video_sink_ != nullptr) {
            // The pad has its format only once the first frame has arrived, which is why this runs
            // after the wait. Without a format the size stays 0 by 0.
            GstPad* pad = gst_element_get_static_pad(video_sink_, "sink");
            GstCaps* caps = pad != nullptr ? gst_pad_get_current_caps(pad) : nullptr;
            GstVideoInfo info;
            if (caps != nullptr && gst_video_info_from_caps(&info, caps)) {
                // Cut to 32767, the largest signed 16-bit value, before narrowing.
                width_ = uint16_t(std::clamp(GST_VIDEO_INFO_WIDTH(&info), 0, 32767));
                height_ = uint16_t(std::clamp(GST_VIDEO_INFO_HEIGHT(&info), 0, 32767));
            }
            if (caps != nullptr)
                gst_caps_unref(caps);
            if (pad != nullptr)
                gst_object_unref(pad);
        }
        // A pipeline that does not know its length leaves the 0 set by close.
        duration_ = duration();
    }

    // The application sink alone, or with a window given, a bin that sends the frames both to it
    // and, converted, to the X sink drawing into the window on the engine's display.
    GstElement* withWindowSink(GstElement* frames) {
        if (window_ == 0)
            return frames;
        GstElement* bin = gst_bin_new(nullptr);
        GstElement* tee = gst_element_factory_make("tee", nullptr);
        // Each branch needs a queue, and so a thread, of its own. A sink holds its first frame
        // until the pipeline plays; on a shared thread the first sink would block the tee, the
        // other would get no frame, and opening would time out.
        GstElement* frames_queue = gst_element_factory_make("queue", nullptr);
        GstElement* window_queue = gst_element_factory_make("queue", nullptr);
        GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
        GstElement* sink = gst_element_factory_make("ximagesink", nullptr);
        if (tee == nullptr || frames_queue == nullptr || window_queue == nullptr ||
            convert == nullptr || sink == nullptr) {
            // The new elements have no owner yet; taking the reference and dropping it frees them.
            // The frames sink is not in the list, since it is returned for use alone.
            for (GstElement* element : {bin, tee, frames_queue, window_queue, convert, sink})
                if (element != nullptr)
                    gst_object_unref(gst_object_ref_sink(element));
            return frames;
        }
        // A window id means something only on its own X server, so the sink has to connect to the
        // engine's display.
        if (Kwscreen != nullptr)
            g_object_set(sink, "display", KwNameGetCString(Kwscreen->getDisplayName()), nullptr);
        // Given before the sink starts, as it would otherwise open a window of its own.
        gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(sink), window_);
        gst_bin_add_many(GST_BIN(bin), tee, frames_queue, frames, window_queue, convert, sink,
                         nullptr);
        gst_element_link_many(tee, frames_queue, frames, nullptr);
        gst_element_link_many(tee, window_queue, convert, sink, nullptr);
        GstPad* pad = gst_element_get_static_pad(tee, "sink");
        // playbin links to a pad named "sink" on the bin, so the bin exposes the tee's under that
        // name.
        gst_element_add_pad(bin, gst_ghost_pad_new("sink", pad));
        gst_object_unref(pad);
        // Kept so that setNativeParentView can move the running movie to another window; close
        // releases it.
        window_sink_ = GST_ELEMENT(gst_object_ref(sink));
        return bin;
    }

    static GstElement* makeAudioSink() {
        // A machine without a sound device plays into a sink that only keeps time.
        if (GstElement* sink = gst_element_factory_make("autoaudiosink", nullptr)) {
            // The ready state makes the sink open its device, so a machine without sound shows
            // here and not as a failed load. The sink is handed over in the null state, like a new
            // one.
            if (gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
                gst_element_set_state(sink, GST_STATE_NULL);
                return sink;
            }
            // An element has to be back in the null state before its last reference goes.
            gst_element_set_state(sink, GST_STATE_NULL);
            gst_object_unref(sink);
        }
        GstElement* fake = gst_element_factory_make("fakesink", nullptr);
        // Without sync the fake sink would swallow the sound at once instead of at playing speed.
        if (fake != nullptr)
            g_object_set(fake, "sync", TRUE, nullptr);
        return fake;
    }

    bool scaleSample(GstSample* sample, uint32_t width, uint32_t height, KwImageBitmap*& r_bitmap) {
        GstCaps* caps = gst_sample_get_caps(sample);
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstVideoInfo info;
        if (caps == nullptr || buffer == nullptr || !gst_video_info_from_caps(&info, caps))
            return false;
        GstVideoFrame frame;
        if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ))
            return false;
        uint32_t source_width = uint32_t(GST_VIDEO_FRAME_WIDTH(&frame));
        uint32_t source_height = uint32_t(GST_VIDEO_FRAME_HEIGHT(&frame));
        // The bitmap is created last, so a frame without size leaves none behind.
        bool done = source_width != 0 && source_height != 0 &&
                    KwImageBitmapCreate(width, height, r_bitmap);
        if (done) {
            auto* pixels = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
            uint32_t stride = uint32_t(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0));
            for (uint32_t y = 0; y < height; y++) {
                // Takes the nearest source row: drawn 240 high, row 100 of a 480-row frame reads
                // row 200. As y stays below height, the result stays inside the frame. The product
                // is formed in 64 bits so it cannot overflow, and the stride allows for padded
                // rows.
                const uint8_t* row = pixels + size_t(uint64_t(y) * source_height / height) * stride;
                auto* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(r_bitmap->data) +
                                                        size_t(y) * r_bitmap->stride);
                for (uint32_t x = 0; x < width; x++) {
                    // Columns are picked in the same way, four bytes to a pixel.
                    const uint8_t* p = row + size_t(uint64_t(x) * source_width / width) * 4;
                    // Frames are opaque: the alpha of the negotiated format carries nothing.
                    out[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                }
            }
        }
        gst_video_frame_unmap(&frame);
        return done;
    }

    // On a streaming thread: the end of the stream and errors are handed to the engine thread;
    // nothing else is kept, so the bus does not fill with messages nobody reads.
    static GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer data) {
        GstMessageType type = GST_MESSAGE_TYPE(message);
        if (type != GST_MESSAGE_EOS && type != GST_MESSAGE_ERROR)
            return GST_BUS_DROP;
        Notify(*static_cast<uint64_t*>(data));
        return GST_BUS_PASS;
    }

    static void Notify(uint64_t serial) {
        // The queued notification owns this copy and ServiceFromNotification deletes it; if the
        // push fails, it is deleted here.
        auto* context = new uint64_t(serial);
        if (!KwNotifyPush(reinterpret_cast<void*>(ServiceFromNotification), context, false, false,
                          false))
            delete context;
    }

    void startTicker() {
        // Assigning to a std::thread that is still joinable ends the program, so an earlier ticker
        // is joined first.
        stopTicker();
        ticking_ = true;
        uint64_t serial = serial_;
        ticker_ = std::thread([this, serial]() {
            std::unique_lock<std::mutex> lock(ticker_mutex_);
            while (ticking_) {
                // The wait gives up the mutex while it sleeps. It returns true as soon as ticking_
                // is cleared, so stopping does not wait out the interval; after a full 50 ms it
                // returns false and a tick is queued.
                if (ticker_wake_.wait_for(lock, kTickInterval, [this]() { return !ticking_; }))
                    break;
                Notify(serial);
            }
        });
    }

    void stopTicker() {
        {
            // Changing the flag under the mutex keeps the change from falling between the ticker's
            // check and its sleep, where the wake would be missed.
            std::lock_guard<std::mutex> lock(ticker_mutex_);
            ticking_ = false;
        }
        ticker_wake_.notify_all();
        // Joined with the mutex released, because the ticker has to take it again to leave its
        // wait. With no ticker running there is nothing to join, so stopping twice does no harm.
        if (ticker_.joinable())
            ticker_.join();
    }

    uint64_t serial_;
    GstElement* pipeline_ = nullptr;
    GstElement* video_sink_ = nullptr;
    uintptr_t window_ = 0;                // the X window the movie shows in; 0 for none
    GstElement* window_sink_ = nullptr;   // the X sink drawing into it, while loaded
    bool valid_ = false;
    bool playing_ = false;
    bool looping_ = false;
    bool play_selection_ = false;
    double rate_ = 1.0;
    // In percent, 0 to 100.
    uint16_t volume_ = 100;
    uint16_t width_ = 0, height_ = 0;
    uint32_t media_types_ = 0;
    // The length read at opening, used when the pipeline cannot answer.
    uint64_t duration_ = 0;
    uint64_t last_position_ = 0; // where the movie was when position could last be read
    uint64_t last_reported_ = 0; // the time last reported to the player
    uint64_t start_time_ = 0, finish_time_ = 0;
    std::vector<uint64_t> markers_;
    std::vector<Track> tracks_;

    std::thread ticker_;
    std::mutex ticker_mutex_;
    std::condition_variable ticker_wake_;
    bool ticking_ = false; // guarded by ticker_mutex_
};

void ServiceFromNotification(void* context) {
    // The serial is copied out and its allocation freed before the lookup, so nothing leaks when
    // the player is gone.
    uint64_t serial = *static_cast<uint64_t*>(context);
    delete static_cast<uint64_t*>(context);
    auto at = LivePlayers().find(serial);
    if (at != LivePlayers().end())
        at->second->service();
}

KwPlatformPlayerRef CreateGStreamerPlayer(bool) {
    // GStreamer is initialised at the first request only, and a failure is remembered. Ticks and
    // end messages travel as notifications, so without those no player is made either.
    static bool initialised = gst_init_check(nullptr, nullptr, nullptr);
    if (!initialised || !KwNotifyInitialize())
        return nullptr;
    // Gives null when memory runs out, the same answer as for a failed initialisation.
    return new (std::nothrow) GStreamerPlayer;
}
} // namespace

void KwGStreamerPlayerInstall() {
    Kwplatformplayerfactory = CreateGStreamerPlayer;
}
