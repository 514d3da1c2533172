// The player's life and media state: the list of all players, opening and closing the movie in
// its platform player, playing, pausing and stopping, the selection, callbacks, buffering, the
// rectangle the movie's size gives, and the platform player's events as messages.
#include "controls/player.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "base/script-run-globals.h"
#include "objects/stack-base.h"
#include "render/context.h"
#include "script/parameter.h"
#include "system/system-interface.h"
#include "system/system-paths.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint16_t kToolBrowse = 1;
// The stack's run-time state bit that keeps every player of it buffered.
constexpr uint32_t kStackStateBufferPlayers = 0x20000000;
// prepare() and setFileName() leave this text in the script result when the movie can't be opened,
// and prepare() clears the result once a movie is ready.
constexpr const char* kCannotOpenMovie = "could not create movie reference";

// Every player that exists, newest first. A vector rather than a chain of handles: a player
// whose handle already reads empty (deleted, its storage not yet freed) must not hide the players
// after it from the walks.
std::vector<KwPlayer*>& Players() {
    // The list is created on first use, so a player constructed during static initialisation still
    // finds a usable vector.
    static std::vector<KwPlayer*> players;
    return players;
}

bool BeginsWithScheme(KwStringRef text, std::initializer_list<const char*> schemes) {
    for (const char* scheme : schemes)
        if (KwStringBeginsWithCString(text, scheme, kKwStringOptionCaseless))
            return true;
    return false;
}

void ReplaceString(KwStringRef& x_slot, KwStringRef value) {
    // The new value is retained before the old one is released, so passing the string already in
    // the slot can't free it halfway through. A null value leaves the slot null.
    KwStringRef old = x_slot;
    x_slot = value != nullptr ? KwValueRetain(value) : nullptr;
    if (old != nullptr)
        KwValueRelease(old);
}

bool IsBlank(unichar_t c) {
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

// Makes a name from the half-open range [start, end) of the text. The substring is a temporary
// that is released whether or not the name could be made; on success the caller owns r_name.
bool MakeName(KwStringRef text, uindex_t start, uindex_t end, KwNameRef& r_name) {
    KwStringRef part = nullptr;
    if (!KwStringCopySubstring(text, start, end - start, part))
        return false;
    bool done = KwNameCreate(part, r_name);
    KwValueRelease(part);
    return done;
}

bool StackOf(const KwObject& object, KwStackBase*& r_stack) {
    r_stack = object.getStackObject();
    return r_stack != nullptr;
}

// A null stack stands for every stack, which is how the walks below reach all players at once.
bool OnStack(KwPlayer* player, KwObject* stack) {
    return stack == nullptr || player->getStackObject() == stack;
}
} // namespace

// --- callbacks text ---

bool KwPlayerParseCallbacks(KwStringRef text, std::vector<KwPlayerCallback>& r_entries) {
    // Each pass of the loop consumes one line of the form time,message with an optional parameter.
    // For "1000,hello" the comma is at 4, the message is characters 5 to 10, and since nothing
    // follows it the parameter becomes "1000". Null or empty text gives no entries and counts as
    // success.
    uindex_t length = text != nullptr ? KwStringGetLength(text) : 0;
    uindex_t start = 0;
    while (start < length) {
        uindex_t comma;
        // Text that remains but holds no comma ends the parse with false. Entries appended before
        // that point stay in r_entries, and the caller still has to free them with
        // KwPlayerFreeCallbacks().
        if (!KwStringFirstIndexOfChar(text, ',', start, kKwStringOptionExact, comma))
            return false;
        uindex_t end;
        if (!KwStringFirstIndexOfChar(text, '\n', comma, kKwStringOptionExact, end))
            end = length;
        KwPlayerCallback entry{nullptr, nullptr, 0};
        KwNumberRef number = nullptr;
        if (comma > start && KwNumberParseOffset(text, start, comma - start, number)) {
            double time = KwNumberFetchAsReal(number);
            // Negative times become 0, because converting a negative double to an unsigned integer
            // is undefined. Fractions are cut off, so 12.7 gives 12. Text that isn't a number
            // leaves the initial 0 in place.
            entry.time = time > 0 ? uint64_t(time) : 0;
            KwValueRelease(number);
        }
        uindex_t message = comma + 1;
        while (message < end && IsBlank(KwStringGetCharAtIndex(text, message)))
            message++;
        uindex_t message_end = message;
        while (message_end < end && !IsBlank(KwStringGetCharAtIndex(text, message_end)))
            message_end++;
        bool named = MakeName(text, message, message_end, entry.message);
        // Without a parameter of its own, the entry is sent the time as written.
        named = named && (message_end < end ? MakeName(text, message_end, end, entry.parameter)
                                            : MakeName(text, start, comma, entry.parameter));
        // The parameter is made last and only if the message succeeded, so after a failure the
        // message is the one name that may need releasing. The entry isn't in the vector yet, so
        // nobody else would release it.
        if (!named) {
            if (entry.message != nullptr)
                KwValueRelease(entry.message);
            return false;
        }
        r_entries.push_back(entry);
        // When no newline was found, end equals length and this steps past it, which ends the
        // loop. A newline at the very end of the text also ends it cleanly, with no empty entry
        // added.
        start = end + 1;
    }
    return true;
}

// The entries are plain structs that own two references each, so clearing the vector alone would
// leak them. The vector is left empty and can be filled again.
void KwPlayerFreeCallbacks(std::vector<KwPlayerCallback>& x_entries) {
    for (KwPlayerCallback& entry : x_entries) {
        KwValueRelease(entry.message);
        KwValueRelease(entry.parameter);
    }
    x_entries.clear();
}

// --- construction ---

KwPlayerInterface::KwPlayerInterface(const KwPlayerInterface& source)
    : file_name_(source.file_name_ != nullptr ? KwValueRetain(source.file_name_) : nullptr),
      resolved_location_(source.resolved_location_ != nullptr
                             ? KwValueRetain(source.resolved_location_)
                             : nullptr),
      play_rate_(source.play_rate_), selection_start_(source.selection_start_),
      selection_end_(source.selection_end_),
      callbacks_text_(source.callbacks_text_ != nullptr ? KwValueRetain(source.callbacks_text_)
                                                        : nullptr),
      loudness_(source.loudness_), stored_current_time_(source.stored_current_time_),
      dont_use_qt_(source.dont_use_qt_) {}

// The three strings are owned references that may be null, matching the copy constructor, which
// retains whichever of them the source has.
KwPlayerInterface::~KwPlayerInterface() {
    for (KwStringRef text : {file_name_, resolved_location_, callbacks_text_})
        if (text != nullptr)
            KwValueRelease(text);
}

