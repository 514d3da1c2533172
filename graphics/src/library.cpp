// The graphics library's lifetime: its three pieces of process-wide state, made and freed in order
// (FreeType, the platform text's, waits for the first face).
#include "graphics-blend.h"
#include "graphics-text.h"

extern "C" {

void KwGInitialize() {
    KwGPlatformTextInitialize();
    KwGTextCacheInitialize();
    KwGBlendModeTableInitialize();
}

void KwGFinalize() {
    KwGPlatformTextFinalize();
    KwGTextCacheFinalize();
    KwGBlendModeTableFinalize();
}
}
