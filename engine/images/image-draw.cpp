// Drawing an image through the drawing context: on its card, centred or aligned as an icon, and
// the stippled placeholder of a picture that cannot be found.
#include "images/image.h"

#include "images/editable-rep.h"

#include "images/image-scale.h"
#include "render/context.h"
#include "render/object-drawing.h"

#include <algorithm>

namespace {
// Draws an image on its card or as an icon, with drawImage as the common path. draw prepares ink,
// layer and visible area, and adds borders and marks around that call; drawCentered and
// drawAligned use scopes that lend the context the image's ink and hide the control's marks for
// the while. drawImage tries the vector route first, then picks a representation and transform,
// locks a frame, describes it to the context and unlocks it. A picture that cannot be locked, or a
// named file without one, becomes a stippled rectangle.
KwImageDescriptor::DataType PrintDataType(uint32_t compression) {
    switch (compression) {
    case kKwImageCompressionPNG:
        return KwImageDescriptor::kDataPNG;
    case kKwImageCompressionGIF:
        return KwImageDescriptor::kDataGIF;
    case kKwImageCompressionJPEG:
        return KwImageDescriptor::kDataJPEG;
    default:
        return KwImageDescriptor::kDataNone;
    }
}

// The ink and opacity of the image put in force until the scope ends.
struct InkScope {
    KwContext& context;
    uint8_t ink, opacity;
    // The old values are read in the initialisers, before the body replaces them.
    InkScope(KwContext& c, const KwImage& image)
        : context(c), ink(c.getFunction()), opacity(c.getOpacity()) {
        c.setFunction(image.getInk());
        // Turns a percentage into the range 0 to 255, rounding down: 50 gives 127 and 100 gives
        // 255.
        c.setOpacity(uint8_t(image.getBlendValue() * 255 / 100));
    }
    ~InkScope() {
        context.setFunction(ink);
        context.setOpacity(opacity);
    }
};

// The border, selection and magnify marks an icon does not show, cleared until the scope ends.
struct IconScope {
    KwImage& image;
    uint32_t flags, state;
    // The extra state is set after the clearing, so it holds even if it overlaps the cleared bits.
    IconScope(KwImage& i, uint32_t extra_state)
        : image(i), flags(i.getFlags()), state(i.getState()) {
        i.setFlag(false, kKwObjectFlagShowBorder);
        i.setState(false,
                   kKwImageStateSelectionShown | kKwImageStateMagnified | kKwObjectStateSelected);
        i.setState(true, extra_state);
    }
    ~IconScope() {
        // Clearing every bit before setting the saved ones restores both words exactly, including
        // bits that the drawing itself changed.
        image.setFlag(false, 0xFFFFFFFF);
        image.setFlag(true, flags);
        image.setState(false, 0xFFFFFFFF);
        image.setState(true, state);
    }
};
} // namespace

// Picks what to draw and the transform still to be applied. A picture resized without rotation at
// quality 2, and without a centre rectangle, uses a copy resampled to the control's size; others
// use the picture itself. The result is false without a picture or when the copy cannot be made.
// The image keeps the copy for later draws.
bool KwImage::chooseDrawRep(KwImageRep*& r_rep, bool& r_transformed,
                            KwGAffineTransform& r_transform) {
    if (rep_ == nullptr)
        return false;
    bool resample = transformed_ && transform_.b == 0 && transform_.c == 0 &&
                    resize_quality_ == 2 && !hasCenterRect();
    if (!resample) {
        r_rep = rep_;
        r_transformed = transformed_;
        r_transform = transform_;
        return true;
    }
    KwRectangle r = getRect();
    bool flip_h = transform_.a == -1, flip_v = transform_.d == -1;
    if (!KwImageRepResampledMatches(resampled_rep_, r.width, r.height, flip_h, flip_v, rep_)) {
        KwImageRep* made = nullptr;
        if (!KwImageRepCreateResampled(r.width, r.height, flip_h, flip_v, rep_, made))
            return false;
        // The old copy goes only once the new one exists, so a failed attempt leaves the cache as
        // it was.
        dropResampledRep();
        resampled_rep_ = made;
    }
    r_rep = resampled_rep_;
    // Size and flips are already in the copy's pixels; returning the old transform would apply
    // them twice.
    r_transformed = false;
    r_transform = KwGAffineTransformMakeIdentity();
    return true;
}

void KwImage::drawPlaceholder(KwContext& context, KwRectangle rectangle) {
    KwColor back;
    KwStringRef name;
    getEffectiveSlotColor(1, back, name);
    context.setForeground(back);
    context.setBackground(context.getWhite());
    context.setFillStyle(kKwFillStyleOpaqueStippled, nullptr, 0, 0);
    context.fillRect(rectangle, false);
    // The context is left with a black background and a solid fill, so later drawing is not
    // stippled.
    context.setBackground({0, 0, 0});
    context.setFillStyle(kKwFillStyleSolid, nullptr, 0, 0);
}