KwPlayer::KwPlayer() {
    setDontUseQT(Kwdontuseqt);
    setFlag(true, kKwObjectFlagTraversalOn);
    // The starting rectangle matters later: recordNaturalSize() centres the first movie on it
    // unless the location is locked.
    applyRect(KwRectangleMake(0, 0, 128, 128));
    // Inserting at the front keeps the newest player first, so the find functions return the most
    // recently made player when several match.
    Players().insert(Players().begin(), this);
}

// The copy takes the settings but not the live media: it starts without the source's platform
// player or parsed callbacks, and prepare() builds both from the copied file name and callbacks
// text when the copy is opened. Of the controller flags it keeps the two top bits, so 0xC5 is
// reduced to 0xC0 before the stopped flag is added.
KwPlayer::KwPlayer(const KwPlayer& source)
    : KwCardControl(source), KwPlayerInterface(source),
      controller_flags_(uint8_t((source.controller_flags_ & 0xC0) | kKwPlayerControllerWasStopped)) {
    Players().insert(Players().begin(), this);
}

KwPlayer::~KwPlayer() {
    closePopups();
    // The player leaves the list before its platform player is released, so an event raised during
    // the release can't be routed to an object that is being destroyed.
    std::erase(Players(), this);
    KwPlatformPlayerRelease(std::exchange(platform_player_, nullptr));
    KwPlayerFreeCallbacks(callbacks_);
}

// --- the list ---

void KwPlayerSyncAll(KwObject* stack, KwContext* context) {
    // The walk runs over a copy of the pointers, so a change to the list during syncBuffering()
    // doesn't invalidate the iteration.
    for (KwPlayer* player : std::vector<KwPlayer*>(Players()))
        if (OnStack(player, stack))
            player->syncBuffering(context);
}

KwPlayer* KwPlayerFindByName(KwNameRef name) {
    for (KwPlayer* player : Players())
        if (player->hasName(name))
            return player;
    return nullptr;
}

KwPlayer* KwPlayerFindByAltId(uint16_t alt_id) {
    for (KwPlayer* player : Players())
        if (player->getAltId() == alt_id)
            return player;
    return nullptr;
}

// This is how platform events find their player. The null test is needed because players without a
// platform player hold null too, and the first of them would otherwise match.
KwPlayer* KwPlayerFindByPlatformPlayer(KwPlatformPlayerRef platform_player) {
    if (platform_player == nullptr)
        return nullptr;
    for (KwPlayer* player : Players())
        if (player->getPlatformPlayer() == platform_player)
            return player;
    return nullptr;
}

// A stop can delete a temporary player, so each walk runs over a copy and checks each handle.
static void ForEachOnStack(KwObject* stack, void (*action)(KwPlayer&)) {
    // Handles are collected first and resolved one at a time afterwards. If an action deletes a
    // player further along, its handle no longer yields a player and it is skipped, where a raw
    // pointer would dangle.
    std::vector<KwObjectHandle> handles;
    for (KwPlayer* player : Players())
        if (OnStack(player, stack))
            handles.emplace_back(player);
    for (const KwObjectHandle& handle : handles)
        if (KwPlayer* player = KwPlayerFromObject(handle.getObject()))
            action(*player);
}

void KwPlayerStopAll(KwObject* stack) {
    ForEachOnStack(stack, [](KwPlayer& player) { player.playStop(); });
}

void KwPlayerCloseAll(KwObject* stack) {
    ForEachOnStack(stack, [](KwPlayer& player) { player.close(); });
}

void KwPlayerNotifyAll(uint16_t) {
    // Players follow their own loudness; the global one changes nothing in them.
}

// --- open and close ---

void KwPlayer::open() {
    KwCardControl::open();
    // prepare() refuses to work while the open count is 0, so the base class has to open first.
    // Its result is ignored here: a player whose movie can't be opened is still open as a control.
    prepare(kKwEmptyString);
}

void KwPlayer::close() {
    // A control can be opened several times. The media is torn down on the last close only; with
    // an open count of 3, this call does nothing but the base class's close.
    if (getOpenCount() == 1) {
        // The closing state tells playStop() not to delete a temporary player. Without it,
        // playStop() would call close() again while this close is still running, with the open
        // count still at 1.
        setState(true, kKwPlayerStateClosing);
        playStop();
        setState(false, kKwPlayerStateClosing);
        closePopups();
        controller_flags_ &= uint8_t(~kKwPlayerControllerVolumeOpen);
        KwPlatformPlayerRelease(std::exchange(platform_player_, nullptr));
        // After the platform player, which draws into the layer's window until it goes.
        dropNativeLayer();
    }
    KwCardControl::close();
}

void KwPlayer::removeReferences() {
    // Closing repeatedly brings the open count to 0, so the last round goes through the teardown
    // in close() before the base class drops its references.
    while (getOpenCount() != 0)
        close();
    playStop();
    KwCardControl::removeReferences();
}

void KwPlayer::select() {
    KwCardControl::select();
    syncBuffering(nullptr);
}

void KwPlayer::deselect() {
    KwCardControl::deselect();
    syncBuffering(nullptr);
}

// Turns the control's rectangle into the part the movie fills, by taking the controller bar off
// the bottom and then the border off the sides. The subtraction is done in 32 bits and held at 0,
// since a rectangle shorter than the bar would wrap round in a 16-bit height.
KwRectangle KwPlayer::mapNativeLayerRect(KwRectangle rectangle) const {
    KwRectangle r = rectangle;
    if (getFlag(kKwPlayerFlagShowController))
        r.height = uint16_t(std::max<int32_t>(r.height - kKwPlayerControllerHeight, 0));
    if (getFlag(kKwObjectFlagShowBorder))
        r = KwRectangleInset(r, getBorderWidth());
    return r;
}

void KwPlayer::setShowBorder(bool on) {
    KwCardControl::setShowBorder(on);
    // The border changes what mapNativeLayerRect() returns, so the movie's window has to be placed
    // again even though the control's own rectangle stays the same.
    nativeLayerGeometryChanged();
    refresh();
}

// A movie does not play on under a tool that edits, where its window is hidden.
void KwPlayer::nativeLayerToolChanged() {
    KwStackBase* stack = getStackObject();
    uint16_t tool = stack != nullptr ? stack->getTool(this) : Kwtool;
    if (tool != kKwToolBrowse && tool != kKwToolHelp)
        playPause(true);
    KwCardControl::nativeLayerToolChanged();
}

