// An object as a script names it: seen through one card.
#pragma once

#include <cstdint>

class KwObject;

// An object seen through a card: part is the id of that card (0: the stack's current card).
struct KwObjectAndPart {
    KwObject* object = nullptr;
    uint32_t part = 0;
};
