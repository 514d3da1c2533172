// Fuzz target: any bytes read as a sound file read within themselves: refused, or samples that
// are the file's own bytes, with a sample width.
#include "controls/audio-clip.h"
#include "fuzz-support.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KwAudioSamples sound;
    if (!KwAudioSoundDecode(data, size, sound)) {
        FuzzRequire(sound.bytes.empty());
        return 0;
    }
    FuzzRequire(sound.bytes.size() <= size && sound.width != 0);
    FuzzRequire(std::search(data, data + size, sound.bytes.begin(), sound.bytes.end()) != data + size ||
                sound.bytes.empty());
    return 0;
}
