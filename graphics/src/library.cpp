// The graphics library's lifetime: its pieces of process-wide state, made and freed in order (the
// platform text's is made with the first face or font lookup, and freed with the others).
#include "graphics-blend.h"
#include "graphics-text.h"

extern "C" {

void KwGInitialize() {
    KwGTextCacheInitialize();
    KwGBlendModeTableInitialize();
}

void KwGFinalize() {
    KwGPlatformTextFinalize();
    KwGTextCacheFinalize();
    KwGBlendModeTableFinalize();
}
}
