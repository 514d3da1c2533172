// The player control: a movie or sound on a card, played by a platform player that it creates
// while open. It keeps the script-visible state (file, rate, selection, callbacks, loudness),
// pushes it into the platform player, turns the platform's events into messages, draws the movie
// when it is rendered into bitmaps, and hosts its own controller bar.
#pragma once

#include "base/platform-player.h"
#include "stacks/stack-members.h"

#include <cstdint>

class KwPlayerPopup;
#include <vector>

class KwContext;

constexpr uint8_t kKwPlayerRecordTag = 23;
// The controller bar is the bottom rows of the player.
constexpr int32_t kKwPlayerControllerHeight = 26;
// A selection end or start that is not set.
constexpr uint64_t kKwPlayerNoTime = 0xFFFFFFFFu;

// The player's bits of the object's flag word.
enum : uint32_t {
    kKwPlayerFlagAlwaysBuffer = 0x8000,
    kKwPlayerFlagDontRefresh = 0x10000,
    kKwPlayerFlagShowController = 0x20000,
    kKwPlayerFlagShowBadge = 0x40000,
    kKwPlayerFlagLooping = 0x80000,
    kKwPlayerFlagPlaySelection = 0x100000,
    kKwPlayerFlagShowSelection = 0x200000,
    kKwPlayerFlagMirrored = 0x800000,
};

// The player's bits of the run-time state word.
enum : uint32_t {
    kKwPlayerStateKeysNotPassed = 0x1,
    kKwPlayerStateForceOffscreen = 0x8,
    kKwPlayerStateFocused = 0x10,
    kKwPlayerStateButtonHeld = 0x20,
    kKwPlayerStatePrepared = 0x2000,
    kKwPlayerStatePaused = 0x8000,
    kKwPlayerStateClosing = 0x10000,
    kKwPlayerStateTimeChangePending = 0x40000,
    kKwPlayerStateControlMouse = 0x40000000,
    kKwPlayerStateObjectMouse = 0x80000000,
};

// Bits of the controller flags.
enum : uint8_t {
    kKwPlayerControllerWasStopped = 0x1,
    kKwPlayerControllerInsideStep = 0x2,
    kKwPlayerControllerVolumeOpen = 0x4,
    kKwPlayerControllerStepBackPressed = 0x8,
    kKwPlayerControllerStepForwardPressed = 0x10,
    kKwPlayerControllerExtending = 0x20, // extending the selection while playing
};

enum KwPlayerControllerPart : uint32_t {
    kKwPlayerPartNone = 0,
    kKwPlayerPartVolume = 1,
    kKwPlayerPartVolumeArea = 2,
    kKwPlayerPartVolumeTrack = 3,
    kKwPlayerPartVolumeKnob = 4,
    kKwPlayerPartPlay = 8,
    kKwPlayerPartStepBack = 9,
    kKwPlayerPartStepForward = 10,
    kKwPlayerPartThumb = 11,
    kKwPlayerPartWell = 12,
    kKwPlayerPartSelectionStart = 13,
    kKwPlayerPartSelectionEnd = 14,
    kKwPlayerPartSelectedSpan = 15,
    kKwPlayerPartVolumeLevel = 16,
    kKwPlayerPartPlayedSpan = 17,
    kKwPlayerPartLoadedSpan = 18,
};

// One entry of the callbacks table: the message sent, with its parameter, when the movie passes
// the time.
struct KwPlayerCallback {
    KwNameRef message;
    KwNameRef parameter;
    uint64_t time;
};

// Parses callbacks text into entries (each holding its two names); false when a line without a
// comma ended the parsing, the entries before it kept.
bool KwPlayerParseCallbacks(KwStringRef text, std::vector<KwPlayerCallback>& r_entries);
void KwPlayerFreeCallbacks(std::vector<KwPlayerCallback>& x_entries);

// The media state of a player and the operations on it; the player implements every operation.
class KwPlayerInterface {
  public:
    virtual ~KwPlayerInterface();

    void setDontUseQT(bool on) { dont_use_qt_ = on; }
    bool getDontUseQT() const { return dont_use_qt_; }

