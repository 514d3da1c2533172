// The stack's property table: its externals, the cards it shows and has shown, background
// editing, its menu bar, its document and its link colours.
#include "stacks/stack-properties.h"

#include "base/display-services.h"
#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/interface-types.h"
#include "stacks/card-list.h"
#include "stacks/card.h"
#include "stacks/group.h"
#include "stacks/stack-list.h"
#include "stacks/stack.h"
#include "system/system-paths.h"

namespace {
enum : uint32_t {
    kPropertyEditBackground = 25,
    kPropertyEditMenus = 148,
    kPropertyLinkColor = 174,
    kPropertyLinkHiliteColor = 175,
    kPropertyLinkVisitedColor = 176,
    kPropertyUnderlineLinks = 177,
    kPropertyMenuBar = 368,
    kPropertyCharset = 369,
    kPropertyDocumentFileName = 647,
    kPropertyRecentCards = 329,
    kPropertyRecentNames = 330,
    kPropertyCurrentCard = 382,
    kPropertyVScroll = 561,
};

constexpr KwPropertyInfo blocked(uint32_t id) {
    return {id, false, kKwPropertyTypeAny, nullptr, nullptr, nullptr, false, false, 0};
}

KwStack& StackOf(const void* target) {
    return static_cast<KwStack&>(KwObjectOfTarget(target));
}

void check(KwExecContext& ctxt, bool done) {
    if (!done)
        ctxt.setStatus(kKwExecStatusError);
}

void getExternals(KwExecContext&, const void* target, KwStringRef& r_value) {
    r_value = KwValueRetain(StackOf(target).getExternals());
}
void setExternals(KwExecContext& ctxt, const void* target, KwStringRef value) {
    check(ctxt, StackOf(target).setExternals(value));
}
template <uint32_t type>
void getExternalHandlers(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    check(ctxt, StackOf(target).copyExternalHandlerNames(type, r_value));
}
void getExternalPackages(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    check(ctxt, StackOf(target).copyExternalPackageNames(r_value));
}

// The stack's cards in the recent cards, newest first: short names, or long ids.
template <uint32_t kForm> void getRecent(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    check(ctxt, Kwrecent.getRecentNames(&StackOf(target), kForm, r_value));
}

void getCurrentCard(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    KwObject* card = StackOf(target).getCurrentCard();
    r_value = nullptr;
    if (card != nullptr)
        check(ctxt, card->getNameForm(kKwNameFormShortName, r_value));
}
// The card of that name or number becomes current; nothing when there is none.
void setCurrentCard(KwExecContext&, const void* target, KwStringRef value) {
    KwStack& stack = StackOf(target);
    if (KwCard* card = stack.getCardByChunk(kKwOrdinalByName, value, kKwObjectTypeCard))
        stack.goToCard(card, true, false);
}

void getEditBackground(KwExecContext&, const void* target, bool& r_value) {
    r_value = StackOf(target).isEditingGroup();
}
// Only an open stack edits a background: the current card's first group, else the stack's first.
void setEditBackground(KwExecContext& ctxt, const void* target, bool value) {
    KwStack& stack = StackOf(target);
    if (!stack.isOpen()) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    if (!value) {
        stack.stopEditingGroup();
    } else {
        KwObject* group = nullptr;
        auto* card = static_cast<KwCard*>(stack.getCurrentCard());
        if (KwObjectPointer* first = card != nullptr ? card->getEntries() : nullptr) {
            KwObjectPointer* entry = first;
            do {
                KwObject* control = entry->getObject();
                if (control != nullptr && control->getType() == kKwObjectTypeGroup)
                    group = control;
                entry = entry->nextEntry();
            } while (group == nullptr && entry != first);
        }
        if (group == nullptr)
            group = stack.getBackgroundByOrdinal(kKwOrdinalFirst);
        if (group != nullptr)
            stack.startEditingGroup(static_cast<KwGroup*>(group));
    }
    stack.dirtyWindowTitle();
}

void getVScroll(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = StackOf(target).getVerticalScroll();
}

// --- menus and the document ---

void getMenuBar(KwExecContext&, const void* target, KwStringRef& r_value) {
    r_value = KwValueRetain(KwNameGetString(StackOf(target).getMenuBarName()));
}
// An open stack gives its window the height the menu bar leaves and shows the new menus.
void setMenuBar(KwExecContext& ctxt, const void* target, KwStringRef value) {
    KwStack& stack = StackOf(target);
    if (KwStringIsEqualTo(KwNameGetString(stack.getMenuBarName()), value, kKwStringOptionCaseless))
        return;
    KwNameRef name = nullptr;
    if (!KwNameCreate(value, name)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    stack.assignMenuBarName(name);
    KwValueRelease(name);
    if (!stack.isOpen())
        return;
    stack.updateSizeFromWindow();
    if (Kwdisplayservices.updateMenubar != nullptr)
        Kwdisplayservices.updateMenubar();
    stack.dirtyAll();
}

void getEditMenus(KwExecContext&, const void* target, bool& r_value) {
    r_value = StackOf(target).getState(kKwStackStateEditMenus);
}
void setEditMenus(KwExecContext&, const void* target, bool value) {
    KwStack& stack = StackOf(target);
    bool changed = stack.getState(kKwStackStateEditMenus) != value;
    stack.setState(value, kKwStackStateEditMenus);
    if (!changed || !stack.isOpen())
        return;
    stack.updateSizeFromWindow();
    if (Kwdisplayservices.updateMenubar != nullptr)
        Kwdisplayservices.updateMenubar();
}

// "Interface.Charset": both names read only.
constexpr KwEnumTypeRow kCharsetRows[] = {{"ISO", 0, true}, {"MacOS", 1, true}};
const KwEnumTypeInfo kCharsetType = {"Interface.Charset", 2, kCharsetRows};

void getCharset(KwExecContext&, const void* target, int32_t& r_value) {
    r_value = StackOf(target).getState(kKwStackStateMacRoman) ? 1 : 0;
}

void getDocumentFileName(KwExecContext&, const void* target, KwStringRef& r_value) {
    KwStringRef name = StackOf(target).getDocumentFileName();
    r_value = KwValueRetain(name != nullptr ? name : kKwEmptyString);
}
// Stored as an absolute path; empty stays empty.
void setDocumentFileName(KwExecContext& ctxt, const void* target, KwStringRef value) {
    KwStack& stack = StackOf(target);
    if (value == nullptr || KwStringIsEmpty(value)) {
        stack.assignDocumentFileName(kKwEmptyString);
        return;
    }
    KwStringRef resolved = nullptr;
    if (!KwS_resolvepath(value, resolved)) {
        ctxt.throwError(kKwExecErrorDocumentPath);
        return;
    }
    stack.assignDocumentFileName(resolved);
    KwValueRelease(resolved);
}

// --- links ---

// One of the link colours (0 link, 1 hilite, 2 visited): the stack's own, empty without own
// attributes; the effective form falls back to the global ones.
template <int kIndex, bool kEffective>
void getLinkColor(KwExecContext&, const void* target, void* r_record) {
    const KwStack& stack = StackOf(target);
    auto& color = *static_cast<KwInterfaceNamedColor*>(r_record);
    if (!kEffective && !stack.hasOwnLinkAttributes()) {
        KwInterfaceNamedColorMake({0, 0, 0}, kKwEmptyString, color);
        return;
    }
    const KwStack::KwLinkColors& links = stack.getLinkAttributes();
    KwInterfaceNamedColorMake(links.colors[kIndex], links.names[kIndex], color);
}
// Empty drops the stack's own attributes, all three colours and the underlining with them.
template <int kIndex> void setLinkColor(KwExecContext&, const void* target, const void* record) {
    KwStack& stack = StackOf(target);
    const auto& color = *static_cast<const KwInterfaceNamedColor*>(record);
    if (color.name != nullptr && KwStringIsEmpty(color.name)) {
        stack.dropOwnLinkAttributes();
    } else {
        KwStack::KwLinkColors& links = stack.ensureOwnLinkAttributes();
        KwInterfaceNamedColorUnpack(links.colors[kIndex], links.names[kIndex], color);
    }
    stack.dirtyAll();
}

void getUnderlineLinks(KwExecContext&, const void* target, KwValueRef& r_value) {
    const KwStack& stack = StackOf(target);
    r_value = KwValueRetain(!stack.hasOwnLinkAttributes()          ? kKwEmptyString
                            : stack.getLinkAttributes().underline ? kKwTrueString
                                                                  : kKwFalseString);
}
void setUnderlineLinks(KwExecContext& ctxt, const void* target, KwValueRef value) {
    KwStack& stack = StackOf(target);
    bool empty = value == nullptr || value == kKwNull ||
                 (KwValueGetTypeCode(value) == kKwValueTypeCodeString &&
                  KwStringIsEmpty(static_cast<KwStringRef>(value)));
    bool on = false;
    if (empty) {
        stack.dropOwnLinkAttributes();
    } else if (ctxt.convertToBool(value, on)) {
        stack.ensureOwnLinkAttributes().underline = on ? 1 : 0;
    } else {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    stack.dirtyAll();
}
void getEffectiveUnderlineLinks(KwExecContext&, const void* target, bool& r_value) {
    r_value = StackOf(target).getLinkAttributes().underline != 0;
}

// The plain and the effective row of a link colour.
template <int kIndex> constexpr KwPropertyInfo linkColorRow(uint32_t id, bool effective) {
    return {id,
            effective,
            kKwPropertyTypeCustom,
            &kKwCustomNamedColor,
            effective ? KwPropertyAccess(getLinkColor<kIndex, true>)
                      : KwPropertyAccess(getLinkColor<kIndex, false>),
            effective ? nullptr : KwPropertyAccess(setLinkColor<kIndex>),
            true,
            false,
            0};
}

const KwPropertyInfo kStackProperties[] = {
    blocked(kKwPropertyShowBorder), blocked(kKwPropertyBorderWidth), blocked(kKwPropertyEnabled),
    blocked(kKwPropertyDisabled),   blocked(kKwPropertyThreeD),      blocked(kKwPropertyLockLocation),
    blocked(kKwPropertyTooltip),    blocked(kKwPropertyUnicodeTooltip),
    KwObjectPropertyRow(kKwPropertyExternals, kKwPropertyTypeString, KwPropertyAccess(getExternals),
                        KwPropertyAccess(setExternals)),
    KwObjectPropertyRow(kKwPropertyExternalPackages, kKwPropertyTypeString,
                        KwPropertyAccess(getExternalPackages)),
    KwObjectPropertyRow(kKwPropertyExternalCommands, kKwPropertyTypeString,
                        KwPropertyAccess(getExternalHandlers<1>)),
    KwObjectPropertyRow(kKwPropertyExternalFunctions, kKwPropertyTypeString,
                        KwPropertyAccess(getExternalHandlers<2>)),
    KwObjectPropertyRow(kPropertyRecentNames, kKwPropertyTypeString,
                        KwPropertyAccess(getRecent<kKwNameFormShortName>)),
    KwObjectPropertyRow(kPropertyRecentCards, kKwPropertyTypeString,
                        KwPropertyAccess(getRecent<kKwNameFormLongId>)),
    KwObjectPropertyRow(kPropertyCurrentCard, kKwPropertyTypeOptionalString,
                        KwPropertyAccess(getCurrentCard), KwPropertyAccess(setCurrentCard)),
    KwObjectPropertyRow(kPropertyEditBackground, kKwPropertyTypeBool,
                        KwPropertyAccess(getEditBackground), KwPropertyAccess(setEditBackground)),
    KwObjectPropertyRow(kPropertyVScroll, kKwPropertyTypeInt32, KwPropertyAccess(getVScroll)),
    KwObjectPropertyRow(kPropertyMenuBar, kKwPropertyTypeString, KwPropertyAccess(getMenuBar),
                        KwPropertyAccess(setMenuBar)),
    KwObjectPropertyRow(kPropertyEditMenus, kKwPropertyTypeBool, KwPropertyAccess(getEditMenus),
                        KwPropertyAccess(setEditMenus)),
    linkColorRow<0>(kPropertyLinkColor, false),
    linkColorRow<0>(kPropertyLinkColor, true),
    linkColorRow<1>(kPropertyLinkHiliteColor, false),
    linkColorRow<1>(kPropertyLinkHiliteColor, true),
    linkColorRow<2>(kPropertyLinkVisitedColor, false),
    linkColorRow<2>(kPropertyLinkVisitedColor, true),
    {kPropertyUnderlineLinks, false, kKwPropertyTypeAny, nullptr,
     KwPropertyAccess(getUnderlineLinks), KwPropertyAccess(setUnderlineLinks), true, false, 0},
    {kPropertyUnderlineLinks, true, kKwPropertyTypeBool, nullptr,
     KwPropertyAccess(getEffectiveUnderlineLinks), nullptr, true, false, 0},
    KwObjectPropertyRow(kPropertyCharset, kKwPropertyTypeEnum, KwPropertyAccess(getCharset),
                        nullptr, &kCharsetType),
    KwObjectPropertyRow(kPropertyDocumentFileName, kKwPropertyTypeString,
                        KwPropertyAccess(getDocumentFileName), KwPropertyAccess(setDocumentFileName)),
};
} // namespace

const KwObjectPropertyTable kKwStackPropertyTable = {
    &kKwStackWindowPropertyTable, uint32_t(sizeof kStackProperties / sizeof kStackProperties[0]),
    kStackProperties};
