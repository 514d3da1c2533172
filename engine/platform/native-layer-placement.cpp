// Where a native layer's windows go in its stack's window.
#include "platform/native-layer-placement.h"

#include "render/stack-view.h"
#include "stacks/stack.h"

// Converts the control's visible part and its whole rectangle from card to device coordinates,
// then states the whole relative to the visible part's origin. A control cut off at the left or
// top thus gets a negative offset inside its container.
KwNativeLayerPlacement KwNativeLayerPlace(KwStack* stack, KwRectangle geometry,
                                          KwRectangle viewport) {
    KwStackView* view = stack != nullptr ? KwStackGetView(*stack) : nullptr;
    if (view == nullptr)
        return {{0, 0, 0, 0}, {0, 0, 0, 0}};
    KwGIntegerRectangle seen = view->cardToDevice(KwRectangleIntersect(geometry, viewport));
    KwGIntegerRectangle whole = view->cardToDevice(geometry);
    return {seen, {whole.x - seen.x, whole.y - seen.y, whole.width, whole.height}};
}
