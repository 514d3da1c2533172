// The drawing of cards and groups, which the card and group classes hand to this layer.
#pragma once

#include "base/rectangle.h"

class KwCard;
class KwContext;
class KwGroup;

// The background, every entry's control bottom first, then the border.
void KwCardDraw(KwCard& card, KwContext& context, KwRectangle dirty);
// A band of a menu's scroll arrows: the menu background (the theme's, else the card's inset by
// two pixels) with a small triangle pointing up or down in its middle.
void KwCardDrawMenuScrollArrow(KwCard& card, KwContext& context, KwRectangle band, bool up);
// The card without its controls: its background and border (the tile cache's bottom layer).
void KwCardDrawBackground(KwCard& card, KwContext& context, KwRectangle dirty);
// The group's fill, its children clipped to its view rectangle, its own scrollbars and its frame,
// inside a compositing layer of its ink and blend level unless isolated.
void KwGroupDraw(KwGroup& group, KwContext& context, KwRectangle dirty, bool isolated, bool sprite);
