// The platform player's factory slot, reference counting forwarders and the event entry points.
#include "base/platform-player.h"

// Connects engine code to whichever media back end is installed, through two global hooks.
// Commands go down: creation calls the factory, and the forwarders call the matching virtual
// method on the player. Events come up: an implementation calls a handler, which passes the event
// to the installed slot or drops it. The factory must be installed before a player can be created,
// and the event slots before events can arrive.
KwPlatformPlayerFactory Kwplatformplayerfactory = nullptr;
// Zero-initialised, so every slot starts null and events are dropped until the slots are filled.
KwPlatformPlayerEvents Kwplatformplayerevents = {};

KwPlatformPlayerRef KwPlatformPlayerCreate(bool dont_use_qt) {
    return Kwplatformplayerfactory != nullptr ? Kwplatformplayerfactory(dont_use_qt) : nullptr;
}

// Unlike release, this needs a player that is not null, as do the forwarders below.
void KwPlatformPlayerRetain(KwPlatformPlayerRef player) {
    player->retain();
}

// May destroy the player, so the caller must not use the pointer afterwards unless it holds
// another reference.
void KwPlatformPlayerRelease(KwPlatformPlayerRef player) {
    if (player != nullptr)
        player->release();
}

bool KwPlatformPlayerGetNativeView(KwPlatformPlayerRef player, KwPlatformPlayerView& r_view) {
    return player->getNativeView(r_view);
}

bool KwPlatformPlayerSetNativeParentView(KwPlatformPlayerRef player, uintptr_t parent) {
    return player->setNativeParentView(parent);
}

bool KwPlatformPlayerIsPlaying(KwPlatformPlayerRef player) {
    return player->isPlaying();
}

void KwPlatformPlayerStart(KwPlatformPlayerRef player, double rate) {
    player->start(rate);
}

void KwPlatformPlayerStop(KwPlatformPlayerRef player) {
    player->stop();
}

void KwPlatformPlayerStep(KwPlatformPlayerRef player, int32_t frames) {
    player->step(frames);
}

bool KwPlatformPlayerLockBitmap(KwPlatformPlayerRef player, uint32_t width, uint32_t height,
                                KwImageBitmap*& r_bitmap) {
    return player->lockBitmap(width, height, r_bitmap);
}

void KwPlatformPlayerUnlockBitmap(KwPlatformPlayerRef player, KwImageBitmap* bitmap) {
    player->unlockBitmap(bitmap);
}

// The value travels as an untyped pointer, so the type must name what it really points to; nothing
// here checks the match.
void KwPlatformPlayerSetProperty(KwPlatformPlayerRef player, KwPlatformPlayerProperty property,
                                 KwPlatformPropertyType type, const void* value) {
    player->setProperty(property, type, value);
}

void KwPlatformPlayerGetProperty(KwPlatformPlayerRef player, KwPlatformPlayerProperty property,
                                 KwPlatformPropertyType type, void* r_value) {
    player->getProperty(property, type, r_value);
}

void KwPlatformPlayerCountTracks(KwPlatformPlayerRef player, uint32_t& r_count) {
    player->countTracks(r_count);
}

// Gives the index that the track property calls below take; they do not accept the track's id.
bool KwPlatformPlayerFindTrackWithId(KwPlatformPlayerRef player, uint32_t id, uint32_t& r_index) {
    return player->findTrackWithId(id, r_index);
}

void KwPlatformPlayerSetTrackProperty(KwPlatformPlayerRef player, uint32_t index,
                                      KwPlatformPlayerTrackProperty property,
                                      KwPlatformPropertyType type, const void* value) {
    player->setTrackProperty(index, property, type, value);
}

void KwPlatformPlayerGetTrackProperty(KwPlatformPlayerRef player, uint32_t index,
                                      KwPlatformPlayerTrackProperty property,
                                      KwPlatformPropertyType type, void* r_value) {
    player->getTrackProperty(index, property, type, r_value);
}

// Runs the slot directly, so the implementation regains control only after the listener returns.
// The other handlers work the same way.
void KwPlayerHandleFrameChanged(KwPlatformPlayerRef player) {
    if (Kwplatformplayerevents.frameChanged != nullptr)
        Kwplatformplayerevents.frameChanged(player);
}

// Passes on the time as the implementation reports it, with no conversion to other units.
void KwPlayerHandleMarkerReached(KwPlatformPlayerRef player, uint64_t time) {
    if (Kwplatformplayerevents.markerReached != nullptr)
        Kwplatformplayerevents.markerReached(player, time);
}

void KwPlayerHandleCurrentTimeChanged(KwPlatformPlayerRef player) {
    if (Kwplatformplayerevents.currentTimeChanged != nullptr)
        Kwplatformplayerevents.currentTimeChanged(player);
}

// Only reports the event: the player is neither stopped nor released here.
void KwPlayerHandleFinished(KwPlatformPlayerRef player) {
    if (Kwplatformplayerevents.finished != nullptr)
        Kwplatformplayerevents.finished(player);
}

void KwPlayerHandleStateChanged(KwPlatformPlayerRef player) {
    if (Kwplatformplayerevents.stateChanged != nullptr)
        Kwplatformplayerevents.stateChanged(player);
}
