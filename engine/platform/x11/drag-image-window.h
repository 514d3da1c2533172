// The picture that follows the pointer while the engine drags.
#pragma once

#include "base/rectangle.h"

#include <X11/Xlib.h>

#include <memory>

class KwObject;
class KwX11Display;

// An override-redirect window of the drag image at the display's scale, cut to the image's
// shape and taking no input, so that the window under the pointer is still the drop target
// beneath it. Its pixels are its background, which the server repaints by itself.
class KwX11DragImageWindow {
  public:
    // The window for the image shown with the pointer at offset (logical pixels) in it, placed
    // at the pointer's position now; null when the image has no picture or the server cannot
    // cut a window to a shape.
    static std::unique_ptr<KwX11DragImageWindow> create(KwX11Display& display, KwObject* image,
                                                        KwPoint offset);
    ~KwX11DragImageWindow();
    KwX11DragImageWindow(const KwX11DragImageWindow&) = delete;
    KwX11DragImageWindow& operator=(const KwX11DragImageWindow&) = delete;

    // Puts the image under the pointer at the root point.
    void follow(int root_x, int root_y);
    Window getWindow() const { return window_; }

  private:
    KwX11DragImageWindow(KwX11Display& display, Window window, int offset_x, int offset_y);

    KwX11Display& display_;
    Window window_;
    int offset_x_, offset_y_; // device pixels
};
