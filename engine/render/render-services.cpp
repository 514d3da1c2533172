// The render layer's seams: the drawing of cards and groups, stack views and the screen update.
#include "render/render-services.h"

#include "base/main-loop-services.h"
#include "base/render-services.h"
#include "render/card-draw.h"
#include "render/stack-view.h"
#include "stacks/stack.h"

#include <new>

void KwRenderInstallServices() {
    Kwrenderservices.drawGroup = KwGroupDraw;
    Kwrenderservices.drawCard = KwCardDraw;
    Kwrenderservices.createStackView = [](KwStackBase& stack) -> KwStackViewBase* {
        return new (std::nothrow) KwStackView(static_cast<KwStack&>(stack));
    };
    Kwmainloopservices.updateScreen = KwRedrawUpdateScreen;
    Kwmainloopservices.runPendingActions = [] { KwRedrawUpdateScreen(0xffffffff); };
}
