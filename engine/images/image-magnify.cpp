// The magnify window: a "Magnify" substack of the image's stack whose magnifier control shows the
// part of the card around the image enlarged, and passes presses in it back to the image, so that
// painting, picking colours and selecting work on the enlarged pixels.
#include "images/image-magnify.h"

#include "images/editable-rep.h"
#include "images/image-bitmap.h"
#include "images/image.h"
#include "images/paint-settings.h"
#include "images/screen-pixel.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "exec/exec-context.h"
#include "render/card-draw.h"
#include "render/graphics-context.h"
#include "stacks/card.h"
#include "stacks/stack.h"

#include <algorithm>
#include <memory>

// Keeps one image at a time shown enlarged. Opening chooses the part of the image to show and
// sizes the window to fit it, drawing enlarges the card's pixels under that part, and pointer
// positions in the window are divided by the zoom to become card positions before the picture sees
// them. The handles, the part, the zoom and the phase are global and shared by all these steps, so
// a second image that opens takes them over from the first. A delayed message keeps the frame's
// stripes moving, and magnifyTick sends it again only while the image is still the magnified one.
KwObjectHandle Kwmagnifiedimage;
KwObjectHandle Kwmagnifier;
KwRectangle Kwmagnifyrect = {0, 0, 0, 0};
uint16_t Kwmagnification = 8;
uint8_t Kwmagnifyphase = 0;

namespace {
constexpr int32_t kWindowModePalette = 4;
constexpr int32_t kLargestShownPixels = 32; // the window opens on at most 32 x 32 pixels
// The frame is this many nested one-pixel rectangles around the part, and the same band is where a
// press starts a drag.
constexpr int32_t kFrameWidth = 8;

enum : uint16_t {
    kToolBrush = 2,
    kToolBucket = 3,
    kToolCurve = 5,
    kToolEraser = 7,
    kToolPencil = 15,
    kToolPolygon = 17,
    kToolSpray = 25,
    kToolBrowser = 23,
    kToolDropper = 6,
};

// The tools that paint on the enlarged pixels make the picture editable first.
bool drawsOnImage(uint16_t tool) {
    // Select counts too although it lays no paint, so magnifyMouseDown sends it through
    // pressEditable. A tool in neither this list nor the next, such as the dropper, leaves the
    // window open.
    switch (tool) {
    case kToolBrush:
    case kToolBucket:
    case kToolCurve:
    case kToolEraser:
    case kToolPencil:
    case kToolPolygon:
    case kKwToolSelect:
    case kToolSpray:
        return true;
    default:
        return false;
    }
}

// The object tools: with one of them chosen the window has nothing to show.
bool closesMagnify(uint16_t tool) {
    switch (tool) {
    case kKwToolButton:
    case kKwToolField:
    case kKwToolGraphic:
    case kKwToolHelp:
    case kKwToolScrollbar:
    case kKwToolPlayer:
    case kToolBrowser:
        return true;
    default:
        return false;
    }
}

// Null when the image has no stack or the stack finds no such substack; opening then does nothing
// and closing has no window to close.
KwStack* magnifyStackOf(const KwImage& image) {
    auto* stack = static_cast<KwStack*>(image.getStackObject());
    return stack != nullptr ? stack->findStackByName(KwNAME("Magnify")) : nullptr;
}

KwImage* magnifiedImage() {
    return static_cast<KwImage*>(Kwmagnifiedimage.getObject());
}

// The part of the image that lies on its card, relative to the image's top-left corner.
KwRectangle partOnCard(const KwImage& image) {
    // An image at x -20, 100 wide, on a card running from 0 to 400 gives x 20 and width 80: its
    // first 20 columns are off the card. Without a stack the whole image counts.
    KwRectangle r = image.getRect();
    KwRectangle on_card = r;
    if (auto* stack = static_cast<KwStack*>(image.getStackObject()))
        on_card = KwRectangleIntersect(r, stack->getCardRect());
    return KwRectangleOffset(on_card, -r.x, -r.y);
}

// The magnified part with its frame, in card coordinates.
KwRectangle framedPart(const KwImage& image) {
    // The negative inset grows the rectangle on each side, so a part of 32 x 32 gives 48 x 48.
    KwRectangle r = image.getRect();
    return KwRectangleInset(KwRectangleOffset(Kwmagnifyrect, r.x, r.y), -kFrameWidth);
}

KwPoint s_drag_last = {0, 0}; // the pointer at the last move of a drag of the magnified part
} // namespace

