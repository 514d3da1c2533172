// The multimedia module's audio side: playing and stopping audio clips and sound files, the sound
// function, the functions of a platform without recording or the QuickTime layer, and the
// recording and playback settings.
#include "controls/exec-multimedia.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "controls/audio-clip.h"
#include "controls/player.h"
#include "exec/exec-context.h"
#include "exec/sound-recording.h"
#include "exec/url-forms.h"
#include "objects/exec-urls.h"
#include "objects/object-globals.h"
#include "stacks/stack.h"
#include "system/file-io.h"
#include "system/system-files.h"
#include "system/windows-extensions.h"

#include <algorithm>
#include <cstring>

namespace {
// Plays sounds and keeps the settings that scripts read and change for playback and recording. A
// play request first stops the current clip, then looks for a clip object, and failing that builds
// a temporary clip from a file or file URL. The clip becomes the shared current clip, which the
// sound function and the loudness setting also work on. Settings live in engine globals, in the
// master clip's flag or in one local structure, and are reached through a table of getter and
// setter rows searched by property id. Failures reach the script through the result, the execution
// status or both.
constexpr double kPollMilliseconds = 250;
constexpr uint16_t kRecordFormatAiff = 13;

struct MultimediaSettings {
    uint16_t record_format = kRecordFormatAiff;
};
// The static is built on the first call and lasts as long as the process, so the getter and setter
// share one record format, which starts as 13, the aiff row.
MultimediaSettings& Settings() {
    static MultimediaSettings settings;
    return settings;
}

// The cast yields null for an object that is not a stack, and for a missing default stack, so
// callers must test the answer, as FindClip does.
KwStack* StackOrDefault(KwObject* stack) {
    return dynamic_cast<KwStack*>(stack != nullptr ? stack : Kwdefaultstack.getObject());
}

// A clip of the stack by the chunk form and text, then by name in the stack's family and every
// open stack.
KwObject* FindClip(KwStack* stack, uint32_t name_kind, KwStringRef name, KwObjectTypeCode type) {
    if (stack == nullptr)
        return nullptr;
    if (KwObject* clip = stack->getClipByOrdinal(name_kind, name, type))
        return clip;
    KwNameRef as_name = nullptr;
    // A name that cannot be made counts as no clip, so the play command goes on to try the text as
    // a sound file.
    if (!KwNameCreate(name, as_name))
        return nullptr;
    KwObject* clip = stack->findObjectByTypeAndName(type, as_name);
    KwValueRelease(as_name);
    return clip;
}

// The bytes a sound named by its text gives: a file of that path, else a file URL's contents;
// null when there are none.
KwFileHandle* OpenSoundSource(KwExecContext& ctxt, KwStringRef name, KwValueRef& r_fetched) {
    // Stays null for a file on disk. When the handle reads from memory it holds the data instead,
    // and the caller must release that after closing the handle.
    r_fetched = nullptr;
    // An existing file wins over reading the text as a URL, and if it cannot be opened the URL is
    // not tried.
    if (KwS_exists(name, true))
        return KwS_open(name, kKwFileOpenRead, false, false, 0);
    uindex_t path_start = 0;
    KwUrlScheme scheme = KwUrlLocalScheme(name, true, path_start);
    if (scheme != KwUrlScheme::kFile && scheme != KwUrlScheme::kBinFile)
        return nullptr; // sounds come from this machine only
    KwValueRef value = nullptr;
    KwNetworkEvalUrlAsContainer(ctxt, name, value);
    if (value == nullptr)
        return nullptr;
    KwDataRef data = nullptr;
    // Empty data counts as no sound. Data may already exist when this test fails, so it is
    // released here along with the value.
    if (!ctxt.convertToData(value, data) || KwDataGetLength(data) == 0) {
        if (data != nullptr)
            KwValueRelease(data);
        KwValueRelease(value);
        return nullptr;
    }
    KwValueRelease(value);
    r_fetched = data;
    // The handle is opened over the data's own bytes, which is why the data is handed out through
    // r_fetched and not released here.
    return KwS_openmemoryread(KwDataGetBytePtr(data), KwDataGetLength(data));
}

// The clip the text names as sound data, made only to play it; null with the result set when the
// text gives none, or none that reads as a sound.
KwAudioClip* ClipFromSoundSource(KwExecContext& ctxt, KwStringRef name) {
    KwValueRef fetched = nullptr;
    KwFileHandle* source = OpenSoundSource(ctxt, name, fetched);
    if (source == nullptr) {
        // Only the result is set here; a source that opens but cannot be read, below, also sets
        // the error status.
        ctxt.setTheResultToCString("no data in audioClip");
        return nullptr;
    }
    // A failed allocation gives null and takes the same path as an unreadable sound: the source is
    // still closed, and deleting null does nothing.
    auto* clip = new (std::nothrow) KwAudioClip;
    bool read = clip != nullptr && clip->importSound(name, source);
    // The handle is closed before its bytes are released; the other way round it would refer to
    // freed memory.
    KwS_close(source);
    if (fetched != nullptr)
        KwValueRelease(fetched);
    if (!read) {
        delete clip;
        ctxt.setTheResultToCString("error reading audioClip");
        ctxt.setStatus(kKwExecStatusError);
        return nullptr;
    }
    clip->setFromFile();
    return clip;
}

// --- the settings as global properties ---

enum : uint32_t {
    // A lookup finds a row of kMultimediaProperties by these numbers, so changing one makes the
    // property unreachable under its old id.
    kPropertyPlayLoudness = 41,
    kPropertyPlayDestination = 42,
    kPropertyDontUseQT = 57,
    kPropertyDontUseQTEffects = 58,
    kPropertyRecording = 178,
    kPropertyRecordRate = 179,
    kPropertyRecordChannels = 180,
    kPropertyRecordSampleSize = 181,
    kPropertyRecordCompression = 182,
    kPropertyRecordFormat = 183,
    kPropertyRecordInput = 184,
    kPropertyQTIdleRate = 193,
};

// These numbers are what record_format stores, so kRecordFormatAiff must stay equal to the aiff
// row. The count in the type info has to match the number of rows.
const KwEnumTypeRow kRecordFormatRows[] = {
    {"aiff", 13, false}, {"wave", 14, false}, {"ulaw", 15, false}, {"movie", 16, false}};
const KwEnumTypeInfo kRecordFormatType = {"Multimedia.RecordFormat", 4, kRecordFormatRows};
// getDestination returns these numbers and setDestination compares with 0, so renumbering a row
// means changing both functions.
const KwEnumTypeRow kDestinationRows[] = {{"external", 0, false}, {"internal", 1, false}};
const KwEnumTypeInfo kDestinationType = {"Interface.PlayDestination", 2, kDestinationRows};

void getRecordFormat(KwExecContext&, const void*, int32_t& r_value) {
    r_value = Settings().record_format;
}
void setRecordFormat(KwExecContext&, const void*, int32_t value) {
    Settings().record_format = uint16_t(value);
}
// The buffer is a template argument, so one body serves both the compression and the input
// setting. Exactly four characters are read, padding spaces included.
template <char (&code)[5]> void getCode(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    if (!KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(code), 4, r_value))
        ctxt.setStatus(kKwExecStatusError);
}
// The first four characters, padded with spaces.
template <char (&code)[5]> void setCode(KwExecContext&, const void*, KwStringRef value) {
    uindex_t length = 0;
    const char_t* chars = KwStringGetNativeCharPtrAndLength(value, length);
    // "ab" is stored as a, b and two spaces, and "abcdef" as abcd. A null character pointer gives
    // four spaces.
    for (uindex_t i = 0; i < 4; i++)
        code[i] = chars != nullptr && i < length ? char(chars[i]) : ' ';
    code[4] = 0;
}
void getSampleSize(KwExecContext&, const void*, uint32_t& r_value) {
    r_value = Kwrecordsamplesize;
}
void setSampleSize(KwExecContext&, const void*, uint32_t value) {
    // Only two sizes are stored: 0 to 8 give 8, and 9 or more gives 16.
    Kwrecordsamplesize = value < 9 ? 8 : 16;
}
void getChannels(KwExecContext&, const void*, uint32_t& r_value) {
    r_value = Kwrecordchannels;
}
void setChannels(KwExecContext&, const void*, uint32_t value) {
    // 0 and 1 both give one channel; a larger number, such as 6, gives two.
    Kwrecordchannels = value > 1 ? 2 : 1;
}
void getRate(KwExecContext&, const void*, double& r_value) {
    r_value = Kwrecordrate;
}
// To the nearest rate a recorder offers, in kHz.
void setRate(KwExecContext&, const void*, double value) {
    static const std::pair<double, double> kSteps[] = {
        {9.5125, 8.0},   {11.076, 11.025}, {16.5885, 12.0}, {22.1525, 22.05},
        {27.1275, 24.0}, {38.05, 32.0},    {46.05, 44.1}};
    // Kept when no row matches: 46.1 gives 48.0, and so does a NaN, which fails each comparison.
    Kwrecordrate = 48.0;
    // The limits rise and the first one not below the value decides, so the rows must stay in
    // order. For example, 40 is above 38.05 but within 46.05 and gives 44.1.
    for (auto [limit, rate] : kSteps)
        if (value <= limit) {
            Kwrecordrate = rate;
            break;
        }
}
void getRecording(KwExecContext&, const void*, bool& r_value) {
    r_value = Kwrecording;
}
// Assigning the property raises no error and leaves Kwrecording as it was.
void setRecording(KwExecContext&, const void*, bool) {} // only recording sets it
void getLoudness(KwExecContext&, const void*, int32_t& r_value) {
    r_value = KwAudioGetSystemVolume();
}
void setLoudness(KwExecContext&, const void*, int32_t value) {
    // Clamping comes before the narrowing to 16 bits: -5 becomes 0 and 150 becomes 100, whereas
    // casting -5 directly would give 65531.
    auto level = uint16_t(std::clamp(value, 0, 100));
    KwAudioSetSystemVolume(level);
    // The master and current clips can each be absent. The new level goes to them and to the
    // players as well as to the system volume.
    if (KwAudioClip* master = KwAudioClipGetMaster())
        master->setLoudness(level);
    if (KwAudioClip* current = KwAudioClipGetCurrent())
        current->setLoudness(level);
    KwPlayerNotifyAll(level);
}
void getDestination(KwExecContext&, const void*, int32_t& r_value) {
    KwAudioClip* master = KwAudioClipGetMaster();
    // With no master clip the answer is 1, internal.
    r_value = master != nullptr && master->getFlag(kKwAudioClipFlagExternal) ? 0 : 1;
}
void setDestination(KwExecContext&, const void*, int32_t value) {
    // The choice is kept only as a flag on the master clip, so without one it is dropped.
    if (KwAudioClip* master = KwAudioClipGetMaster())
        master->setFlag(value == 0, kKwAudioClipFlagExternal);
}
void getIdleRate(KwExecContext&, const void*, uint32_t& r_value) {
    r_value = Kwqtidlerate;
}
void setIdleRate(KwExecContext&, const void*, uint32_t value) {
    // 0 and 1 both become 1, so this setter cannot store a rate of zero.
    Kwqtidlerate = value < 2 ? 1 : value;
}
// The address of the global is a template argument, which gives each flag its own function with
// the plain accessor signature.
template <bool* flag> void getFlag(KwExecContext&, const void*, bool& r_value) {
    r_value = *flag;
}
template <bool* flag> void setFlag(KwExecContext&, const void*, bool value) {
    *flag = value;
}

