// The render layer's seams: the drawing of cards and groups, stack views and the screen update.
#include "render/render-services.h"

#include "base/drawing-services.h"
#include "base/main-loop-services.h"
#include "base/render-services.h"
#include "render/card-draw.h"
#include "render/stack-view.h"
#include "stacks/stack.h"

#include <new>

// Points the slots for drawing, stack views, text measuring and the screen update at this layer's
// functions, so that lower layers can call up without including it. Calling it again just stores
// the same functions.
void KwRenderInstallServices() {
    Kwrenderservices.drawGroup = KwGroupDraw;
    Kwrenderservices.drawCard = KwCardDraw;
    Kwrenderservices.drawMenuScrollArrow = KwCardDrawMenuScrollArrow;
    Kwrenderservices.createStackView = [](KwStackBase& stack) -> KwStackViewBase* {
        // A failed allocation answers null instead of throwing.
        return new (std::nothrow) KwStackView(static_cast<KwStack&>(stack));
    };
    Kwrenderservices.measureTextWidth = [](const KwObject& object, KwFont* font,
                                           KwStringRef text) -> float {
        if (Kwdrawingservices.measureTextSubstring == nullptr)
            return 0;
        KwObject* stack = object.getStack().getObject();
        auto* view = stack != nullptr && stack->getType() == kKwObjectTypeStack
                         ? static_cast<KwStackView*>(static_cast<KwStack*>(stack)->peekView())
                         : nullptr;
        // Widths are measured under the view's device transform, the one its cards are drawn with.
        // An object without a stack, or a stack without a view, is measured unscaled.
        KwGAffineTransform transform =
            view != nullptr ? view->getDeviceTransform() : KwGAffineTransformMakeIdentity();
        return Kwdrawingservices.measureTextSubstring(font, text, 0, KwStringGetLength(text),
                                                      transform);
    };
    Kwmainloopservices.updateScreen = KwRedrawUpdateScreen;
    // The full mask lets both pending kinds through, the pool drain and the redraw.
    Kwmainloopservices.runPendingActions = [] { KwRedrawUpdateScreen(0xffffffff); };
}
