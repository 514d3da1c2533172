// A stack with one card, "C", that controls are placed on, for tests that draw or redraw a card;
// the screen-update state the tests leave is put back afterwards.
#pragma once

#include "base/pending-updates.h"
#include "objects/interface-state.h"
#include "objects/redraw.h"
#include "stack_test_support.h"
#include "stacks/card.h"
#include "stacks/stack.h"

struct CardFixture : StackServicesFixture {
    void SetUpCard(KwRectangle stack_rect) {
        stack.applyRect(stack_rect);
        card = AddCard(stack, "C");
    }
    void TearDown() override {
        Kwlockscreen = 0;
        Kwpendingupdates = 0;
        Kwscreendirty = false;
        StackServicesFixture::TearDown();
    }
    template <typename T> T* Place(KwRectangle rect) {
        auto* control = AddControl<T>(stack);
        control->applyRect(rect);
        card->insertObject(control);
        return control;
    }

    KwStack stack;
    KwCard* card = nullptr;
};
