// The drawing of cards and groups, which the card and group classes hand to this layer.
#pragma once

#include "base/rectangle.h"

class KwCard;
class KwContext;
class KwGroup;

// The background, every entry's control bottom first, then the border.
void KwCardDraw(KwCard& card, KwContext& context, KwRectangle dirty);
// The card without its controls: its background and border (the tile cache's bottom layer).
void KwCardDrawBackground(KwCard& card, KwContext& context, KwRectangle dirty);
// The group's fill, its children clipped to its view rectangle, its own scrollbars and its frame,
// inside a compositing layer of its ink and blend level unless isolated.
void KwGroupDraw(KwGroup& group, KwContext& context, KwRectangle dirty, bool isolated, bool sprite);
