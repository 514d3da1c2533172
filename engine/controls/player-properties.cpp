// The player's property table, chained to the control table, and the text forms of the values
// only players have.
#include "controls/player.h"
#include "objects/control-properties.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/object-properties.h"

#include <cmath>

namespace {
// Each id here is carried by one row of kPlayerProperties, which ties it to a getter and, where
// the property can be set, a setter. A new property needs an id, its accessors and a row.
enum : uint32_t {
    kPropertyPlayLoudness = 41,
    kPropertyDontUseQT = 57,
    kPropertyFileName = 309,
    kPropertyAlwaysBuffer = 343,
    kPropertyDontRefresh = 408,
    kPropertyCallbacks = 410,
    kPropertyCurrentTime = 411,
    kPropertyDuration = 412,
    kPropertyLooping = 413,
    kPropertyMirrored = 414,
    kPropertyPlayRate = 415,
    kPropertyShowBadge = 416,
    kPropertyShowController = 417,
    kPropertyStartTime = 420,
    kPropertyEndTime = 421,
    kPropertyTimeScale = 422,
    kPropertyPlaySelection = 423,
    kPropertyShowSelection = 424,
    kPropertyPaused = 425,
    kPropertyStatus = 426,
    kPropertyMovieControllerId = 427,
    kPropertyLoadedTime = 428,
    kPropertyTrackCount = 429,
    kPropertyTracks = 430,
    kPropertyEnabledTracks = 431,
    kPropertyMediaTypes = 432,
    kPropertyCurrentNode = 433,
    kPropertyNodes = 434,
    kPropertyZoom = 435,
    kPropertyTilt = 436,
    kPropertyPan = 437,
    kPropertyConstraints = 438,
    kPropertyHotspots = 439,
    kPropertyFormattedWidth = 557,
    kPropertyFormattedHeight = 558,
};

// What getStatus reports. It picks loading, playing or paused; kStatusNone has a row in the type
// below but getStatus never returns it.
enum : int32_t {
    kStatusNone = 0,
    kStatusLoading = 1,
    kStatusPlaying = 2,
    kStatusPaused = 3,
};

// The cast is unchecked, so the accessors below may only be run on a target that is a player. It
// also drops the const of the target, which lets setters change the player through it.
KwPlayer& PlayerOf(const void* target) {
    return static_cast<KwPlayer&>(KwObjectOfTarget(target));
}

// --- value types ---

constexpr KwSetTypeRow kMediaTypeRows[] = {
    {"video", 0}, {"audio", 1}, {"text", 2}, {"qtvr", 3}, {"sprite", 4}, {"flash", 5}};
// getMediaTypes passes the player's number through unchanged, so the numbers in these rows have to
// agree with what KwPlayer::getMediaTypes reports.
constexpr KwSetTypeRecord kMediaTypesType = {"Interface.MediaTypes", std::size(kMediaTypeRows),
                                             kMediaTypeRows};
// The texts a script sees for the numbers of getStatus, which must stay in step with the kStatus
// constants.
constexpr KwEnumTypeRow kStatusRows[] = {{"", kStatusNone, false},
                                         {"loading", kStatusLoading, false},
                                         {"playing", kStatusPlaying, false},
                                         {"paused", kStatusPaused, false}};
constexpr KwEnumTypeInfo kStatusType = {"Interface.PlayerStatus", std::size(kStatusRows), kStatusRows};

// Read-only types: their text cannot be parsed back.
void ParseNothing(KwExecContext&, KwStringRef, void*) {}
// Nothing to release: getConstraints fills the record in place and keeps no hold on anything for
// it.
void FreeNothing(KwExecContext&, void*) {}
// Writes three lines, pan, tilt and zoom, each as minimum, comma, maximum. A pan range of 10 to
// 350 makes a first line with 10 before the comma and 350 after it. If the text cannot be made,
// the script gets an error status.
void FormatConstraints(KwExecContext& ctxt, const void* record, KwStringRef& r_text) {
    auto& c = *static_cast<const KwPlatformQTVRConstraints*>(record);
    if (!KwStringFormat(r_text, "%f,%f\n%f,%f\n%f,%f", double(c.minimum_pan), double(c.maximum_pan),
                        double(c.minimum_tilt), double(c.maximum_tilt), double(c.minimum_zoom),
                        double(c.maximum_zoom)))
        ctxt.setStatus(kKwExecStatusError);
}
// The size given here must be that of the struct getConstraints writes, since that getter receives
// only an untyped pointer to the record.
const KwCustomTypeRecord kConstraintsType = {"Multimedia.QTVRConstraints",
                                             sizeof(KwPlatformQTVRConstraints), ParseNothing,
                                             FormatConstraints, FreeNothing};

// --- flags ---

template <uint32_t bit> void getBit(KwExecContext&, const void* target, bool& r_value) {
    // One instance is made for each flag that BitRow names, so a flag property needs no getter of
    // its own.
    r_value = PlayerOf(target).getFlag(bit);
}
// Redraws only when changeFlag reports a change, so setting the same value again costs nothing.
void setDontRefresh(KwExecContext&, const void* target, bool value) {
    KwPlayer& p = PlayerOf(target);
    if (p.changeFlag(value, kKwPlayerFlagDontRefresh))
        p.refresh();
}
void setLooping(KwExecContext&, const void* target, bool value) {
    KwPlayer& p = PlayerOf(target);
    // Setting the value it already has stops here, before the player is told or redrawn.
    if (!p.changeFlag(value, kKwPlayerFlagLooping))
        return;
    p.setLooping(value);
    p.refresh();
}
// No flag is changed here although the row's getter reads kKwPlayerFlagAlwaysBuffer: keeping that
// flag in step is left to KwPlayer::setAlwaysBuffer.
void setAlwaysBuffer(KwExecContext&, const void* target, bool value) {
    PlayerOf(target).setAlwaysBuffer(value);
}
void setShowBadge(KwExecContext&, const void* target, bool value) {
    KwPlayer& p = PlayerOf(target);
    // While the player is always buffered the new value is dropped without an error, and the
    // property keeps reading as before.
    if (p.getFlag(kKwPlayerFlagAlwaysBuffer))
        return;
    // The badge is the platform's own decoration; this platform shows none.
    p.changeFlag(value, kKwPlayerFlagShowBadge);
    // Unlike the setters around it, this one redraws even when the flag already had the value.
    p.refresh();
}
// The flag keeps what the script asked for, while the player is told to show the bar only if it is
// visible too. Setting true on a hidden player stores true but calls setShowController with false.
void setShowController(KwExecContext&, const void* target, bool value) {
    KwPlayer& p = PlayerOf(target);
    if (p.changeFlag(value, kKwPlayerFlagShowController))
        p.setShowController(p.getFlag(kKwObjectFlagVisible) && value);
}
// The flag is changed first, then the player is told, and only on a real change;
// setShowSelectionFlag works the same way.
void setPlaySelectionFlag(KwExecContext&, const void* target, bool value) {
    KwPlayer& p = PlayerOf(target);
    if (p.changeFlag(value, kKwPlayerFlagPlaySelection))
        p.setPlaySelection(value);
}
void setShowSelectionFlag(KwExecContext&, const void* target, bool value) {
    KwPlayer& p = PlayerOf(target);
    if (p.changeFlag(value, kKwPlayerFlagShowSelection))
        p.setShowSelection(value);
}
void setMirrored(KwExecContext&, const void* target, bool value) {
    PlayerOf(target).setMirrored(value);
}
// Paused is not stored as a flag of its own: it is whatever isStopped says, the same test
// getStatus uses, so the two properties agree once loading is over.
void getPaused(KwExecContext&, const void* target, bool& r_value) {
    r_value = PlayerOf(target).isStopped();
}
void setPaused(KwExecContext&, const void* target, bool value) {
    PlayerOf(target).playPause(value);
}
void getDontUseQT(KwExecContext&, const void* target, bool& r_value) {
    r_value = PlayerOf(target).getDontUseQT();
}
void setDontUseQT(KwExecContext&, const void* target, bool value) {
    PlayerOf(target).setDontUseQT(value);
}

// --- text ---

void getFileName(KwExecContext&, const void* target, KwStringRef& r_value) {
    KwStringRef name = PlayerOf(target).file_name_;
    // The caller gets a reference of its own and must release it, while the player keeps its own.
    // With no file name the result is null, which the optional string type of the row allows.
    r_value = name != nullptr ? KwValueRetain(name) : nullptr;
}
void setFileName(KwExecContext&, const void* target, KwStringRef value) {
    PlayerOf(target).setFileName(value);
}
void getCallbacks(KwExecContext&, const void* target, KwStringRef& r_value) {
    KwStringRef text = PlayerOf(target).callbacks_text_;
    r_value = text != nullptr ? KwValueRetain(text) : nullptr;
}
void setCallbacks(KwExecContext&, const void* target, KwStringRef value) {
    PlayerOf(target).setCallbacks(value);
}
void getTracks(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    if (!PlayerOf(target).getTracks(r_value))
        ctxt.setStatus(kKwExecStatusError);
}
// Serves the nodes and hotspots rows, which have no setter: both properties exist for scripts but
// have no value here.
void getNothing(KwExecContext&, const void*, KwStringRef& r_value) {
    r_value = nullptr;
}

// --- times and numbers ---

void getCurrentTime(KwExecContext&, const void* target, double& r_value) {
    // Times are 64-bit integers in the player and doubles in scripts, so they are exact up to 2 to
    // the power 53.
    r_value = double(PlayerOf(target).getCurrentTime());
}
void setCurrentTime(KwExecContext&, const void* target, double value) {
    KwPlayer& p = PlayerOf(target);
    // Drops the fraction, so 12.9 becomes 12. Negative times and not-a-number fail the test and
    // become 0. The cap lies just below 2 to the power 64, because converting a larger double to
    // uint64_t is undefined.
    p.setCurrentTime(value > 0 ? uint64_t(std::min(value, 1.8e19)) : 0, false);
    // The bar and the frame are one layer here: either way the player is redrawn.
    p.layerRedrawAll();
}
void getDuration(KwExecContext&, const void* target, double& r_value) {
    r_value = double(PlayerOf(target).getDuration());
}
void getLoadedTime(KwExecContext&, const void* target, double& r_value) {
    r_value = double(PlayerOf(target).getLoadedTime());
}
void getTimeScale(KwExecContext&, const void* target, double& r_value) {
    r_value = double(PlayerOf(target).getTimeScale());
}
void getPlayRate(KwExecContext&, const void* target, double& r_value) {
    r_value = PlayerOf(target).play_rate_;
}
void setPlayRate(KwExecContext&, const void* target, double value) {
    KwPlayer& p = PlayerOf(target);
    // Stored before applyRate, which takes no argument and so has to find the new rate in the
    // player. No range is enforced here, but StoredRate clamps to about -10 to 10 when the stack
    // is saved.
    p.play_rate_ = value;
    p.applyRate();
}

// A time of a script: truncated, negative times as 0.
uint64_t TimeOf(double value) {
    return value > 0 ? uint64_t(std::min(value, 1.8e19)) : 0;
}

// Returns false only after raising an error, and the caller must then leave the player alone. On
// true, r_time is set only if r_empty is false, so r_empty has to be looked at first.
bool ReadOptionalTime(KwExecContext& ctxt, KwValueRef value, bool& r_empty, double& r_time) {
    KwStringRef text = nullptr;
    r_empty = false;
    // A value that cannot become a string is not an error yet; it still gets its chance as a
    // number below.
    if (ctxt.convertToString(value, text)) {
        r_empty = KwStringIsEmpty(text);
        KwValueRelease(text);
        if (r_empty)
            return true;
    }
    // Reached for text that is not empty, so an empty value is never taken for the time 0.
    if (ctxt.convertToReal(value, r_time))
        return true;
    ctxt.throwError(kKwExecErrorSetProperty);
    return false;
}

template <bool end> void getSelectionTime(KwExecContext&, const void* target, KwValueRef& r_value) {
    KwPlayer& p = PlayerOf(target);
    uint64_t time = end ? p.selection_end_ : p.selection_start_;
    // No selection reads as the empty string, which the setters accept in turn, so a script can
    // save the value and put it back. This is why the rows use the type for any value instead of a
    // double.
    if (time == kKwPlayerNoTime) {
        r_value = KwValueRetain(kKwEmptyString);
        return;
    }
    KwNumberRef number = nullptr;
    KwNumberCreateWithReal(double(time), number);
    r_value = number;
}
// Keeps the rule that both ends are set or neither is, and that a later start pushes the end
// along. With a selection of 100 to 300, a start of 500 gives 500 to 500.
void setStartTime(KwExecContext& ctxt, const void* target, KwValueRef value) {
    KwPlayer& p = PlayerOf(target);
    bool empty;
    double time;
    if (!ReadOptionalTime(ctxt, value, empty, time))
        return;
    if (empty) {
        // An empty start clears the end as well, since half a selection is not allowed.
        p.selection_start_ = p.selection_end_ = kKwPlayerNoTime;
    } else {
        p.selection_start_ = TimeOf(time);
        // With no end yet, the selection runs from the new start to the end of the movie.
        if (p.selection_end_ == kKwPlayerNoTime)
            p.selection_end_ = p.getDuration();
        else if (p.selection_start_ > p.selection_end_)
            p.selection_end_ = p.selection_start_;
    }
    // Called once both fields have their final values, and after clearing too, so the player also
    // learns that the selection is gone.
    p.syncSelection(false);
}
// The mirror of setStartTime, except that the end is also held to the duration. With a duration of
// 1000 and a selection of 400 to 600, an end of 1500 gives 400 to 1000, and an end of 200 gives
// 200 to 200.
void setEndTime(KwExecContext& ctxt, const void* target, KwValueRef value) {
    KwPlayer& p = PlayerOf(target);
    bool empty;
    double time;
    if (!ReadOptionalTime(ctxt, value, empty, time))
        return;
    if (empty) {
        p.selection_start_ = p.selection_end_ = kKwPlayerNoTime;
    } else {
        uint64_t duration = p.getDuration();
        // Compared as doubles before any conversion, so a huge value simply becomes the duration.
        p.selection_end_ = time >= double(duration) ? duration : TimeOf(time);
        // With no start yet, the selection begins at the start of the movie.
        if (p.selection_start_ == kKwPlayerNoTime)
            p.selection_start_ = 0;
        else if (p.selection_start_ > p.selection_end_)
            p.selection_start_ = p.selection_end_;
    }
    p.syncSelection(false);
}

// Reads as 0 whatever was set: the setter below takes a value and ignores it, so scripts that use
// the property run on without an error.
void getMovieControllerId(KwExecContext&, const void*, int32_t& r_value) {
    r_value = 0;
}
void setMovieControllerId(KwExecContext&, const void*, int32_t) {}

void getMediaTypes(KwExecContext&, const void* target, uint32_t& r_value) {
    r_value = PlayerOf(target).getMediaTypes();
}
void getTrackCount(KwExecContext&, const void* target, uint32_t& r_value) {
    r_value = PlayerOf(target).getTrackCount();
}
void getLoudness(KwExecContext&, const void* target, uint32_t& r_value) {
    r_value = PlayerOf(target).getLoudness();
}
void setLoudness(KwExecContext&, const void* target, uint32_t value) {
    KwPlayer& p = PlayerOf(target);
    // Capped while still 32 bits wide. Narrowed first, 65586 would wrap to 50; this way it becomes
    // 100. The field is set before setLoudness, which takes no argument.
    p.loudness_ = uint16_t(std::min<uint32_t>(value, 100));
    p.setLoudness();
}
// One template for both formatted sizes; they come from the movie's rectangle, not from a stored
// property, and have no setter.
template <bool height> void getFormattedSize(KwExecContext&, const void* target, int32_t& r_value) {
    KwRectangle movie = PlayerOf(target).getMovieRect();
    r_value = height ? movie.height : movie.width;
}

// --- the platform's panorama views ---

void getCurrentNode(KwExecContext&, const void* target, uint32_t& r_value) {
    KwPlayer& p = PlayerOf(target);
    // Must be 16 bits wide, because the platform is told to write a UInt16 through the pointer.
    // Starting at 0 gives the answer for a player without a movie.
    uint16_t node = 0;
    if (p.hasMovie())
        KwPlatformPlayerGetProperty(p.getPlatformPlayer(), kKwPlatformPlayerPropertyQTVRNode,
                                    kKwPlatformPropertyTypeUInt16, &node);
    r_value = node;
}
void setCurrentNode(KwExecContext&, const void* target, uint32_t value) {
    KwPlayer& p = PlayerOf(target);
    // Capped instead of wrapped: 70000 becomes 65535, where a plain cast would give node 4464.
    uint16_t node = uint16_t(std::min<uint32_t>(value, UINT16_MAX));
    if (p.hasMovie())
        KwPlatformPlayerSetProperty(p.getPlatformPlayer(), kKwPlatformPlayerPropertyQTVRNode,
                                    kKwPlatformPropertyTypeUInt16, &node);
    // The redraw asks only for a platform player, the change above also for a movie, so a redraw
    // can happen with no node set.
    if (p.getPlatformPlayer() != nullptr)
        p.refresh();
}
// Pan, tilt and zoom share this getter and the setter below; the property is a template argument,
// so each row gets its own instance. All three read as 0 without a movie.
template <KwPlatformPlayerProperty property>
void getAngle(KwExecContext&, const void* target, double& r_value) {
    KwPlayer& p = PlayerOf(target);
    double angle = 0;
    if (p.hasMovie())
        KwPlatformPlayerGetProperty(p.getPlatformPlayer(), property, kKwPlatformPropertyTypeDouble,
                                    &angle);
    r_value = angle;
}
template <KwPlatformPlayerProperty property>
void setAngle(KwExecContext&, const void* target, double value) {
    KwPlayer& p = PlayerOf(target);
    // Without a movie the value is dropped silently; it is not kept for a movie set later.
    if (p.hasMovie())
        KwPlatformPlayerSetProperty(p.getPlatformPlayer(), property, kKwPlatformPropertyTypeDouble,
                                    &value);
    // Only a player that reports itself offscreen is redrawn from here after the view moves.
    if (p.isOffscreen())
        p.refresh();
}
void getConstraints(KwExecContext&, const void* target, void* r_record) {
    KwPlayer& p = PlayerOf(target);
    auto& constraints = *static_cast<KwPlatformQTVRConstraints*>(r_record);
    // Cleared first, so that a player without a movie formats as six zeros and not as leftover
    // memory.
    constraints = {};
    if (p.hasMovie())
        KwPlatformPlayerGetProperty(p.getPlatformPlayer(), kKwPlatformPlayerPropertyQTVRConstraints,
                                    kKwPlatformPropertyTypeConstraints, &constraints);
}

// --- tracks ---

void getEnabledTracks(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    // Builds one id per line with no line break after the last, the form setEnabledTracks reads.
    // No enabled tracks gives an empty string.
    std::vector<uint32_t> ids;
    PlayerOf(target).getEnabledTracks(ids);
    KwStringRef text = nullptr;
    bool done = KwStringCreateMutable(0, text);
    for (size_t i = 0; done && i < ids.size(); i++)
        done = KwStringAppendFormat(text, i == 0 ? "%u" : "\n%u", ids[i]);
    if (!done || !KwStringCopyAndRelease(text, r_value)) {
        // The text is released here only if building it failed. Once KwStringCopyAndRelease has
        // been called the text is its to release, and doing so again would release it twice.
        if (text != nullptr && !done)
            KwValueRelease(text);
        ctxt.setStatus(kKwExecStatusError);
    }
}
// The whole list is read before the player is touched, so an error in any line leaves the enabled
// tracks as they were. Null or empty text passes on an empty list.
void setEnabledTracks(KwExecContext& ctxt, const void* target, KwStringRef value) {
    std::vector<uint32_t> ids;
    uindex_t length = value != nullptr ? KwStringGetLength(value) : 0, start = 0;
    while (start < length) {
        uindex_t end;
        // The last line needs no line break: it ends where the text ends.
        if (!KwStringFirstIndexOfChar(value, '\n', start, kKwStringOptionExact, end))
            end = length;
        KwNumberRef number = nullptr;
        // Empty lines are skipped. In the four characters 1, break, break, 3, the lines end at 1,
        // 2 and 4; the middle one is empty, and the ids are 1 and 3.
        if (end > start) {
            if (!KwNumberParseOffset(value, start, end - start, number))
                return ctxt.throwError(kKwExecErrorPropertyList);
            double id = KwNumberFetchAsReal(number);
            KwValueRelease(number);
            // Written as a negated range so that not-a-number is refused too. The check comes
            // before the cast, which is undefined for values outside uint32_t; a fraction is cut
            // off, so 2.7 means track 2.
            if (!(id >= 0 && id <= double(UINT32_MAX)))
                return ctxt.throwError(kKwExecErrorPropertyList);
            ids.push_back(uint32_t(id));
        }
        // Steps over the line break; after the last line this passes the length and ends the loop.
        start = end + 1;
    }
    PlayerOf(target).setEnabledTracks(ids);
}

// Loading wins over the other two: with 300 loaded of 1000 the status is loading even while the
// movie plays. Nothing loaded, or everything loaded, falls through to paused or playing.
void getStatus(KwExecContext&, const void* target, int32_t& r_value) {
    KwPlayer& p = PlayerOf(target);
    uint64_t loaded = p.getLoadedTime();
    if (loaded != 0 && loaded < p.getDuration())
        r_value = kStatusLoading;
    else
        r_value = p.isStopped() ? kStatusPaused : kStatusPlaying;
}

// Leaving out the setter makes it null, as for duration and track count. The last argument is the
// type record that set, enum and custom rows need to turn their values into text.
constexpr KwPropertyInfo Row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter = nullptr, const void* info = nullptr) {
    return KwObjectPropertyRow(id, type, getter, setter, info);
}
// Takes the flag as a template argument to choose the getter, while the setter is still given by
// hand because each flag has its own side effects.
template <uint32_t bit> constexpr KwPropertyInfo BitRow(uint32_t id, KwPropertyAccessor setter) {
    return Row(id, kKwPropertyTypeBool, KwPropertyAccess(getBit<bit>), setter);
}

