// The controller's volume and rate pop-ups: where they open over the player, what a press, a
// drag and a release on them do, and their drawing.
#include "controls/player-popups.h"

#include "base/display-services.h"
#include "base/menu-services.h"
#include "base/name-constants.h"
#include "base/stack-services.h"
#include "controls/player-drawing.h"
#include "controls/player.h"
#include "objects/interface-state.h"
#include "render/context.h"
#include "stacks/card.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr uint32_t kKeyEscape = 0xff1b;
constexpr uint16_t kControllerGray = 0x2222;
constexpr double kLowestRate = -3, kHighestRate = 3;

// One handle per kind of pop-up, shared by all players and built on first use. The handle is
// looked up each time, so no raw pointer to the pop-up is kept between calls.
KwObjectHandle& VolumePopupHandle() {
    static KwObjectHandle handle;
    return handle;
}
KwObjectHandle& RatePopupHandle() {
    static KwObjectHandle handle;
    return handle;
}

// The cast relies on each handle being filled only here, with the one type that belongs to it.
template <typename Popup> Popup* PopupGet(KwObjectHandle& handle, bool create) {
    if (auto* popup = static_cast<Popup*>(handle.getObject()))
        return popup;
    if (!create)
        return nullptr;
    // A failed allocation gives null instead of throwing, so callers must test the result even
    // when they ask for creation.
    auto* popup = new (std::nothrow) Popup;
    handle.setObject(popup);
    if (popup != nullptr && Kwstackservices.addInternalStack != nullptr)
        Kwstackservices.addInternalStack(popup);
    return popup;
}

void FillRect(KwGContextRef g, KwRectangle r, float red, float green, float blue) {
    KwGContextAddRectangle(g, r.x, r.y, r.width, r.height);
    KwGContextSetFillRGBAColor(g, red, green, blue, 1);
    KwGContextFill(g);
}

// A colour's channels as the controller's drawing takes them (an integer division by 255).
void FillRectWithColor(KwGContextRef g, KwRectangle r, KwColor c) {
    // For example 0x8080 is 32896; / 255 gives 129, and 129 / 257 is about 0.502. The full 0xFFFF
    // gives 257 and so exactly 1.
    FillRect(g, r, float(c.red / 255) / 257, float(c.green / 255) / 257, float(c.blue / 255) / 257);
}

KwColor GlobalHiliteColor() {
    return Kwdisplayservices.getHiliteColor != nullptr ? Kwdisplayservices.getHiliteColor()
                                                       : KwColor{0, 0, 0x8080};
}

// The knob: an ellipse of 0.7 of the knob's size in its middle, shaded like the thumb.
void FillKnob(KwGContextRef g, KwRectangle knob) {
    // The ellipse is placed by its centre, so shrinking a 20-pixel knob to 14 leaves 3 pixels free
    // on each side. The larger clickable square stays as it is.
    float cx = float(knob.x) + float(knob.width) / 2, cy = float(knob.y) + float(knob.height) / 2;
    KwPlayerFillThumbEllipse(g, cx, cy, 0.7f * float(knob.width), 0.7f * float(knob.height),
                             float(knob.y + knob.height), float(knob.y));
}

KwRectangle ContentRect(uint16_t width, uint16_t height) {
    return KwRectangleMake(0, 0, width, height);
}
} // namespace

// --- the pop-up stack ---

KwPlayerPopup::KwPlayerPopup(const char* name, uint16_t width, uint16_t height,
                             int32_t untracked_part)
    : tracked_part_(untracked_part), untracked_part_(untracked_part) {
    assignNameFromCString(name);
    applyRect(KwRectangleMake(0, 0, width, height));
    // The lowest and highest sizes are equal in both directions, which fixes the pop-up at the
    // size it was built with.
    setSizeLimits(true, width, width);
    setSizeLimits(false, height, height);
    // Never an editable stack of the user's; neither it nor its one card answers messages, so
    // that opening it runs no script.
    setStackBit(true, kKwStackBitNotRecorded);
    setMessagesEnabled(false);
    // A stack needs a card to show, so one is made if there is none. Creation can fail, which is
    // why the current card is fetched again and tested below.
    if (getCurrentCard() == nullptr)
        if (KwCard* card = makeCardFromTemplate()) {
            linkCard(card, nullptr);
            setCurrentCard(card);
        }
    if (KwObject* card = getCurrentCard())
        card->setMessagesEnabled(false);
}

