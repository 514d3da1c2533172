// A stack in a shown window with an open current card, whose controls get native layers of the
// host's kind: what the hosts' native layer tests share. The host's display is the screen and its
// layers are installed before the stack opens.
#pragma once

#include "stacks/stack_test_support.h"

#include "stacks/group.h"

class LayeredStack {
  public:
    // False when the stack's window cannot be made.
    bool open(KwRectangle rect) {
        stack = new KwStack;
        stack->setMode(kKwWindowModeTopLevel);
        stack->setRect(rect);
        card = AddCard(*stack);
        card->setOwner(stack);
        stack->setCurrentCard(card);
        if (!stack->realizeWindow())
            return false;
        stack->showWindow();
        card->open();
        return true;
    }
    void close() {
        if (stack == nullptr)
            return;
        card->close();
        stack->destroyWindow();
        delete stack;
        stack = nullptr;
    }

    // An open control on the card (or in the group) at the rectangle, with a layer of the view
    // (null: a view of the layer's own).
    TestControl* layeredControl(KwRectangle rect, KwGroup* group = nullptr, void* view = nullptr) {
        TestControl* control = nullptr;
        if (group != nullptr) {
            control = new TestControl;
            control->assignId(stack->newObjectId());
            group->appendAndOpenControl(control);
        } else {
            control = AddControl(*stack);
            card->insertObject(control); // opens it, the card being open
        }
        control->setRect(rect);
        EXPECT_TRUE(control->setNativeLayer(view));
        return control;
    }

    KwStack* stack = nullptr;
    KwCard* card = nullptr;
};
