// A card rendered into its stack's tile cache: each control a layer, topmost first, above the
// card's background.
#pragma once

#include "base/rectangle.h"
#include "graphics.h"

class KwCard;
class KwContext;
class KwObject;
class KwStackView;

// Draws one layer for the tile cache: the context maps card coordinates to device pixels (a
// sprite without the translation), and the renderer gets the device rectangle in card terms.
typedef bool (*KwLayerRenderer)(KwObject& object, KwContext& context, KwRectangle rect);
bool KwRedrawRenderLayer(KwStackView& view, KwLayerRenderer renderer, KwObject& object,
                         KwGContextRef gcontext, const KwGIntegerRectangle& rect, bool is_sprite);

// Between the cache's begin and end frame (KwCard::render).
void KwCardRender(KwCard& card, KwStackView& view);
