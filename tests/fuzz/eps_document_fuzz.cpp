// Fuzz target: any bytes read as an EPS document: a DOS EPS header naming bytes outside the file
// is refused with the document untouched; otherwise every page offset points at its comment.
#include "controls/eps.h"
#include "fuzz-support.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string document(reinterpret_cast<const char*>(data), size);
    KwEpsGeometry geometry;
    if (!KwEpsParseDocument(document, geometry)) {
        FuzzRequire(document.size() == size);
        return 0;
    }
    FuzzRequire(document.size() <= size);
    for (uint32_t offset : geometry.page_offsets)
        FuzzRequire(document.compare(offset, 7, "%%Page:") == 0);
    return 0;
}
