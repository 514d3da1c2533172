// The platform player over a DirectShow filter graph. Its events come as window messages to a
// message-only window of its own: the graph's notifications, and a 100 ms timer while it plays,
// which reports the time and the markers passed. Video shows in a child window of its own that
// fills the window the player is given; without one the graph is kept from opening a window itself.
#include "platform/win32/win32-player.h"

#include "base/platform-player.h"
#include "platform/media-graph-rules.h"
#include "platform/win32/win32-media-graph.h"
#include "system/windows-path-rules.h"

// The mixing renderer's header leans on the Direct3D 9 types.
#include <d3d9.h>
#include <vmr9.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace {
// Messages from WM_APP up are left to applications, so this one does not collide with the system's
// own.
constexpr UINT kGraphEventMessage = WM_APP + 1;
constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickInterval = 100;
constexpr LONG kVideoStyle = WS_CHILD | WS_CLIPSIBLINGS;
const char kEventWindowClass[] = "DSEVENTWINDOWCLASS";
const char kVideoWindowClass[] = "DSVIDEOWINDOWCLASS";

// The state as the player last set it, not as read from the graph. kStopped also means that the
// next play begins at the start position, where kPaused goes on from the current one.
enum KwWindowsPlayerState { kStopped = 0, kPaused = 1, kRunning = 2 };

// Pause and Run return S_FALSE when the graph is still on its way to the new state, which counts
// as success here. Unlike the SUCCEEDED macro, other success codes do not pass.
bool Succeeded(HRESULT result) {
    return result == S_OK || result == S_FALSE;
}

class KwWindowsPlayer;

LRESULT CALLBACK EventWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK VideoWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

bool RegisterWindowClasses() {
    // The classes are registered on the first call and the result is kept, failure included, since
    // registering the same class name a second time would fail.
    static bool registered = [] {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        WNDCLASSA events{};
        events.style = CS_SAVEBITS | CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
        events.lpfnWndProc = EventWindowProcedure;
        events.hInstance = instance;
        events.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
        events.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        events.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        events.lpszClassName = kEventWindowClass;
        WNDCLASSEXA video{};
        video.cbSize = sizeof video;
        video.style = events.style;
        // This class has no background brush, so the default handling of WM_ERASEBKGND paints
        // nothing in the window behind the video.
        video.lpfnWndProc = VideoWindowProcedure;
        video.hInstance = instance;
        video.lpszClassName = kVideoWindowClass;
        return RegisterClassA(&events) != 0 && RegisterClassExA(&video) != 0;
    }();
    return registered;
}