bool KwImageControlKeyDown() {
    // The query hook is optional; where it is not set, Control counts as not held.
    constexpr uint16_t kModifierControl = 0x2;
    return Kwdisplayservices.queryModifiers != nullptr &&
           (Kwdisplayservices.queryModifiers() & kModifierControl) != 0;
}

bool KwImage::isMagnified() const {
    // Asks the shared handle and not the image's own state bit, because the bit alone does not
    // prove that the window shows this image.
    return Kwmagnifiedimage.refersTo(this);
}

// x and y are relative to the image's top-left corner and become the middle of the part as far as
// the card's bounds allow.
void KwImage::openMagnify(int32_t x, int32_t y) {
    KwStack* window = magnifyStackOf(*this);
    if (window == nullptr)
        return;
    // The image shown before loses its bit and is redrawn without the frame. Its pending tick
    // needs no cancelling: once the handle names another image, magnifyTick returns without
    // sending the next one.
    if (KwImage* other = magnifiedImage(); other != nullptr && other != this) {
        other->setState(false, kKwImageStateMagnified);
        other->layerRedrawAll();
    }
    Kwmagnifiedimage.setObject(this);
    setState(true, kKwImageStateMagnified);

    // At least 1, because the sizes below are divided by it.
    int32_t z = std::max<int32_t>(Kwmagnification, 1);
    KwRectangle r = getRect();
    // Multiplied in 64 bits and capped to fit a 16-bit size: 10000 pixels at zoom 8 would be 80000
    // and becomes 65535.
    uint16_t max_width = uint16_t(std::min<int64_t>(int64_t(z) * r.width, UINT16_MAX));
    uint16_t max_height = uint16_t(std::min<int64_t>(int64_t(z) * r.height, UINT16_MAX));
    // The minimum is lowered where needed so that it never exceeds the maximum: an image 5 pixels
    // wide at zoom 8 allows only 40.
    window->setSizeLimits(true, std::min(window->getMinWidth(), max_width), max_width);
    window->setSizeLimits(false, std::min(window->getMinHeight(), max_height), max_height);
    KwRectangle shown = window->getRect();
    shown.width = uint16_t(z * std::min<int32_t>(r.width, kLargestShownPixels));
    shown.height = uint16_t(z * std::min<int32_t>(r.height, kLargestShownPixels));
    window->applyRect(shown);

    // The part of the image that is on its card bounds what the window shows.
    KwRectangle on_card = partOnCard(*this);
    // Dividing the window size by the zoom makes the part fill it exactly: a 100 x 20 image at
    // zoom 8 asks for 256 x 160 and shows 32 x 20 pixels.
    Kwmagnifyrect = KwRectangleMake(0, 0, shown.width / z, shown.height / z);
    Kwmagnifyrect.x = int16_t(x - int32_t(Kwmagnifyrect.width) / 2);
    Kwmagnifyrect.y = int16_t(y - int32_t(Kwmagnifyrect.height) / 2);
    // Centred on x 5, a part 32 wide would start at -11; for an image wholly on its card it is
    // moved back to 0, keeping its size.
    Kwmagnifyrect = KwRectangleMoveInto(Kwmagnifyrect, on_card.x, on_card.y, on_card.width,
                                        on_card.height);

    KwStackBase* own = getStackObject();
    window->openInWindow(own != nullptr ? own->getRect() : shown, kWindowModePalette, nullptr);
    // One tick chain at a time: an image opened again keeps the chain it has.
    if (Kwdisplayservices.cancelMessage != nullptr)
        Kwdisplayservices.cancelMessage(this, KwN_internal2, nullptr);
    if (Kwdisplayservices.delayMessage != nullptr)
        Kwdisplayservices.delayMessage(this, KwN_internal2, Kwmovespeed);
}