// Resolved through the handle at each use, because the player may be deleted while the pop-up
// exists. Callers treat null as nothing to act on.
KwPlayer* KwPlayerPopup::getPlayer() const {
    return KwPlayerFromObject(player_.getObject());
}

void KwPlayerPopup::openFor(KwPlayer& player, KwRectangle card_rect) {
    // The player and the untracked part are set before the window opens, since drawing and mouse
    // events depend on both from then on.
    player_.setObject(&player);
    tracked_part_ = untracked_part_;
    KwStack* stack = KwStackOfObject(&player);
    KwRectangle screen = card_rect;
    // Only the origin is converted; the width and height carry over unchanged. Without a stack the
    // card coordinates are used as they stand.
    if (stack != nullptr) { // from the player's card to the screen, through its window
        KwPoint origin = stack->transformPointToScreen(KwPoint{card_rect.x, card_rect.y});
        screen.x = origin.x;
        screen.y = origin.y;
    }
    if (Kwmenuservices.setMenuObject != nullptr)
        Kwmenuservices.setMenuObject(this);
    openInWindow(screen, kKwWindowModePopup, nullptr, 0, 1);
    dirtyAll();
}

void KwPlayerPopup::closePopup() {
    close();
    // Cleared only if this pop-up is still the registered menu object, so a menu that has since
    // taken its place is left alone.
    if (Kwmenuservices.getMenuObject != nullptr && Kwmenuservices.getMenuObject() == this &&
        Kwmenuservices.clearMenuObject != nullptr)
        Kwmenuservices.clearMenuObject();
    // The player is told last, when the window is closed and the tracking is reset, so its handler
    // finds the pop-up fully shut.
    tracked_part_ = untracked_part_;
    if (KwPlayer* player = getPlayer())
        player->popupClosed();
}

// The position is kept in the coordinates mouseMove delivered and mapped on each request. A press
// carries no point of its own, so mouseDown depends on the last move.
void KwPlayerPopup::lastPoint(int32_t& r_x, int32_t& r_y) const {
    r_x = mouse_x_;
    r_y = mouse_y_;
    mapPointFromMouseStack(r_x, r_y);
}

void KwPlayerPopup::redrawWithPlayer() {
    // A new value shows in the player as well as in the pop-up, so both are redrawn.
    if (KwPlayer* player = getPlayer())
        player->layerRedrawAll();
    dirtyAll();
}

bool KwPlayerPopup::mouseDown(uint16_t) {
    int32_t x, y;
    lastPoint(x, y);
    press(x, y);
    return true;
}

bool KwPlayerPopup::mouseUp(uint16_t, bool) {
    release();
    return true;
}

bool KwPlayerPopup::mouseMove(int32_t x, int32_t y) {
    // Stored before mapping, because lastPoint reads these fields; storing the mapped point would
    // transform it twice on the next call.
    mouse_x_ = x;
    mouse_y_ = y;
    int32_t local_x, local_y;
    lastPoint(local_x, local_y);
    drag(local_x, local_y);
    return true;
}

bool KwPlayerPopup::keyDown(KwStringRef, uint32_t key) {
    // Escape closes an open pop-up. Every key is reported as taken, so none goes further while the
    // pop-up has the keyboard.
    if (key == kKeyEscape && isOpen())
        closePopup();
    return true;
}

