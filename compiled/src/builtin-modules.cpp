// The module images the program carries and the native libraries behind them, in load order.
#include "compiled-runtime.h"

#include <array>

namespace {

// A built-in module's native library; either function may be missing when there is nothing to
// start or stop.
struct ModuleLibrary {
    bool (*initialize)();
    void (*finalize)();
};

// Each module joins both tables at the same place when it lands; the order is that of loading.
constexpr std::array<const KwScriptBuiltinModule*, 0> kImages = {};
constexpr std::array<ModuleLibrary, 0> kLibraries = {};

size_t s_initialized_libraries = 0;

} // namespace

extern "C" void KwScriptGetBuiltinModuleTable(uint32_t& r_count,
                                              const KwScriptBuiltinModule* const*& r_modules) {
    r_count = uint32_t(kImages.size());
    r_modules = kImages.data();
}

extern "C" bool KwScriptLibraryInitializeModules() {
    for (const ModuleLibrary& library : kLibraries) {
        if (library.initialize != nullptr && !library.initialize())
            return false;
        s_initialized_libraries += 1;
    }
    return true;
}

extern "C" void KwScriptLibraryFinalizeModules() {
    while (s_initialized_libraries > 0) {
        s_initialized_libraries -= 1;
        if (kLibraries[s_initialized_libraries].finalize != nullptr)
            kLibraries[s_initialized_libraries].finalize();
    }
}
