// The backdrop: a window over the first screen's work area, below every stack, filled with a
// colour or tiled with a pattern's picture.
#pragma once

#include "base/color.h"
#include "base/rectangle.h"
#include "platform/backdrop-picture.h"
#include "platform/x11/x11-display.h"

#include <X11/Xlib.h>

#include <cstdint>

struct KwImageBitmap;

class KwX11Backdrop final : public KwX11WindowHandler {
  public:
    explicit KwX11Backdrop(KwX11Display& display) : display_(display) {}
    // Destroys the window and forgets the picture; the connection must still be open.
    ~KwX11Backdrop() override;
    KwX11Backdrop(const KwX11Backdrop&) = delete;
    KwX11Backdrop& operator=(const KwX11Backdrop&) = delete;

    // Use 0 is the script's backdrop; use 1 is another's and never shown by the engine itself.
    // The window stays while either use shows it; showing a use twice makes no second window.
    void show(uint32_t use);
    void hide(uint32_t use);
    // Repaints when the colour, the pattern or its picture changed (the picture is copied).
    void configure(const KwColor& color, uint32_t pattern, const KwImageBitmap* picture);
    // A shown window follows the first screen's work area.
    void fitToWorkArea();
    bool isShown() const { return shown_[0] || shown_[1]; }
    Window getXWindow() const { return window_; }

    void handleX11Event(XEvent& event) override;
    KwStackBase* getX11Stack() override { return nullptr; }

  private:
    KwRectangle workArea();
    void destroyWindow();
    void paint();

    KwX11Display& display_;
    Window window_ = None;
    bool shown_[2] = {false, false};
    KwBackdropLook look_;
};