// Fills in the fields these properties have in common. The info pointer is passed for the enum
// rows, where it names the table of allowed words.
constexpr KwPropertyInfo Row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter, const void* info = nullptr) {
    return {id, false, type, info, getter, setter, false, false, 0};
}
// A row's type has to agree with the last parameter of both its accessors: a double row needs
// functions on double, an enum row functions on int32_t.
const KwPropertyInfo kMultimediaProperties[] = {
    Row(kPropertyPlayLoudness, kKwPropertyTypeInt32, KwPropertyAccess(getLoudness),
        KwPropertyAccess(setLoudness)),
    Row(kPropertyPlayDestination, kKwPropertyTypeEnum, KwPropertyAccess(getDestination),
        KwPropertyAccess(setDestination), &kDestinationType),
    Row(kPropertyDontUseQT, kKwPropertyTypeBool, KwPropertyAccess(getFlag<&Kwdontuseqt>),
        KwPropertyAccess(setFlag<&Kwdontuseqt>)),
    Row(kPropertyDontUseQTEffects, kKwPropertyTypeBool,
        KwPropertyAccess(getFlag<&Kwdontuseqteffects>),
        KwPropertyAccess(setFlag<&Kwdontuseqteffects>)),
    Row(kPropertyRecording, kKwPropertyTypeBool, KwPropertyAccess(getRecording),
        KwPropertyAccess(setRecording)),
    Row(kPropertyRecordRate, kKwPropertyTypeDouble, KwPropertyAccess(getRate),
        KwPropertyAccess(setRate)),
    Row(kPropertyRecordChannels, kKwPropertyTypeUInt32, KwPropertyAccess(getChannels),
        KwPropertyAccess(setChannels)),
    Row(kPropertyRecordSampleSize, kKwPropertyTypeUInt32, KwPropertyAccess(getSampleSize),
        KwPropertyAccess(setSampleSize)),
    Row(kPropertyRecordCompression, kKwPropertyTypeString,
        KwPropertyAccess(getCode<Kwrecordcompression>),
        KwPropertyAccess(setCode<Kwrecordcompression>)),
    Row(kPropertyRecordFormat, kKwPropertyTypeEnum, KwPropertyAccess(getRecordFormat),
        KwPropertyAccess(setRecordFormat), &kRecordFormatType),
    Row(kPropertyRecordInput, kKwPropertyTypeString, KwPropertyAccess(getCode<Kwrecordinput>),
        KwPropertyAccess(setCode<Kwrecordinput>)),
    Row(kPropertyQTIdleRate, kKwPropertyTypeUInt32, KwPropertyAccess(getIdleRate),
        KwPropertyAccess(setIdleRate)),
};
} // namespace