KwRectangle KwPlayer::getMovieArea() const {
    return mapNativeLayerRect(getRect());
}

// --- messages to the player ---

// Through the timer operation, so that the player's own bookkeeping runs and the script gets
// the message at once.
void KwPlayer::deliver(const char* message) {
    KwNameRef name = nullptr;
    if (!KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(message),
                                     uindex_t(std::strlen(message)), name))
        return;
    timer(name, nullptr);
    KwValueRelease(name);
}

// Unlike deliver(), this doesn't run the handler now. The event handlers below use it so that a
// script doesn't run in the middle of a platform player's callback; the message reaches timer()
// later. A null parameter sends the message with no values.
void KwPlayer::queueToSelf(KwNameRef message, KwValueRef parameter) {
    // The connection's queue wakes its own wait: events arrive on the engine thread.
    if (Kwdisplayservices.addMessageWithValues != nullptr)
        Kwdisplayservices.addMessageWithValues(this, message, &parameter, parameter != nullptr ? 1 : 0);
}

// Every message to the player passes through here, whether delivered directly or queued, so the
// paused state is brought up to date before the base class hands the message on. The names are
// compared without regard to case.
uint32_t KwPlayer::timer(KwNameRef name, KwParameter* parameters) {
    auto is = [name](const char* text) {
        return KwStringIsEqualToCString(KwNameGetString(name), text, kKwStringOptionCaseless);
    };
    if (is("playStarted")) {
        setState(false, kKwPlayerStatePaused);
        redrawController();
    } else if (is("playStopped")) {
        setState(true, kKwPlayerStatePaused);
        redrawController();
        // Once playing has ended or paused, the selection is no longer being extended, so later
        // time changes must not move its ends.
        controller_flags_ &= uint8_t(~kKwPlayerControllerExtending);
        // A temporary player exists for one playing. Its end stops it, which also closes it and
        // schedules its deletion, so the function returns without passing the message on or
        // touching the player again.
        if (temporary_) {
            playStop();
            return kKwExecStatusNormal;
        }
    } else if (is("playPaused")) {
        setState(true, kKwPlayerStatePaused);
        redrawController();
        controller_flags_ &= uint8_t(~kKwPlayerControllerExtending);
    } else if (is("currentTimeChanged") && parameters != nullptr) {
        // Clearing the state lets handleCurrentTimeChanged() queue the next message. The parameter
        // is then replaced with the time as it is now, since the movie may have moved on while the
        // message waited: queued at 1000 and handled at 1400, it reports 1400.
        setState(false, kKwPlayerStateTimeChangePending);
        parameters->setNumber(double(getCurrentTime()));
    } else if (is("internal")) {
        // A repeating timer that the player sends itself: each round does its work and queues the
        // same message again after the blink interval. It isn't passed on, so scripts don't see
        // it.
        controllerHold();
        if (Kwdisplayservices.delayMessage != nullptr)
            Kwdisplayservices.delayMessage(this, name, Kwblinkrate);
        return kKwExecStatusNormal;
    }
    return KwCardControl::timer(name, parameters);
}

// --- media state ---

uint64_t KwPlayer::movieTime(KwPlatformPlayerProperty property) {
    // The four time getters share this. Without a movie the result is 0, which callers also see as
    // the duration when they limit a time to it.
    uint64_t time = 0;
    if (hasMovie())
        KwPlatformPlayerGetProperty(platform_player_, property, kKwPlatformPropertyTypeUInt64,
                                    &time);
    return time;
}

uint64_t KwPlayer::getDuration() {
    return movieTime(kKwPlatformPlayerPropertyDuration);
}

uint64_t KwPlayer::getTimeScale() {
    return movieTime(kKwPlatformPlayerPropertyTimeScale);
}

uint64_t KwPlayer::getCurrentTime() {
    return movieTime(kKwPlatformPlayerPropertyCurrentTime);
}

uint64_t KwPlayer::getLoadedTime() {
    return movieTime(kKwPlatformPlayerPropertyLoadedTime);
}

void KwPlayer::setCurrentTime(uint64_t time, bool notify) {
    // The time is limited to the movie's length, so 12000 in a movie of 10000 is stored as 10000.
    // The stored value is also what prepare() hands to a new platform player.
    stored_current_time_ = std::min(time, getDuration());
    if (hasMovie())
        KwPlatformPlayerSetProperty(platform_player_, kKwPlatformPlayerPropertyCurrentTime,
                                    kKwPlatformPropertyTypeUInt64, &stored_current_time_);
    if (notify)
        handleCurrentTimeChanged();
}

// Makes the platform player's selection agree with selection_start_ and selection_end_, which are
// the values that count. If they differ, both ends are pushed, and notify decides whether the
// script hears of it; prepare() passes false because opening a movie isn't a change of selection.
void KwPlayer::syncSelection(bool notify) {
    if (!hasMovie())
        return;
    uint64_t start = 0, end = 0;
    KwPlatformPlayerGetProperty(platform_player_, kKwPlatformPlayerPropertyStartTime,
                                kKwPlatformPropertyTypeUInt64, &start);
    KwPlatformPlayerGetProperty(platform_player_, kKwPlatformPlayerPropertyFinishTime,
                                kKwPlatformPropertyTypeUInt64, &end);
    if (start != selection_start_ || end != selection_end_) {
        // A selection with either end unset is treated as none, and the platform player gets 0 for
        // both ends in place of the marker value. The player's own fields keep the marker.
        bool none = selection_start_ == kKwPlayerNoTime || selection_end_ == kKwPlayerNoTime;
        uint64_t new_start = none ? 0 : selection_start_, new_end = none ? 0 : selection_end_;
        KwPlatformPlayerSetProperty(platform_player_, kKwPlatformPlayerPropertyFinishTime,
                                    kKwPlatformPropertyTypeUInt64, &new_end);
        KwPlatformPlayerSetProperty(platform_player_, kKwPlatformPlayerPropertyStartTime,
                                    kKwPlatformPropertyTypeUInt64, &new_start);
        if (notify)
            deliver("selectionChanged");
        redrawController();
    }
    // While the selection is being extended, playback has to run past its end, so the
    // play-selection setting is left as playPause() set it.
    if ((controller_flags_ & kKwPlayerControllerExtending) == 0)
        setPlaySelection(getFlag(kKwPlayerFlagPlaySelection));
}

// This and the next two setters pass the value to the platform player and leave the control's flag
// alone. Without a platform player they do nothing, and prepare() applies the flags when it opens
// a movie.
void KwPlayer::setLooping(bool on) {
    if (platform_player_ != nullptr)
        KwPlatformPlayerSetProperty(platform_player_, kKwPlatformPlayerPropertyLooping,
                                    kKwPlatformPropertyTypeBool, &on);
}