// The source rectangle is in the control's coordinates, not the stored picture's; the transform
// bridges the two. Different source and destination sizes stretch the result.
void KwImage::drawImage(KwContext& context, int32_t sx, int32_t sy, uint32_t sw, uint32_t sh,
                        int32_t dx, int32_t dy, uint32_t dw, uint32_t dh) {
    KwRectangle destination = {int16_t(dx), int16_t(dy), uint16_t(dw), uint16_t(dh)};
    if (rep_ == nullptr) {
        if (!KwStringIsEmpty(file_name_))
            drawPlaceholder(context, destination);
        return;
    }
    KwRectangle control = getRect();
    // A vector picture is placed by its control's origin: with sx at 10 and dx at 110 the origin
    // goes to 100, so column 10 falls on 110.
    if (KwImageRepDrawVector(rep_, context, true,
                             {int16_t(dx - sx), int16_t(dy - sy), control.width, control.height},
                             destination))
        return;
    // While a resize keeps the pixels, the transform stays as it was; recomputing it would scale
    // the picture to the new size.
    if (!keepPixelsResizing())
        recomputeTransform();
    KwImageRep* rep = rep_;
    bool transformed = transformed_;
    KwGAffineTransform transform = transform_;
    // Printing skips the resampled copy and stays with the original representation, whose stored
    // bytes can then go to the printer.
    bool printing = context.getType() == kKwContextTypePrinter;
    if (!printing && !chooseDrawRep(rep, transformed, transform))
        return;
    // An unused transform may hold anything, so it is made the identity before it enters the
    // scaling and density sums.
    if (!transformed)
        transform = KwGAffineTransformMakeIdentity();
    if (dw != sw || dh != sh) {
        transform = KwGAffineTransformPostScale(transform, float(dw) / sw, float(dh) / sh);
        transformed = true;
    }
    // The density joins the device's scale with the picture's own, so the frame is requested for
    // the size it will really have on the output.
    float density =
        KwTransformGetMaxScale(KwGAffineTransformConcat(context.getDeviceTransform(), transform));
    // A negative current frame counts as frame 0.
    uint32_t frame_index = uint32_t(std::max<int16_t>(current_frame_, 0));
    KwGImageFrame frame;
    if (!rep->lockImageFrame(frame_index, density, frame)) {
        drawPlaceholder(context, destination);
    } else {
        KwImageDescriptor descriptor;
        descriptor.flags = transformed ? uint32_t(KwImageDescriptor::kFlagTransform) : 0u;
        descriptor.transform = transform;
        descriptor.filter = getFilter();
        descriptor.density_scale_x = frame.x_scale;
        descriptor.density_scale_y = frame.y_scale;
        descriptor.image = frame.image;
        const void* bytes;
        uint32_t length;
        if (printing && rep->getType() == kKwImageRepEncoded &&
            KwImageRepGetStoredBytes(rep, bytes, length)) {
            // PNG, GIF and JPEG bytes go along with the decoded image; for other compressions the
            // image is sent alone.
            descriptor.data_type = PrintDataType(rep->getCompression());
            if (descriptor.data_type != KwImageDescriptor::kDataNone) {
                descriptor.data_bits = bytes;
                descriptor.data_size = length;
            }
        }
        if (hasCenterRect()) {
            descriptor.flags |= KwImageDescriptor::kFlagCentre;
            descriptor.centre = {float(center_rect_.x), float(center_rect_.y),
                                 float(center_rect_.width), float(center_rect_.height)};
        }
        context.drawImage(descriptor, int16_t(sx), int16_t(sy), uint16_t(sw), uint16_t(sh),
                          int16_t(dx), int16_t(dy));
        // The frame stays locked until the context has drawn, because the descriptor refers to its
        // image.
        rep->unlockImageFrame(frame_index, frame);
    }
    // The first draw that gets this far starts the animation. Clearing the state keeps later draws
    // from queuing again, and a timer already pending is not doubled.
    if (getState(kKwImageStateStartAnimation)) {
        if (!frame_timer_pending_)
            queueFrameMessage();
        setState(false, kKwImageStateStartAnimation);
    }
}