// Accessors of different signatures all become one KwPropertyAccessor type here, so the type named
// in a row must match the value parameter of its getter and setter: a double row needs double
// accessors.
const KwPropertyInfo kPlayerProperties[] = {
    Row(kPropertyFileName, kKwPropertyTypeOptionalString, KwPropertyAccess(getFileName),
        KwPropertyAccess(setFileName)),
    BitRow<kKwPlayerFlagDontRefresh>(kPropertyDontRefresh, KwPropertyAccess(setDontRefresh)),
    Row(kPropertyCurrentTime, kKwPropertyTypeDouble, KwPropertyAccess(getCurrentTime),
        KwPropertyAccess(setCurrentTime)),
    Row(kPropertyLoadedTime, kKwPropertyTypeDouble, KwPropertyAccess(getLoadedTime)),
    Row(kPropertyDuration, kKwPropertyTypeDouble, KwPropertyAccess(getDuration)),
    BitRow<kKwPlayerFlagLooping>(kPropertyLooping, KwPropertyAccess(setLooping)),
    Row(kPropertyPaused, kKwPropertyTypeBool, KwPropertyAccess(getPaused),
        KwPropertyAccess(setPaused)),
    BitRow<kKwPlayerFlagAlwaysBuffer>(kPropertyAlwaysBuffer, KwPropertyAccess(setAlwaysBuffer)),
    Row(kPropertyPlayRate, kKwPropertyTypeDouble, KwPropertyAccess(getPlayRate),
        KwPropertyAccess(setPlayRate)),
    Row(kPropertyStartTime, kKwPropertyTypeAny, KwPropertyAccess(getSelectionTime<false>),
        KwPropertyAccess(setStartTime)),
    Row(kPropertyEndTime, kKwPropertyTypeAny, KwPropertyAccess(getSelectionTime<true>),
        KwPropertyAccess(setEndTime)),
    BitRow<kKwPlayerFlagShowBadge>(kPropertyShowBadge, KwPropertyAccess(setShowBadge)),
    BitRow<kKwPlayerFlagShowController>(kPropertyShowController,
                                        KwPropertyAccess(setShowController)),
    BitRow<kKwPlayerFlagPlaySelection>(kPropertyPlaySelection,
                                       KwPropertyAccess(setPlaySelectionFlag)),
    BitRow<kKwPlayerFlagShowSelection>(kPropertyShowSelection,
                                       KwPropertyAccess(setShowSelectionFlag)),
    Row(kPropertyCallbacks, kKwPropertyTypeString, KwPropertyAccess(getCallbacks),
        KwPropertyAccess(setCallbacks)),
    Row(kPropertyMovieControllerId, kKwPropertyTypeInt32, KwPropertyAccess(getMovieControllerId),
        KwPropertyAccess(setMovieControllerId)),
    Row(kPropertyMediaTypes, kKwPropertyTypeSet, KwPropertyAccess(getMediaTypes), nullptr,
        &kMediaTypesType),
    Row(kPropertyCurrentNode, kKwPropertyTypeUInt32, KwPropertyAccess(getCurrentNode),
        KwPropertyAccess(setCurrentNode)),
    Row(kPropertyPan, kKwPropertyTypeDouble,
        KwPropertyAccess(getAngle<kKwPlatformPlayerPropertyQTVRPan>),
        KwPropertyAccess(setAngle<kKwPlatformPlayerPropertyQTVRPan>)),
    Row(kPropertyTilt, kKwPropertyTypeDouble,
        KwPropertyAccess(getAngle<kKwPlatformPlayerPropertyQTVRTilt>),
        KwPropertyAccess(setAngle<kKwPlatformPlayerPropertyQTVRTilt>)),
    Row(kPropertyZoom, kKwPropertyTypeDouble,
        KwPropertyAccess(getAngle<kKwPlatformPlayerPropertyQTVRZoom>),
        KwPropertyAccess(setAngle<kKwPlatformPlayerPropertyQTVRZoom>)),
    Row(kPropertyTracks, kKwPropertyTypeString, KwPropertyAccess(getTracks)),
    Row(kPropertyTrackCount, kKwPropertyTypeUInt32, KwPropertyAccess(getTrackCount)),
    Row(kPropertyNodes, kKwPropertyTypeString, KwPropertyAccess(getNothing)),
    Row(kPropertyHotspots, kKwPropertyTypeString, KwPropertyAccess(getNothing)),
    Row(kPropertyConstraints, kKwPropertyTypeCustom, KwPropertyAccess(getConstraints), nullptr,
        &kConstraintsType),
    Row(kPropertyEnabledTracks, kKwPropertyTypeString, KwPropertyAccess(getEnabledTracks),
        KwPropertyAccess(setEnabledTracks)),
    Row(kPropertyPlayLoudness, kKwPropertyTypeUInt32, KwPropertyAccess(getLoudness),
        KwPropertyAccess(setLoudness)),
    Row(kPropertyTimeScale, kKwPropertyTypeDouble, KwPropertyAccess(getTimeScale)),
    Row(kPropertyFormattedHeight, kKwPropertyTypeInt32, KwPropertyAccess(getFormattedSize<true>)),
    Row(kPropertyFormattedWidth, kKwPropertyTypeInt32, KwPropertyAccess(getFormattedSize<false>)),
    Row(kPropertyDontUseQT, kKwPropertyTypeBool, KwPropertyAccess(getDontUseQT),
        KwPropertyAccess(setDontUseQT)),
    Row(kPropertyStatus, kKwPropertyTypeEnum, KwPropertyAccess(getStatus), nullptr, &kStatusType),
    BitRow<kKwPlayerFlagMirrored>(kPropertyMirrored, KwPropertyAccess(setMirrored)),
};
} // namespace

// The row count is taken from the array, so adding a row above needs no change here.
const KwObjectPropertyTable kKwPlayerPropertyTable = {
    &kKwControlPropertyTable, uint32_t(std::size(kPlayerProperties)), kPlayerProperties};

// One constant table serves all players; callers borrow the pointer and must not free it.
const KwObjectPropertyTable* KwPlayer::getPropertyTable() const {
    return &kKwPlayerPropertyTable;
}
