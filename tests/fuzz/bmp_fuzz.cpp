// Fuzz target: BMP bytes of any header, depth and compression load as a sound bitmap or fail
// cleanly.
#include "image-fuzz-support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzImageDecoder(data, size, kKwImageFormatBMP);
    return 0;
}