// Drops the handle before closing the window, so whatever the closing sets off finds this image no
// longer magnified. The handle is reset only if it names this image, which leaves another image's
// hold on it alone.
void KwImage::closeMagnify(bool close_window) {
    setState(false, kKwImageStateMagnified);
    if (getOpenCount() != 0)
        layerRedrawAll();
    if (isMagnified())
        Kwmagnifiedimage.reset();
    if (close_window)
        if (KwStack* window = magnifyStackOf(*this))
            window->close();
}

// Takes a changed area in card coordinates and redraws its enlarged copy. With the image at
// 100,50, the part at 10,10 and zoom 8, card pixel 115,62 is pixel 5,2 of the part and redraws 8 x
// 8 pixels at 40,16 in the magnifier.
void KwImage::redrawMagnified(KwRectangle card_rect) {
    auto* magnifier = static_cast<KwControl*>(Kwmagnifier.getObject());
    if (magnifier == nullptr || !isMagnified())
        return;
    KwRectangle r = getRect();
    KwRectangle part = KwRectangleOffset(card_rect, -(r.x + Kwmagnifyrect.x), -(r.y + Kwmagnifyrect.y));
    part = KwRectangleIntersect(part, KwRectangleMake(0, 0, Kwmagnifyrect.width, Kwmagnifyrect.height));
    if (part.width == 0 || part.height == 0)
        return;
    int32_t z = Kwmagnification;
    KwRectangle shown = magnifier->getRect();
    magnifier->layerRedrawRect(KwRectangleMake(shown.x + part.x * z, shown.y + part.y * z,
                                               uint32_t(part.width) * z, uint32_t(part.height) * z));
}

// dirty is in enlarged pixels counted from the part's top-left corner. When the magnifier control
// is gone, only the image's state is cleared and the window is not asked to close.
void KwImage::drawMagnified(KwContext& context, KwRectangle dirty) {
    if (!Kwmagnifier.isValid()) {
        closeMagnify(false);
        return;
    }
    auto* stack = static_cast<KwStack*>(getStackObject());
    auto* card = stack != nullptr ? static_cast<KwCard*>(stack->getCurrentCard()) : nullptr;
    KwRectangle source = KwRectangleOffset(Kwmagnifyrect, getRect().x, getRect().y);
    int32_t z = Kwmagnification;
    if (card == nullptr || source.width == 0 || source.height == 0 || z == 0)
        return;

    // The card under the magnified part, drawn into a bitmap of that part's size.
    KwImageBitmap* area = nullptr;
    if (!KwImageBitmapCreate(source.width, source.height, area))
        return;
    KwImageBitmapClear(area);
    {
        // The context draws straight into area's pixels, so this scope ends it before they are
        // read and freed.
        std::unique_ptr<KwGraphicsContext> card_context(KwGraphicsContextCreateWithPixels(
            area->width, area->height, area->stride, area->data, true));
        if (card_context == nullptr) {
            KwImageBitmapDestroy(area);
            return;
        }
        // The shifted origin puts the card point at source.x, source.y on the bitmap's first
        // pixel.
        card_context->setOrigin(int16_t(-source.x), int16_t(-source.y));
        card_context->clipToRect(source);
        KwCardDraw(*card, *card_context, source);
    }

    // One band of z rows at the enlarged width, reused for every source row.
    KwImageBitmap* band = nullptr;
    if (!KwImageBitmapCreate(uint32_t(source.width) * z, uint32_t(z), band)) {
        KwImageBitmapDestroy(area);
        return;
    }
    int64_t bottom = int64_t(dirty.y) + dirty.height;
    // Only rows touching the dirty area are drawn, each at full width. At zoom 8, dirty rows 20 to
    // 29 need source rows 2 and 3, which cover 16 to 31.
    for (int32_t row = std::max<int32_t>(dirty.y, 0) / z;
         row < int32_t(source.height) && int64_t(row) * z < bottom; row++) {
        const uint32_t* from = KwImageBitmapRow(area, uint32_t(row));
        uint32_t* to = KwImageBitmapRow(band, 0);
        for (uint32_t column = 0; column < source.width; column++)
            std::fill_n(to + size_t(column) * z, z, from[column]);
        for (int32_t copy = 1; copy < z; copy++)
            std::copy_n(to, band->width, KwImageBitmapRow(band, uint32_t(copy)));
        KwGRaster raster;
        KwImageBitmapGetRaster(band, true, raster);
        // The image borrows the band's pixels without a copy, so it is released before the next
        // row overwrites them. A failure leaves the loop, not the method, so both bitmaps are
        // still freed.
        KwImageDescriptor descriptor;
        if (!KwGImageCreateWithRasterNoCopy(raster, descriptor.image))
            break;
        context.drawImage(descriptor, 0, 0, uint16_t(band->width), uint16_t(z), 0,
                          int16_t(row * z));
        KwGImageRelease(descriptor.image);
    }
    KwImageBitmapDestroy(band);
    KwImageBitmapDestroy(area);
}