void KwImage::draw(KwContext& context, KwRectangle dirty, bool isolated, bool sprite) {
    bool layer = false;
    bool border = getFlag(kKwObjectFlagShowBorder);
    if (!isolated) {
        if (!sprite) {
            context.setFunction(getInk());
            context.setOpacity(uint8_t(getBlendValue() * 255 / 100));
        }
        const KwBitmapEffects* effects = getBitmapEffects();
        // A border, focus, effects or a vector picture need a layer, so that picture and
        // decorations are composed together. An isolated draw uses none and leaves the context's
        // ink alone.
        layer = border || getState(kKwObjectStateFocused) || effects != nullptr ||
                (rep_ != nullptr && rep_->getCompression() == kKwImageCompressionVector);
        if (layer && effects != nullptr) {
            // The effects' layer may find nothing to draw; what it covers is all there is.
            if (!context.beginWithEffects(effects, getRect()))
                return;
            dirty = context.getClip();
        } else if (layer) {
            context.begin(false);
        }
    }
    KwRectangle r = getRect();
    KwRectangle area = KwRectangleIntersect(dirty, r);
    if (area.width != 0 && area.height != 0) {
        int32_t sx = area.x - r.x, sy = area.y - r.y;
        int32_t dx = area.x, dy = area.y;
        uint32_t w = area.width, h = area.height;
        if (keepPixelsResizing()) {
            // The picture unscaled at its kept size, against the edge being dragged.
            if (r.width > keep_width_) {
                if (getState(0x100))
                    dx = r.x + int32_t(r.width - keep_width_);
                w = std::min<uint32_t>(w, keep_width_);
            } else if (getState(0x100)) {
                // The control is now smaller than the kept picture: at 80 wide against a kept 100,
                // the source starts 20 further in, so the right-hand part stays visible. The
                // height works alike under its own state bit.
                sx += int32_t(keep_width_ - r.width);
            }
            if (r.height > keep_height_) {
                if (getState(0x400))
                    dy = r.y + int32_t(r.height - keep_height_);
                h = std::min<uint32_t>(h, keep_height_);
            } else if (getState(0x400)) {
                sy += int32_t(keep_height_ - r.height);
            }
        }
        // Source and destination sizes are equal here, so this call adds no stretching of its own.
        drawImage(context, sx, sy, w, h, dx, dy, w, h);
    }
    if (border && getFlag(kKwObjectFlagThreeD))
        KwObjectDraw3DBorder(*this, context, r, 0, getBorderWidth());
    else if (border)
        KwObjectDrawBorder(*this, context, r, getBorderWidth());
    if (getState(kKwObjectStateFocused))
        KwControlDrawFocusBorder(*this, context);
    // Closes whichever of the two layers was begun. The selection and magnify marks follow it, so
    // the effects do not touch them.
    if (layer)
        context.end();
    if (KwEditableImageRep* rep = editableRep();
        rep != nullptr && !isolated && getState(kKwImageStateSelectionShown))
        rep->drawSelection(context);
    if (!isolated && getState(kKwImageStateMagnified) && isMagnified())
        drawMagnifyFrame(context);
}

void KwImage::drawCentered(KwContext& context, int32_t x, int32_t y, bool flag) {
    // The flag adds one state bit for the length of this draw; the scope takes it away again.
    IconScope icon(*this, flag ? 0x80000 : 0);
    InkScope ink(context, *this);
    KwRectangle r = getRect();
    drawImage(context, 0, 0, r.width, r.height, x - r.width / 2, y - r.height / 2, r.width,
              r.height);
}

void KwImage::drawAligned(KwContext& context, KwRectangle rectangle, uint32_t position) {
    IconScope icon(*this, 0);
    InkScope ink(context, *this);
    KwRectangle r = getRect();
    int32_t w = r.width, h = r.height;
    int32_t left = rectangle.x, right = rectangle.x + rectangle.width - w;
    // Width and picture are halved separately: a picture 32 wide in a rectangle 101 wide starts at
    // 50 - 16 = 34. One wider than the rectangle starts before its edge and sticks out on both
    // sides.
    int32_t centre = rectangle.x + rectangle.width / 2 - w / 2;
    int32_t top = rectangle.y, bottom = rectangle.y + rectangle.height - h;
    int32_t middle = rectangle.y + rectangle.height / 2 - h / 2;
    int32_t x = centre, y = middle;
    switch (position) {
    case 1:
        x = left;
        break;
    case 2:
        y = top;
        break;
    case 3:
        x = right;
        break;
    case 4:
        y = bottom;
        break;
    case 5:
        x = left, y = top;
        break;
    case 6:
        x = right, y = top;
        break;
    case 7:
        x = left, y = bottom;
        break;
    case 8:
        x = right, y = bottom;
        break;
    case 10:
    case 11:
    case 12:
        // These three positions stretch the picture over the whole rectangle, without keeping its
        // proportions.
        drawImage(context, 0, 0, w, h, rectangle.x, rectangle.y, rectangle.width, rectangle.height);
        return;
    // Other values, such as 0 or 9, keep the centred place set above.
    default:
        break;
    }
    drawImage(context, 0, 0, w, h, x, y, w, h);
}
