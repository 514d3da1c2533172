// The drawing of cards and groups, which the render layer does for them.
#include "base/render-services.h"
#include "stacks/card.h"
#include "stacks/group.h"
#include "stacks/stack.h"

void KwCard::draw(KwContext& context, KwRectangle dirty) {
    if (Kwrenderservices.drawCard != nullptr)
        Kwrenderservices.drawCard(*this, context, dirty);
}

void KwGroup::draw(KwContext& context, KwRectangle dirty, bool isolated, bool sprite) {
    if (Kwrenderservices.drawGroup != nullptr)
        Kwrenderservices.drawGroup(*this, context, dirty, isolated, sprite);
}
