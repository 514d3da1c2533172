// The EPS control: construction, its stack-file record, import, sizing to the page, the mouse
// and its drawing.
#include "controls/eps.h"

#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "controls/imported-name.h"
#include "controls/stored-scale.h"
#include "images/image.h"
#include "render/context.h"
#include "system/io-primitives.h"

#include <cstdlib>

namespace {
constexpr uint32_t kPagesVersion = 1300; // files above it keep the pages
constexpr uint16_t kToolBrowse = 1, kToolHelp = 10, kToolPointer = 16;
constexpr uint16_t kLineStyleSolid = 0, kLineStyleDashed = 2, kCapButt = 1, kJoinBevel = 2;
constexpr uint16_t kFillSolid = 0;
constexpr int16_t kFocusBorderWidth = 2;
enum : uint32_t { kSlotBack = 1, kSlotBorder = 3, kSlotTop = 4, kSlotBottom = 5, kSlotFocus = 7 };

// The screen's size in millimetres is not known to the engine here: a screen of 96 pixels an
// inch, the common one, is taken, which is 0.75 points a pixel.
constexpr double kPointsPerPixel = 72.0 / 96.0;

// A slot colour that getEffectiveSlotColor leaves unset comes back as the zeroed KwColor; the
// colour's name is not passed on.
KwColor SlotColor(const KwObject& object, uint32_t slot) {
    KwColor color{};
    KwStringRef name = nullptr;
    object.getEffectiveSlotColor(slot, color, name);
    return color;
}

// Width rings of the rectangle, inside it, in one colour or, bevelled, top-left and
// bottom-right in the top and bottom colours.
void DrawFrame(KwContext& context, KwRectangle r, int16_t width, const KwColor& top_left,
               const KwColor& bottom_right) {
    // Each pass draws a one-pixel outline, then steps one pixel inward, and the loop ends early
    // once either side is down to one pixel, so a border too thick for its rectangle never crosses
    // itself. The right and bottom edges are the last pixels inside: x 10 and width 5 give right
    // 14.
    for (int16_t i = 0; i < width && r.width > 1 && r.height > 1; i++) {
        int16_t right = int16_t(r.x + r.width - 1), bottom = int16_t(r.y + r.height - 1);
        context.setForeground(top_left);
        context.drawLine(r.x, r.y, right, r.y);
        context.drawLine(r.x, r.y, r.x, bottom);
        // Drawn second, so the top-right and bottom-left corner pixels, shared by both pairs of
        // lines, take the bottom-right colour.
        context.setForeground(bottom_right);
        context.drawLine(r.x, bottom, right, bottom);
        context.drawLine(right, r.y, right, bottom);
        r = KwRectangleInset(r, 1);
    }
}
} // namespace

double KwEps::pointsPerPixelX() {
    return kPointsPerPixel;
}

// Must stay equal to pointsPerPixelX, because setRect uses the horizontal figure for both axes
// when the page keeps its proportions.
double KwEps::pointsPerPixelY() {
    return kPointsPerPixel;
}

KwEps::KwEps() {
    setFlag(true, kKwEpsFlagRetainPostScript);
    sizeToPage();
}

// Copies the document and its placement but not the state of a press or a move, so a copy made
// during a drag does not inherit it. The preview is duplicated rather than shared, and if that
// allocation fails the copy simply has none, which save then records by clearing the retain-image
// flag.
KwEps::KwEps(const KwEps& source)
    : KwCardControl(source), postscript_(source.postscript_), prolog_(source.prolog_),
      x_scale_(source.x_scale_), y_scale_(source.y_scale_), angle_(source.angle_),
      geometry_(source.geometry_), current_page_(source.current_page_) {
    if (source.preview_ != nullptr)
        preview_.reset(new (std::nothrow) KwImage(*source.preview_));
}

KwEps::~KwEps() = default;

