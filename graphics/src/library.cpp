// The graphics library's lifetime: its three pieces of process-wide state, made and freed in order.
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
