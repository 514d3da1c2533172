// The media back end of players (and of anything else that plays a movie or sound file): an
// abstract, reference-counted object that the display platform implements, driven through numbered
// properties and a few operations, and reporting its events through the player's entry points.
#pragma once

#include "base/rectangle.h"
#include "foundation.h"

#include <cstdint>

struct KwImageBitmap;

// The types of the values the property operations carry, each through a pointer to it.
enum KwPlatformPropertyType : uint32_t {
    kKwPlatformPropertyTypeBool = 1,      // bool (one byte)
    kKwPlatformPropertyTypeUInt16 = 2,    // uint16_t
    kKwPlatformPropertyTypeUInt32 = 4,    // uint32_t
    kKwPlatformPropertyTypeUInt64 = 6,    // uint64_t (movie times)
    kKwPlatformPropertyTypeDouble = 8,    // double
    kKwPlatformPropertyTypeRectangle = 9, // KwRectangle
    kKwPlatformPropertyTypeNativeString = 11, // KwStringRef (track names; a get gives a new reference)
    kKwPlatformPropertyTypeString = 12,   // KwStringRef (file path or URL; a set lends it)
    kKwPlatformPropertyTypeMediaTypes = 20, // uint32_t set of KwPlatformMediaType bits
    kKwPlatformPropertyTypeConstraints = 21, // KwPlatformQTVRConstraints
    kKwPlatformPropertyTypeMarkerList = 24,  // KwPlatformMarkerList
};

enum KwPlatformPlayerProperty : uint32_t {
    kKwPlatformPlayerPropertyURL = 0,
    kKwPlatformPlayerPropertyFilePath = 1,
    kKwPlatformPlayerPropertyInvalid = 2,   // the movie could not be loaded
    kKwPlatformPlayerPropertyOffscreen = 3, // frames go to lockBitmap rather than a native view
    kKwPlatformPlayerPropertyMovieRect = 5,
    kKwPlatformPlayerPropertyMediaTypes = 7,
    kKwPlatformPlayerPropertyDuration = 8,  // in time units
    kKwPlatformPlayerPropertyTimeScale = 9, // time units per second
    kKwPlatformPlayerPropertyCurrentTime = 10,
    kKwPlatformPlayerPropertyStartTime = 11,  // selection start, 0 when none
    kKwPlatformPlayerPropertyFinishTime = 12, // selection end, 0 when none
    kKwPlatformPlayerPropertyPlayRate = 13,
    kKwPlatformPlayerPropertyVolume = 14, // 0 to 100
    kKwPlatformPlayerPropertyMarkers = 15,
    kKwPlatformPlayerPropertyLoadedTime = 16, // 0 when not known
    kKwPlatformPlayerPropertyShowSelection = 17,
    kKwPlatformPlayerPropertyPlaySelection = 18,
    kKwPlatformPlayerPropertyLooping = 19,
    kKwPlatformPlayerPropertyMirrored = 20,
    kKwPlatformPlayerPropertyQTVRNode = 22,
    kKwPlatformPlayerPropertyQTVRPan = 23,
    kKwPlatformPlayerPropertyQTVRTilt = 24,
    kKwPlatformPlayerPropertyQTVRZoom = 25,
    kKwPlatformPlayerPropertyQTVRConstraints = 26,
};

enum KwPlatformPlayerTrackProperty : uint32_t {
    kKwPlatformPlayerTrackPropertyId = 0,       // uint32_t
    kKwPlatformPlayerTrackPropertyName = 1,     // KwStringRef, a new reference
    kKwPlatformPlayerTrackPropertyOffset = 2,   // uint32_t
    kKwPlatformPlayerTrackPropertyDuration = 3, // uint32_t
    kKwPlatformPlayerTrackPropertyEnabled = 4,  // bool, get and set
};

// Bits of the media-types set.
constexpr uint32_t kKwPlatformMediaTypeVideo = 1u << 0;
constexpr uint32_t kKwPlatformMediaTypeAudio = 1u << 1;
constexpr uint32_t kKwPlatformMediaTypeText = 1u << 2;
constexpr uint32_t kKwPlatformMediaTypeQTVR = 1u << 3;
constexpr uint32_t kKwPlatformMediaTypeSprite = 1u << 4;
constexpr uint32_t kKwPlatformMediaTypeFlash = 1u << 5;

struct KwPlatformQTVRConstraints {
    float minimum_pan, maximum_pan;
    float minimum_tilt, maximum_tilt;
    float minimum_zoom, maximum_zoom;
};

// The callback times; lent for the call.
struct KwPlatformMarkerList {
    const uint64_t* times;
    uint32_t count;
};

// The view handle is opaque to callers: the implementation's own window or widget.
typedef void* KwPlatformPlayerView;

// Every operation must be safe on a player whose movie failed to load: getters then leave the
// value untouched, setters do nothing and lockBitmap answers false. A getProperty for an id that
// is not supported leaves the caller's preset value as it was. All of it runs on the engine
// thread, and so do the events an implementation reports.
class KwPlatformPlayer {
  public:
    KwPlatformPlayer() = default;
    KwPlatformPlayer(const KwPlatformPlayer&) = delete;
    KwPlatformPlayer& operator=(const KwPlatformPlayer&) = delete;

    void retain() { ++references_; }
    // Destroys the player when the last reference goes.
    void release() {
        if (--references_ == 0)
            delete this;
    }
    uint32_t getReferenceCount() const { return references_; }

