// Drawing helpers that cards, groups and the layer renderers share: clipped control drawing,
// borders and the background fill in an object's colours, text in its reading direction.
#pragma once

#include "base/rectangle.h"
#include "foundation.h"

struct KwFont;
class KwContext;
class KwControl;
class KwObject;
class KwScrollbarBase;

// The colour slots every object draws with.
enum : uint32_t {
    kKwSlotFore = 0,
    kKwSlotBack = 1,
    kKwSlotHilite = 2,
    kKwSlotBorder = 3,
    kKwSlotTop = 4,
    kKwSlotBottom = 5,
    kKwSlotShadow = 6,
    kKwSlotFocus = 7,
};

// Whether the control shows: open and visible, or its stack shows invisible objects.
bool KwControlShows(const KwControl& control);
// The control drawn over the part of rect that meets its effective rectangle, at full opacity
// with the copy ink, clipped there; nothing when it does not show.
void KwControlDrawClipped(KwControl& control, KwContext& context, KwRectangle rect);
// The colour code a pressed look draws with: the background (and code 14) shows the hilite
// colour, the top and bottom colours change places.
uint32_t KwPressedColorCode(uint32_t code);
// The context's foreground (or fill) becomes what the object draws the colour code with
// (KwObject::getEffectiveColor). With hilite the code takes its pressed form: the background
// shows the hilite colour and the top and bottom colours change places. A pattern found for the
// code fills stippled; backgrounds tile theirs through KwObjectFillWithPattern.
void KwObjectSetForeground(const KwObject& object, KwContext& context, uint32_t code, bool hilite,
                           bool use_theme, bool hilited);
// Fills rect with the slot's pattern, tiled from the object that sets it (the object or its
// nearest owner that sets the slot); false, drawing nothing, when a colour comes first or the
// pattern's image is not there.
bool KwObjectFillWithPattern(const KwObject& object, KwContext& context, KwRectangle rect,
                             uint32_t slot);
// Fills rect with the object's background pattern, or else its background colour.
void KwObjectFillBackground(const KwObject& object, KwContext& context, KwRectangle rect);
// The rectangle outlined inside in the border colour with lines of the width; nothing for 0.
void KwObjectDrawBorder(const KwObject& object, KwContext& context, KwRectangle rect,
                        uint32_t width);
// The focus border, the focus-border width wide in the focus colour, around the control's
// rectangle; nothing under the Windows look or when the control hides its focus border.
void KwControlDrawFocusBorder(const KwControl& control, KwContext& context);
// A bevel of the width (at most half the height): kinds 0 and 1 raised, 2 and 3 pressed, as the
// look and feel draws them.
void KwObjectDraw3DBorder(const KwObject& object, KwContext& context, KwRectangle rect,
                          uint32_t kind, uint32_t width);
// The shadow in the shadow colour along the bottom and right for a positive offset, along the
// top and left for a negative one.
void KwObjectDrawShadow(const KwObject& object, KwContext& context, KwRectangle rect,
                        int32_t offset);
// Code units start .. start + length of the text with the baseline at (x, y), drawn right to left
// when they do not resolve left to right.
void KwObjectDrawDirectionalText(KwContext& context, float x, int16_t y, KwStringRef text,
                                 uindex_t start, uindex_t length, KwFont* font,
                                 bool split_into_runs);

// An owner's own scrollbars (either may be none) drawn over the part of dirty inside the owner's
// rectangle.
void KwDrawOwnScrollbars(KwContext& context, KwRectangle dirty, KwRectangle owner,
                         KwScrollbarBase* horizontal, KwScrollbarBase* vertical);
