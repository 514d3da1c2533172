// The stack interface's own state: its view.
#include "objects/stack-base.h"

#include "base/render-services.h"
#include "objects/visual-effect-queue.h"

KwStackViewBase* KwStackBase::getView() {
    if (view_ == nullptr && Kwrenderservices.createStackView != nullptr)
        view_.reset(Kwrenderservices.createStackView(*this));
    return view_.get();
}

void KwStackViewBase::playVisualEffects(KwRectangle, bool& r_aborted) {
    r_aborted = false;
    KwPendingEffectsClear();
}

bool KwStackBase::hasScaledView() const {
    return getFlag(kKwStackFlagFormatForPrinting) || (view_ != nullptr && view_->isScaledView());
}

void KwStackBase::snapshotForEffect(KwRectangle rect) {
    if (KwStackViewBase* view = getView())
        view->snapshotForEffect(rect);
}

void KwStackBase::playVisualEffects(KwRectangle rect, bool& r_aborted) {
    r_aborted = false;
    if (KwStackViewBase* view = getView())
        view->playVisualEffects(rect, r_aborted);
    else
        KwPendingEffectsClear();
}
