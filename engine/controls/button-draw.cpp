// Drawing a button through the drawing context.
#include "controls/button.h"

#include "render/context.h"

void KwButton::draw(KwContext&, KwRectangle, bool, bool) {}