void KwPlayer::setShowSelection(bool on) {
    if (platform_player_ != nullptr)
        KwPlatformPlayerSetProperty(platform_player_, kKwPlatformPlayerPropertyShowSelection,
                                    kKwPlatformPropertyTypeBool, &on);
}

void KwPlayer::setPlaySelection(bool on) {
    if (platform_player_ != nullptr)
        KwPlatformPlayerSetProperty(platform_player_, kKwPlatformPlayerPropertyPlaySelection,
                                    kKwPlatformPropertyTypeBool, &on);
}

void KwPlayer::setMirrored(bool on) {
    // The flag is recorded even when there is no movie; prepare() reads it later and sets the
    // property itself. An unchanged flag costs no call to the platform player.
    if (!changeFlag(on, kKwPlayerFlagMirrored) || !hasMovie())
        return;
    KwPlatformPlayerSetProperty(platform_player_, kKwPlatformPlayerPropertyMirrored,
                                kKwPlatformPropertyTypeBool, &on);
}

// Sends a message only on a real transition, so pausing a paused player or starting a playing one
// is silent. remakePlatformPlayer() depends on this to resume without a message.
void KwPlayer::pausedStateChanged(bool was_paused, bool paused) {
    if (was_paused && !paused)
        deliver("playStarted");
    else if (!was_paused && paused)
        deliver("playPaused");
}

void KwPlayer::applyRate() {
    if (!hasMovie()) {
        redrawController();
        return;
    }
    // The rate property is set for any rate, but a start is issued only for a nonzero one. A rate
    // of 0 counts as paused: going from 1.0 to 0 sets the paused state and sends "playPaused".
    KwPlatformPlayerSetProperty(platform_player_, kKwPlatformPlayerPropertyPlayRate,
                                kKwPlatformPropertyTypeDouble, &play_rate_);
    if (play_rate_ != 0)
        KwPlatformPlayerStart(platform_player_, play_rate_);
    bool was_paused = getState(kKwPlayerStatePaused);
    bool paused = play_rate_ == 0;
    setState(paused, kKwPlayerStatePaused);
    pausedStateChanged(was_paused, paused);
    redrawController();
}

bool KwPlayer::isStopped() {
    return !hasMovie() || !KwPlatformPlayerIsPlaying(platform_player_);
}

// Reading refreshes loudness_ from the platform player when a movie is prepared. Otherwise the
// last known value is returned.
uint16_t KwPlayer::getLoudness() {
    if (isPrepared() && platform_player_ != nullptr)
        KwPlatformPlayerGetProperty(platform_player_, kKwPlatformPlayerPropertyVolume,
                                    kKwPlatformPropertyTypeUInt16, &loudness_);
    return loudness_;
}

void KwPlayer::setLoudness() {
    if (isPrepared() && platform_player_ != nullptr)
        KwPlatformPlayerSetProperty(platform_player_, kKwPlatformPlayerPropertyVolume,
                                    kKwPlatformPropertyTypeUInt16, &loudness_);
}

uint32_t KwPlayer::getMediaTypes() {
    uint32_t types = 0;
    if (hasMovie())
        KwPlatformPlayerGetProperty(platform_player_, kKwPlatformPlayerPropertyMediaTypes,
                                    kKwPlatformPropertyTypeMediaTypes, &types);
    return types;
}

bool KwPlayer::isOffscreen() {
    bool offscreen = false;
    if (hasMovie())
        KwPlatformPlayerGetProperty(platform_player_, kKwPlatformPlayerPropertyOffscreen,
                                    kKwPlatformPropertyTypeBool, &offscreen);
    return offscreen;
}

void KwPlayer::refresh() {
    if (platform_player_ != nullptr && getFlag(kKwObjectFlagVisible))
        layerRedrawAll();
}

void KwPlayer::redrawController() {
    // The bar is part of the player's one layer, so the whole player is redrawn.
    if (getFlag(kKwPlayerFlagShowController))
        layerRedrawAll();
}

// --- opening the movie ---

bool KwPlayer::resolveFilename(KwStringRef name, KwStringRef& r_path) {
    // The order of the search decides which file wins: absolute paths and URLs are taken as they
    // are, with no check that they exist, then the stack's folder is tried, then the current
    // folder. On true the caller owns r_path; on false it is left untouched, so callers set it to
    // null beforehand.
    if (name == nullptr || KwStringIsEmpty(name))
        return false;
    if (KwS_isabsolutepath(name) ||
        BeginsWithScheme(name, {"http://", "https://", "ftp://", "file://"})) {
        r_path = KwValueRetain(name);
        return true;
    }
    if (Kwsysteminterface == nullptr)
        return false;
    KwStackBase* stack;
    KwStringRef stack_file = StackOf(*this, stack) ? stack->getFileName() : nullptr;
    if (stack_file != nullptr && !KwStringIsEmpty(stack_file)) {
        uindex_t slash;
        if (KwStringLastIndexOfChar(stack_file, '/', KwStringGetLength(stack_file),
                                    kKwStringOptionExact, slash)) {
            KwStringRef path = nullptr;
            // The range runs up to and including the last slash. For the stack file "/a/b/main"
            // the slash is at 4, the range covers 5 characters, and the name "clip.mov" gives
            // "/a/b/clip.mov".
            KwRange folder = {0, slash + 1};
            if (KwStringFormat(path, "%*@%@", &folder, stack_file, name)) {
                if (Kwsysteminterface->fileExists(path)) {
                    r_path = path;
                    return true;
                }
                KwValueRelease(path);
            }
        }
    }
    // A leading "./" or ".\" is dropped because the format below adds its own slash after the
    // folder. For "./clip.mov" the rest starts at 2 and is 8 characters long.
    uindex_t skip = KwStringBeginsWithCString(name, "./", kKwStringOptionExact) ||
                            KwStringBeginsWithCString(name, ".\\", kKwStringOptionExact)
                        ? 2
                        : 0;
    KwStringRef folder = nullptr, path = nullptr;
    if (!Kwsysteminterface->getCurrentFolder(folder))
        return false;
    KwRange rest = {skip, KwStringGetLength(name) - skip};
    bool made = KwStringFormat(path, "%@/%*@", folder, &rest, name);
    KwValueRelease(folder);
    if (made && Kwsysteminterface->fileExists(path)) {
        r_path = path;
        return true;
    }
    if (path != nullptr)
        KwValueRelease(path);
    return false;
}

