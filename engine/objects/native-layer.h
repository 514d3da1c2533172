// A native layer: a system window of a control (its view, a browser or a video window) shown in
// the stack's window at the control's rectangle, seen through the control's viewport, shown only
// while the control is visible and the stack's tool lets it be used, and able to paint a picture
// of itself where the control must be drawn instead. This base keeps the state and the rule of
// deferral: while the layer can be neither seen nor drawn, its moves wait and are applied at
// once when it can be again. A host derives the window work.
#pragma once

#include "base/native-layer-services.h"
#include "base/rectangle.h"
#include "objects/object-handle.h"

#include <cstdint>
#include <functional>

class KwContext;
class KwObject;

class KwNativeLayer {
  public:
    // A closed layer of the control, deferred, that can render into a drawing context.
    explicit KwNativeLayer(KwObject& control);
    virtual ~KwNativeLayer() = default;
    KwNativeLayer(const KwNativeLayer&) = delete;
    KwNativeLayer& operator=(const KwNativeLayer&) = delete;

    // What the control tells its layer.
    void onOpen();
    void onClose();
    // The stack's window was made again or is going: an open layer puts its view into the
    // window, or takes it out, and stays open.
    void onAttach();
    void onDetach();
    // A picture of the view into the context; false when none could be made.
    bool onPaint(KwContext& context);
    void onGeometryChanged(KwRectangle rect);
    void onViewportGeometryChanged(KwRectangle rect);
    void onVisibilityChanged(bool visible);
    // The tool in force for the control changed: the layer shows under the browse and help
    // tools only, and the control is drawn again through it.
    void onToolChanged(uint16_t tool);
    void onRelayer();

    bool getCanRenderToContext() const { return can_render_to_context_; }
    void setCanRenderToContext(bool can);
    // Visible, under a tool that lets it be used.
    bool shouldShow() const { return tool_allows_showing_ && visible_; }
    bool isAttached() const { return attached_; }
    // The system view the layer shows.
    virtual KwNativeLayerView getNativeView() const = 0;
    KwObject* getControl() const { return control_.getObject(); }
    KwRectangle getGeometry() const { return geometry_; }
    KwRectangle getViewport() const { return viewport_; }
    // The first open layer above this one in the layer order of its control's card that the
    // host can use (one whose window it can stack against), null when there is none; false when
    // the card is not its stack's current card, whose layers are not shown to be ordered.
    bool findLayerAbove(const std::function<bool(const KwNativeLayer&)>& usable,
                        KwNativeLayer*& r_above) const;

  protected:
    // The host's window work.
    virtual void doAttach() = 0;
    virtual void doDetach() = 0;
    virtual bool doPaint(KwContext& context) = 0;
    virtual void doSetVisible(bool visible) = 0;
    virtual void doSetGeometry(KwRectangle rect) = 0;
    virtual void doSetViewportGeometry(KwRectangle rect) = 0;
    virtual void doRelayer() = 0;

  private:
    // Applies what waited once the layer is seen or drawn, starts waiting when it is neither,
    // and shows or hides the view.
    void updateVisibility();

    KwObjectHandle control_;
    bool attached_ = false;
    bool visible_ = false;
    bool tool_allows_showing_ = false;
    bool can_render_to_context_ = true;
    KwRectangle geometry_{};
    KwRectangle viewport_{};
    bool deferred_ = true;
    KwRectangle pending_geometry_{};
    KwRectangle pending_viewport_{};
};