void KwImage::drawMagnifyFrame(KwContext& context) {
    KwRectangle r = getRect();
    KwRectangle inner = KwRectangleOffset(Kwmagnifyrect, r.x, r.y);
    context.setFillStyle(0, nullptr, 0, 0);
    // The & 2 test gives stripes two pixels wide: at phase 0, k 1 and 2 are white, 3 and 4 black,
    // and so on outwards. Each phase step moves them one pixel inwards, and as the pattern repeats
    // every four steps, going from 7 back to 0 shows no jump.
    for (int32_t k = kFrameWidth; k >= 1; k--) {
        context.setForeground(((k + Kwmagnifyphase - 1) & 2) != 0 ? context.getBlack()
                                                                  : context.getWhite());
        context.drawRect(KwRectangleInset(inner, -k), true);
    }
}

bool KwImage::magnifyMouseMove(int32_t x, int32_t y) {
    int32_t z = std::max<int32_t>(Kwmagnification, 1);
    KwRectangle r = getRect();
    // With the part at 10 and the image at 100, window x 43 at zoom 8 is column 5 of the part,
    // card x 115. The press and colour methods read this stored position, so it must be current
    // before they run.
    setMousePosition(int16_t(x / z + r.x + Kwmagnifyrect.x), int16_t(y / z + r.y + Kwmagnifyrect.y));
    if (KwEditableImageRep* rep = editableRep())
        if (rep->mouseMove(getMouseX(), getMouseY()))
            redrawPainted(rep);
    return true;
}

bool KwImage::magnifyMouseDown(uint16_t button) {
    if (getState(kKwImageStatePressed))
        return false;
    // Tested before Control, because Control with the dropper chooses the brush colour and must
    // not close the window.
    if (Kwtool == kToolDropper) {
        pickMagnifiedColor();
        return true;
    }
    if (KwImageControlKeyDown()) {
        closeMagnify(true);
        return true;
    }
    bool taken;
    if (drawsOnImage(Kwtool)) {
        taken = pressEditable(button);
    } else {
        // Other tools do not make the picture editable; they press only one that already is. The
        // pressed state set here is cleared by magnifyMouseUp.
        KwEditableImageRep* rep = editableRep();
        taken = rep != nullptr && rep->mouseDown(button);
        if (taken) {
            setState(true, kKwImageStatePressed);
            redrawPainted(rep);
        }
    }
    // The middle button's stroke goes on outside the window (a polygon takes single clicks).
    if (taken && button == 2 && Kwtool != kToolPolygon && Kwdisplayservices.grabPointer != nullptr)
        if (KwObject* magnifier = Kwmagnifier.getObject())
            Kwdisplayservices.grabPointer(magnifier->getStackObject());
    return taken;
}