void KwPlayerPopup::drawContent(KwContext& context, KwRectangle) {
    KwPlayer* player = getPlayer();
    // Nothing is drawn once the player is gone, because the colours and knob positions all come
    // from it.
    if (player == nullptr)
        return;
    context.save();
    draw(context, *player);
    context.restore();
}

// --- the volume ---

KwPlayerVolumePopup::KwPlayerVolumePopup() : KwPlayerPopup("Player Volume", kWidth, kHeight, 0) {}

KwRectangle KwPlayerVolumePopup::placeOver(KwRectangle player) const {
    constexpr int32_t kAboveBottom = 107;
    // Aligned with the player's left edge: a player at y 50 and 240 high puts the pop-up's top at
    // 50 + 240 - 107 = 183.
    return KwRectangleMake(player.x, player.y + int32_t(player.height) - kAboveBottom, kWidth,
                           kHeight);
}

KwRectangle KwPlayerVolumePopup::getPartRect(int32_t part, uint16_t loudness) const {
    KwRectangle r = ContentRect(kWidth, kHeight);
    // The margin that centres the 5-pixel track across the width is used again above and below it.
    int32_t margin = (int32_t(r.width) - 5) / 2;
    KwRectangle track =
        KwRectangleMake(r.x + margin, r.y + margin, 5, int32_t(r.height) - 2 * margin);
    int32_t knob_size = r.width / 2;
    // The knob's top moves through the track height less the knob, so it never leaves the track.
    // With a travel of 70, loudness 0 puts it 70 below the track's top, 50 puts it 35 below, and
    // 100 at the top.
    int32_t travel = int32_t(track.height) - knob_size;
    KwRectangle knob = KwRectangleMake(r.x + r.width / 4,
                                       track.y + travel - travel * int32_t(loudness) / 100,
                                       knob_size, knob_size);
    switch (part) {
    case 2:
        return r;
    case 3:
        return track;
    case 4:
        return knob;
    case 16: // the level, below the knob
        // Runs from 2 pixels under the knob's top to 2 pixels above the track's end. At low
        // loudness the difference could turn negative, so it stops at 0.
        return KwRectangleMake(track.x, knob.y + 2, track.width,
                               std::max(track.y + int32_t(track.height) - knob.y - 4, 0));
    default:
        return KwRectangleMake(0, 0, 0, 0);
    }
}

int32_t KwPlayerVolumePopup::hitTest(int32_t x, int32_t y, uint16_t loudness) const {
    // The parts overlap, so the smallest is tried first: the knob lies over the track, and both
    // lie within the whole pop-up, part 2.
    for (int32_t part : {4, 3, 2})
        if (KwRectangleContainsPoint(getPartRect(part, loudness), x, y))
            return part;
    return 0;
}

void KwPlayerVolumePopup::setLoudnessAt(int32_t y) {
    KwPlayer* player = getPlayer();
    if (player == nullptr)
        return;
    KwRectangle track = getPartRect(3, player->getLoudness());
    // Measured upwards from the track's bottom: for a track at y 10 and 80 high, y 30 gives (90 -
    // 30) * 100 / 80 = 75. Presses in the margins and drags past the ends fall outside 0 to 100,
    // hence the clamp.
    int32_t value = (track.y + int32_t(track.height) - y) * 100 / int32_t(track.height);
    player->setLoudnessValue(uint16_t(std::clamp(value, 0, 100)));
    player->setLoudness();
    redrawWithPlayer();
}

void KwPlayerVolumePopup::press(int32_t x, int32_t y) {
    KwPlayer* player = getPlayer();
    // Without a player the part is 0, which closes the pop-up just as a press outside it does.
    int32_t part = player != nullptr ? hitTest(x, y, player->getLoudness()) : 0;
    tracked_part_ = part;
    // A press on the track or background jumps to that level. A press on the knob changes nothing
    // until it moves, so grabbing it off centre doesn't shift the volume by itself.
    if (part == 2 || part == 3)
        setLoudnessAt(y);
    else if (part != 4)
        closePopup();
}