uintptr_t KwPlayer::movieWindow() {
    // The flag is tested first so that a buffered player doesn't have a native layer made for it.
    // A result of 0 means there is no window to draw into.
    if (getFlag(kKwPlayerFlagAlwaysBuffer) ||
        (getNativeLayer() == nullptr && !setNativeLayer(nullptr)))
        return 0;
    void* view = nullptr;
    getNativeLayerView(view);
    return reinterpret_cast<uintptr_t>(view);
}

// Brings an open player to the prepared state and may be called again at any time: it returns at
// once if that is done, and it reuses a platform player left by an earlier failed attempt. The
// string argument is ignored. Success doesn't imply a movie, because an empty file name also
// returns true, which is why playStart() tests the name separately.
bool KwPlayer::prepare(KwStringRef) {
    if (isPrepared())
        return true;
    if (getOpenCount() == 0)
        return false;
    if (platform_player_ == nullptr) {
        platform_player_ = KwPlatformPlayerCreate(getDontUseQT());
        if (platform_player_ == nullptr)
            return false;
    }
    // The parent view is given before the location, so the platform player knows where to draw by
    // the time it opens the movie.
    if (!KwPlatformPlayerSetNativeParentView(platform_player_, movieWindow()))
        return false;
    KwStringRef path = nullptr;
    bool resolved = resolveFilename(file_name_, path);
    // The slot takes its own reference, so the one from resolveFilename() is released just below.
    // An unresolved name becomes the empty string, which also clears any location the platform
    // player still held.
    ReplaceString(resolved_location_, resolved ? path : kKwEmptyString);
    if (path != nullptr)
        KwValueRelease(path);
    bool url = BeginsWithScheme(resolved_location_, {"https:", "http:", "ftp:", "file:", "rtsp:"});
    KwPlatformPlayerSetProperty(platform_player_,
                                url ? kKwPlatformPlayerPropertyURL
                                    : kKwPlatformPlayerPropertyFilePath,
                                kKwPlatformPropertyTypeString, &resolved_location_);
    // An empty name is a valid condition with nothing to open. The function returns before the
    // prepared state is set, so a later call runs through these steps again.
    if (fileNameIsEmpty())
        return true;
    KwRectangle movie = {0, 0, 0, 0};
    bool invalid = false;
    KwPlatformPlayerGetProperty(platform_player_, kKwPlatformPlayerPropertyMovieRect,
                                kKwPlatformPropertyTypeRectangle, &movie);
    KwPlatformPlayerGetProperty(platform_player_, kKwPlatformPlayerPropertyInvalid,
                                kKwPlatformPropertyTypeBool, &invalid);
    if (invalid || !resolved) {
        KwResultSetText(kCannotOpenMovie);
        return false;
    }
    // From here the control's stored settings are pushed into the new movie, as a platform player
    // starts without knowing them. The size comes first and may change the control's rectangle.
    recordNaturalSize(movie);
    KwPlatformPlayerSetProperty(platform_player_, kKwPlatformPlayerPropertyCurrentTime,
                                kKwPlatformPropertyTypeUInt64, &stored_current_time_);
    setLooping(getFlag(kKwPlayerFlagLooping));
    setShowSelection(getFlag(kKwPlayerFlagShowSelection));
    // setMirrored() can't be used here, because it does nothing when the flag already has the
    // requested value.
    bool mirrored = getFlag(kKwPlayerFlagMirrored);
    KwPlatformPlayerSetProperty(platform_player_, kKwPlatformPlayerPropertyMirrored,
                                kKwPlatformPropertyTypeBool, &mirrored);
    // A freshly opened movie stands still, whatever rate was used before. A caller that wants to
    // go on playing has to save the rate first, as remakePlatformPlayer() does.
    play_rate_ = 0;
    syncSelection(false);
    setPlaySelection(getFlag(kKwPlayerFlagPlaySelection));
    rebuildCallbacks();
    bool offscreen = getFlag(kKwPlayerFlagAlwaysBuffer);
    KwPlatformPlayerSetProperty(platform_player_, kKwPlatformPlayerPropertyOffscreen,
                                kKwPlatformPropertyTypeBool, &offscreen);
    layerRedrawAll();
    // setLoudness() works only on a prepared player, so this state has to be set before it is
    // called.
    setState(true, kKwPlayerStatePrepared);
    setLoudness();
    KwResultClear();
    setState(true, kKwPlayerStatePaused);
    return true;
}

void KwPlayer::setFileName(KwStringRef name) {
    if (name == nullptr)
        name = kKwEmptyString;
    KwStringRef path = nullptr;
    // This is only a trial to learn whether the name leads somewhere; prepare() resolves it again,
    // so the path is released at once.
    bool resolves = resolveFilename(name, path);
    if (path != nullptr)
        KwValueRelease(path);
    bool differs = file_name_ == nullptr ||
                   !KwStringIsEqualTo(file_name_, name, kKwStringOptionExact);
    // A name equal to the present one still reopens the movie if it resolves, which lets a script
    // reload a file. What remains is setting the same nonempty name again when it can't be found:
    // that leaves the player as it is and reports the error.
    if (file_name_ == nullptr || KwStringIsEmpty(name) || differs || resolves) {
        // Stopping clears the prepared state; without that, prepare() below would return at once
        // and keep the old movie. The selection is reset because it belonged to the old movie's
        // timeline.
        playStop();
        selection_start_ = selection_end_ = kKwPlayerNoTime;
        ReplaceString(file_name_, name);
        prepare(kKwEmptyString);
        refresh();
        return;
    }
    bool invalid = false;
    if (platform_player_ != nullptr)
        KwPlatformPlayerGetProperty(platform_player_, kKwPlatformPlayerPropertyInvalid,
                                    kKwPlatformPropertyTypeBool, &invalid);
    KwResultSetText(kCannotOpenMovie);
}