void KwMultimediaExecPlayAudioClip(KwExecContext& ctxt, KwObject* stack, uint32_t name_kind,
                                   KwStringRef name, bool looping) {
    // This comes before anything that can fail, so a request that finds no sound still silences
    // the one playing.
    KwAudioClipStopCurrent();
    if (!KwAudioClipIsReady())
        return;
    KwAudioClip* clip =
        KwAudioClipFromObject(FindClip(StackOrDefault(stack), name_kind, name, kKwObjectTypeAudioClip));
    // The text is tried as a sound source only when no clip object was found. If that fails too,
    // the result has already been set.
    if (clip == nullptr && (clip = ClipFromSoundSource(ctxt, name)) == nullptr)
        return;
    KwAudioClipSetCurrent(clip);
    KwAudioClipSetLooping(looping);
    KwAudioClipPollCurrent();
    // The current clip is fetched again because polling drops one that has finished. Only a clip
    // that is still current gets the internal message 250 milliseconds later, and only where the
    // display services offer delayed messages.
    if (KwAudioClip* current = KwAudioClipGetCurrent(); current != nullptr &&
                                                         Kwdisplayservices.delayMessage != nullptr)
        Kwdisplayservices.delayMessage(current, KwN_internal, kPollMilliseconds);
}

void KwMultimediaExecStopPlaying(KwExecContext&) {
    KwAudioClipStopCurrent();
}

