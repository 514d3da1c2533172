// The audio clip object: construction and copies, its stack-file record, its property table,
// importing a sound file, and its place in the stack's list of clips.
#include "controls/audio-clip.h"

#include "controls/imported-name.h"
#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "objects/object-properties.h"
#include "stacks/stack.h"
#include "system/io-primitives.h"

#include <cstdlib>

namespace {
enum : uint32_t {
    kPropertyPlayLoudness = 41,
    kPropertyPlayDestination = 42,
    kPropertySize = 354,
};

KwAudioClip& ClipOf(const void* target) {
    // The cast is unchecked, so the accessors using it belong only in the audio clip's property
    // table.
    return static_cast<KwAudioClip&>(KwObjectOfTarget(target));
}

void getSize(KwExecContext&, const void* target, uint32_t& r_value) {
    r_value = uint32_t(ClipOf(target).getSamples().bytes.size());
}
void getLoudness(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = ClipOf(target).getLoudness();
}
void setLoudness(KwExecContext&, const void* target, int32_t value) {
    ClipOf(target).setLoudness(value);
}
void getDestination(KwExecContext&, const void* target, int32_t& r_value) {
    // The flag marks the external case, so a new clip without it reads as 1, internal. These
    // numbers must agree with kDestinationRows.
    r_value = ClipOf(target).getFlag(kKwAudioClipFlagExternal) ? 0 : 1;
}
void setDestination(KwExecContext&, const void* target, int32_t value) {
    ClipOf(target).setFlag(value == 0, kKwAudioClipFlagExternal);
}

const KwEnumTypeRow kDestinationRows[] = {{"external", 0, false}, {"internal", 1, false}};
const KwEnumTypeInfo kDestinationType = {"Interface.PlayDestination", 2, kDestinationRows};

const KwPropertyInfo kAudioClipProperties[] = {
    KwObjectPropertyRow(kPropertySize, kKwPropertyTypeUInt32, KwPropertyAccess(getSize)),
    KwObjectPropertyRow(kPropertyPlayDestination, kKwPropertyTypeEnum,
                        KwPropertyAccess(getDestination), KwPropertyAccess(setDestination),
                        &kDestinationType),
    // Signed, so that values below 0 clamp to 0.
    KwObjectPropertyRow(kPropertyPlayLoudness, kKwPropertyTypeInt32,
                        KwPropertyAccess(getLoudness), KwPropertyAccess(setLoudness)),
};

// The sample block with its fields, as the record stores them.
KwIOStatus SaveSamples(const KwAudioSamples& sound, KwFileHandle* handle) {
    KwIOStatus status =
        KwIOWriteCountedBytes(sound.bytes.data(), uint32_t(sound.bytes.size()), handle, 4, false);
    // load() reads the fields back in this same order. After a failure the remaining fields are
    // skipped and the first error is returned.
    for (uint16_t field : {sound.format, sound.channels, sound.width, sound.rate})
        if (status == kKwIOStatusNormal)
            status = KwIOWriteUInt16(field, handle);
    return status;
}
} // namespace

const KwObjectPropertyTable kKwAudioClipPropertyTable = {
    &kKwObjectPropertyTable, uint32_t(sizeof kAudioClipProperties / sizeof kAudioClipProperties[0]),
    kAudioClipProperties};

KwAudioClip::KwAudioClip() = default;

KwAudioClip::KwAudioClip(KwAudioSamples samples) : sound_(std::move(samples)) {}

// from_file_ is left out on purpose of the list and starts false, so a copy of a file's clip is
// not deleted when it has finished playing.
KwAudioClip::KwAudioClip(const KwAudioClip& source)
    : KwClipBase(source), sound_(source.sound_), unconverted_(source.unconverted_),
      has_unconverted_(source.has_unconverted_), loudness_(source.loudness_) {}

KwAudioClip::~KwAudioClip() {
    // stop() closes the one shared output whichever clip it is called on, so only the current clip
    // may call it here; otherwise deleting an idle clip would silence another.
    if (KwAudioClipGetCurrent() == this) {
        stop();
        KwAudioClipSetCurrent(nullptr);
    }
}

const KwObjectPropertyTable* KwAudioClip::getPropertyTable() const {
    return &kKwAudioClipPropertyTable;
}