// Records the movie's size and, unless the location is locked, resizes the control around its
// centre. getMovieRect() uses the recorded size while nothing is prepared.
void KwPlayer::recordNaturalSize(KwRectangle movie) {
    natural_width_ = movie.width;
    natural_height_ = movie.height;
    if (getFlag(kKwObjectFlagLockLocation))
        return;
    KwRectangle old = getRect();
    KwRectangle next;
    // A movie with no height, such as sound alone, has no picture to fit. The control keeps its
    // place and width and shrinks to the height of the controller bar.
    if (movie.height == 0) {
        next = old;
        next.height = kKwPlayerControllerHeight;
    } else {
        int32_t width = movie.width, height = movie.height;
        if (getFlag(kKwPlayerFlagShowController))
            height += kKwPlayerControllerHeight;
        if (getFlag(kKwObjectFlagShowBorder)) {
            width += 2 * getBorderWidth();
            height += 2 * getBorderWidth();
        }
        // The bar and border are added first so that the picture itself keeps its natural size. A
        // 64 by 48 movie with neither, in a control of 128 by 128 at 0,0, gives x = 32, y = 40 and
        // a size of 64 by 48. A movie larger than the control gives a negative offset and grows
        // outwards on both sides.
        next = KwRectangleMake(old.x + (int32_t(old.width) - width) / 2,
                               old.y + (int32_t(old.height) - height) / 2, width, height);
    }
    if (next.x == old.x && next.y == old.y && next.width == old.width && next.height == old.height)
        return;
    // The first redraw marks the area the control is leaving, the second the area it now covers.
    // Either one alone could leave part of the screen out of date.
    layerRedrawAll();
    setRect(next);
    layerRedrawAll();
}

void KwPlayer::setShowController(bool shown) {
    if (platform_player_ == nullptr)
        return;
    KwRectangle r = getRect();
    // The control grows or shrinks by the bar's height so that the picture keeps its size. The sum
    // is made in 32 bits and clamped, since the rectangle's height is an unsigned 16-bit value.
    int32_t height = int32_t(r.height) + (shown ? kKwPlayerControllerHeight : -kKwPlayerControllerHeight);
    r.height = uint16_t(std::clamp<int32_t>(height, 0, UINT16_MAX));
    layerRedrawAll();
    setRect(r);
    layerRedrawAll();
}

KwRectangle KwPlayer::getMovieRect() {
    if (!isPrepared())
        return KwRectangleMake(0, 0, natural_width_, natural_height_);
    KwRectangle movie = {0, 0, 0, 0};
    if (platform_player_ != nullptr)
        KwPlatformPlayerGetProperty(platform_player_, kKwPlatformPlayerPropertyMovieRect,
                                    kKwPlatformPropertyTypeRectangle, &movie);
    // The prepared movie's rectangle is widened by the bar and border to the size the whole
    // control would need, by the same sums as in recordNaturalSize().
    int32_t width = movie.width, height = movie.height;
    if (getFlag(kKwPlayerFlagShowController))
        height += kKwPlayerControllerHeight;
    if (getFlag(kKwObjectFlagShowBorder)) {
        width += 2 * getBorderWidth();
        height += 2 * getBorderWidth();
    }
    return KwRectangleMake(movie.x, movie.y, width, height);
}

// --- playing ---

bool KwPlayer::playStart(KwStringRef options) {
    if (!prepare(options) || fileNameIsEmpty())
        return false;
    playPause(false);
    return true;
}

bool KwPlayer::playPause(bool pause) {
    if (!isPrepared())
        return false;
    // The old state is read first because the messages sent below go through timer(), which
    // changes the paused state itself.
    bool was_paused = getState(kKwPlayerStatePaused);
    if (!pause) {
        // Playing is confined to the selection if the flag asks for it, except while the selection
        // is being extended, when playback must be able to pass its end.
        bool selection_only = getFlag(kKwPlayerFlagPlaySelection) &&
                              (controller_flags_ & kKwPlayerControllerExtending) == 0;
        setPlaySelection(selection_only);
        play_rate_ = 1.0;
        if (platform_player_ != nullptr)
            KwPlatformPlayerStart(platform_player_, 1.0);
    } else {
        controller_flags_ &= uint8_t(~kKwPlayerControllerExtending);
        if (platform_player_ != nullptr)
            KwPlatformPlayerStop(platform_player_);
        play_rate_ = 0;
    }
    pausedStateChanged(was_paused, pause);
    setState(pause, kKwPlayerStatePaused);
    redrawController();
    return true;
}

void KwPlayer::playStepForward() {
    if (isPrepared() && platform_player_ != nullptr)
        KwPlatformPlayerStep(platform_player_, 1);
}

void KwPlayer::playStepBackward() {
    if (isPrepared() && platform_player_ != nullptr)
        KwPlatformPlayerStep(platform_player_, -1);
}

bool KwPlayer::playStop() {
    // The recorded size is dropped even if nothing was prepared, so getMovieRect() gives 0 by 0
    // until a movie is opened again.
    natural_width_ = natural_height_ = 0;
    if (!isPrepared())
        return false;
    controller_flags_ &= uint8_t(~kKwPlayerControllerExtending);
    // The prepared state is cleared before anything else is taken apart. The close() calls further
    // down can come back into playStop(), and that inner call then returns at the test above.
    setState(false, kKwPlayerStatePrepared | kKwPlayerStatePaused);
    stored_current_time_ = 0;
    if (platform_player_ != nullptr)
        KwPlatformPlayerStop(platform_player_);
    redrawController();
    // The file is deleted after the platform player has been stopped, so it isn't removed while
    // still being played.
    deleteTemporaryFile();
    // During close() the closing state holds this back, because the close in progress is already
    // taking the player down.
    if (temporary_ && !getState(kKwPlayerStateClosing)) {
        while (getOpenCount() != 0)
            close();
        // It leaves its card and stack first, so that they no longer hold what the pool frees.
        if (getOwner() == nullptr || deleteObject(false))
            scheduleDeletion(false);
    }
    return true;
}

void KwPlayer::deleteTemporaryFile() {
    if (!delete_file_when_done_ || file_name_ == nullptr)
        return;
    if (Kwsysteminterface != nullptr)
        Kwsysteminterface->deleteFile(file_name_);
    // The name is emptied so that a later prepare() doesn't look for a file that has been deleted.
    ReplaceString(file_name_, kKwEmptyString);
}

// Marks the player as one that goes away when it stops. Deleting the file is a separate choice, so
// a temporary player can also play a file that has to be kept.
void KwPlayer::setTemporaryFile(KwStringRef path, bool delete_when_done) {
    ReplaceString(file_name_, path);
    delete_file_when_done_ = delete_when_done;
    temporary_ = true;
}

void KwPlayer::setStartTime(uint64_t time) {
    // The start is limited to the movie's duration and is kept in the player even when there is no
    // platform player to receive it.
    selection_start_ = time == 0 ? 0 : std::min(time, getDuration());
    if (!fileNameIsEmpty() && platform_player_ != nullptr)
        KwPlatformPlayerSetProperty(platform_player_, kKwPlatformPlayerPropertyStartTime,
                                    kKwPlatformPropertyTypeUInt64, &selection_start_);
    redrawController();
}

