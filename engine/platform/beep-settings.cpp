// The display's own beep, on every host.
#include "platform/beep-settings.h"

#include "app/display-base.h"

#include <algorithm>

// Holds the pitch and duration of the internal beep and tells whether the beep sound selects it.
// Settings are looked up by name without regard to case, so a script may write them in any form.
static bool IsNamed(KwNameRef name, const char* text) {
    return KwStringIsEqualToCString(KwNameGetString(name), text, kKwStringOptionCaseless);
}

int32_t KwBeepSettings::get(KwNameRef name) const {
    return IsNamed(name, "beepPitch")      ? pitch_
           : IsNamed(name, "beepDuration") ? duration_
           : IsNamed(name, "beepLoudness") ? 100
                                           : 0;
}

void KwBeepSettings::set(KwNameRef name, int32_t value) {
    // Values other than -1 are clamped to 16 bits before narrowing: 70000 becomes 65535 and -5
    // becomes 0. A name that matches neither setting is ignored.
    if (IsNamed(name, "beepPitch"))
        pitch_ = value == -1 ? 1440 : uint16_t(std::clamp(value, 0, 65535));
    else if (IsNamed(name, "beepDuration"))
        duration_ = value == -1 ? 1000 : uint16_t(std::clamp(value, 0, 65535));
}

bool KwBeepSoundIsInternal() {
    KwStringRef sound = nullptr;
    bool internal = Kwscreen != nullptr && Kwscreen->getBeepSound(sound) && sound != nullptr &&
                    KwStringIsEqualToCString(sound, "internal", kKwStringOptionCaseless);
    // The string is released whatever the comparison gave, since the display may have filled it in
    // even when the answer is false.
    if (sound != nullptr)
        KwValueRelease(sound);
    return internal;
}
