// A native layer for tests: the base's state, the view it was made for, and counts of the window
// work asked of it; the factory slot makes these while a test holds an installer.
#pragma once

#include "base/native-layer-services.h"
#include "objects/native-layer.h"

class RecordingNativeLayer : public KwNativeLayer {
  public:
    RecordingNativeLayer(KwObject& control, KwNativeLayerView view)
        : KwNativeLayer(control), view(view) {}
    KwNativeLayerView getNativeView() const override { return view; }
    KwNativeLayerView view;
    int paints = 0;
    int relayered = 0;
    int attaches = 0;
    int detaches = 0;

  protected:
    void doAttach() override { attaches++; }
    void doDetach() override { detaches++; }
    bool doPaint(KwContext&) override { return ++paints, true; }
    void doSetVisible(bool) override {}
    void doSetGeometry(KwRectangle) override {}
    void doSetViewportGeometry(KwRectangle) override {}
    void doRelayer() override { relayered++; }
};

// Objects get recording layers while this lives; the slot is put back after.
class RecordingNativeLayersInstalled {
  public:
    RecordingNativeLayersInstalled() : saved_(Kwnativelayerservices) {
        Kwnativelayerservices.create = [](KwObject& control,
                                          KwNativeLayerView view) -> KwNativeLayer* {
            return new RecordingNativeLayer(control, view);
        };
    }
    ~RecordingNativeLayersInstalled() { Kwnativelayerservices = saved_; }
    RecordingNativeLayersInstalled(const RecordingNativeLayersInstalled&) = delete;
    RecordingNativeLayersInstalled& operator=(const RecordingNativeLayersInstalled&) = delete;

  private:
    KwNativeLayerServices saved_;
};
