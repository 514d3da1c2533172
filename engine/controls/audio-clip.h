// Audio clips: sounds kept inside a stack, with their stack-file record, properties, the sound
// files they are made from, and their playing through the engine's audio output.
#pragma once

#include "stacks/stack-members.h"

#include <cstdint>
#include <vector>

// How the sample bytes are laid out.
enum KwAudioFormat : uint16_t {
    kKwAudioFormatLinear = 0, // as stored: 8-bit signed, or 16-bit big-endian
    kKwAudioFormatMuLaw = 1,  // 8-bit mu-law
    kKwAudioFormatDevice = 2, // the output's order: 8-bit unsigned, or 16-bit little-endian
};

// The clip's bits of the object's flag word.
enum : uint32_t {
    kKwAudioClipFlagLoudness = 0x4000, // loudness is not 100, and is saved
    kKwAudioClipFlagExternal = 0x8000, // play destination external
};

constexpr uint8_t kKwAudioClipRecordTag = 20;

// Samples with the fields that say how to play them. Rates are kept in 16 bits, as files store
// them: a 96000 Hz sound keeps 30464.
struct KwAudioSamples {
    std::vector<uint8_t> bytes;
    uint16_t format = kKwAudioFormatLinear;
    uint16_t channels = 1;
    uint16_t width = 1; // bytes per sample
    uint16_t rate = 8000;
};

// Reads a whole sound file: ".snd", AIFF, WAVE, or anything else as raw 8-bit samples at 11000
// per second. False for empty data and for a file of a known kind whose header or chunks are cut
// short, overrun the data, or give no sample width (fewer than 8 bits per sample).
bool KwAudioSoundDecode(const uint8_t* data, size_t size, KwAudioSamples& r_sound);

// A sound of a stack. One clip plays at a time (the current clip); when it ends "playStopped"
// goes to the current card of the stack that was the default stack when it started.
class KwAudioClip : public KwClipBase {
  public:
    KwAudioClip();
    // A clip of sample data taken over as it stands (a converted sound, say).
    explicit KwAudioClip(KwAudioSamples samples);
    // Copies the samples and their fields and the loudness; the copy is not made from a file.
    KwAudioClip(const KwAudioClip& source);
    ~KwAudioClip() override;

    KwObjectTypeCode getType() const override { return kKwObjectTypeAudioClip; }
    const char* getTypeName() const override { return "audioclip"; }
    KwClipBase* cloneClip() const override { return new (std::nothrow) KwAudioClip(*this); }
    const KwObjectPropertyTable* getPropertyTable() const override;

    // --- the record; the tag is written by save, read by the caller ---
    KwIOStatus save(KwFileHandle* handle, uint32_t part, bool force_extension,
                    uint32_t version) override;
    KwIOStatus load(KwFileHandle* handle, uint32_t version) override;

    // The play command's "internal" message polls the clip.
    uint32_t timer(KwNameRef name, KwParameter* parameters) override;
    bool deleteObject(bool) override;
    void paste() override;

    // Reads the stream's remaining bytes as a sound file and names the clip after the path's
    // last component; false, the clip unchanged, when they cannot be read as a sound.
    bool importSound(KwStringRef path, KwFileHandle* stream);
    void setFromFile() { from_file_ = true; }
    bool isFromFile() const { return from_file_; }

    // --- playing (audio-clip-playback.cpp) ---

    // Opens the output over the samples, brought into its order first; true at once when the
    // output is already open. False when there is no output or it refuses the sound.
    bool play();
    // Whether the clip still plays; when there is no output, "playStopped" is posted for the time
    // the sound would have taken.
    bool poll();
    // Cancels the clip's pending messages and closes the output.
    void stop();
    // The "sound" function answers the current clip's name whenever there is one.
    bool isPlaying() const { return true; }
    // The output's volume becomes the clip's loudness, and the engine counts audio as ready.
    void initLoudnessFromSystem();

    const KwAudioSamples& getSamples() const { return sound_; }
    uint16_t getLoudness() const { return loudness_; }
    // Clamped to 0..100; flags the loudness as saved unless it is 100.
    void setLoudness(int32_t loudness);
    // Seconds the samples last at their rate, width and channels (0 for an empty clip).
    double getDuration() const;

  private:
    KwAudioSamples sound_;
    // The samples as they were before playing converted mu-law ones; saved in their place.
    KwAudioSamples unconverted_;
    bool has_unconverted_ = false;
    uint16_t loudness_ = 100;
    bool from_file_ = false;
};

inline KwAudioClip* KwAudioClipFromObject(KwObject* object) {
    return object != nullptr && object->getType() == kKwObjectTypeAudioClip
               ? static_cast<KwAudioClip*>(object)
               : nullptr;
}

// --- the engine-wide playing state (audio-clip-playback.cpp) ---

// The clip playing now, or null.
KwAudioClip* KwAudioClipGetCurrent();
// Makes the clip current (null forgets the current one without stopping it).
void KwAudioClipSetCurrent(KwAudioClip* clip);
// Drops the current clip once it no longer plays.
void KwAudioClipPollCurrent();
// Stops and forgets the current clip.
void KwAudioClipStopCurrent();
// Forgets the current clip: "playStopped" to the remembered stack's current card, and a clip
// made only to play a file is deleted.
void KwAudioClipFinishCurrent();
void KwAudioClipSetLooping(bool looping);
bool KwAudioClipIsReady();
// The engine's own clip, whose loudness is the global play loudness and whose destination the
// global one; made on first use.
KwAudioClip* KwAudioClipGetMaster();
// The output's volume, 0..100, and setting it on the open output or on a probe.
uint16_t KwAudioGetSystemVolume();
void KwAudioSetSystemVolume(uint16_t level);
// The sound of a visual effect: the stack's audio clip of that name, else the file of that name
// read as a clip of no stack, stops the current clip, becomes current and starts; a sound found
// nowhere only stops the current clip.
void KwAudioClipPlayEffectSound(KwObject* stack, KwStringRef sound);
// Back to no current clip, no stack to notify, no looping and no master clip (tests, shutdown).
void KwAudioClipResetState();