void KwAudioClip::setLoudness(int32_t loudness) {
    // Clamped while still signed, before narrowing to 16 bits: -5 becomes 0 and 250 becomes 100.
    loudness_ = uint16_t(loudness > 100 ? 100 : loudness < 0 ? 0 : loudness);
    // The flag decides whether the record holds a loudness at all, so it has to change together
    // with the value.
    setFlag(loudness_ != 100, kKwAudioClipFlagLoudness);
}

double KwAudioClip::getDuration() const {
    // For 44100 samples per second, 2 bytes and 2 channels this is 176400, so 352800 bytes last 2
    // seconds. A rate, width or channel count of 0 gives a duration of 0 instead of a division by
    // zero.
    double bytes_per_second = double(sound_.rate) * sound_.width * sound_.channels;
    return bytes_per_second > 0 ? double(sound_.bytes.size()) / bytes_per_second : 0;
}

KwIOStatus KwAudioClip::save(KwFileHandle* handle, uint32_t part, bool force_extension,
                             uint32_t version) {
    // Samples that playing converted are stored as they came.
    if (has_unconverted_) {
        // The format field comes back with the samples, so the clip is mu-law again and the next
        // play() converts it and keeps a new copy.
        sound_ = std::move(unconverted_);
        unconverted_ = KwAudioSamples();
        has_unconverted_ = false;
    }
    KwIOStatus status = KwIOWriteUInt8(kKwAudioClipRecordTag, handle);
    if (status == kKwIOStatusNormal)
        status = KwObject::save(handle, part, force_extension, version);
    if (status == kKwIOStatusNormal)
        status = SaveSamples(sound_, handle);
    // Written only when the flag is set; load() makes the same test, and the two must agree or
    // everything after this field is read from the wrong place.
    if (status == kKwIOStatusNormal && getFlag(kKwAudioClipFlagLoudness))
        status = KwIOWriteUInt16(loudness_, handle);
    if (status == kKwIOStatusNormal)
        status = saveCustomPropertySets(handle, version);
    return status;
}

KwIOStatus KwAudioClip::load(KwFileHandle* handle, uint32_t version) {
    // The object part comes first because it restores the flags, which the loudness test below
    // depends on. The tag has already been read by the caller.
    KwIOStatus status = KwObject::load(handle, version);
    if (status == kKwIOStatusNormal)
        status = KwIOReadCountedBlock(sound_.bytes, handle, 4);
    if (status != kKwIOStatusNormal)
        return status;
    // Same order as SaveSamples writes; each field is read only if the one before it succeeded.
    for (uint16_t* field : {&sound_.format, &sound_.channels, &sound_.width, &sound_.rate})
        if (status == kKwIOStatusNormal)
            status = KwIOReadUInt16(*field, handle);
    // Without the flag nothing is read, and a newly made clip keeps its default of 100.
    if (status == kKwIOStatusNormal && getFlag(kKwAudioClipFlagLoudness))
        status = KwIOReadUInt16(loudness_, handle);
    if (status == kKwIOStatusNormal)
        status = loadCustomPropertySets(handle, version);
    return status;
}

bool KwAudioClip::importSound(KwStringRef path, KwFileHandle* stream) {
    KwDataRef data = nullptr;
    if (KwIOReadRemainingData(stream, data) != kKwIOStatusNormal)
        return false;
    // Decoded into a local, so a sound that cannot be read leaves the clip's own samples
    // untouched.
    KwAudioSamples sound;
    bool read = KwAudioSoundDecode(KwDataGetBytePtr(data), KwDataGetLength(data), sound);
    KwValueRelease(data);
    if (!read)
        return false;
    sound_ = std::move(sound);
    // A copy kept from earlier mu-law samples would otherwise replace the imported sound at the
    // next save.
    has_unconverted_ = false;
    KwNameRef name = nullptr;
    // A path that gives no name does not fail the import; the clip keeps the name it had.
    if (KwImportedNameFromPath(path, name)) {
        assignName(name);
        KwValueRelease(name);
    }
    return true;
}

bool KwAudioClip::deleteObject(bool) {
    if (!isDeletable())
        return false;
    // Only takes the clip out of its stack's list; the object itself is not freed here. An owner
    // that is not a stack leaves nothing to remove, and the answer is still true.
    if (auto* stack = dynamic_cast<KwStack*>(getOwner()))
        stack->removeAudioClip(this);
    return true;
}

void KwAudioClip::paste() {
    // The clip goes to the end of the default stack's list; without a default stack nothing
    // happens.
    if (auto* stack = dynamic_cast<KwStack*>(Kwdefaultstack.getObject()))
        stack->appendAudioClip(this);
}
