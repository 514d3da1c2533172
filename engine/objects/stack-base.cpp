// The stack interface's own state: its view.
#include "objects/stack-base.h"

#include "base/render-services.h"

KwStackViewBase* KwStackBase::getView() {
    if (view_ == nullptr && Kwrenderservices.createStackView != nullptr)
        view_.reset(Kwrenderservices.createStackView(*this));
    return view_.get();
}