    virtual uint64_t getDuration() = 0;
    virtual uint64_t getTimeScale() = 0;
    virtual uint64_t getCurrentTime() = 0;
    virtual void setCurrentTime(uint64_t time, bool notify) = 0;
    virtual void syncSelection(bool notify) = 0;
    virtual void setLooping(bool on) = 0;
    virtual void applyRate() = 0;
    virtual void setShowController(bool shown) = 0;
    virtual void setShowSelection(bool on) = 0;
    virtual void setPlaySelection(bool on) = 0;
    virtual bool isStopped() = 0;
    virtual KwRectangle getMovieRect() = 0;
    virtual uint16_t getLoudness() = 0;
    virtual void setLoudness() = 0;
    virtual bool prepare(KwStringRef options) = 0;
    virtual bool playStart(KwStringRef options) = 0;
    virtual bool playPause(bool pause) = 0;
    virtual void playStepForward() = 0;
    virtual void playStepBackward() = 0;
    virtual bool playStop() = 0;
    virtual void setStartTime(uint64_t time) = 0;
    virtual void setEndTime(uint64_t time) = 0;
    virtual void syncBuffering(KwContext* context) = 0;
    virtual bool isOffscreen() = 0;
    virtual void setCallbacks(KwStringRef text) = 0;
    virtual uint32_t getMediaTypes() = 0;
    virtual bool resolveFilename(KwStringRef name, KwStringRef& r_path) = 0;
    virtual void refresh() = 0;

    KwStringRef file_name_ = nullptr;         // as the script set it; null reads as empty
    KwStringRef resolved_location_ = nullptr; // what the platform player was given
    bool temporary_ = false;      // made to play once; deletes itself when it stops, never saved
    bool delete_file_when_done_ = false;
    double play_rate_ = 1.0;
    uint64_t selection_start_ = kKwPlayerNoTime;
    uint64_t selection_end_ = kKwPlayerNoTime;
    KwStringRef callbacks_text_ = nullptr;
    uint16_t natural_width_ = 0;
    uint16_t natural_height_ = 0;
    uint16_t loudness_ = 100;
    uint64_t stored_current_time_ = 0;

  protected:
    KwPlayerInterface() = default;
    KwPlayerInterface(const KwPlayerInterface& source);

  private:
    bool dont_use_qt_ = false;
};

class KwPlayer : public KwCardControl, public KwPlayerInterface {
  public:
    KwPlayer();
    // Copies the file, rate, selection, current time, callbacks and loudness; the copy is not
    // temporary and has no platform player.
    KwPlayer(const KwPlayer& source);
    ~KwPlayer() override;

    KwObjectTypeCode getType() const override { return kKwObjectTypePlayer; }
    const char* getTypeName() const override { return "player"; }
    KwCardControl* cloneControl() const override { return new KwPlayer(*this); }
    const KwObjectPropertyTable* getPropertyTable() const override;

    // --- the record (player-record.cpp); save writes the tag ---
    KwIOStatus save(KwFileHandle* handle, uint32_t part, bool force_extension,
                    uint32_t version) override;
    KwIOStatus load(KwFileHandle* handle, uint32_t version) override;

    // --- open and close, state (player.cpp) ---
    void open() override;
    void close() override;
    void removeReferences() override;
    void select() override;
    void deselect() override;
    uint32_t timer(KwNameRef name, KwParameter* parameters) override;
    KwRectangle mapNativeLayerRect(KwRectangle rectangle) const override;
    // The window the movie shows in, the view of the player's native layer, made when the player
    // shows its movie in a window rather than drawing it (alwaysBuffer clear); 0 when it draws
    // it, or the platform has no layers.
    uintptr_t movieWindow();
    void setShowBorder(bool on) override;
    void nativeLayerToolChanged() override;

    // --- media (player.cpp) ---
    uint64_t getDuration() override;
    uint64_t getTimeScale() override;
    uint64_t getCurrentTime() override;
    void setCurrentTime(uint64_t time, bool notify) override;
    void syncSelection(bool notify) override;
    void setLooping(bool on) override;
    void applyRate() override;
    void setShowController(bool shown) override;
    void setShowSelection(bool on) override;
    void setPlaySelection(bool on) override;
    bool isStopped() override;
    KwRectangle getMovieRect() override;
    uint16_t getLoudness() override;
    void setLoudness() override;
    // Stores the loudness without telling the platform player.
    virtual void setLoudnessValue(uint16_t loudness) { loudness_ = loudness; }
    bool prepare(KwStringRef options) override;
    bool playStart(KwStringRef options) override;
    bool playPause(bool pause) override;
    void playStepForward() override;
    void playStepBackward() override;
    bool playStop() override;
    void setStartTime(uint64_t time) override;
    void setEndTime(uint64_t time) override;
    void syncBuffering(KwContext* context) override;
    bool isOffscreen() override;
    void setCallbacks(KwStringRef text) override;
    uint32_t getMediaTypes() override;
    bool resolveFilename(KwStringRef name, KwStringRef& r_path) override;
    void refresh() override;
    void deleteTemporaryFile();
    void setTemporaryFile(KwStringRef path, bool delete_when_done);
    void setStoredCurrentTime(uint64_t time) { stored_current_time_ = time; }
    // The "filename" setter: the movie changes, or the result reports it cannot be opened.
    void setFileName(KwStringRef name);
    // The "tracks" text, the ids of the enabled tracks, and their setting (false: not prepared).
    bool getTracks(KwStringRef& r_text);
    bool getEnabledTracks(std::vector<uint32_t>& r_ids);
    void setEnabledTracks(const std::vector<uint32_t>& ids);
    uint16_t getTrackCount();
    uint64_t getLoadedTime();
    void setMirrored(bool on);
    // The "alwaysbuffer" setter: a player with a platform player moves between its movie window
    // and the buffer it draws, then draws again.
    void setAlwaysBuffer(bool on);

