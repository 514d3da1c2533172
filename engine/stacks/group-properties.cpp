// The group's property table: its behaviour flags, the hilited button of a radio family, the
// label, scrolling, the content rectangle, the cards that show it and its control lists.
#include "stacks/group-properties.h"
#include "objects/control-properties.h"

#include "base/exec-errors.h"
#include "base/number-parse.h"
#include "exec/exec-context.h"
#include "stacks/card.h"
#include "stacks/control-lists.h"
#include "stacks/group.h"
#include "stacks/stack.h"

#include <iterator>
#include <string_view>

namespace {
enum : uint32_t {
    kPropertyLockUpdates = 36,
    kPropertySelectGroupedControls = 170,
    kPropertyCantDelete = 314,
    kPropertyCardIds = 335,
    kPropertyCardNames = 336,
    kPropertyTabGroupBehavior = 389,
    kPropertyRadioBehavior = 390,
    kPropertyHilitedButton = 391,
    kPropertyHilitedButtonId = 392,
    kPropertyHilitedButtonName = 393,
    kPropertyShowPict = 394,
    kPropertyBackSize = 395,
    kPropertyBackgroundBehavior = 396,
    kPropertyBoundingRect = 397,
    kPropertyUnboundedVScroll = 399,
    kPropertyUnboundedHScroll = 400,
    kPropertySharedBehavior = 401,
    kPropertyShowName = 476,
    kPropertyLabel = 493,
    kPropertyDontSearch = 547,
    kPropertyFormattedLeft = 555,
    kPropertyFormattedTop = 556,
    kPropertyFormattedWidth = 557,
    kPropertyFormattedHeight = 558,
    kPropertyFormattedRect = 559,
    kPropertyHScroll = 560,
    kPropertyVScroll = 561,
    kPropertyHScrollbar = 562,
    kPropertyVScrollbar = 563,
    kPropertyScrollbarWidth = 566,
    kPropertyControlIds = 631,
    kPropertyControlNames = 632,
    kPropertyChildControlIds = 633,
    kPropertyChildControlNames = 634,
    kPropertyClipsToRect = 645,
};

KwGroup& groupOf(const void* target) {
    return static_cast<KwGroup&>(KwObjectOfTarget(target));
}

KwStack* stackOf(const KwGroup& group) {
    return static_cast<KwStack*>(group.getStackObject());
}

// The card the reference names, else the current card of the group's stack; its id, 0 for none.
uint32_t cardIdOf(const void* target) {
    KwObject* card = groupOf(target).getCard(KwPartOfTarget(target));
    return card != nullptr ? card->getId() : 0;
}

bool isEditingBackground(const KwGroup& group) {
    KwStack* stack = stackOf(group);
    return stack != nullptr && stack->isEditingGroup();
}

// --- flags ---

template <uint32_t kFlag> void getFlag(KwExecContext&, const void* target, bool& r_value) {
    r_value = groupOf(target).getFlag(kFlag);
}
template <uint32_t kFlag> void setFlag(KwExecContext&, const void* target, bool value) {
    KwGroup& group = groupOf(target);
    if (group.changeFlag(value, kFlag))
        group.redrawAppearance();
}

void getShowPict(KwExecContext&, const void*, bool& r_value) {
    r_value = true;
}
void setShowPict(KwExecContext&, const void*, bool) {}

// Radio behaviour brings tab-group behaviour with it; switched off, it leaves that alone.
void setRadioBehavior(KwExecContext&, const void* target, bool value) {
    KwGroup& group = groupOf(target);
    bool changed = group.changeFlag(value, kKwGroupFlagRadioBehavior);
    if (value)
        group.setFlag(true, kKwGroupFlagTabGroupBehavior);
    if (changed)
        group.redrawAppearance();
}

template <uint32_t kFlag> void setUnbounded(KwExecContext&, const void* target, bool value) {
    KwGroup& group = groupOf(target);
    if (!group.changeFlag(value, kFlag))
        return;
    if (!value && group.getOpenCount() != 0) {
        if (kFlag == kKwGroupFlagUnboundedHScroll)
            group.hScroll(0, true);
        else
            group.vScroll(0, true);
    }
    group.redrawAppearance();
}

void setShowName(KwExecContext&, const void* target, bool value) {
    KwGroup& group = groupOf(target);
    if (group.changeFlag(value, kKwGroupFlagShowName) && group.computeRect(false))
        group.redrawAppearance();
}

void getSelectGrouped(KwExecContext&, const void* target, bool& r_value) {
    r_value = !groupOf(target).getFlag(kKwGroupFlagNotSelectGrouped);
}
void setSelectGrouped(KwExecContext&, const void* target, bool value) {
    groupOf(target).setFlag(!value, kKwGroupFlagNotSelectGrouped);
}

template <uint8_t kOption> void getOption(KwExecContext&, const void* target, bool& r_value) {
    r_value = groupOf(target).getOption(kOption);
}
// Locked updates defer the fit to the children until they are unlocked; clipping refits at once.
template <uint8_t kOption> void setOption(KwExecContext&, const void* target, bool value) {
    KwGroup& group = groupOf(target);
    group.setOption(value, kOption);
    if (kOption == kKwGroupOptionClipsToRect || !value)
        group.computeRect(true);
}

// --- the hilited button of the family ---

// The group's button children in layer order, each with its 1-based number among them; the
// step answers false to stop.
template <typename Step> void forEachButton(const KwGroup& group, Step step) {
    uint32_t number = 0;
    group.forEachChild([&](KwCardControl* child) {
        return child->getType() != kKwObjectTypeButton || step(child, ++number);
    });
}

// The first button hilited for the card, with its number; null when none is.
KwCardControl* hilitedButton(const KwGroup& group, uint32_t card_id, uint32_t& r_number) {
    KwCardControl* found = nullptr;
    r_number = 0;
    forEachButton(group, [&](KwCardControl* button, uint32_t number) {
        if (!button->getHiliteForCard(card_id))
            return true;
        found = button;
        r_number = number;
        return false;
    });
    return found;
}

void getHilitedButton(KwExecContext&, const void* target, int32_t& r_value) {
    uint32_t number;
    hilitedButton(groupOf(target), cardIdOf(target), number);
    r_value = int32_t(number);
}
void setHilitedButton(KwExecContext&, const void* target, int32_t value) {
    uint32_t card_id = cardIdOf(target);
    forEachButton(groupOf(target), [&](KwCardControl* button, uint32_t number) {
        button->setHiliteForCard(card_id, int32_t(number) == value);
        return true;
    });
}

void getHilitedButtonId(KwExecContext&, const void* target, int32_t& r_value) {
    uint32_t number;
    KwCardControl* button = hilitedButton(groupOf(target), cardIdOf(target), number);
    r_value = button != nullptr ? int32_t(button->getId()) : 0;
}
void setHilitedButtonId(KwExecContext&, const void* target, int32_t value) {
    uint32_t card_id = cardIdOf(target);
    forEachButton(groupOf(target), [&](KwCardControl* button, uint32_t) {
        button->setHiliteForCard(card_id, int32_t(button->getId()) == value);
        return true;
    });
}

void getHilitedButtonName(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    uint32_t number;
    KwCardControl* button = hilitedButton(groupOf(target), cardIdOf(target), number);
    if (button != nullptr && !button->getNameForm(kKwNameFormShortName, r_value))
        ctxt.setStatus(kKwExecStatusError);
}
void setHilitedButtonName(KwExecContext&, const void* target, KwStringRef value) {
    uint32_t card_id = cardIdOf(target);
    forEachButton(groupOf(target), [&](KwCardControl* button, uint32_t) {
        KwNameRef name = button->getName();
        bool named = name != nullptr &&
                     KwStringIsEqualTo(KwNameGetString(name), value, kKwStringOptionCaseless);
        button->setHiliteForCard(card_id, named);
        return true;
    });
}

// --- the label ---

void getLabel(KwExecContext&, const void* target, KwStringRef& r_value) {
    KwStringRef label = groupOf(target).getLabel();
    r_value = label != nullptr ? static_cast<KwStringRef>(KwValueRetain(label)) : nullptr;
}
// A label set by script is stored even when it is empty.
void setLabel(KwExecContext&, const void* target, KwStringRef value) {
    KwGroup& group = groupOf(target);
    group.assignLabel(value);
    group.setFlag(true, kKwGroupFlagLabelStored);
    group.redrawAppearance();
}

// --- scrolling ---

template <bool kHorizontal> void getScroll(KwExecContext&, const void* target, int32_t& r_value) {
    const KwGroup& group = groupOf(target);
    r_value = kHorizontal ? group.getHScroll() : group.getVScroll();
}
// Only an open group scrolls; a closed one ignores the value.
template <bool kHorizontal> void setScroll(KwExecContext& ctxt, const void* target, int32_t value) {
    KwGroup& group = groupOf(target);
    if (group.getOpenCount() == 0)
        return;
    bool scrolled = kHorizontal ? group.hScroll(value - group.getHScroll(), true)
                                : group.vScroll(value - group.getVScroll(), true);
    if (!scrolled) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    group.resetScrollbars(true);
    group.pullContentIntoView();
}

template <bool kHorizontal> void setOwnScrollbar(KwExecContext&, const void* target, bool value) {
    KwGroup& group = groupOf(target);
    if (group.changeOwnScrollbar(kHorizontal, value))
        group.layerRedrawAll();
}

void getScrollbarWidth(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = groupOf(target).getScrollbarWidth();
}
void setScrollbarWidth(KwExecContext&, const void* target, int32_t value) {
    KwGroup& group = groupOf(target);
    if (group.getScrollbarWidth() == uint16_t(value))
        return;
    group.setScrollbarWidth(uint16_t(value));
    group.setScrollbars();
    group.redrawAppearance();
}

// --- the content rectangle ---

void getFormattedRect(KwExecContext&, const void* target, KwRectangle& r_value) {
    r_value = groupOf(target).getContentRectangle();
}

enum class Part { kLeft, kTop, kWidth, kHeight };
template <Part kPart> void getFormattedPart(KwExecContext&, const void* target, int32_t& r_value) {
    KwRectangle r = groupOf(target).getContentRectangle();
    r_value = kPart == Part::kLeft  ? r.x
              : kPart == Part::kTop ? r.y
              : kPart == Part::kWidth ? r.width
                                      : r.height;
}

void getBoundingRect(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    const KwGroup& group = groupOf(target);
    if (!group.getFlag(kKwGroupFlagBoundingRect))
        return;
    KwRectangle r = group.getContentRectangle();
    if (!KwStringFormat(r_value, "%d,%d,%d,%d", r.x, r.y, r.x + r.width, r.y + r.height))
        ctxt.setStatus(kKwExecStatusError);
}
// Empty lets the group fit its children again; a rectangle fixes the content rectangle.
void setBoundingRect(KwExecContext& ctxt, const void* target, KwStringRef value) {
    KwGroup& group = groupOf(target);
    if (value == nullptr || KwStringIsEmpty(value)) {
        group.setFlag(false, kKwGroupFlagBoundingRect);
        if (group.computeRect(false))
            group.redrawAppearance();
        return;
    }
    int16_t edges[4];
    if (!KwStringToRectangle(value, edges)) {
        ctxt.throwError(kKwExecErrorPropertyList, value);
        return;
    }
    group.setFlag(true, kKwGroupFlagBoundingRect);
    KwRectangle r = KwRectangleMake(edges[0], edges[1], edges[2] - edges[0], edges[3] - edges[1]);
    KwRectangle current = group.getContentRectangle();
    if (r.x == current.x && r.y == current.y && r.width == current.width &&
        r.height == current.height)
        return;
    group.setBoundingRect(r);
    group.resetScrollbars(false);
    group.redrawAppearance();
}

void getBackSize(KwExecContext&, const void* target, KwPoint& r_value) {
    KwRectangle r = groupOf(target).getRect();
    r_value = KwPoint{int16_t(r.width), int16_t(r.height)};
}
// The top-left corner stays.
void setBackSize(KwExecContext&, const void* target, KwPoint value) {
    KwGroup& group = groupOf(target);
    KwRectangle r = group.getRect();
    r.width = uint16_t(value.x);
    r.height = uint16_t(value.y);
    group.setRectangle(false, r);
}

// --- background and shared behaviour ---

bool ownedByGroup(const KwGroup& group) {
    KwObject* owner = group.getOwner();
    return owner != nullptr && owner->getType() == kKwObjectTypeGroup;
}

void getBackgroundBehavior(KwExecContext&, const void* target, bool& r_value) {
    r_value = groupOf(target).isBackground();
}
// A nested group is no background, nor is one made while a background is being edited.
void setBackgroundBehavior(KwExecContext& ctxt, const void* target, bool value) {
    KwGroup& group = groupOf(target);
    bool was_background = group.isBackground();
    group.setFlag(!value, kKwGroupFlagNotBackground);
    if (value && (ownedByGroup(group) || isEditingBackground(group))) {
        group.setFlag(!was_background, kKwGroupFlagNotBackground);
        ctxt.throwError(kKwExecErrorBackgroundBehavior);
        return;
    }
    if (value)
        group.setFlag(true, kKwGroupFlagShared);
}

void getSharedBehavior(KwExecContext&, const void* target, bool& r_value) {
    const KwGroup& group = groupOf(target);
    KwObject* owner = group.getOwner();
    r_value = group.isShared() && (owner == nullptr || owner->getType() == kKwObjectTypeCard ||
                                   owner->getType() == kKwObjectTypeStack);
}

// The number of the stack's cards that show the group, counted up to limit.
uint32_t countCardsShowing(const KwGroup& group, uint32_t limit) {
    KwStack* stack = stackOf(group);
    KwCard* first = stack != nullptr ? stack->getCards() : nullptr;
    uint32_t count = 0;
    if (KwCard* card = first)
        do {
            count += card->hasEntryForId(group.getId());
            card = static_cast<KwCard*>(card->next());
        } while (card != first && count < limit);
    return count;
}

// Unsharing is only for a group that exactly one card shows.
void setSharedBehavior(KwExecContext& ctxt, const void* target, bool value) {
    KwGroup& group = groupOf(target);
    group.setFlag(value, kKwGroupFlagShared);
    if (value && (ownedByGroup(group) || isEditingBackground(group))) {
        group.setFlag(false, kKwGroupFlagShared);
        ctxt.throwError(kKwExecErrorBackgroundBehavior);
    } else if (!value && countCardsShowing(group, 2) != 1) {
        group.setFlag(true, kKwGroupFlagShared);
        ctxt.throwError(kKwExecErrorSharedBehavior);
    }
}

// --- the cards that show the group, and its controls ---

template <bool kIds> void getCardList(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    const KwGroup& group = groupOf(target);
    KwListRef list;
    if (!KwListCreateMutable('\n', list)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    bool made = true;
    KwStack* stack = stackOf(group);
    KwCard* first = stack != nullptr ? stack->getCards() : nullptr;
    if (KwCard* card = first)
        do {
            if (card->hasEntryForId(group.getId()))
                made = KwControlListAppend(list, card, kIds, false);
            card = static_cast<KwCard*>(card->next());
        } while (made && card != first);
    if (!made || !KwListCopyAsStringAndRelease(list, r_value)) {
        if (!made)
            KwValueRelease(list);
        r_value = nullptr;
        ctxt.setStatus(kKwExecStatusError);
    }
}

template <bool kIds, bool kDescend>
void getControlList(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    KwListRef list;
    if (!KwListCreateMutable('\n', list)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    bool made = groupOf(target).forEachChild(
        [&](KwCardControl* child) { return KwControlListAppend(list, child, kIds, kDescend); });
    if (!made || !KwListCopyAsStringAndRelease(list, r_value)) {
        if (!made)
            KwValueRelease(list);
        r_value = nullptr;
        ctxt.setStatus(kKwExecStatusError);
    }
}

constexpr KwPropertyInfo row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter = nullptr) {
    return {id, false, type, nullptr, getter, setter, false, false, 0};
}
template <uint32_t kFlag> constexpr KwPropertyInfo flagRow(uint32_t id) {
    return row(id, kKwPropertyTypeBool, KwPropertyAccess(getFlag<kFlag>),
               KwPropertyAccess(setFlag<kFlag>));
}

const KwPropertyInfo kGroupRows[] = {
    flagRow<kKwGroupFlagCantDelete>(kPropertyCantDelete),
    flagRow<kKwGroupFlagDontSearch>(kPropertyDontSearch),
    row(kPropertyShowPict, kKwPropertyTypeBool, KwPropertyAccess(getShowPict),
        KwPropertyAccess(setShowPict)),
    row(kPropertyRadioBehavior, kKwPropertyTypeBool,
        KwPropertyAccess(getFlag<kKwGroupFlagRadioBehavior>), KwPropertyAccess(setRadioBehavior)),
    flagRow<kKwGroupFlagTabGroupBehavior>(kPropertyTabGroupBehavior),
    row(kPropertyHilitedButton, kKwPropertyTypeInt16, KwPropertyAccess(getHilitedButton),
        KwPropertyAccess(setHilitedButton)),
    row(kPropertyHilitedButtonId, kKwPropertyTypeInt32, KwPropertyAccess(getHilitedButtonId),
        KwPropertyAccess(setHilitedButtonId)),
    row(kPropertyHilitedButtonName, kKwPropertyTypeString, KwPropertyAccess(getHilitedButtonName),
        KwPropertyAccess(setHilitedButtonName)),
    row(kPropertyShowName, kKwPropertyTypeBool, KwPropertyAccess(getFlag<kKwGroupFlagShowName>),
        KwPropertyAccess(setShowName)),
    row(kPropertyLabel, kKwPropertyTypeString, KwPropertyAccess(getLabel),
        KwPropertyAccess(setLabel)),
    row(kPropertyHScroll, kKwPropertyTypeInt32, KwPropertyAccess(getScroll<true>),
        KwPropertyAccess(setScroll<true>)),
    row(kPropertyVScroll, kKwPropertyTypeInt32, KwPropertyAccess(getScroll<false>),
        KwPropertyAccess(setScroll<false>)),
    row(kPropertyUnboundedHScroll, kKwPropertyTypeBool,
        KwPropertyAccess(getFlag<kKwGroupFlagUnboundedHScroll>),
        KwPropertyAccess(setUnbounded<kKwGroupFlagUnboundedHScroll>)),
    row(kPropertyUnboundedVScroll, kKwPropertyTypeBool,
        KwPropertyAccess(getFlag<kKwGroupFlagUnboundedVScroll>),
        KwPropertyAccess(setUnbounded<kKwGroupFlagUnboundedVScroll>)),
    row(kPropertyHScrollbar, kKwPropertyTypeBool, KwPropertyAccess(getFlag<kKwGroupFlagHScrollbar>),
        KwPropertyAccess(setOwnScrollbar<true>)),
    row(kPropertyVScrollbar, kKwPropertyTypeBool, KwPropertyAccess(getFlag<kKwGroupFlagVScrollbar>),
        KwPropertyAccess(setOwnScrollbar<false>)),
    row(kPropertyScrollbarWidth, kKwPropertyTypeInt16, KwPropertyAccess(getScrollbarWidth),
        KwPropertyAccess(setScrollbarWidth)),
    row(kPropertyFormattedLeft, kKwPropertyTypeInt16,
        KwPropertyAccess(getFormattedPart<Part::kLeft>)),
    row(kPropertyFormattedHeight, kKwPropertyTypeInt16,
        KwPropertyAccess(getFormattedPart<Part::kHeight>)),
    row(kPropertyFormattedTop, kKwPropertyTypeInt16, KwPropertyAccess(getFormattedPart<Part::kTop>)),
    row(kPropertyFormattedWidth, kKwPropertyTypeInt16,
        KwPropertyAccess(getFormattedPart<Part::kWidth>)),
    row(kPropertyFormattedRect, kKwPropertyTypeRectangle, KwPropertyAccess(getFormattedRect)),
    row(kPropertyBackgroundBehavior, kKwPropertyTypeBool, KwPropertyAccess(getBackgroundBehavior),
        KwPropertyAccess(setBackgroundBehavior)),
    row(kPropertySharedBehavior, kKwPropertyTypeBool, KwPropertyAccess(getSharedBehavior),
        KwPropertyAccess(setSharedBehavior)),
    row(kPropertyBoundingRect, kKwPropertyTypeOptionalString, KwPropertyAccess(getBoundingRect),
        KwPropertyAccess(setBoundingRect)),
    row(kPropertyBackSize, kKwPropertyTypePoint, KwPropertyAccess(getBackSize),
        KwPropertyAccess(setBackSize)),
    row(kPropertySelectGroupedControls, kKwPropertyTypeBool, KwPropertyAccess(getSelectGrouped),
        KwPropertyAccess(setSelectGrouped)),
    row(kPropertyCardNames, kKwPropertyTypeString, KwPropertyAccess(getCardList<false>)),
    row(kPropertyCardIds, kKwPropertyTypeString, KwPropertyAccess(getCardList<true>)),
    row(kPropertyControlIds, kKwPropertyTypeString, KwPropertyAccess(getControlList<true, true>)),
    row(kPropertyControlNames, kKwPropertyTypeString,
        KwPropertyAccess(getControlList<false, true>)),
    row(kPropertyChildControlIds, kKwPropertyTypeString,
        KwPropertyAccess(getControlList<true, false>)),
    row(kPropertyChildControlNames, kKwPropertyTypeString,
        KwPropertyAccess(getControlList<false, false>)),
    row(kPropertyLockUpdates, kKwPropertyTypeBool,
        KwPropertyAccess(getOption<kKwGroupOptionLockUpdates>),
        KwPropertyAccess(setOption<kKwGroupOptionLockUpdates>)),
    row(kPropertyClipsToRect, kKwPropertyTypeBool,
        KwPropertyAccess(getOption<kKwGroupOptionClipsToRect>),
        KwPropertyAccess(setOption<kKwGroupOptionClipsToRect>)),
};
} // namespace

const KwObjectPropertyTable kKwGroupPropertyTable = {
    &kKwControlPropertyTable, uint32_t(std::size(kGroupRows)), kGroupRows};