// The creation parameter kept as the window's own, on WM_CREATE.
template <typename Kept> Kept* KeptPointer(HWND window, UINT message, LPARAM lparam) {
    // Messages that arrive before WM_CREATE, such as WM_NCCREATE, find the user data still zero
    // and get null, so both window procedures must check the pointer.
    if (message == WM_CREATE)
        SetWindowLongPtrA(window, GWLP_USERDATA, LONG_PTR(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams));
    return reinterpret_cast<Kept*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// Reference-counted, and used through its two windows: the event window lives as long as the
// player, while the video window is made when a parent is first given. The graph is replaced with
// each load, so methods check its interfaces before use, and the windows, selection, markers and
// looping outlast it.
class KwWindowsPlayer : public KwPlatformPlayer {
  public:
    bool create() {
        if (!RegisterWindowClasses())
            return false;
        // Passing the player as the creation parameter is what lets KeptPointer find it when
        // messages arrive.
        event_window_ = CreateWindowA(kEventWindowClass, "EventWindow", 0, 0, 0, 2, 3, HWND_MESSAGE,
                                      nullptr, GetModuleHandleA(nullptr), this);
        return event_window_ != nullptr;
    }

    bool getNativeView(KwPlatformPlayerView& r_view) override {
        r_view = video_window_;
        return video_window_ != nullptr;
    }

    // The window the video shows in. No window (0) keeps the video unshown. The video window
    // fills the parent and shows inside it, which its owner (the player control's native layer)
    // places, shows and hides.
    bool setNativeParentView(uintptr_t parent) override {
        // The video window is made once, for the first parent that is not 0; later calls leave it
        // where it is and still report success.
        if (parent == 0 || video_window_ != nullptr)
            return true;
        video_window_ = CreateWindowA(kVideoWindowClass, "VideoWindow", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                                      0, 1, 1, reinterpret_cast<HWND>(parent), nullptr, GetModuleHandleA(nullptr), this);
        if (video_window_ == nullptr)
            return false;
        // Media may have been loaded before there was a window, in which case its pictures are
        // attached now. If that fails the new window is taken away again, so a later call can try
        // afresh. With no pictures yet, load attaches them when it opens a file.
        if (KwComReference<IVideoWindow> video; pictureWindow(video) && !attachVideo(video.get())) {
            DestroyWindow(std::exchange(video_window_, nullptr));
            return false;
        }
        fitVideoWindow();
        return true;
    }

    bool isPlaying() override { return state_ == kRunning; }

    void start(double rate) override {
        // The rate goes first, so a graph that refuses it is not started at all.
        if (graph_.seeking && SUCCEEDED(graph_.seeking->SetRate(rate)))
            play();
    }

    void stop() override {
        // The graph is paused and not stopped, so it keeps its position and a later start resumes
        // there instead of seeking to the start position.
        if (!graph_.control || !Succeeded(graph_.control->Pause()))
            return;
        KillTimer(event_window_, kTickTimer);
        state_ = kPaused;
    }

    void step(int32_t frames) override {
        LONGLONG now, media, back;
        // The position is in the graph's current time format, which need not be a time, so it is
        // turned into media time (100 ns units) before frames are added. A null format stands for
        // the current one.
        if (!graph_.seeking || FAILED(graph_.seeking->GetCurrentPosition(&now)) ||
            FAILED(graph_.seeking->ConvertTimeFormat(&media, &TIME_FORMAT_MEDIA_TIME, now, nullptr)))
            return;
        // A negative count steps back: with a frame duration of 400000 (25 frames a second), -2
        // frames move the position by -800000 units, or 80 ms. The product is taken in 64 bits so
        // that it does not overflow.
        media += LONGLONG(frames) * graph_.frame_duration;
        if (SUCCEEDED(graph_.seeking->ConvertTimeFormat(&back, nullptr, media, &TIME_FORMAT_MEDIA_TIME)))
            graph_.seeking->SetPositions(&back, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    }

    bool lockBitmap(uint32_t, uint32_t, KwImageBitmap*&) override { return false; }
    void unlockBitmap(KwImageBitmap*) override {}

    // The type argument is not looked at, so value must point to exactly the type that the
    // property's case reads.
    void setProperty(KwPlatformPlayerProperty property, KwPlatformPropertyType, const void* value) override {
        switch (property) {
        case kKwPlatformPlayerPropertyURL:
        case kKwPlatformPlayerPropertyFilePath:
            load(*static_cast<const KwStringRef*>(value));
            break;
        case kKwPlatformPlayerPropertyCurrentTime:
            seekTo(int64_t(*static_cast<const uint64_t*>(value)));
            break;
        case kKwPlatformPlayerPropertyStartTime:
            start_time_ = int64_t(*static_cast<const uint64_t*>(value));
            applySelection();
            break;
        case kKwPlatformPlayerPropertyFinishTime:
            finish_time_ = int64_t(*static_cast<const uint64_t*>(value));
            applySelection();
            break;
        case kKwPlatformPlayerPropertyPlayRate:
            if (graph_.seeking)
                graph_.seeking->SetRate(*static_cast<const double*>(value));
            break;
        case kKwPlatformPlayerPropertyVolume:
            if (KwComReference<IBasicAudio> audio; graph_.builder.query(IID_IBasicAudio, audio))
                audio->put_Volume(KwMediaGraphVolumeOfLoudness(*static_cast<const uint16_t*>(value)));
            break;
        case kKwPlatformPlayerPropertyMarkers: {
            auto* list = static_cast<const KwPlatformMarkerList*>(value);
            markers_.assign(list->times, list->times + list->count);
            // A script lists its callbacks in any order; passing them needs them in time order.
            std::sort(markers_.begin(), markers_.end());
            // No marker of the new list counts as passed yet; the old index would refer to the
            // list just replaced.
            last_marker_ = -1;
            break;
        }
        case kKwPlatformPlayerPropertyPlaySelection:
            play_selection_ = *static_cast<const bool*>(value);
            applySelection();
            break;
        case kKwPlatformPlayerPropertyLooping:
            looping_ = *static_cast<const bool*>(value);
            break;
        case kKwPlatformPlayerPropertyMirrored:
            mirror(*static_cast<const bool*>(value));
            break;
        default:
            break;
        }
    }

    // Where the graph is missing or a query fails, r_value is left untouched, so the caller must
    // fill in a default beforehand.
    void getProperty(KwPlatformPlayerProperty property, KwPlatformPropertyType, void* r_value) override {
        LONGLONG time;
        switch (property) {
        case kKwPlatformPlayerPropertyInvalid:
            *static_cast<bool*>(r_value) = !loaded_;
            break;
        case kKwPlatformPlayerPropertyOffscreen:
            *static_cast<bool*>(r_value) = false;
            break;
        case kKwPlatformPlayerPropertyMovieRect:
            naturalSize(*static_cast<KwRectangle*>(r_value));
            break;
        case kKwPlatformPlayerPropertyMediaTypes:
            *static_cast<uint32_t*>(r_value) = graph_.media_types;
            break;
        case kKwPlatformPlayerPropertyDuration:
            if (graph_.seeking && SUCCEEDED(graph_.seeking->GetDuration(&time)))
                *static_cast<uint64_t*>(r_value) = uint64_t(time);
            break;
        case kKwPlatformPlayerPropertyTimeScale:
            // One unit of the current format is converted to 100 ns units, and a second (10000000
            // of them) divided by the result. Where the format is media time itself this gives
            // 10000000 / 1; where a unit is a frame of 400000, it gives 25. The check on time
            // keeps out a division by zero.
            if (graph_.seeking && SUCCEEDED(graph_.seeking->ConvertTimeFormat(&time, &TIME_FORMAT_MEDIA_TIME, 1, nullptr)) &&
                time > 0)
                *static_cast<uint64_t*>(r_value) = uint64_t(10000000 / time);
            break;
        case kKwPlatformPlayerPropertyCurrentTime:
            if (graph_.seeking && SUCCEEDED(graph_.seeking->GetCurrentPosition(&time)))
                *static_cast<uint64_t*>(r_value) = uint64_t(time);
            break;
        case kKwPlatformPlayerPropertyStartTime:
            *static_cast<uint64_t*>(r_value) = uint64_t(start_time_);
            break;
        case kKwPlatformPlayerPropertyFinishTime:
            *static_cast<uint64_t*>(r_value) = uint64_t(finish_time_);
            break;
        case kKwPlatformPlayerPropertyPlayRate:
            if (double rate; graph_.seeking && SUCCEEDED(graph_.seeking->GetRate(&rate)))
                *static_cast<double*>(r_value) = rate;
            break;
        case kKwPlatformPlayerPropertyVolume:
            if (KwComReference<IBasicAudio> audio; graph_.builder.query(IID_IBasicAudio, audio)) {
                long volume;
                if (SUCCEEDED(audio->get_Volume(&volume)))
                    *static_cast<uint16_t*>(r_value) = KwMediaGraphLoudnessOfVolume(volume);
            }
            break;
        case kKwPlatformPlayerPropertyLoadedTime:
            // The end of the available range is what counts as loaded; its beginning is required
            // by the call but not used.
            if (LONGLONG earliest; graph_.seeking && SUCCEEDED(graph_.seeking->GetAvailable(&earliest, &time)))
                *static_cast<uint64_t*>(r_value) = uint64_t(time);
            break;
        case kKwPlatformPlayerPropertyPlaySelection:
            *static_cast<bool*>(r_value) = play_selection_;
            break;
        case kKwPlatformPlayerPropertyLooping:
            *static_cast<bool*>(r_value) = looping_;
            break;
        case kKwPlatformPlayerPropertyMirrored:
            *static_cast<bool*>(r_value) = mirrored_;
            break;
        default:
            break; // the preset value stays
        }
    }

    void countTracks(uint32_t& r_count) override { r_count = 0; }
    bool findTrackWithId(uint32_t, uint32_t&) override { return false; }
    void setTrackProperty(uint32_t, KwPlatformPlayerTrackProperty, KwPlatformPropertyType, const void*) override {}
    void getTrackProperty(uint32_t, KwPlatformPlayerTrackProperty, KwPlatformPropertyType, void*) override {}

    // Every 100 ms while playing: the latest marker passed, then the time.
    void tick() {
        LONGLONG now;
        // KillTimer does not remove a WM_TIMER already queued, so a tick can still arrive after
        // the player was paused or closed.
        if (state_ != kRunning || !graph_.seeking || FAILED(graph_.seeking->GetCurrentPosition(&now)))
            return;
        retain(); // what the events lead to may release the player
        // last_marker_ is moved on by the call and then indexes the marker to report. However many
        // were passed since the last tick, one event is sent.
        if (KwMediaGraphPassMarkers(markers_.data(), uint32_t(markers_.size()), now, last_marker_))
            KwPlayerHandleMarkerReached(this, uint64_t(markers_[size_t(last_marker_)]));
        KwPlayerHandleCurrentTimeChanged(this);
        release();
    }

    // The graph's notifications: the end of the media (or its abandonment) plays it again when it
    // loops and otherwise tells the player it finished.
    void graphEvents() {
        // Handling the finish may release the player, so it holds itself until the loop, which
        // goes on reading its members, is over.
        retain();
        long code;
        LONG_PTR first, second;
        // One message can stand for several queued events, so the queue is emptied, with a timeout
        // of 0 to avoid waiting. graph_.events is tested each time round because handling the
        // finish may have closed or replaced the graph.
        while (graph_.events && graph_.events->GetEvent(&code, &first, &second, 0) == S_OK) {
            // Every event fetched must have its parameters freed, including those skipped below.
            // Only the code is used afterwards.
            graph_.events->FreeEventParams(code, first, second);
            if (code != EC_COMPLETE && code != EC_USERABORT && code != EC_ERRORABORT)
                continue;
            KillTimer(event_window_, kTickTimer);
            // Set before play(), which seeks back to the start position only from this state.
            state_ = kStopped;
            if (looping_) {
                // A graph run to its end does not move from there by a seek alone: stopped first,
                // it starts over.
                graph_.control->Stop();
                play();
                continue;
            }
            graph_.control->StopWhenReady();
            KwPlayerHandleFinished(this);
        }
        release();
    }

    // The video follows the size of its window.
    void videoResized(int width, int height) {
        if (KwComReference<IVideoWindow> video; pictureWindow(video))
            video->SetWindowPosition(0, 0, width, height);
    }

  protected:
    ~KwWindowsPlayer() override {
        // The graph goes first, while the windows it draws into and notifies still exist.
        close();
        for (HWND window : {event_window_, video_window_})
            if (window != nullptr) {
                // Destroying a window sends it further messages. With the pointer cleared, the
                // window procedures no longer call into a player that is being destroyed.
                SetWindowLongPtrA(window, GWLP_USERDATA, 0);
                DestroyWindow(window);
            }
    }

  private:
    bool hasVideo() const { return (graph_.media_types & kKwPlatformMediaTypeVideo) != 0; }

    // The graph's window of the pictures, when a renderer shows them: pictures that play into the
    // renderer that only keeps time (no display) have none.
    bool pictureWindow(KwComReference<IVideoWindow>& r_video) const {
        long visible;
        // The graph hands out IVideoWindow even when no renderer supports it, so get_Visible is
        // called just to see whether it succeeds; the value itself is not used.
        return hasVideo() && graph_.builder.query(IID_IVideoWindow, r_video) && SUCCEEDED(r_video->get_Visible(&visible));
    }

    void load(KwStringRef location) {
        close();
        const unichar_t* chars = location != nullptr ? KwStringGetCharPtr(location) : nullptr;
        if (chars == nullptr)
            return;
        std::u16string native = KwWindowsPathToNative(
            std::u16string(reinterpret_cast<const char16_t*>(chars), KwStringGetLength(location)));
        // wchar_t is 16 bits wide on Windows, so the UTF-16 units are carried over one for one,
        // surrogate pairs included.
        std::wstring file(native.begin(), native.end());
        loaded_ = !file.empty() && KwWin32MediaGraphOpen(file.c_str(), graph_);
        KwComReference<IVideoWindow> video;
        bool shown = loaded_ && pictureWindow(video);
        // The pictures are put into the player's window before being made visible below, so they
        // do not first appear in a window of the graph's own. The message drain sends the mouse
        // and keyboard messages of the video to the event window.
        if (shown && video_window_ != nullptr)
            loaded_ = attachVideo(video.get()) && SUCCEEDED(video->put_MessageDrain(OAHWND(event_window_)));
        // The graph posts this message when events are waiting. The pointer passed along comes
        // back in lparam, but the window procedure goes by the window's own pointer.
        if (loaded_)
            loaded_ = SUCCEEDED(graph_.events->SetNotifyWindow(OAHWND(event_window_), kGraphEventMessage, LONG_PTR(this)));
        // Without a window of the player's the graph would open a window of its own.
        if (loaded_ && shown && video_window_ != nullptr)
            video->put_Visible(OATRUE);
        else if (loaded_ && shown)
            video->put_AutoShow(OAFALSE);
        // A failure at any step above drops the whole graph, so a half-connected one is not kept.
        if (!loaded_)
            close();
    }

    void close() {
        KillTimer(event_window_, kTickTimer);
        state_ = kStopped;
        // Past this check control and events are used without a test of their own: a graph with a
        // builder must have both.
        if (!graph_.builder)
            return;
        graph_.control->Stop();
        // No new notifications are posted from here on. One already queued finds no events
        // interface in graphEvents and does nothing.
        graph_.events->SetNotifyWindow(0, 0, 0);
        if (KwComReference<IVideoWindow> video; pictureWindow(video)) {
            // The pictures are hidden before they lose their owner, as otherwise they would show
            // for a moment as a window on the desktop.
            video->put_Visible(OAFALSE);
            video->put_Owner(0);
            video->put_WindowStyle(kVideoStyle);
        }
        graph_ = KwWin32MediaGraph();
    }

    // At its parent's whole size (its WM_SIZE moves the video with it), shown.
    void fitVideoWindow() {
        RECT client;
        if (GetClientRect(GetParent(video_window_), &client))
            MoveWindow(video_window_, 0, 0, client.right, client.bottom, TRUE);
        // The window is created without WS_VISIBLE and at 1 by 1, so it appears only after it has
        // been sized. Showing it this way does not take activation from the window in use.
        ShowWindow(video_window_, SW_SHOWNOACTIVATE);
    }

    bool attachVideo(IVideoWindow* video) {
        RECT client;
        // The owner is set before the position because, for a child, the position is relative to
        // the owner's client area.
        if (FAILED(video->put_Owner(OAHWND(video_window_))) || FAILED(video->put_WindowStyle(kVideoStyle)) ||
            !GetClientRect(video_window_, &client))
            return false;
        return SUCCEEDED(video->SetWindowPosition(0, 0, client.right, client.bottom));
    }

    void naturalSize(KwRectangle& r_size) {
        if (!graph_.builder)
            return;
        // Loaded media without video reports an empty rectangle, while without a graph the
        // caller's value stays.
        if (!hasVideo()) {
            r_size = {0, 0, 0, 0};
            return;
        }
        KwComReference<IBasicVideo> video;
        long width, height;
        if (graph_.builder.query(IID_IBasicVideo, video) && SUCCEEDED(video->get_VideoWidth(&width)) &&
            SUCCEEDED(video->get_VideoHeight(&height)))
            r_size = {0, 0, uint16_t(std::clamp<long>(width, 0, UINT16_MAX)),
                      uint16_t(std::clamp<long>(height, 0, UINT16_MAX))};
    }

    bool play() {
        if (!graph_.control)
            return false;
        // Only a stopped player goes to the start position, which depends on whether just the
        // selection is played. The seek also pauses the graph, and Run then takes it from there.
        if (state_ == kStopped)
            seekTo(KwMediaGraphPlayStartPosition(play_selection_, start_time_, finish_time_));
        if (!Succeeded(graph_.control->Run()))
            return false;
        // Setting a timer that already exists under this id restarts it, so calling play while
        // running does not add a second one.
        SetTimer(event_window_, kTickTimer, kTickInterval, nullptr);
        state_ = kRunning;
        return true;
    }

    // A stopped graph is paused at the new position, so that it shows that frame.
    bool seekTo(int64_t position) {
        LONGLONG at = position;
        if (!graph_.seeking ||
            !Succeeded(graph_.seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning)))
            return false;
        // Pausing also moves the state out of kStopped, so a play after a seek goes on from the
        // position sought instead of the start position.
        if (state_ == kStopped && Succeeded(graph_.control->Pause()))
            state_ = kPaused;
        return true;
    }

    bool applySelection() {
        LONGLONG current, duration;
        if (!graph_.seeking || FAILED(graph_.seeking->GetCurrentPosition(&current)) ||
            FAILED(graph_.seeking->GetDuration(&duration)))
            return false;
        // The span is worked out from the current position and the duration as well, and both ends
        // are set in one call so the graph gets the new position and stop together. SetPositions
        // takes pointers to writable values, hence the local copies.
        KwMediaGraphSpan span = KwMediaGraphSelectionSpan(play_selection_, start_time_, finish_time_, duration, current);
        LONGLONG at = span.current, stop = span.stop;
        return Succeeded(graph_.seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, &stop,
                                                      AM_SEEKING_AbsolutePositioning));
    }

    // The renderer draws the picture flipped left to right, or straight again.
    void mirror(bool mirrored) {
        if (mirrored == mirrored_ || !graph_.builder)
            return;
        KwComReference<IBaseFilter> renderer;
        KwComReference<IVMRMixerControl9> mixer;
        // The fields are left, top, right and bottom as fractions of the output area. With left at
        // 1 and right at 0 the picture is drawn from right to left, which mirrors it.
        VMR9NormalizedRect area = mirrored ? VMR9NormalizedRect{1, 0, 0, 1} : VMR9NormalizedRect{0, 0, 1, 1};
        // mirrored_ changes only once the mixer accepts the rectangle, so after a refusal the same
        // request is tried again instead of being taken as done.
        if (SUCCEEDED(graph_.builder->FindFilterByName(kKwWin32MediaGraphRendererName, renderer.put())) &&
            renderer.query(IID_IVMRMixerControl9, mixer) && SUCCEEDED(mixer->SetOutputRect(0, &area)))
            mirrored_ = mirrored;
    }

    HWND event_window_ = nullptr;
    HWND video_window_ = nullptr;
    KwWindowsPlayerState state_ = kStopped;
    bool loaded_ = false;
    KwWin32MediaGraph graph_;
    bool play_selection_ = false;
    int64_t start_time_ = 0, finish_time_ = 0;
    std::vector<int64_t> markers_; // ascending, in the graph's time format
    // An index into markers_, or -1 while none has been passed.
    int32_t last_marker_ = -1;
    bool looping_ = false;
    bool mirrored_ = false;
};

