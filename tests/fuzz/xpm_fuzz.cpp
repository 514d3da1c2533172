// Fuzz target: XPM colour lines and keys, in either form load as a sound bitmap or fail cleanly.
#include "image-fuzz-support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzImageDecoder(data, size, kKwImageFormatXPM);
    return 0;
}
