// The engine's PCM audio output: one device that plays one buffer, once or looped, and tells
// when it is done. Without one installed, sounds are not heard but still take their time.
#pragma once

#include <cstdint>

struct KwAudioOutputFormat {
    uint32_t rate;     // samples per second
    uint16_t channels;
    uint16_t bits;     // per sample: 8 unsigned, or 16 little-endian signed
};

class KwAudioOutput {
  public:
    virtual ~KwAudioOutput() = default;
    // Readies the device for the format; false when it cannot play it.
    virtual bool open(const KwAudioOutputFormat& format) = 0;
    // Starts the buffer, which stays the caller's until close; loops of 65535 or more repeat it
    // for as long as it plays.
    virtual bool write(const uint8_t* samples, uint32_t size, uint32_t loops) = 0;
    // Whether the buffer has played to its end.
    virtual bool isDone() = 0;
    // Stops at once and lets the device go.
    virtual void close() = 0;
    // The volume of the two channels, 0..65535; a device that was not opened answers for itself
    // as a probe would.
    virtual void setVolume(uint16_t left, uint16_t right) = 0;
    virtual uint16_t getVolume() = 0;
};

// The output sounds go to (the caller keeps it alive while installed), or null for none.
void KwAudioOutputInstall(KwAudioOutput* output);
KwAudioOutput* KwAudioOutputGet();
