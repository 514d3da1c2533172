// The display platform's report that the screens have changed.
#include "app/display-changed.h"

#include "app/display-base.h"
#include "app/dispatcher.h"
#include "base/name-constants.h"
#include "objects/object-globals.h"
#include "objects/stack-base.h"

void KwHandleDisplayChanged() {
    if (Kwscreen == nullptr)
        return;
    bool changed;
    Kwscreen->updateDisplayInfo(changed); // the scripts hear of it whether or not it changed
    if (changed)
        Kwscreen->screensChanged();
    if (Kwdispatcher != nullptr)
        Kwdispatcher->recomputeFonts(nullptr, true);
    auto* stack = static_cast<KwStackBase*>(Kwdefaultstack.getObject());
    KwObject* card = stack != nullptr ? stack->getCurrentCard() : nullptr;
    if (card != nullptr)
        Kwscreen->addMessage(card, KwN_desktopChanged, nullptr, nullptr);
}
