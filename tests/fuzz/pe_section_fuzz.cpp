// Fuzz target: arbitrary bytes as a PE image whose ".project" section is looked for: the reader
// never reads outside the bytes, and a section it finds lies whole within them.
#include "fuzz-support.h"
#include "installer/pe-section-table.h"

#include <cstring>

namespace {
struct Image {
    const uint8_t* data;
    size_t size;
};

bool ReadImage(void* context, uint64_t offset, void* buffer, size_t count) {
    auto* image = static_cast<Image*>(context);
    FuzzRequire(offset <= image->size && count <= image->size - offset);
    std::memcpy(buffer, image->data + offset, count);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Image image{data, size};
    KwImageSectionPlace place;
    if (KwPeSectionLocate({ReadImage, &image, size}, ".project", place))
        FuzzRequire(place.size > 0 && place.offset <= size && place.size <= size - place.offset);
    return 0;
}