// Derives the control's size from the page and the scales: an extent of 612 points at scale 1 is
// 612 / 0.75 = 816 pixels, and a shown border of 2 adds 4, giving 820. It goes through applyRect,
// not setRect, because setRect would work the scales out again from the size just truncated to
// whole pixels.
void KwEps::sizeToPage() {
    int32_t border = getFlag(kKwObjectFlagShowBorder) ? 2 * getBorderWidth() : 0;
    KwRectangle r = getRect();
    r.width = uint16_t(int32_t(geometry_.x_extent * x_scale_ / pointsPerPixelX()) + border);
    r.height = uint16_t(int32_t(geometry_.y_extent * y_scale_ / pointsPerPixelY()) + border);
    applyRect(r);
}

// The inverse of sizeToPage: a new size changes the scales so that the page fits inside the
// border. A plain move keeps the size and returns early, leaving the scales exactly as they were.
void KwEps::setRect(KwRectangle rectangle) {
    KwRectangle old = getRect();
    applyRect(rectangle);
    if (rectangle.width == old.width && rectangle.height == old.height)
        return;
    KwRectangle inner = getFlag(kKwObjectFlagShowBorder)
                            ? KwRectangleInset(rectangle, int16_t(getBorderWidth()))
                            : rectangle;
    double width = inner.width, height = inner.height;
    double x_extent = geometry_.x_extent, y_extent = geometry_.y_extent;
    if (x_extent == 0 || y_extent == 0)
        return; // a page without size keeps its scale
    if (getFlag(kKwEpsFlagScaleIndependently)) {
        x_scale_ = width * pointsPerPixelX() / x_extent;
        y_scale_ = height * pointsPerPixelY() / y_extent;
    } else {
        // The cross products compare width / x_extent with height / y_extent without dividing, and
        // the smaller ratio sets both scales, so the whole page fits. For a 400 by 300 area and a
        // 200 by 100 page, 40000 is less than 60000, so the width decides: 0.75 * 400 / 200 = 1.5,
        // which fills 400 pixels across and 200 down.
        x_scale_ = y_scale_ = width * y_extent >= height * x_extent
                                  ? pointsPerPixelX() * height / y_extent
                                  : pointsPerPixelX() * width / x_extent;
    }
}

// Reads and parses into locals first, so a failed read or a refused document leaves the present
// document and geometry untouched.
bool KwEps::importFile(KwStringRef path, KwFileHandle* stream) {
    KwDataRef data = nullptr;
    if (KwIOReadRemainingData(stream, data) != kKwIOStatusNormal)
        return false;
    std::string document(reinterpret_cast<const char*>(KwDataGetBytePtr(data)),
                         KwDataGetLength(data));
    KwValueRelease(data);
    KwEpsGeometry geometry;
    // Parsing also edits the text, cutting away a DOS header and the preview section. The page
    // offsets index that edited text, so the two must be stored together.
    if (!KwEpsParseDocument(document, geometry))
        return false;
    postscript_ = std::move(document);
    geometry_ = std::move(geometry);
    KwNameRef name = nullptr;
    if (KwImportedNameFromPath(path, name)) {
        assignName(name);
        KwValueRelease(name);
    }
    // The scales are kept from before the import; only the rectangle follows the new page.
    sizeToPage();
    return true;
}

