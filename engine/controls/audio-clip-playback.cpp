// Playing audio clips: the engine-wide current clip, the output's one buffer, polling every 250
// milliseconds for its end, and "playStopped" when a sound is over (after the time it would have
// taken when there is no output to hear it on).
#include "controls/audio-clip.h"

#include "base/display-services.h"
#include "base/name-constants.h"
#include "controls/audio-output.h"
#include "objects/object-globals.h"
#include "stacks/card.h"
#include "stacks/stack.h"
#include "system/file-io.h"
#include "system/system-files.h"

#include <algorithm>
#include <utility>

namespace {
constexpr double kPollMilliseconds = 250;
constexpr uint32_t kLoopForever = 65535;

// Shared by the free functions and clip methods below. An effect sound becomes current, its first
// poll opens the output, and its timer polls again until the end, when KwAudioClipFinishCurrent
// clears current and stack_to_notify. device_open is set only by a play() that succeeded, so while
// it is true output_ is not null.
struct PlayingState {
    KwObjectHandle current;        // the clip playing
    KwObjectHandle stack_to_notify; // its stack when it started, for "playStopped"
    bool looping = false;
    bool ready = false;
    bool device_open = false;
    uint16_t volume_without_output = 65535; // the volume kept when no output is installed
    KwAudioClip* master = nullptr;
};
PlayingState& State() {
    static PlayingState state;
    return state;
}

KwAudioOutput* output_ = nullptr;

// G.711 mu-law to a 16-bit linear value.
int16_t MuLawToLinear(uint8_t code) {
    code = uint8_t(~code);
    int magnitude = (((code & 0x0F) << 3) + 0x84) << ((code & 0x70) >> 4);
    return int16_t((code & 0x80) != 0 ? 0x84 - magnitude : magnitude - 0x84);
}

// Samples in the output's order: mu-law becomes unsigned 8-bit through the linear value's high
// byte, signed 8-bit becomes unsigned, and wider big-endian samples become little-endian.
void ConvertForDevice(KwAudioSamples& x_sound) {
    if (x_sound.format == kKwAudioFormatMuLaw) {
        // Silence, code 0xFF, becomes 0 + 128 = 128, the middle of the unsigned range. Code 0x00
        // is -32124, whose high byte is -126, and becomes 2.
        for (uint8_t& byte : x_sound.bytes)
            byte = uint8_t((MuLawToLinear(byte) >> 8) + 128);
        x_sound.width = 1;
    } else if (x_sound.format == kKwAudioFormatLinear) {
        if (x_sound.width == 1) {
            // Moves the zero level from 0 to 128: -128 becomes 0 and 127 becomes 255.
            for (uint8_t& byte : x_sound.bytes)
                byte = uint8_t(byte - 128);
        } else if (x_sound.width > 1) {
            // Reverses each whole sample, so 12 34 becomes 34 12. The bound leaves an incomplete
            // sample at the end as it is.
            for (size_t at = 0; at + x_sound.width <= x_sound.bytes.size(); at += x_sound.width)
                std::reverse(x_sound.bytes.begin() + at, x_sound.bytes.begin() + at + x_sound.width);
        }
    }
    // Marks the bytes as converted; play() tests this, since a second pass would undo the byte
    // swap.
    x_sound.format = kKwAudioFormatDevice;
}

KwStringRef NameText(const KwObject& object) {
    return object.getName() != nullptr ? KwNameGetString(object.getName()) : kKwEmptyString;
}

KwCard* CurrentCardOf(KwObject* object) {
    auto* stack = dynamic_cast<KwStack*>(object);
    return stack != nullptr ? static_cast<KwCard*>(stack->getCurrentCard()) : nullptr;
}

void CloseDevice() {
    if (!State().device_open)
        return;
    if (output_ != nullptr)
        output_->close();
    State().device_open = false;
}
} // namespace

// The old output is closed before the pointer changes, or the close would go to the new device and
// the old one would stay open.
void KwAudioOutputInstall(KwAudioOutput* output) {
    CloseDevice();
    output_ = output;
}

KwAudioOutput* KwAudioOutputGet() {
    return output_;
}