void KwMultimediaEvalSound(KwExecContext& ctxt, KwStringRef& r_sound) {
    // Without this poll a clip that has just ended could still be reported by name instead of as
    // "done".
    KwAudioClipPollCurrent();
    KwAudioClip* clip = KwAudioClipGetCurrent();
    bool made = clip != nullptr && clip->isPlaying()
                    ? clip->getNameForm(kKwNameFormShortName, r_sound)
                    : KwStringCreateWithCString("done", r_sound);
    if (!made)
        ctxt.setStatus(kKwExecStatusError);
}

void KwMultimediaEvalQTVersion(KwExecContext& ctxt, KwStringRef& r_version) {
    if (!KwQuickTimeGetVersion(r_version))
        ctxt.setStatus(kKwExecStatusError);
}

void KwMultimediaEvalQTEffects(KwExecContext&, KwStringRef& r_effects) {
    KwQuickTimeListEffects(r_effects);
}

void KwMultimediaEvalRecordCompressionTypes(KwExecContext&, KwStringRef& r_types) {
    KwSoundRecordCompressionTypes(r_types);
}

void KwMultimediaEvalRecordLoudness(KwExecContext&, int32_t& r_loudness) {
    KwValueRef none = nullptr;
    KwSoundRecordLoudness(none);
    r_loudness = 0;
}

