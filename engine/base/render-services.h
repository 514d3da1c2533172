// What cards, groups and stacks ask of the render layer: their drawing and their views.
#pragma once

#include "base/rectangle.h"
#include "foundation.h"

class KwCard;
class KwContext;
class KwGroup;
class KwObject;
struct KwFont;
class KwStackBase;
class KwStackViewBase;

// Filled by the render layer; a null slot draws nothing.
struct KwRenderServices {
    // The group and its children over the dirty rectangle (the group's draw).
    void (*drawGroup)(KwGroup& group, KwContext& context, KwRectangle dirty, bool isolated,
                      bool sprite);
    // The card's background, controls, selection handles and border over the dirty rectangle.
    void (*drawCard)(KwCard& card, KwContext& context, KwRectangle dirty);
    // A scroll arrow's band of the card's menu, pointing up or down, over the band.
    void (*drawMenuScrollArrow)(KwCard& card, KwContext& context, KwRectangle band, bool up);
    // A new view for the stack, owned by the stack.
    KwStackViewBase* (*createStackView)(KwStackBase& stack);
    // The width of the text in the font as the object's stack draws it on its device (through
    // its view's device transform, unscaled without a view), unrounded.
    float (*measureTextWidth)(const KwObject& object, KwFont* font, KwStringRef text);
};

extern KwRenderServices Kwrenderservices;