// The fields are written in the order load reads them, and after the first failure each later step
// is skipped, so that first error is what the caller gets.
KwIOStatus KwEps::save(KwFileHandle* handle, uint32_t part, bool force_extension,
                       uint32_t version) {
    // Both flags are settled before anything is written, since load consults them to learn whether
    // a second scale and an image follow. Clearing this one when there is no preview also guards
    // the use of preview_ further down.
    setFlag(preview_ != nullptr && getFlag(kKwEpsFlagRetainImage), kKwEpsFlagRetainImage);
    // Unequal scales force the flag on, as otherwise only x_scale_ would be written and y_scale_
    // lost.
    setFlag(x_scale_ != y_scale_ || getFlag(kKwEpsFlagScaleIndependently),
            kKwEpsFlagScaleIndependently);
    KwIOStatus status = KwIOWriteUInt8(kKwEpsRecordTag, handle);
    if (status == kKwIOStatusNormal)
        status = KwCardControl::save(handle, part, force_extension, version);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteCountedBytes(postscript_.data(), uint32_t(postscript_.size()), handle, 4,
                                       false);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteCountedBytes(prolog_.data(), uint32_t(prolog_.size()), handle, 2, true);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteInt32(KwDoubleToFixed(x_scale_), handle);
    if (status == kKwIOStatusNormal && getFlag(kKwEpsFlagScaleIndependently))
        status = KwIOWriteInt32(KwDoubleToFixed(y_scale_), handle);
    for (int16_t field : {angle_, geometry_.x_offset, geometry_.y_offset})
        if (status == kKwIOStatusNormal)
            status = KwIOWriteInt16(field, handle);
    for (uint16_t field : {geometry_.x_extent, geometry_.y_extent})
        if (status == kKwIOStatusNormal)
            status = KwIOWriteUInt16(field, handle);
    if (status == kKwIOStatusNormal && getFlag(kKwEpsFlagRetainImage))
        status = preview_->save(handle, 0, false, version);
    // Older formats have no room for the pages, so saving to one drops the current page and the
    // offsets. The count fits 16 bits because the parser stops at 65535 pages.
    if (status == kKwIOStatusNormal && version > kPagesVersion) {
        status = KwIOWriteUInt16(current_page_, handle);
        if (status == kKwIOStatusNormal)
            status = KwIOWriteUInt16(uint16_t(geometry_.page_offsets.size()), handle);
        for (uint32_t offset : geometry_.page_offsets)
            if (status == kKwIOStatusNormal)
                status = KwIOWriteUInt32(offset, handle);
    }
    if (status == kKwIOStatusNormal)
        status = saveCustomPropertySets(handle, version);
    return status;
}

// The record tag that save writes first must already have been consumed by the caller. A failure
// part way leaves the fields read so far in place.
KwIOStatus KwEps::load(KwFileHandle* handle, uint32_t version) {
    KwIOStatus status = KwCardControl::load(handle, version);
    if (status == kKwIOStatusNormal)
        status = KwIOReadCountedBlock(postscript_, handle, 4);
    if (status != kKwIOStatusNormal)
        return status;
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if ((status = KwIOReadCountedBytes(bytes, length, handle, 2, true, true)) != kKwIOStatusNormal)
        return status;
    prolog_.assign(reinterpret_cast<const char*>(bytes), length);
    free(bytes);
    int32_t x_fixed = 0, y_fixed = 0;
    if ((status = KwIOReadInt32(x_fixed, handle)) != kKwIOStatusNormal)
        return status;
    // With a single stored scale, the vertical one equals the horizontal.
    y_fixed = x_fixed;
    if (getFlag(kKwEpsFlagScaleIndependently) &&
        (status = KwIOReadInt32(y_fixed, handle)) != kKwIOStatusNormal)
        return status;
    x_scale_ = KwFixedToDouble(x_fixed);
    y_scale_ = KwFixedToDouble(y_fixed);
    for (int16_t* field : {&angle_, &geometry_.x_offset, &geometry_.y_offset})
        if (status == kKwIOStatusNormal)
            status = KwIOReadInt16(*field, handle);
    for (uint16_t* field : {&geometry_.x_extent, &geometry_.y_extent})
        if (status == kKwIOStatusNormal)
            status = KwIOReadUInt16(*field, handle);
    if (status != kKwIOStatusNormal)
        return status;
    if (getFlag(kKwEpsFlagRetainImage)) {
        // The image's own tag is consumed here, before its load, just as this control's tag is
        // read ahead of this method.
        uint8_t tag = 0;
        if ((status = KwIOReadUInt8(tag, handle)) != kKwIOStatusNormal)
            return status;
        if (tag != kKwImageRecordTag)
            return kKwIOStatusError;
        preview_.reset(new (std::nothrow) KwImage);
        if (preview_ == nullptr)
            return kKwIOStatusError;
        preview_->setOwner(this);
        if ((status = preview_->load(handle, version)) != kKwIOStatusNormal)
            return status;
    }
    // Cleared for every version, so a file without pages does not keep offsets belonging to an
    // earlier document.
    geometry_.page_offsets.clear();
    if (version > kPagesVersion) {
        uint16_t pages = 0;
        status = KwIOReadUInt16(current_page_, handle);
        if (status == kKwIOStatusNormal)
            status = KwIOReadUInt16(pages, handle);
        for (uint16_t i = 0; i < pages && status == kKwIOStatusNormal; i++) {
            uint32_t offset = 0;
            status = KwIOReadUInt32(offset, handle);
            geometry_.page_offsets.push_back(offset);
        }
        if (status != kKwIOStatusNormal)
            return status;
    }
    return loadCustomPropertySets(handle, version);
}

