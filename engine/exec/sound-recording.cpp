// Sound recording and the QuickTime layer: the fixed answers of a platform without them.
#include "exec/sound-recording.h"

#include "base/script-run-globals.h"

// Gives the fixed answers for sound recording and QuickTime; apart from the stop call, the
// recording calls also set the result to "not supported", while the QuickTime queries leave it
// alone.
static void SetResultNotSupported() {
    KwResultSetText("not supported");
}

void KwSoundRecordStart() {
    SetResultNotSupported();
}

void KwSoundRecordLoudness(KwValueRef& r_loudness) {
    SetResultNotSupported();
    r_loudness = nullptr;
}

void KwSoundRecordStop() {}

void KwSoundRecordCompressionTypes(KwStringRef& r_types) {
    SetResultNotSupported();
    // The shared empty string is retained because the caller receives a reference of its own.
    r_types = KwValueRetain(kKwEmptyString);
}

void KwQuickTimeListEffects(KwStringRef& r_effects) {
    r_effects = KwValueRetain(kKwEmptyString);
}

bool KwQuickTimeListRecordInputs(KwStringRef& r_list) {
    r_list = KwValueRetain(kKwEmptyString);
    return true;
}

bool KwQuickTimeGetVersion(KwStringRef& r_version) {
    return KwStringCreateWithCString("0.0", r_version);
}
