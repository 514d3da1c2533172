// The drag image as a shaped window over everything else.
#include "platform/x11/drag-image-window.h"

#include "images/image-bitmap.h"
#include "platform/bitmap-conversions.h"
#include "platform/x11/x11-bitmaps.h"
#include "platform/x11/x11-display.h"

#include <X11/extensions/shape.h>

#include <cmath>
#include <string>

// Turns the drag picture into a window background and keeps that window under the pointer. create
// renders the picture into a server pixmap, builds the window from it, cuts its shape and places
// it, mapping it last so that it first appears shaped and in position. The returned object owns
// the window until its destructor; follow moves it by the stored offset. The display is held by
// reference and must outlive the object.
std::unique_ptr<KwX11DragImageWindow> KwX11DragImageWindow::create(KwX11Display& display,
                                                                   KwObject* image,
                                                                   KwPoint offset) {
    Display* x = display.getXDisplay();
    int shape_events = 0, shape_errors = 0;
    if (x == nullptr || image == nullptr || !XShapeQueryExtension(x, &shape_events, &shape_errors))
        return nullptr;
    double scale = display.getScale();
    KwImageBitmap* picture = KwPictureAtScale(KwPictureOfImage(image), scale);
    if (picture == nullptr)
        return nullptr;
    int screen = display.getXScreen();
    int depth = DefaultDepth(x, screen);
    // Clear pixels are cut away; the partly clear ones are shown over white, as there is no
    // alpha without a compositor.
    std::string mask = KwShapeMaskBits(picture, 1);
    // Must follow the mask, which is cut from the clear pixels that this fills with white.
    KwFlattenBitmapOntoWhite(picture);
    Window root = display.getXRootWindow();
    // The depth matches the window's below; X refuses a background pixmap of another depth.
    Pixmap pixels = XCreatePixmap(x, root, picture->width, picture->height, unsigned(depth));
    bool put = KwX11PutBitmap(x, pixels, DefaultGC(x, screen), depth, picture, 0, 0);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixmap = pixels;
    attributes.save_under = True;
    Window window = put ? XCreateWindow(x, root, 0, 0, picture->width, picture->height, 0, depth,
                                        InputOutput, DefaultVisual(x, screen),
                                        CWOverrideRedirect | CWBackPixmap | CWSaveUnder,
                                        &attributes)
                        : None;
    // The server keeps the pixmap's contents while the window's background uses them, so only our
    // name for it goes.
    XFreePixmap(x, pixels);
    if (window != None) {
        Pixmap shape =
            XCreateBitmapFromData(x, window, mask.data(), picture->width, picture->height);
        if (shape != None) {
            XShapeCombineMask(x, window, ShapeBounding, 0, 0, shape, ShapeSet);
            XFreePixmap(x, shape);
        }
        // Zero rectangles set an empty input region, so the pointer falls through to the window
        // beneath.
        XShapeCombineRectangles(x, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    }
    KwImageBitmapDestroy(picture);
    if (window == None)
        return nullptr;
    // At scale 1.5, an offset of 10 logical pixels becomes 15 device pixels.
    std::unique_ptr<KwX11DragImageWindow> shown(new KwX11DragImageWindow(
        display, window, int(std::lround(offset.x * scale)), int(std::lround(offset.y * scale))));
    Window at_root = None, child = None;
    int root_x = 0, root_y = 0, window_x = 0, window_y = 0;
    unsigned buttons = 0;
    // False when the pointer is on another screen; the window then stays at 0, 0.
    if (XQueryPointer(x, root, &at_root, &child, &root_x, &root_y, &window_x, &window_y, &buttons))
        shown->follow(root_x, root_y);
    XMapRaised(x, window);
    XFlush(x);
    return shown;
}

KwX11DragImageWindow::KwX11DragImageWindow(KwX11Display& display, Window window, int offset_x,
                                           int offset_y)
    : display_(display), window_(window), offset_x_(offset_x), offset_y_(offset_y) {}

KwX11DragImageWindow::~KwX11DragImageWindow() {
    if (Display* x = display_.getXDisplay()) {
        XDestroyWindow(x, window_);
        XFlush(x);
    }
}

void KwX11DragImageWindow::follow(int root_x, int root_y) {
    // Root x 500 with offset 15 puts the left edge at 485. The request is buffered until Xlib next
    // flushes.
    if (Display* x = display_.getXDisplay())
        XMoveWindow(x, window_, root_x - offset_x_, root_y - offset_y_);
}