// The press is noted before the button and tool are looked at, so even an unhandled press is
// paired with its mouseUp; a second press before that is refused.
bool KwEps::mouseDown(uint16_t which) {
    if (pressed_)
        return false;
    pressed_ = true;
    if (which == 2 || which == 3) {
        messageWithNumber(KwN_mouseDown, which);
        return true;
    }
    if (which != 1)
        return true;
    switch (Kwtool) {
    case kToolBrowse:
        messageWithNumber(KwN_mouseDown, 1);
        return true;
    case kToolHelp:
        return true;
    case kToolPointer:
        KwCardControl::mouseDown(which);
        return true;
    default:
        return false;
    }
}

// Answers only a press that mouseDown noted. A pointer still inside the rectangle gives mouseUp;
// one outside, or a forced release, gives mouseRelease.
bool KwEps::mouseUp(uint16_t which, bool release) {
    if (!pressed_)
        return false;
    pressed_ = false;
    KwNameRef message = !release && KwRectangleContainsPoint(getRect(), getMouseX(), getMouseY())
                            ? KwN_mouseUp
                            : KwN_mouseRelease;
    if (which == 2 || which == 3) {
        messageWithNumber(message, which);
        return true;
    }
    if (which != 1)
        return true;
    switch (Kwtool) {
    case kToolBrowse:
        messageWithNumber(message, 1);
        return true;
    case kToolHelp:
        messageHelp();
        return true;
    case kToolPointer:
        // Ended before the base class acts, so a redraw it causes no longer shows the dashed
        // outline.
        being_moved_ = false;
        KwCardControl::mouseUp(which, release);
        return true;
    default:
        return false;
    }
}

void KwEps::draw(KwContext& context, KwRectangle, bool, bool) {
    KwRectangle full = getRect();
    bool border = getFlag(kKwObjectFlagShowBorder);
    KwRectangle r = border ? KwRectangleInset(full, int16_t(getBorderWidth())) : full;
    if (getFlag(kKwObjectFlagOpaque)) {
        context.setForeground(SlotColor(*this, kSlotBack));
        context.fillRect(r, false);
    }
    // While the control is being moved, a dashed box with crossed diagonals marks its area.
    if (being_moved_) {
        static const uint8_t kDashes[] = {4, 4};
        context.setLineAttributes(0, kLineStyleDashed, kCapButt, kJoinBevel);
        context.setForeground(context.getBlack());
        context.setBackground(context.getWhite());
        context.setFillStyle(kFillSolid, nullptr, 0, 0);
        context.setDashes(0, kDashes, 2);
        int16_t right = int16_t(r.x + r.width), bottom = int16_t(r.y + r.height);
        const KwSegment diagonals[] = {{r.x, r.y, right, bottom}, {right, r.y, r.x, bottom}};
        context.drawRect(r, false);
        context.drawSegments(diagonals, 2);
        // Back to solid lines, or the border and focus frames drawn next would come out dashed.
        context.setLineAttributes(0, kLineStyleSolid, kCapButt, kJoinBevel);
        context.setBackground(KwColor{});
    }
    if (border) {
        if (getFlag(kKwObjectFlagThreeD))
            DrawFrame(context, full, getBorderWidth(), SlotColor(*this, kSlotTop),
                      SlotColor(*this, kSlotBottom));
        else
            DrawFrame(context, full, getBorderWidth(), SlotColor(*this, kSlotBorder),
                      SlotColor(*this, kSlotBorder));
    }
    if (getState(kKwObjectStateFocused)) {
        KwColor focus = SlotColor(*this, kSlotFocus);
        // The negative inset grows the rectangle, so the focus ring lies wholly outside the
        // control: x 10 and width 100 become x 8 and width 104. Redrawing only getRect would miss
        // it.
        DrawFrame(context, KwRectangleInset(full, -kFocusBorderWidth), kFocusBorderWidth, focus,
                  focus);
    }
}
