// The display's own beep, on every host: the tone that the beep sound "internal" plays.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwBeepSettings {
  public:
    // "beepPitch" and "beepDuration" read their values; "beepLoudness" always reads 100.
    int32_t get(KwNameRef name) const;
    // -1 puts a setting to its standard value (1440 Hz, 1000 ms); the loudness cannot be set.
    void set(KwNameRef name, int32_t value);
    uint16_t pitch() const { return pitch_; }
    uint16_t duration() const { return duration_; }

  private:
    uint16_t pitch_ = 440;    // Hz
    uint16_t duration_ = 100; // ms
};

// Whether the beep sound set is "internal": the display then plays its own tone.
bool KwBeepSoundIsInternal();