    bool isPrepared() const { return getState(kKwPlayerStatePrepared); }
    bool hasMovie() const { return platform_player_ != nullptr && !fileNameIsEmpty(); }
    bool fileNameIsEmpty() const { return file_name_ == nullptr || KwStringIsEmpty(file_name_); }
    KwPlatformPlayerRef getPlatformPlayer() const { return platform_player_; }
    const std::vector<KwPlayerCallback>& getCallbacks() const { return callbacks_; }
    // The movie area: the rectangle less the border and the controller bar.
    KwRectangle getMovieArea() const;

    // --- events from the platform player ---
    void handleFrameChanged();
    void handleMarkerReached(uint64_t time);
    void handleCurrentTimeChanged();
    void handleFinished();
    void handleStateChanged();

    // --- the controller bar (player-controller.cpp) ---
    KwRectangle getControllerRect() const;
    KwRectangle getControllerPartRect(KwRectangle controller, KwPlayerControllerPart part);
    KwPlayerControllerPart hitTestController(int32_t x, int32_t y);
    void drawController(KwContext& context);
    void controllerPress(uint16_t button);
    void controllerShiftPress(uint16_t button);
    void controllerDrag(int32_t x, int32_t y);
    void controllerRelease();
    void controllerHold();
    void playSelection();
    void redrawController();
    // The colour of pressed buttons and the played span: the player's hilite, else the global.
    KwColor getControllerHiliteColor();
    // A pop-up opens at its place over this player; the volume one closes when it serves it.
    void openPopup(KwPlayerPopup* popup);
    void closeVolumePopup();
    // Either pop-up open over this player closes: it would take the input for a player gone.
    void closePopups();
    // A pop-up of this player closed: the volume button shows it closed.
    void popupClosed();

    // --- input and drawing (player-input.cpp, player-draw.cpp) ---
    bool mouseDown(uint16_t which) override;
    bool mouseUp(uint16_t which, bool release) override;
    bool mouseMove(int32_t x, int32_t y) override;
    void mouseUnfocus() override;
    bool doubleDown(uint16_t which) override;
    bool doubleUp(uint16_t which) override;
    bool keyDown(KwStringRef text, uint32_t key) override;
    bool keyUp(KwStringRef text, uint32_t key) override;
    void draw(KwContext& context, KwRectangle dirty, bool isolated, bool sprite) override;

    uint32_t tracked_part_ = kKwPlayerPartNone;
    uint8_t controller_flags_ = kKwPlayerControllerWasStopped;

  private:
    // A time property of the movie; 0 without one.
    uint64_t movieTime(KwPlatformPlayerProperty property);
    void recordNaturalSize(KwRectangle movie);
    void rebuildCallbacks();
    void deliver(const char* message);
    void queueToSelf(KwNameRef message, KwValueRef parameter);
    void pausedStateChanged(bool was_paused, bool paused);
    void remakePlatformPlayer();

    KwObjectHandle next_player_;
    KwPlatformPlayerRef platform_player_ = nullptr;
    std::vector<KwPlayerCallback> callbacks_;
};

inline KwPlayer* KwPlayerFromObject(KwObject* object) {
    return object != nullptr && object->getType() == kKwObjectTypePlayer
               ? static_cast<KwPlayer*>(object)
               : nullptr;
}

// --- the process-wide list of players (player.cpp) ---
// Every player on the stack (all when null) brings its buffering up to date.
void KwPlayerSyncAll(KwObject* stack, KwContext* context);
KwPlayer* KwPlayerFindByName(KwNameRef name);
KwPlayer* KwPlayerFindByAltId(uint16_t alt_id);
KwPlayer* KwPlayerFindByPlatformPlayer(KwPlatformPlayerRef platform_player);
void KwPlayerStopAll(KwObject* stack);
void KwPlayerCloseAll(KwObject* stack);
// The global play loudness changed.
void KwPlayerNotifyAll(uint16_t loudness);
// Fills the platform player's event slots with the player's handling.
void KwPlayerInstallEvents();
