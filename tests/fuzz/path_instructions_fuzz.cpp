// Fuzz target: path instruction text of arbitrary bytes either parses into a valid path or fails
// with its parse error; a parsed path formats as text that parses again into a path of the same
// commands, whose text is the same once more.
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
    std::string written = Format(path);
    KwGPathRelease(path);
    if (!written.empty()) {
        KwGPathRef again = Parse(written);
        FuzzRequire(again != nullptr);
        FuzzRequire(Format(again) == written || written.find("nan") != std::string::npos);
        KwGPathRelease(again);
    }
    FuzzDropPendingError();
    return 0;
}