void KwPlayerVolumePopup::drag(int32_t, int32_t y) {
    // Only a drag that began on the knob counts; after a jump on the track the moves are ignored
    // until the next press.
    if (tracked_part_ == 4)
        setLoudnessAt(y);
}

void KwPlayerVolumePopup::release() {
    tracked_part_ = 0;
}

void KwPlayerVolumePopup::draw(KwContext& context, KwPlayer& player) {
    KwGContextRef g = nullptr;
    // When the lock fails there is nothing to unlock, so the early return is balanced. Past this
    // point every path must reach the unlock at the end.
    if (!context.lockGContext(g))
        return;
    KwGContextSetShouldAntialias(g, true);
    uint16_t loudness = player.getLoudness();
    // 0x2222 is 8738, and 8738 / 255 / 257 is about 0.133, a dark grey.
    float gray = float(kControllerGray) / 255 / 257;
    FillRect(g, ContentRect(kWidth, kHeight), gray, gray, gray);
    KwRectangle track = getPartRect(3, loudness);
    KwPlayerDrawSunkTrack(g, track, -1, -1, KwGRectangleFromRectangle(track), 30,
                          {float(track.x) + 3, float(track.y) + 1, 2, float(track.height) - 2}, 10);
    // Painted over the track and under the knob, which hides the level's upper end.
    KwRectangle level = getPartRect(16, loudness);
    KwGContextAddRoundedRectangle(g, level.x, level.y, level.width, level.height, 30, 30);
    KwColor hilite = player.getControllerHiliteColor();
    KwGContextSetFillRGBAColor(g, float(hilite.red / 255) / 257, float(hilite.green / 255) / 257,
                               float(hilite.blue / 255) / 257, 1);
    KwGContextFill(g);
    FillKnob(g, getPartRect(4, loudness));
    context.unlockGContext(g);
}

// --- the rate ---

KwPlayerRatePopup::KwPlayerRatePopup() : KwPlayerPopup("Player Rate", kWidth, kHeight, -1) {}

KwRectangle KwPlayerRatePopup::placeOver(KwRectangle player) const {
    // The right edges line up, and the pop-up's top sits at the top of the controller bar.
    return KwRectangleMake(player.x + int32_t(player.width) - kWidth,
                           player.y + int32_t(player.height) - kKwPlayerControllerHeight, kWidth,
                           kHeight);
}

KwRectangle KwPlayerRatePopup::getPartRect(int32_t part, double rate) const {
    KwRectangle r = ContentRect(kWidth, kHeight);
    KwRectangle track = KwRectangleMake(r.x + 5, r.y + 10, int32_t(r.width) - 10,
                                        int32_t(r.height) - 20);
    // The player's rate may lie beyond the scale; the knob then rests at the nearer end.
    rate = std::clamp(rate, kLowestRate, kHighestRate);
    int32_t half = track.width / 2;
    // The left edge of the knob, which is half the height wide. In a pop-up of 100 by 24, half is
    // 45: rate 0 gives 5 + 45 - 6 = 44, centring the 12-pixel knob on 50. Rate 3 adds 45 - 3 = 42
    // and gives 86, and rate -3 gives 2, so 2 pixels stay free at either end.
    int32_t x = int32_t(std::trunc(rate * double(half - r.height / 8) / 3 +
                                   double(track.x + half - r.height / 4)));
    switch (part) {
    case 5:
        return track;
    case 6:
        return r;
    case 7:
        return KwRectangleMake(x, r.height / 4, r.height / 2, r.height / 2);
    default:
        return KwRectangleMake(0, 0, 0, 0);
    }
}

int32_t KwPlayerRatePopup::hitTest(int32_t x, int32_t y, double rate) const {
    // Knob, then track, then background: testing the whole pop-up first would hide the other two.
    for (int32_t part : {7, 5, 6})
        if (KwRectangleContainsPoint(getPartRect(part, rate), x, y))
            return part;
    return 0;
}