void KwPlayer::setEndTime(uint64_t) {
    if (!fileNameIsEmpty() && platform_player_ != nullptr)
        KwPlatformPlayerSetProperty(platform_player_, kKwPlatformPlayerPropertyFinishTime,
                                    kKwPlatformPropertyTypeUInt64, &selection_end_);
    redrawController();
}

void KwPlayer::setAlwaysBuffer(bool on) {
    // Only a real change of the flag calls for a new platform player, which is costly and
    // interrupts the movie.
    bool changed = changeFlag(on, kKwPlayerFlagAlwaysBuffer);
    if (changed && platform_player_ != nullptr)
        remakePlatformPlayer();
    if (changed || getOpenCount() != 0)
        refresh();
}

// A platform player draws into the movie window it was given for as long as it lives, so a move
// between the window and the buffer takes a new one: at the same time, in the same rectangle (the
// movie's natural size is not taken again), and playing on at the same rate (with no message, as
// nothing started or paused) when the old one played. A movie that cannot be opened again stops,
// and says so.
void KwPlayer::remakePlatformPlayer() {
    // Everything the new platform player must take over is read before the old one goes: whether
    // it was playing, its rate, the rectangle and the time. prepare() sets the rate to 0 and may
    // resize the control, and it passes stored_current_time_ to the new movie.
    bool playing = !isStopped();
    double rate = play_rate_;
    KwRectangle rect = getRect();
    if (isPrepared())
        stored_current_time_ = getCurrentTime();
    KwPlatformPlayerRelease(std::exchange(platform_player_, nullptr));
    dropNativeLayer();
    // With the prepared state still set, prepare() would return at once without making a new
    // platform player.
    setState(false, kKwPlayerStatePrepared | kKwPlayerStatePaused);
    bool prepared = prepare(kKwEmptyString);
    if (!KwRectangleIsEqual(getRect(), rect))
        setRect(rect);
    if (!prepared && playing)
        queueToSelf(KwNAME("playStopped"), nullptr);
    if (!prepared || !playing)
        return;
    play_rate_ = rate;
    // prepare() leaves the player paused. Clearing that first makes applyRate() see no change from
    // paused to playing, so no "playStarted" is sent.
    setState(false, kKwPlayerStatePaused);
    applyRate();
}

void KwPlayer::syncBuffering(KwContext* context) {
    bool offscreen = getState(kKwPlayerStateForceOffscreen) || getFlag(kKwPlayerFlagAlwaysBuffer);
    KwStackBase* stack = nullptr;
    if (!offscreen) {
        // Beyond the player's own settings, drawing goes to a buffer if the stack asks for it, if
        // the target context isn't the screen, or if a tool other than the browse tool is chosen.
        // A null context leaves the second test out.
        offscreen = (StackOf(*this, stack) && stack->getState(kStackStateBufferPlayers)) ||
                    (context != nullptr && context->getType() != kKwContextTypeScreen) ||
                    Kwtool != kToolBrowse;
    }
    if (platform_player_ != nullptr)
        KwPlatformPlayerSetProperty(platform_player_, kKwPlatformPlayerPropertyOffscreen,
                                    kKwPlatformPropertyTypeBool, &offscreen);
}

// --- callbacks ---

void KwPlayer::setCallbacks(KwStringRef text) {
    // Setting identical text again skips the parse and the marker update. Null text always goes
    // through, and it clears the callbacks.
    if (callbacks_text_ != nullptr && text != nullptr &&
        KwStringIsEqualTo(callbacks_text_, text, kKwStringOptionExact))
        return;
    ReplaceString(callbacks_text_, text);
    rebuildCallbacks();
}

void KwPlayer::rebuildCallbacks() {
    // Without a platform player the text is simply kept; prepare() calls this again once there is
    // one.
    if (platform_player_ == nullptr)
        return;
    KwPlayerFreeCallbacks(callbacks_);
    bool complete = KwPlayerParseCallbacks(callbacks_text_, callbacks_);
    if (!complete || fileNameIsEmpty())
        return;
    // The marker list passes a pointer into this vector, so the vector has to stay alive until the
    // property has been set. The times keep the order of the entries, duplicates included.
    std::vector<uint64_t> times;
    for (const KwPlayerCallback& entry : callbacks_)
        times.push_back(entry.time);
    KwPlatformMarkerList list = {times.data(), uint32_t(times.size())};
    KwPlatformPlayerSetProperty(platform_player_, kKwPlatformPlayerPropertyMarkers,
                                kKwPlatformPropertyTypeMarkerList, &list);
}

// --- tracks ---

bool KwPlayer::getTracks(KwStringRef& r_text) {
    // The result has one line per track with its id, name, offset and duration, such as
    // "1,Video,0,3000", and no newline after the last. A player that isn't prepared gives an empty
    // string and success; after a failed build, true is not returned.
    r_text = nullptr;
    if (!isPrepared() || platform_player_ == nullptr)
        return KwStringCreateWithCString("", r_text);
    uint32_t count = 0;
    KwPlatformPlayerCountTracks(platform_player_, count);
    KwStringRef text = nullptr;
    if (!KwStringCreateMutable(0, text))
        return false;
    bool done = true;
    for (uint32_t i = 0; done && i < count; i++) {
        uint32_t id = 0, offset = 0, duration = 0;
        KwStringRef name = nullptr;
        KwPlatformPlayerGetTrackProperty(platform_player_, i, kKwPlatformPlayerTrackPropertyId,
                                         kKwPlatformPropertyTypeUInt32, &id);
        KwPlatformPlayerGetTrackProperty(platform_player_, i, kKwPlatformPlayerTrackPropertyName,
                                         kKwPlatformPropertyTypeNativeString, &name);
        KwPlatformPlayerGetTrackProperty(platform_player_, i, kKwPlatformPlayerTrackPropertyOffset,
                                         kKwPlatformPropertyTypeUInt32, &offset);
        KwPlatformPlayerGetTrackProperty(platform_player_, i,
                                         kKwPlatformPlayerTrackPropertyDuration,
                                         kKwPlatformPropertyTypeUInt32, &duration);
        // The newline goes before each track except the first, so no trailing one has to be
        // removed. The format's result also ends the loop when it fails.
        done = KwStringAppendFormat(text, i == 0 ? "%u,%@,%u,%u" : "\n%u,%@,%u,%u", id,
                                    name != nullptr ? name : kKwEmptyString, offset, duration);
        // The name arrives as a reference that this loop owns, so it is released on every round,
        // including one where the append failed.
        if (name != nullptr)
            KwValueRelease(name);
    }
    if (!done || !KwStringCopyAndRelease(text, r_text)) {
        if (!done)
            KwValueRelease(text);
        return false;
    }
    return true;
}

