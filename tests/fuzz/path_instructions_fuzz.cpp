// Fuzz target: path instruction text of arbitrary bytes either parses into a valid path or fails;
// a parsed path formats as text that parses again, and whose text, once rounded, stays the same.
#include "controls/canvas-internal.h"
#include "fuzz-engine-support.h"

#include <string>

namespace {

// The path of the text, or null when it does not parse.
KwGPathRef Parse(const std::string& text) {
    KwGPathRef path;
    FuzzRequire(KwGPathCreateMutable(path));
    if (KwCanvasParsePathInstructions(text.c_str(), path)) {
        FuzzRequire(KwGPathIsValid(path));
        return path;
    }
    KwGPathRelease(path);
    return nullptr;
}

std::string Format(KwGPathRef path) {
    KwStringRef text;
    FuzzRequire(KwCanvasFormatPathInstructions(path, text));
    char* bytes;
    FuzzRequire(KwStringConvertToCString(text, bytes));
    std::string written(bytes);
    KwMemoryDeallocate(bytes);
    KwValueRelease(text);
    return written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartEngine();
    static bool s_module = KwCanvasModuleInitialize();
    FuzzRequire(s_module);
    // The module reads the text up to its first NUL.
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    if (text.empty())
        return 0;
    KwGPathRef path = Parse(text);
    if (path == nullptr) {
        FuzzDropPendingError();
        return 0;
    }
    // The first text may round a coordinate to a signed zero, which the second writes as such; from
    // there on the text stands still.
    std::string written = Format(path);
    KwGPathRelease(path);
    for (int pass = 0; pass < 2 && !written.empty(); pass++) {
        KwGPathRef again = Parse(written);
        FuzzRequire(again != nullptr);
        std::string rewritten = Format(again);
        KwGPathRelease(again);
        FuzzRequire(pass == 0 || rewritten == written || written.find("nan") != std::string::npos);
        written = rewritten;
    }
    FuzzDropPendingError();
    return 0;
}
