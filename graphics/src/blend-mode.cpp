// The blend-mode table: back-end objects for the Porter-Duff and separable modes, legacy objects for the inks.
#include "blend-mode.h"

#include "foundation.h"

#include <new>

namespace {

// The table's 54 slots, each empty or holding one reference; null outside the library's lifetime.
KwGTransferMode** s_blend_mode_table = nullptr;

// The back-end number asked for each blend mode served by the back end (-1: not asked).
constexpr int8_t kBackendModes[28] = {
    kKwGBackendModeClear,         kKwGBackendModeSourceOver,  kKwGBackendModeSourceOver,
    kKwGBackendModeSourceIn,      kKwGBackendModeSourceOut,   kKwGBackendModeSourceAtop,
    kKwGBackendModeDestinationOver, kKwGBackendModeDestinationIn, kKwGBackendModeDestinationOut,
    kKwGBackendModeDestinationAtop, kKwGBackendModeXor,       -1,
    kKwGBackendModePlus,          -1,                         kKwGBackendModeScreen,
    kKwGBackendModeOverlay,       kKwGBackendModeDarken,      kKwGBackendModeLighten,
    kKwGBackendModeColorDodge,    kKwGBackendModeColorBurn,
    kKwGBackendModeSoftLight,     // "soft light": the back end numbers soft and hard light the other way round
    kKwGBackendModeHardLight,     kKwGBackendModeDifference,  kKwGBackendModeExclusion,
    -1, -1, -1, -1,
};

// Legacy kernel codes of the canvas modes 0-27 (27: source over).
constexpr uint8_t kCanvasModeCodes[28] = {24, 27, 27, 29, 31, 33, 28, 30, 32, 34, 35, 27, 36, 37,
                                          38, 39, 40, 41, 42, 43, 45, 44, 46, 47, 27, 27, 27, 27};

void KwGBlendModeTableFill(int32_t mode) {
    int8_t backend = kBackendModes[mode];
    if (backend >= 0)
        s_blend_mode_table[mode] = KwGBackendTransferModeCreate(uint32_t(backend));
}

} // namespace

uint32_t KwGLegacyBlendModeCode(int32_t mode) {
    if (mode >= 0 && mode < 28)
        return kCanvasModeCodes[mode];
    if (mode >= kKwGBlendModeLegacyClear && mode <= kKwGBlendModeLegacyAdMin)
        return uint32_t(mode - kKwGBlendModeLegacyClear);
    if (mode == kKwGBlendModeLegacyBlendSrc)
        return kKwBlendKernelSource;
    if (mode == kKwGBlendModeLegacyBlendDst)
        return kKwBlendKernelDestination;
    return kKwBlendKernelSourceOver;
}

KwGTransferMode* KwGBlendModeGetObject(int32_t mode) {
    if (s_blend_mode_table == nullptr || mode < 0 || mode >= kKwGBlendModeCount)
        return nullptr;
    KwGTransferMode* object = s_blend_mode_table[mode];
    if (object != nullptr)
        object->ref();
    return object;
}

extern "C" {

void KwGBlendModeTableInitialize() {
    if (s_blend_mode_table != nullptr)
        return;
    if (!KwMemoryNewArray(kKwGBlendModeCount, s_blend_mode_table))
        return; // no table: every mode draws as source over
    // In ascending order, except that hard light's slot is filled before soft light's.
    for (int32_t mode = 0; mode < 28; mode++)
        KwGBlendModeTableFill(mode == kKwGBlendModeSoftLight   ? kKwGBlendModeHardLight
                              : mode == kKwGBlendModeHardLight ? kKwGBlendModeSoftLight
                                                               : mode);
    for (int32_t mode = kKwGBlendModeLegacyClear; mode < kKwGBlendModeCount; mode++)
        s_blend_mode_table[mode] = new (std::nothrow) KwGLegacyBlendMode(mode);
    // The library's own multiply replaces the back end's.
    s_blend_mode_table[kKwGBlendModeMultiply] = new (std::nothrow) KwGLegacyBlendMode(kKwGBlendModeMultiply);
}

void KwGBlendModeTableFinalize() {
    if (s_blend_mode_table == nullptr)
        return;
    for (int32_t mode = 0; mode < kKwGBlendModeCount; mode++)
        if (s_blend_mode_table[mode] != nullptr)
            s_blend_mode_table[mode]->unref();
    KwMemoryDeleteArray(s_blend_mode_table);
    s_blend_mode_table = nullptr;
}
}