void KwMultimediaExecRecord(KwExecContext& ctxt, KwStringRef file) {
    // A refusal ends the command before the path is resolved or recording is started.
    if (!ctxt.ensurePrivacyIsAllowed())
        return;
    KwStringRef resolved = nullptr;
    if (Kwsysteminterface != nullptr && Kwsysteminterface->resolvePath(file, resolved))
        KwValueRelease(resolved);
    KwSoundRecordStart();
}

void KwMultimediaExecStopRecording(KwExecContext&) {
    KwSoundRecordStop();
}

void KwMultimediaExecPause(KwExecContext&) {}

void KwMultimediaExecResume(KwExecContext&) {}

void KwMultimediaExecAnswerRecord(KwExecContext& ctxt) {
    ctxt.setTheResultToEmpty();
}

void KwMultimediaExecAnswerEffect(KwExecContext& ctxt) {
    ctxt.setTheResultToEmpty();
    ctxt.setItToEmpty();
}

void KwMultimediaEvalMCISendString(KwExecContext& ctxt, KwStringRef command, KwStringRef& r_reply) {
    KwStringRef reply = nullptr;
    bool failed = true;
    // r_reply is set on all three ways out: empty when commands are not supported, empty when the
    // command failed, and the reply itself on success.
    if (!KwS_mediacommand(command, reply, failed)) {
        ctxt.setTheResultToCString("not supported");
        r_reply = KwValueRetain(kKwEmptyString);
        return;
    }
    if (failed) {
        // A failed command's reply goes into the result, so the caller does not take the error
        // text for an answer.
        ctxt.setTheResultToValue(reply);
        KwValueRelease(reply);
        r_reply = KwValueRetain(kKwEmptyString);
        return;
    }
    ctxt.setTheResultToEmpty();
    // The reply passes to the caller, who must release it.
    r_reply = reply;
}

const KwPropertyInfo* KwMultimediaPropertyInfoLookup(uint32_t property, bool effective, bool keyed) {
    // The first matching row is returned as a pointer into the static table, so the caller must
    // not free it. Null means that no row here matches.
    for (const KwPropertyInfo& candidate : kMultimediaProperties)
        if (KwPropertyInfoMatches(candidate, property, effective, keyed, 0))
            return &candidate;
    return nullptr;
}
