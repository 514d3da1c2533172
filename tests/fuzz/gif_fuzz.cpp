// Fuzz target: GIF bytes compose into sound frames or fail cleanly.
#include "image-fuzz-support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzImageDecoder(data, size, kKwImageFormatGIF);
    return 0;
}