LRESULT CALLBACK EventWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The player is the window's own rather than the notification's word: a notification still
    // queued when its player went finds the window gone with it.
    if (auto* player = KeptPointer<KwWindowsPlayer>(window, message, lparam)) {
        if (message == WM_TIMER && wparam == kTickTimer)
            player->tick();
        else if (message == kGraphEventMessage)
            player->graphEvents();
    }
    // The player may have been destroyed in the calls above, so it must not be used from here on.
    return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT CALLBACK VideoWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* player = KeptPointer<KwWindowsPlayer>(window, message, lparam);
    if (player != nullptr && message == WM_SIZE)
        player->videoResized(LOWORD(lparam), HIWORD(lparam));
    return DefWindowProcA(window, message, wparam, lparam);
}

KwPlatformPlayerRef CreateWindowsPlayer(bool) {
    auto* player = new (std::nothrow) KwWindowsPlayer;
    if (player != nullptr && !player->create()) {
        // Releasing the only reference runs the destructor, which copes with windows that were
        // never made.
        player->release();
        return nullptr;
    }
    return player;
}
} // namespace

// Everything above is local to this file, so the factory set here is how the rest of the engine
// gets to this player.
void KwWin32PlayerInstall() {
    Kwplatformplayerfactory = CreateWindowsPlayer;
}
