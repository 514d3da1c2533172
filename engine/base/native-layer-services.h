// What the object base asks of the display platform for native layers: a layer of the host's
// own kind for a control's system view.
#pragma once

class KwNativeLayer;
class KwObject;

// A system view: the platform's handle of a window (on this host an X window id, on Windows a
// window handle), opaque to the engine.
typedef void* KwNativeLayerView;

struct KwNativeLayerServices {
    // A new closed layer of the control for the view; a null view asks the layer to make a
    // plain child window of its own, into which its owner draws (a video sink). Null when no
    // layer can be made.
    KwNativeLayer* (*create)(KwObject& control, KwNativeLayerView view);
};

// Empty until the display platform fills it; without it no object can have a native layer.
extern KwNativeLayerServices Kwnativelayerservices;