void KwPlayerRatePopup::setRateAt(int32_t x) {
    KwPlayer* player = getPlayer();
    if (player == nullptr)
        return;
    double half = double(uint16_t((kWidth - 10) / 2));
    // The distance from the track's middle, scaled to 3 at its end. With a width of 100, half is
    // 45: x 50 gives 0, x 80 gives 30 * 3 / 45 = 2, and x 2 gives -3.2, clamped to -3.
    player->play_rate_ = std::clamp(double(x - half - 5) * 3 / half, kLowestRate, kHighestRate);
    // The rate is stored first because applyRate takes no argument; the redraw then shows the new
    // value in both places.
    player->applyRate();
    redrawWithPlayer();
}

void KwPlayerRatePopup::press(int32_t x, int32_t y) {
    KwPlayer* player = getPlayer();
    int32_t part = player != nullptr ? hitTest(x, y, player->play_rate_) : 0;
    if (part == 0)
        return; // a press outside is swallowed
    // Reached only for a hit, so a swallowed press leaves the tracking unchanged, including the -1
    // set on opening.
    tracked_part_ = part;
    // As with the volume, the knob waits for a drag, while the track and background jump at once.
    if (part == 5 || part == 6)
        setRateAt(x);
}

void KwPlayerRatePopup::drag(int32_t x, int32_t) {
    if (tracked_part_ == 7)
        setRateAt(x);
}

// The release of the click that opened the pop-up changes nothing; later ones tell the player's
// script the rate it was given.
void KwPlayerRatePopup::release() {
    if (tracked_part_ != -1)
        if (KwPlayer* player = getPlayer())
            player->timer(KwNAME("playRateChanged"), nullptr);
    // Set to 0 and not back to -1, so only a release that comes before any hit on the pop-up stays
    // silent. Opening or closing restores the -1.
    tracked_part_ = 0;
}

void KwPlayerRatePopup::draw(KwContext& context, KwPlayer& player) {
    KwGContextRef g = nullptr;
    if (!context.lockGContext(g))
        return;
    KwGContextSetShouldAntialias(g, true);
    FillRectWithColor(g, ContentRect(kWidth, kHeight), GlobalHiliteColor());
    KwRectangle track = getPartRect(5, player.play_rate_);
    // The shadow falls only vertically here, and the strip is 2 pixels high, lying along the track
    // and inset by 1 at each end.
    KwPlayerDrawSunkTrack(g, track, 0, -1, KwGRectangleFromRectangle(track), 30,
                          {float(track.x) + 1, float(track.y) + 3, float(track.width) - 2, 2}, 10);
    FillKnob(g, getPartRect(7, player.play_rate_));
    context.unlockGContext(g);
}

// --- the two pop-ups of the engine ---

KwPlayerVolumePopup* KwPlayerVolumePopupGet(bool create) {
    // With create false this only looks up an existing pop-up, so asking whether one is there
    // never builds it.
    return PopupGet<KwPlayerVolumePopup>(VolumePopupHandle(), create);
}

KwPlayerRatePopup* KwPlayerRatePopupGet(bool create) {
    return PopupGet<KwPlayerRatePopup>(RatePopupHandle(), create);
}

void KwPlayerPopupsDestroy() {
    for (KwObjectHandle* handle : {&VolumePopupHandle(), &RatePopupHandle()}) {
        if (auto* popup = static_cast<KwPlayerPopup*>(handle->getObject())) {
            // Closed before deletion, so the menu object is cleared and the player hears of it
            // while the pop-up still exists.
            if (popup->isOpen())
                popup->closePopup();
            delete popup;
        }
        // Reset whether or not a pop-up was found. A later request that allows creation then
        // starts from an empty handle and builds a new one.
        handle->reset();
    }
}