bool KwAudioClip::play() {
    PlayingState& state = State();
    // Polling calls play() each time, so an output already open must answer true here without
    // starting the sound again.
    if (state.device_open)
        return true;
    if (sound_.format != kKwAudioFormatDevice) {
        // Mu-law loses precision when converted, so the original is kept for save(). Linear
        // samples get no copy: after playing they are saved in the output's order, and their
        // format field says so.
        if (sound_.format == kKwAudioFormatMuLaw && !has_unconverted_) {
            unconverted_ = sound_;
            has_unconverted_ = true;
        }
        ConvertForDevice(sound_);
    }
    if (output_ == nullptr || sound_.bytes.empty())
        return false;
    KwAudioOutputFormat format = {sound_.rate, sound_.channels, uint16_t(sound_.width * 8)};
    if (!output_->open(format))
        return false;
    // Without a master clip the clip's own loudness applies in full; none is made here.
    uint16_t master = state.master != nullptr ? state.master->getLoudness() : 100;
    // Both factors are percentages, hence the division by 10000: 50 and 50 give 2500 * 65535 /
    // 10000 = 16383. At 100 and 100 the product is 655350000, which fits 32 bits.
    auto volume = uint16_t(uint32_t(master) * loudness_ * 65535 / 10000);
    output_->setVolume(volume, volume);
    if (!output_->write(sound_.bytes.data(), uint32_t(sound_.bytes.size()),
                        state.looping ? kLoopForever : 1)) {
        // device_open is still false here, so CloseDevice would skip this output; it has to be
        // closed directly.
        output_->close();
        return false;
    }
    state.device_open = true;
    return true;
}

bool KwAudioClip::poll() {
    PlayingState& state = State();
    if (play()) {
        // Taken at the first poll that finds the sound playing and then kept, so a later change of
        // default stack does not redirect "playStopped".
        if (state.stack_to_notify.getObject() == nullptr)
            state.stack_to_notify = Kwdefaultstack;
        if (output_->isDone()) {
            stop();
            return false;
        }
        return true;
    }
    // Not heard, but the card still learns of the end when the sound would have ended.
    KwCard* card = CurrentCardOf(Kwdefaultstack.getObject());
    // stack_to_notify is not set on this path, so for a sound that never started
    // KwAudioClipFinishCurrent sends nothing and this delayed message is the only one. 8000
    // one-byte mono samples at rate 8000 give 1000 milliseconds.
    if (card != nullptr && Kwdisplayservices.delayMessageWithValue != nullptr)
        Kwdisplayservices.delayMessageWithValue(card, NameText(*this), KwN_playStopped,
                                                getDuration() * 1000);
    return false;
}

void KwAudioClip::stop() {
    if (Kwdisplayservices.cancelMessage != nullptr)
        Kwdisplayservices.cancelMessage(this, nullptr, nullptr);
    CloseDevice();
}

uint32_t KwAudioClip::timer(KwNameRef name, KwParameter* parameters) {
    if (!KwNameIsEqualTo(name, KwN_internal))
        return KwClipBase::timer(name, parameters);
    // Each poll that finds the clip playing posts the next message, so the chain ends by itself
    // with the sound.
    if (poll()) {
        if (Kwdisplayservices.delayMessage != nullptr)
            Kwdisplayservices.delayMessage(this, KwN_internal, kPollMilliseconds);
        return kKwExecStatusNormal;
    }
    // Another clip may have become current meanwhile, and it must not be finished in place of this
    // one.
    if (KwAudioClipGetCurrent() == this)
        KwAudioClipFinishCurrent();
    return kKwExecStatusNormal;
}

void KwAudioClip::initLoudnessFromSystem() {
    State().ready = true;
    setLoudness(KwAudioGetSystemVolume());
}

KwAudioClip* KwAudioClipGetCurrent() {
    return static_cast<KwAudioClip*>(State().current.getObject());
}

void KwAudioClipSetCurrent(KwAudioClip* clip) {
    State().current = KwObjectHandle(clip);
}

void KwAudioClipPollCurrent() {
    KwAudioClip* clip = KwAudioClipGetCurrent();
    if (clip != nullptr && !clip->poll())
        KwAudioClipFinishCurrent();
}

void KwAudioClipStopCurrent() {
    if (KwAudioClip* clip = KwAudioClipGetCurrent()) {
        clip->stop();
        KwAudioClipFinishCurrent();
    }
}

namespace {
KwAudioClip* ClipOfStack(KwObject* stack, KwStringRef sound) {
    KwNameRef name = nullptr;
    KwObject* clip = nullptr;
    // The name is needed only for the search and is released right after it. When it cannot be
    // made, clip stays null and the result is null.
    if (stack != nullptr && stack->getType() == kKwObjectTypeStack && KwNameCreate(sound, name)) {
        static_cast<KwStack*>(stack)->findClipByName(kKwObjectTypeAudioClip, name, clip);
        KwValueRelease(name);
    }
    return KwAudioClipFromObject(clip);
}

KwAudioClip* ClipOfFile(KwStringRef path) {
    KwFileHandle* file = KwS_open(path, kKwFileOpenRead, false, false, 0);
    if (file == nullptr)
        return nullptr;
    auto* clip = new (std::nothrow) KwAudioClip;
    // The file is closed below whether or not the import worked. A failed clip can be deleted
    // directly because nothing else refers to it yet.
    if (clip != nullptr && !clip->importSound(path, file)) {
        delete clip;
        clip = nullptr;
    }
    KwS_close(file);
    if (clip != nullptr)
        clip->setFromFile(); // deleted when it has played
    return clip;
}
} // namespace

