// Drawing a button through the drawing context.
#include "controls/button.h"

#include "render/context.h"

void KwButton::draw(KwContext&, KwRectangle, bool, bool) {}

int32_t KwButton::getFormattedWidth() {
    return 0;
}

int32_t KwButton::getFormattedHeight() {
    return 0;
}
