// The card's property table: its number, flags, formatted rectangle, control lists, default
// button and rectangle.
#include "stacks/card-properties.h"

#include "exec/exec-context.h"
#include "exec/exec-type-records.h"
#include "stacks/card.h"
#include "stacks/control-lists.h"
#include "stacks/stack-members.h"
#include "stacks/stack.h"

#include <iterator>

namespace {
// Property ids of the card's rows.
enum : uint32_t {
    kPropertyBottom = 227,
    kPropertyBottomLeft = 228,
    kPropertyBottomRight = 229,
    kPropertyNumber = 225,
    kPropertyHeight = 256,
    kPropertyLeft = 257,
    kPropertyLockLocation = 259,
    kPropertyDisabled = 260,
    kPropertyEnabled = 261,
    kPropertyRectangle = 263,
    kPropertyRight = 264,
    kPropertyShadow = 265,
    kPropertyTop = 268,
    kPropertyTopLeft = 269,
    kPropertyTopRight = 270,
    kPropertyInvisible = 271,
    kPropertyVisible = 272,
    kPropertyWidth = 273,
    kPropertyCantDelete = 314,
    kPropertyBackgroundIds = 333,
    kPropertyBackgroundNames = 334,
    kPropertyTooltip = 365,
    kPropertyUnicodeTooltip = 366,
    kPropertyShowPict = 394,
    kPropertyMark = 402,
    kPropertyDefaultButton = 403,
    kPropertyGroupIds = 404,
    kPropertyGroupNames = 405,
    kPropertySharedGroupIds = 406,
    kPropertySharedGroupNames = 407,
    kPropertyLayer = 455,
    kPropertyTraversalOn = 457,
    kPropertyDontSearch = 547,
    kPropertyFormattedLeft = 555,
    kPropertyFormattedTop = 556,
    kPropertyFormattedWidth = 557,
    kPropertyFormattedHeight = 558,
    kPropertyFormattedRect = 559,
    kPropertyControlIds = 631,
    kPropertyControlNames = 632,
    kPropertyChildControlIds = 633,
    kPropertyChildControlNames = 634,
};

// The cast is unchecked: an accessor in this table may only run on a target whose object is a
// card. The tables hold it to that because only a card answers with kKwCardPropertyTable.
KwCard& cardOf(const void* target) {
    return static_cast<KwCard&>(KwObjectOfTarget(target));
}

// --- number ---

void getNumber(KwExecContext&, const void* target, void* r_record) {
    // The number is not stored in the card; its stack counts it anew on each read. A card whose
    // owner is not a stack has nothing to be counted in and reads 0.
    KwCard& card = cardOf(target);
    KwStack* stack = card.getOwningStack();
    *static_cast<uint32_t*>(r_record) =
        stack != nullptr ? stack->countObjects(kKwObjectTypeCard, kKwQualifierNone, &card) : 0;
}

// Serves both the layer and the number row. The unsigned record is handed on as a signed position,
// and setting the number of a card without a stack does nothing and raises no error.
void setNumber(KwExecContext&, const void* target, const void* record) {
    KwCard& card = cardOf(target);
    if (KwStack* stack = card.getOwningStack())
        stack->moveCardToPosition(&card, int32_t(*static_cast<const uint32_t*>(record)));
}

// --- flags ---

template <uint32_t kFlag> void getFlag(KwExecContext&, const void* target, bool& r_value) {
    // The flag is a template argument, so one body yields a separate accessor for each flag row
    // and the table needs no user data.
    r_value = cardOf(target).getFlag(kFlag);
}

template <uint32_t kFlag> void setFlag(KwExecContext&, const void* target, bool value) {
    cardOf(target).changeFlag(value, kFlag);
}

// This property holds no state: it reads true for any card, and the setter takes a value and drops
// it, so a script that sets it goes on without an error.
void getShowPict(KwExecContext&, const void*, bool& r_value) {
    r_value = true;
}
void setShowPict(KwExecContext&, const void*, bool) {}

// --- the formatted rectangle ---

// From the card's centre, with no size, grown to take in every control that is visible with all
// its groups.
KwRectangle formattedRect(KwCard& card) {
    // Only the card's size is used, not its position. A card 400 wide and 300 high with no visible
    // control answers x 200, y 150, width 0 and height 0.
    KwRectangle rect = card.getRect();
    KwRectangle formatted = KwRectangleMake(rect.width / 2, rect.height / 2, 0, 0);
    // Purging comes before the first entry is read, as it may delete that very entry. It also
    // looks the controls up afresh, so the walk meets current ones.
    card.purgeEntries();
    KwObjectPointer* first = card.getEntries();
    if (KwObjectPointer* entry = first)
        do {
            // The entries form a ring without a null end; the walk is over when it comes back to
            // the entry it began with.
            KwObject* control = entry->getObject();
            // Width 0 marks that nothing has been taken in yet, so the first visible control
            // replaces the centre point instead of being joined to it. A lone control at 10, 10
            // sized 50 by 20 therefore gives exactly that rectangle, not one stretched to the
            // card's centre.
            if (control != nullptr && control->isVisible(true))
                formatted = formatted.width == 0 ? control->getRect()
                                                 : KwRectangleUnion(formatted, control->getRect());
            entry = entry->nextEntry();
        } while (entry != first);
    // A closed card keeps no resolved handles between calls. On an open card they stay, since the
    // card goes on using them.
    if (card.getOpenCount() == 0)
        card.dropHandles();
    return formatted;
}

void getFormattedRect(KwExecContext&, const void* target, KwRectangle& r_value) {
    r_value = formattedRect(cardOf(target));
}

enum class Part { kLeft, kTop, kRight, kBottom, kWidth, kHeight };

// Right and bottom are the first coordinates outside the rectangle: x 10 with width 50 gives right
// 60.
int32_t partOf(KwRectangle r, Part part) {
    switch (part) {
    case Part::kLeft:
        return r.x;
    case Part::kTop:
        return r.y;
    case Part::kRight:
        return r.x + r.width;
    case Part::kBottom:
        return r.y + r.height;
    case Part::kWidth:
        return r.width;
    case Part::kHeight:
        return r.height;
    }
    // The cases above cover the whole enum; this answers for a value outside it.
    return 0;
}

// Each part works out the whole rectangle again, so reading left, top, width and height one by one
// walks the controls four times, while the rectangle row needs one walk.
template <Part kPart> void getFormattedPart(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = partOf(formattedRect(cardOf(target)), kPart);
}

// --- control lists ---

enum class Listed { kChildren, kControls, kGroups, kBackgrounds, kSharedGroups };

// Children and controls accept the same entries; they differ only in the last argument
// getControlList passes to KwControlListAppend. The other kinds test the type before the cast,
// because only a group can be asked whether it is a background or shared.
bool isListed(KwObject* control, Listed which) {
    if (which == Listed::kChildren || which == Listed::kControls)
        return true;
    if (control->getType() != kKwObjectTypeGroup)
        return false;
    auto* group = static_cast<KwGroupBase*>(control);
    return which == Listed::kGroups || (which == Listed::kBackgrounds && group->isBackground()) ||
           (which == Listed::kSharedGroups && group->isShared());
}

// One body serves ten rows: five kinds of list, each as ids or names, one per line in layer order.
// On a card holding button 1003, background group 1004 and plain group 1007, the group ids are
// 1004 and 1007 and the background ids just 1004.
template <Listed kWhich, bool kIds>
void getControlList(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    KwCard& card = cardOf(target);
    KwListRef list;
    // No list exists yet when this fails, so there is nothing to release, and r_value is left
    // untouched.
    if (!KwListCreateMutable('\n', list)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    card.purgeEntries();
    bool made = true;
    KwObjectPointer* first = card.getEntries();
    if (KwObjectPointer* entry = first)
        do {
            KwObject* control = entry->getObject();
            if (control != nullptr && isListed(control, kWhich))
                made = KwControlListAppend(list, control, kIds, kWhich == Listed::kControls);
            // The loop also ends at the first failed append, and the handles are still dropped
            // below, so failure leaves a closed card in the same state as success.
            entry = entry->nextEntry();
        } while (made && entry != first);
    if (card.getOpenCount() == 0)
        card.dropHandles();
    // After a failed append the copy is not tried, so the list still belongs to this function and
    // is released here. Clearing r_value keeps the caller from taking a half-made string.
    if (!made || !KwListCopyAsStringAndRelease(list, r_value)) {
        if (!made)
            KwValueRelease(list);
        r_value = nullptr;
        ctxt.setStatus(kKwExecStatusError);
    }
}

// --- default button ---

void getDefaultButton(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    // The current default button wins over the previous one. With neither, r_value is not written
    // and the status stays as it was; the row's type is an optional string for this case.
    KwCard& card = cardOf(target);
    KwObject* button = card.getDefaultButton();
    if (button == nullptr)
        button = card.getPreviousDefaultButton();
    if (button != nullptr && !button->getNameForm(kKwNameFormLongId, r_value))
        ctxt.setStatus(kKwExecStatusError);
}

// --- the rectangle, plain or effective ---

template <bool kEffective> void getRect(KwExecContext&, const void* target, KwRectangle& r_value) {
    r_value = cardOf(target).getRectangle(kEffective);
}

template <Part kPart, bool kEffective>
void getRectPart(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = partOf(cardOf(target).getRectangle(kEffective), kPart);
}

// Width and height have a getter apart from the edges because their rows are unsigned while edges
// can be negative; the accessor's value type has to agree with the row's type.
template <Part kPart, bool kEffective>
void getRectSize(KwExecContext&, const void* target, uint32_t& r_value) {
    r_value = uint32_t(partOf(cardOf(target).getRectangle(kEffective), kPart));
}

template <Part kHorizontal, Part kVertical, bool kEffective>
void getCorner(KwExecContext&, const void* target, KwPoint& r_value) {
    // The rectangle is read once so that both coordinates come from the same state, then narrowed
    // to 16 bits. A rectangle at 10, 20 sized 300 by 200 has its bottom right at 310, 220.
    KwRectangle r = cardOf(target).getRectangle(kEffective);
    r_value = KwPoint{int16_t(partOf(r, kHorizontal)), int16_t(partOf(r, kVertical))};
}

// --- rows ---

constexpr KwPropertyInfo row(uint32_t id, KwPropertyType type, KwPropertyAccessor getter,
                             KwPropertyAccessor setter = nullptr, const void* type_info = nullptr) {
    // The values are positional and must follow the field order of KwPropertyInfo. A row given no
    // setter is read-only.
    return {id, false, type, type_info, getter, setter, false, false, 0};
}

// The id is matched here, ahead of the object's own row in the chain, and that is what hides the
// object's property on a card. Dropping such a row would let the object's accessors show through.
constexpr KwPropertyInfo blocked(uint32_t id) {
    return {id, false, kKwPropertyTypeAny, nullptr, nullptr, nullptr, false, false, 0};
}

// A read-only row of the rectangle, in its plain or its effective form.
template <bool kEffective>
constexpr KwPropertyInfo geometry(uint32_t id, KwPropertyType type, KwPropertyAccessor getter) {
    // An id can appear twice, once plain and once effective, and the second field tells the two
    // rows apart. The getter's kEffective argument must agree with it.
    return {id, kEffective, type, nullptr, getter, nullptr, true, false, 0};
}

template <bool kEffective> constexpr KwPropertyInfo edge(uint32_t id, KwPropertyAccessor getter) {
    return geometry<kEffective>(id, kKwPropertyTypeInt16, getter);
}

// The edges and corners, plain or effective: a table of their own for each form.
template <bool kEffective>
const KwPropertyInfo kEdgeRows[] = {
    edge<kEffective>(kPropertyLeft, KwPropertyAccess(getRectPart<Part::kLeft, kEffective>)),
    edge<kEffective>(kPropertyRight, KwPropertyAccess(getRectPart<Part::kRight, kEffective>)),
    edge<kEffective>(kPropertyBottom, KwPropertyAccess(getRectPart<Part::kBottom, kEffective>)),
    edge<kEffective>(kPropertyTop, KwPropertyAccess(getRectPart<Part::kTop, kEffective>)),
    geometry<kEffective>(kPropertyTopLeft, kKwPropertyTypePoint,
                         KwPropertyAccess(getCorner<Part::kLeft, Part::kTop, kEffective>)),
    geometry<kEffective>(kPropertyTopRight, kKwPropertyTypePoint,
                         KwPropertyAccess(getCorner<Part::kRight, Part::kTop, kEffective>)),
    geometry<kEffective>(kPropertyBottomLeft, kKwPropertyTypePoint,
                         KwPropertyAccess(getCorner<Part::kLeft, Part::kBottom, kEffective>)),
    geometry<kEffective>(kPropertyBottomRight, kKwPropertyTypePoint,
                         KwPropertyAccess(getCorner<Part::kRight, Part::kBottom, kEffective>)),
};

// The first member names the table searched next: the card's rows, then the plain edges, then the
// effective edges, then the object's table. Breaking a link would cut off the tables behind it.
const KwObjectPropertyTable kEffectiveEdgeTable = {
    &kKwObjectPropertyTable, uint32_t(std::size(kEdgeRows<true>)), kEdgeRows<true>};
const KwObjectPropertyTable kPlainEdgeTable = {
    &kEffectiveEdgeTable, uint32_t(std::size(kEdgeRows<false>)), kEdgeRows<false>};

// Ids that the object table also has take the card's meaning here, since this table is searched
// first. Layer and number share both accessors, so setting either moves the card within its stack.
const KwPropertyInfo kCardProperties[] = {
    row(kPropertyLayer, kKwPropertyTypeCustom, KwPropertyAccess(getNumber),
        KwPropertyAccess(setNumber), &kKwCustomLayer),
    row(kPropertyNumber, kKwPropertyTypeCustom, KwPropertyAccess(getNumber),
        KwPropertyAccess(setNumber), &kKwCustomLayer),
    row(kPropertyCantDelete, kKwPropertyTypeBool, KwPropertyAccess(getFlag<kKwCardFlagCantDelete>),
        KwPropertyAccess(setFlag<kKwCardFlagCantDelete>)),
    row(kPropertyDontSearch, kKwPropertyTypeBool, KwPropertyAccess(getFlag<kKwCardFlagDontSearch>),
        KwPropertyAccess(setFlag<kKwCardFlagDontSearch>)),
    row(kPropertyMark, kKwPropertyTypeBool, KwPropertyAccess(getFlag<kKwCardFlagMark>),
        KwPropertyAccess(setFlag<kKwCardFlagMark>)),
    row(kPropertyShowPict, kKwPropertyTypeBool, KwPropertyAccess(getShowPict),
        KwPropertyAccess(setShowPict)),
    row(kPropertyFormattedLeft, kKwPropertyTypeInt16,
        KwPropertyAccess(getFormattedPart<Part::kLeft>)),
    row(kPropertyFormattedTop, kKwPropertyTypeInt16,
        KwPropertyAccess(getFormattedPart<Part::kTop>)),
    row(kPropertyFormattedHeight, kKwPropertyTypeInt16,
        KwPropertyAccess(getFormattedPart<Part::kHeight>)),
    row(kPropertyFormattedWidth, kKwPropertyTypeInt16,
        KwPropertyAccess(getFormattedPart<Part::kWidth>)),
    row(kPropertyFormattedRect, kKwPropertyTypeRectangle, KwPropertyAccess(getFormattedRect)),
    row(kPropertyBackgroundNames, kKwPropertyTypeString,
        KwPropertyAccess(getControlList<Listed::kBackgrounds, false>)),
    row(kPropertyBackgroundIds, kKwPropertyTypeString,
        KwPropertyAccess(getControlList<Listed::kBackgrounds, true>)),
    row(kPropertySharedGroupNames, kKwPropertyTypeString,
        KwPropertyAccess(getControlList<Listed::kSharedGroups, false>)),
    row(kPropertySharedGroupIds, kKwPropertyTypeString,
        KwPropertyAccess(getControlList<Listed::kSharedGroups, true>)),
    row(kPropertyGroupIds, kKwPropertyTypeString,
        KwPropertyAccess(getControlList<Listed::kGroups, true>)),
    row(kPropertyGroupNames, kKwPropertyTypeString,
        KwPropertyAccess(getControlList<Listed::kGroups, false>)),
    row(kPropertyControlIds, kKwPropertyTypeString,
        KwPropertyAccess(getControlList<Listed::kControls, true>)),
    row(kPropertyControlNames, kKwPropertyTypeString,
        KwPropertyAccess(getControlList<Listed::kControls, false>)),
    row(kPropertyChildControlIds, kKwPropertyTypeString,
        KwPropertyAccess(getControlList<Listed::kChildren, true>)),
    row(kPropertyChildControlNames, kKwPropertyTypeString,
        KwPropertyAccess(getControlList<Listed::kChildren, false>)),
    row(kPropertyDefaultButton, kKwPropertyTypeOptionalString, KwPropertyAccess(getDefaultButton)),
    blocked(kPropertyVisible),
    blocked(kPropertyInvisible),
    blocked(kPropertyEnabled),
    blocked(kPropertyDisabled),
    blocked(kPropertyTraversalOn),
    blocked(kPropertyShadow),
    blocked(kPropertyLockLocation),
    blocked(kPropertyTooltip),
    blocked(kPropertyUnicodeTooltip),
    geometry<false>(kPropertyRectangle, kKwPropertyTypeRectangle, KwPropertyAccess(getRect<false>)),
    geometry<true>(kPropertyRectangle, kKwPropertyTypeRectangle, KwPropertyAccess(getRect<true>)),
    geometry<false>(kPropertyWidth, kKwPropertyTypeUInt16,
                    KwPropertyAccess(getRectSize<Part::kWidth, false>)),
    geometry<true>(kPropertyWidth, kKwPropertyTypeUInt16,
                   KwPropertyAccess(getRectSize<Part::kWidth, true>)),
    geometry<false>(kPropertyHeight, kKwPropertyTypeUInt16,
                    KwPropertyAccess(getRectSize<Part::kHeight, false>)),
    geometry<true>(kPropertyHeight, kKwPropertyTypeUInt16,
                   KwPropertyAccess(getRectSize<Part::kHeight, true>)),
};
} // namespace

// The sizes come from std::size, so a row added to an array is counted without a further change.
const KwObjectPropertyTable kKwCardPropertyTable = {
    &kPlainEdgeTable, uint32_t(std::size(kCardProperties)), kCardProperties};
