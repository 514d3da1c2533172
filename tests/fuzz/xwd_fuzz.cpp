// Fuzz target: X window dump bytes load as a sound bitmap or fail cleanly.
#include "image-fuzz-support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzImageDecoder(data, size, kKwImageFormatXWD);
    return 0;
}