void KwAudioClipPlayEffectSound(KwObject* stack, KwStringRef sound) {
    KwAudioClip* clip = ClipOfStack(stack, sound);
    if (clip == nullptr)
        clip = ClipOfFile(sound);
    // Runs even when no clip was found. When the sound is the clip already playing, this closes
    // the output so that the poll below starts it from the beginning.
    KwAudioClipStopCurrent();
    if (clip == nullptr)
        return;
    KwAudioClipSetCurrent(clip);
    KwAudioClipPollCurrent();
    // Current is read again because the poll has already finished a clip that could not be played;
    // only one still playing needs the timer.
    if (KwAudioClip* current = KwAudioClipGetCurrent();
        current != nullptr && Kwdisplayservices.delayMessage != nullptr)
        Kwdisplayservices.delayMessage(current, KwN_internal, kPollMilliseconds);
}

void KwAudioClipFinishCurrent() {
    PlayingState& state = State();
    KwAudioClip* clip = KwAudioClipGetCurrent();
    // Both handles are emptied before the message goes out, so a handler that starts another sound
    // does not have its new state wiped here.
    state.current = KwObjectHandle();
    KwObjectHandle stack = std::exchange(state.stack_to_notify, KwObjectHandle());
    if (clip == nullptr)
        return;
    // The "playStopped" handler can run script that deletes the clip, so it is looked up again
    // through this handle after the message.
    KwObjectHandle alive(clip);
    auto* notified = dynamic_cast<KwStack*>(stack.getObject());
    // The stack need only still exist: a stack run without a window is never opened, and a
    // sound that could not be heard reports its end the same way.
    if (notified != nullptr)
        if (KwCard* card = CurrentCardOf(notified))
            card->messageWithValue(KwN_playStopped, NameText(*clip));
    // Deletion is scheduled rather than done at once because timer() of this same clip may be the
    // caller. Clips that belong to a stack are left alone.
    if (clip = static_cast<KwAudioClip*>(alive.getObject()); clip != nullptr && clip->isFromFile())
        clip->scheduleDeletion(false);
}

void KwAudioClipSetLooping(bool looping) {
    State().looping = looping;
}

bool KwAudioClipIsReady() {
    // Called for its side effect: making the master clip sets ready. The answer stays false if
    // that allocation fails.
    KwAudioClipGetMaster();
    return State().ready;
}

KwAudioClip* KwAudioClipGetMaster() {
    PlayingState& state = State();
    if (state.master == nullptr && (state.master = new (std::nothrow) KwAudioClip) != nullptr)
        state.master->initLoudnessFromSystem();
    return state.master;
}

uint16_t KwAudioGetSystemVolume() {
    if (State().device_open)
        return 0;
    uint16_t volume = output_ != nullptr ? output_->getVolume() : State().volume_without_output;
    // Rounded to the nearest percent, so that a level set reads back as set (65535 is 100).
    return uint16_t((uint32_t(volume) * 100 + 32767) / 65535);
}

void KwAudioSetSystemVolume(uint16_t level) {
    // Levels above 100 count as 100, and the fraction is cut off: 50 gives 32767.
    // KwAudioGetSystemVolume rounds, (3276700 + 32767) / 65535, and so answers 50 again.
    auto volume = uint16_t(std::min<uint16_t>(level, 100) * 655.35);
    if (output_ == nullptr)
        State().volume_without_output = volume;
    else
        output_->setVolume(volume, volume);
}

void KwAudioClipResetState() {
    PlayingState& state = State();
    // Comes first, since the output may still be reading the samples of the clip deleted below.
    CloseDevice();
    KwAudioClip* current = KwAudioClipGetCurrent();
    // Emptied before the delete, so the destructor does not take the clip for the current one and
    // stop it again.
    state.current = KwObjectHandle();
    if (current != nullptr && current->isFromFile())
        delete current; // it belongs to no stack
    state.stack_to_notify = KwObjectHandle();
    state.looping = false;
    delete std::exchange(state.master, nullptr);
    state.ready = false;
    state.volume_without_output = 65535;
}
