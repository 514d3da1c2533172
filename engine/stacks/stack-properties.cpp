// The stack's property table.
#include "stacks/stack-properties.h"

namespace {
constexpr KwPropertyInfo blocked(uint32_t id) {
    return {id, false, kKwPropertyTypeAny, nullptr, nullptr, nullptr, false, false, 0};
}

constexpr KwPropertyInfo kStackProperties[] = {
    blocked(kKwPropertyShowBorder), blocked(kKwPropertyBorderWidth), blocked(kKwPropertyEnabled),
    blocked(kKwPropertyDisabled),   blocked(kKwPropertyThreeD),      blocked(kKwPropertyLockLocation),
    blocked(kKwPropertyTooltip),    blocked(kKwPropertyUnicodeTooltip),
};
} // namespace

const KwObjectPropertyTable kKwStackPropertyTable = {
    &kKwObjectPropertyTable, uint32_t(sizeof kStackProperties / sizeof kStackProperties[0]),
    kStackProperties};