void KwImage::pickMagnifiedColor() {
    KwObject* magnifier = Kwmagnifier.getObject();
    KwStackBase* window = magnifier != nullptr ? magnifier->getStackObject() : nullptr;
    if (window == nullptr)
        return;
    // The window shows each image pixel as z x z screen pixels: the one taken is the top-left of
    // the block under the pointer, as the screen shows it.
    int32_t z = std::max<int32_t>(Kwmagnification, 1);
    KwRectangle r = getRect(), frame = window->getRect();
    // Reverses magnifyMouseMove: the block at column 5 starts 40 screen pixels from the window's
    // left edge at zoom 8.
    int32_t x = frame.x + z * (getMouseX() - r.x - Kwmagnifyrect.x);
    int32_t y = frame.y + z * (getMouseY() - r.y - Kwmagnifyrect.y);
    KwColor color = KwScreenPixelColor(x, y);
    // With Control the brush takes the colour, else the pen; either drops its pattern.
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    KwInterfaceNamedColor named = {color, nullptr};
    (KwImageControlKeyDown() ? KwInterfaceSetBrushColor : KwInterfaceSetPenColor)(ctxt, named);
    if (KwObject* card = getCard(0))
        card->message(KwNAME("colorChanged"));
}

bool KwImage::magnifyMouseUp(uint16_t) {
    setState(false, kKwImageStatePressed);
    return releaseEditable();
}

bool KwImage::magnifyDoubleDown(uint16_t button) {
    return doubleDown(button);
}

bool KwImage::magnifyDoubleUp(uint16_t button) {
    return doubleUp(button);
}

void KwImage::magnifyTick() {
    // Returning here or below without a new delayed message is what ends the tick chain.
    if (!isMagnified())
        return;
    if (closesMagnify(Kwtool)) {
        closeMagnify(true);
        return;
    }
    // The stripes stand still while a selection is shown, but the frame is redrawn all the same.
    if (!getState(kKwImageStateSelectionShown))
        Kwmagnifyphase = uint8_t((Kwmagnifyphase + 1) % 8);
    layerRedrawRect(framedPart(*this));
    if (Kwdisplayservices.delayMessage != nullptr)
        Kwdisplayservices.delayMessage(this, KwN_internal2, Kwmovespeed);
}

bool KwImageStartMagnifyDrag(KwImage& image, int32_t x, int32_t y) {
    if (!image.isMagnified())
        return false;
    KwRectangle r = image.getRect();
    KwRectangle part = KwRectangleOffset(Kwmagnifyrect, r.x, r.y);
    // With a part from 100 to 131 the frame reaches from 92 to 139, so a press at 95 starts a drag
    // while one at 110 is left to the other tools.
    if (KwRectangleContainsPoint(part, x, y) || !KwRectangleContainsPoint(framedPart(image), x, y))
        return false;
    s_drag_last = {int16_t(x), int16_t(y)};
    image.setState(true, kKwImageStateMagnified | kKwImageStateMagnifyDrag);
    image.layerRedrawRect(framedPart(image));
    return true;
}

bool KwImageFollowMagnifyDrag(KwImage& image, int32_t x, int32_t y) {
    if (!image.getState(kKwImageStateMagnifyDrag) || !image.isMagnified())
        return false;
    // Taken before the part moves, so that the place the frame leaves is redrawn as well as the
    // one it reaches.
    KwRectangle old_frame = framedPart(image);
    KwRectangle on_card = partOnCard(image);
    Kwmagnifyrect = KwRectangleMoveInto(
        KwRectangleOffset(Kwmagnifyrect, x - s_drag_last.x, y - s_drag_last.y), on_card.x,
        on_card.y, on_card.width, on_card.height);
    // Stored even when the card's edge held the part back, so after overshooting the edge the part
    // follows as soon as the pointer turns round.
    s_drag_last = {int16_t(x), int16_t(y)};
    image.layerRedrawRect(old_frame);
    image.layerRedrawRect(framedPart(image));
    if (auto* magnifier = static_cast<KwControl*>(Kwmagnifier.getObject()))
        magnifier->layerRedrawAll();
    return true;
}

bool KwImageEndMagnifyDrag(KwImage& image) {
    if (!image.getState(kKwImageStateMagnifyDrag))
        return false;
    // Only the drag bit goes; the image stays magnified.
    image.setState(false, kKwImageStateMagnifyDrag);
    return true;
}
