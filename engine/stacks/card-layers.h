// A card's layer order through its groups, kept for lookups by number.
#pragma once

#include "objects/control.h"

#include <array>
#include <cstdint>
#include <vector>

class KwCardControl;

// Every control of the card in layer order, each group followed by the controls it holds, with
// the card's entry each lies under; and, per type, the positions of that type's controls. Built
// in one walk and kept until Kwcontrolsgeneration moves on, so that the n-th control, or the
// n-th control of a type, is one index away.
struct KwCardLayers {
    struct Layer {
        KwCardControl* control;
        KwCardControl* top; // the control of the card's entry: itself, or its outermost group
    };
    static constexpr uint8_t kFirstType = kKwObjectTypeGroup;
    static constexpr uint8_t kLastType = kKwObjectTypeField;

    bool built = false;
    uint64_t generation = 0; // 64 bits: never wraps round to a stale value
    std::vector<Layer> all;
    std::array<std::vector<uint32_t>, kLastType - kFirstType + 1> by_type; // indexes into all

    bool isCurrent() const { return built && generation == Kwcontrolsgeneration; }
    void clear() {
        all.clear();
        for (auto& positions : by_type)
            positions.clear();
    }
    void add(KwCardControl* control, KwCardControl* top, KwObjectTypeCode type) {
        if (type >= kFirstType && type <= kLastType)
            by_type[type - kFirstType].push_back(uint32_t(all.size()));
        all.push_back({control, top});
    }
};