    // True with a view when the movie shows in a native child window.
    virtual bool getNativeView(KwPlatformPlayerView& r_view) = 0;
    // Creates or re-parents the native view inside the window (0 when there is none); false makes
    // opening fail.
    virtual bool setNativeParentView(uintptr_t parent) = 0;
    virtual bool isPlaying() = 0;
    // Plays at the rate: 1.0 normal, negative backwards.
    virtual void start(double rate) = 0;
    // Pauses, keeping the current time.
    virtual void stop() = 0;
    // One frame forward (+1) or back (-1).
    virtual void step(int32_t frames) = 0;
    // A bitmap of the current frame at the size, for drawing offscreen; false when none is
    // available. It stays the player's: hand it back with unlockBitmap.
    virtual bool lockBitmap(uint32_t width, uint32_t height, KwImageBitmap*& r_bitmap) = 0;
    virtual void unlockBitmap(KwImageBitmap* bitmap) = 0;
    virtual void setProperty(KwPlatformPlayerProperty property, KwPlatformPropertyType type,
                             const void* value) = 0;
    virtual void getProperty(KwPlatformPlayerProperty property, KwPlatformPropertyType type,
                             void* r_value) = 0;
    virtual void countTracks(uint32_t& r_count) = 0;
    virtual bool findTrackWithId(uint32_t id, uint32_t& r_index) = 0;
    virtual void setTrackProperty(uint32_t index, KwPlatformPlayerTrackProperty property,
                                  KwPlatformPropertyType type, const void* value) = 0;
    virtual void getTrackProperty(uint32_t index, KwPlatformPlayerTrackProperty property,
                                  KwPlatformPropertyType type, void* r_value) = 0;

  protected:
    virtual ~KwPlatformPlayer() = default;

  private:
    uint32_t references_ = 1;
};

typedef KwPlatformPlayer* KwPlatformPlayerRef;

// Made by the display platform, which installs it; tests put their own in its place. Null until
// one is installed: no player can then be made.
typedef KwPlatformPlayerRef (*KwPlatformPlayerFactory)(bool dont_use_qt);
extern KwPlatformPlayerFactory Kwplatformplayerfactory;

// A new player with one reference, or null when none can be made.
KwPlatformPlayerRef KwPlatformPlayerCreate(bool dont_use_qt);
void KwPlatformPlayerRetain(KwPlatformPlayerRef player);
// Null is allowed and does nothing.
void KwPlatformPlayerRelease(KwPlatformPlayerRef player);

// The forwarders through which callers drive a player.
bool KwPlatformPlayerGetNativeView(KwPlatformPlayerRef player, KwPlatformPlayerView& r_view);
bool KwPlatformPlayerSetNativeParentView(KwPlatformPlayerRef player, uintptr_t parent);
bool KwPlatformPlayerIsPlaying(KwPlatformPlayerRef player);
void KwPlatformPlayerStart(KwPlatformPlayerRef player, double rate);
void KwPlatformPlayerStop(KwPlatformPlayerRef player);
void KwPlatformPlayerStep(KwPlatformPlayerRef player, int32_t frames);
bool KwPlatformPlayerLockBitmap(KwPlatformPlayerRef player, uint32_t width, uint32_t height,
                                KwImageBitmap*& r_bitmap);
void KwPlatformPlayerUnlockBitmap(KwPlatformPlayerRef player, KwImageBitmap* bitmap);
void KwPlatformPlayerSetProperty(KwPlatformPlayerRef player, KwPlatformPlayerProperty property,
                                 KwPlatformPropertyType type, const void* value);
void KwPlatformPlayerGetProperty(KwPlatformPlayerRef player, KwPlatformPlayerProperty property,
                                 KwPlatformPropertyType type, void* r_value);
void KwPlatformPlayerCountTracks(KwPlatformPlayerRef player, uint32_t& r_count);
bool KwPlatformPlayerFindTrackWithId(KwPlatformPlayerRef player, uint32_t id, uint32_t& r_index);
void KwPlatformPlayerSetTrackProperty(KwPlatformPlayerRef player, uint32_t index,
                                      KwPlatformPlayerTrackProperty property,
                                      KwPlatformPropertyType type, const void* value);
void KwPlatformPlayerGetTrackProperty(KwPlatformPlayerRef player, uint32_t index,
                                      KwPlatformPlayerTrackProperty property,
                                      KwPlatformPropertyType type, void* r_value);

// Where an implementation reports its events: the layer that owns the players fills these, and a
// null slot drops the event. Each finds the player that holds the platform player and does nothing
// when none does.
struct KwPlatformPlayerEvents {
    void (*frameChanged)(KwPlatformPlayerRef player);
    void (*markerReached)(KwPlatformPlayerRef player, uint64_t time);
    void (*currentTimeChanged)(KwPlatformPlayerRef player);
    void (*finished)(KwPlatformPlayerRef player);
    void (*stateChanged)(KwPlatformPlayerRef player);
};
extern KwPlatformPlayerEvents Kwplatformplayerevents;

// The entry points implementations call, through the slots above.
void KwPlayerHandleFrameChanged(KwPlatformPlayerRef player);
void KwPlayerHandleMarkerReached(KwPlatformPlayerRef player, uint64_t time);
void KwPlayerHandleCurrentTimeChanged(KwPlatformPlayerRef player);
void KwPlayerHandleFinished(KwPlatformPlayerRef player);
void KwPlayerHandleStateChanged(KwPlatformPlayerRef player);