bool KwPlayer::getEnabledTracks(std::vector<uint32_t>& r_ids) {
    r_ids.clear();
    if (platform_player_ == nullptr)
        return true;
    uint32_t count = 0;
    KwPlatformPlayerCountTracks(platform_player_, count);
    for (uint32_t i = 0; i < count; i++) {
        bool enabled = false;
        uint32_t id = 0;
        KwPlatformPlayerGetTrackProperty(platform_player_, i, kKwPlatformPlayerTrackPropertyEnabled,
                                         kKwPlatformPropertyTypeBool, &enabled);
        KwPlatformPlayerGetTrackProperty(platform_player_, i, kKwPlatformPlayerTrackPropertyId,
                                         kKwPlatformPropertyTypeUInt32, &id);
        if (enabled)
            r_ids.push_back(id);
    }
    return true;
}

void KwPlayer::setEnabledTracks(const std::vector<uint32_t>& ids) {
    if (!isPrepared() || platform_player_ == nullptr)
        return;
    uint32_t count = 0;
    KwPlatformPlayerCountTracks(platform_player_, count);
    bool off = false, on = true;
    // All tracks are switched off first, so that the ids given are exactly the ones left on. For
    // tracks 1, 2 and 3 and the ids {2}, tracks 1 and 3 end up off.
    for (uint32_t i = 0; i < count; i++)
        KwPlatformPlayerSetTrackProperty(platform_player_, i, kKwPlatformPlayerTrackPropertyEnabled,
                                         kKwPlatformPropertyTypeBool, &off);
    for (uint32_t id : ids) {
        if (id == 0)
            continue;
        uint32_t index;
        // Tracks enabled before the unknown id stay on and the others stay off. The size update
        // below is skipped as well.
        if (!KwPlatformPlayerFindTrackWithId(platform_player_, id, index))
            return; // an unknown track ends the setting
        KwPlatformPlayerSetTrackProperty(platform_player_, index,
                                         kKwPlatformPlayerTrackPropertyEnabled,
                                         kKwPlatformPropertyTypeBool, &on);
    }
    // The set of enabled tracks can change the size of the picture, so the rectangle is read again
    // and the control fitted to it.
    KwRectangle movie = {0, 0, 0, 0};
    KwPlatformPlayerGetProperty(platform_player_, kKwPlatformPlayerPropertyMovieRect,
                                kKwPlatformPropertyTypeRectangle, &movie);
    recordNaturalSize(movie);
}

uint16_t KwPlayer::getTrackCount() {
    uint32_t count = 0;
    if (platform_player_ != nullptr)
        KwPlatformPlayerCountTracks(platform_player_, count);
    // The count is capped at 65535, as a plain cast would turn 65536 into 0.
    return uint16_t(std::min<uint32_t>(count, UINT16_MAX));
}

// --- events ---

void KwPlayer::handleFrameChanged() {
    layerRedrawAll();
}

// The times must match exactly, which works when the platform reports the marker values it was
// given by rebuildCallbacks(). Several entries at one time each send their message, in the order
// they were written.
void KwPlayer::handleMarkerReached(uint64_t time) {
    for (const KwPlayerCallback& entry : callbacks_)
        if (entry.time == time)
            queueToSelf(entry.message, KwNameGetString(entry.parameter));
}

void KwPlayer::handleCurrentTimeChanged() {
    if ((controller_flags_ & kKwPlayerControllerExtending) != 0) {
        bool shift = Kwdisplayservices.queryModifiers != nullptr &&
                     (Kwdisplayservices.queryModifiers() & 0x01) != 0;
        // The selection grows while Shift is held. Once it is released, the pause clears the
        // extending flag, and the lines below move the selection to the final time before it stops
        // following.
        if (!shift)
            playPause(true);
        uint64_t t = getCurrentTime();
        // A time past the end moves the end, and a time inside the selection moves the start. With
        // a selection from 1000 to 2000, a time of 2500 gives 1000 to 2500, while 1500 gives 1500
        // to 2000.
        if (t > selection_end_)
            selection_end_ = t;
        else if (t > selection_start_)
            selection_start_ = t;
        syncSelection(true);
    }
    redrawController();
    // One message at a time is kept in the queue. Time changes that arrive before timer() has
    // handled it add nothing, because the handler reads the current time afresh, so a slow script
    // isn't flooded.
    if (getState(kKwPlayerStateTimeChangePending))
        return;
    setState(true, kKwPlayerStateTimeChangePending);
    KwNumberRef now = nullptr;
    if (KwNumberCreateWithReal(double(getCurrentTime()), now)) {
        queueToSelf(KwNAME("currentTimeChanged"), now);
        KwValueRelease(now);
    }
}

void KwPlayer::handleFinished() {
    layerRedrawAll();
    // The rate is cleared at once, while the paused state follows when timer() handles the queued
    // "playStopped". For a temporary player that same message leads to its deletion, which
    // therefore happens outside this callback.
    play_rate_ = 0;
    queueToSelf(KwNAME("playStopped"), nullptr);
}

void KwPlayer::handleStateChanged() {
    redrawController();
    layerRedrawAll();
}

// The handlers are plain functions without captures, so they look the player up from the platform
// reference on each event. Events from a platform player that no control holds any more are
// dropped: release goes through std::exchange, which has already set the control's pointer to
// null. This has to run before platform events can reach any player.
void KwPlayerInstallEvents() {
    Kwplatformplayerevents.frameChanged = [](KwPlatformPlayerRef platform) {
        if (KwPlayer* player = KwPlayerFindByPlatformPlayer(platform))
            player->handleFrameChanged();
    };
    Kwplatformplayerevents.markerReached = [](KwPlatformPlayerRef platform, uint64_t time) {
        if (KwPlayer* player = KwPlayerFindByPlatformPlayer(platform))
            player->handleMarkerReached(time);
    };
    Kwplatformplayerevents.currentTimeChanged = [](KwPlatformPlayerRef platform) {
        if (KwPlayer* player = KwPlayerFindByPlatformPlayer(platform))
            player->handleCurrentTimeChanged();
    };
    Kwplatformplayerevents.finished = [](KwPlatformPlayerRef platform) {
        if (KwPlayer* player = KwPlayerFindByPlatformPlayer(platform))
            player->handleFinished();
    };
    Kwplatformplayerevents.stateChanged = [](KwPlatformPlayerRef platform) {
        if (KwPlayer* player = KwPlayerFindByPlatformPlayer(platform))
            player->handleStateChanged();
    };
}
