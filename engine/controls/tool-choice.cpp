// The current tool: its names, choosing one, the "tool" property with the input settings, and
// the busy cursor that long operations show.
#include "controls/tool-choice.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/exec-errors.h"
#include "base/name-constants.h"
#include "exec/exec-context.h"
#include "exec/global-properties.h"
#include "images/exec-image-transforms.h"
#include "images/image.h"
#include "objects/control.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/selection-list.h"
#include "objects/undo-list.h"
#include "stacks/stack-list.h"
#include "stacks/stack.h"
#include "text/field-selection.h"

// Keeps one current tool for the whole engine and carries out a change of tool. A name or number
// is first resolved to an index into one table of names; the change then ends the work that
// belongs to the old tool, stores the new number, and has cursors, idle messages and stacks follow
// it before the script hears of it. The "tool" property reads that shared number and sets it by
// the same route. The busy cursor is a separate shared flag, which a stack takes up when its
// cursor is reset.
uint16_t Kwoldtool = 1;

namespace {

// The position is the tool number, so the order is fixed. Names need at least three characters,
// because ToolByName reads that many from each.
constexpr const char* kToolNames[kKwToolCount] = {
    "undefined", "browse",  "brush",   "bucket",  "button",         "curve",
    "dropper",   "eraser",  "field",   "graphic", "help",           "image",
    "lasso",     "line",    "oval",    "pencil",  "pointer",        "polygon",
    "rectangle", "regular polygon",   "rounded rectangle",          "scrollbar",
    "player",    "browser", "select",  "spray",   "text",
};

constexpr uindex_t kToolPrefixLength = 3; // a name picks its tool by its first three characters

// The first tool in number order whose name begins with the name's first three characters,
// compared exactly; 0 for none.
uint32_t ToolByName(KwStringRef name) {
    if (KwStringGetLength(name) < kToolPrefixLength)
        return 0;
    // Starts at 1 because 0 is the answer for no match, so "undefined" cannot be chosen by name.
    // "rec" gives 18 and "reg" 19; "bro" gives 1, as browse comes before browser.
    for (uint32_t tool = 1; tool < kKwToolCount; tool++) {
        bool same = true;
        for (uindex_t i = 0; same && i < kToolPrefixLength; i++)
            same = KwStringGetCharAtIndex(name, i) == unichar_t(uint8_t(kToolNames[tool][i]));
        if (same)
            return tool;
    }
    return 0;
}


void EndImageEditing(uint32_t new_tool) {
    // The image is told whether the select tool comes next, and the handle is emptied afterwards
    // in either case.
    if (KwImage* image = KwImageFromObject(Kweditedimage.getObject()))
        image->endEditing(new_tool == kKwToolSelect);
    Kweditedimage.reset();
}

void SetBusyCursor(KwStack* stack, bool busy, bool force) {
    // Under a locked cursor the flag keeps its value as well, not just the picture.
    if (Kwlockcursor)
        return;
    // Set before the reset, so that a stack choosing its cursor again finds the new state.
    Kwbusycursor = busy;
    if (KwStack* chooser = KwCursorStack(stack))
        chooser->resetCursor(force);
}

// Idle messages stop under other tools; the stack and its current card take them up again.
void RestartIdle(KwStack* stack) {
    if (stack == nullptr || !stack->isOpen() || Kwdisplayservices.delayMessage == nullptr)
        return;
    // The stack and the card are tested separately, so only one with an idle handler of its own
    // gets a message queued.
    if (stack->hasHandler(KwN_idle))
        Kwdisplayservices.delayMessage(stack, KwN_idle, Kwidlerate);
    KwObject* card = stack->getCurrentCard();
    if (card != nullptr && card->hasHandler(KwN_idle))
        Kwdisplayservices.delayMessage(card, KwN_idle, Kwidlerate);
}

} // namespace

KwStack* KwCursorStack(KwStack* stack) {
    if (stack != nullptr)
        return stack;
    if (KwStack* under = KwStackFromObject(Kwmousestack.getObject()))
        return under;
    return KwDefaultStack();
}

const char* KwToolName(uint32_t tool) {
    return tool < kKwToolCount ? kToolNames[tool] : kToolNames[0];
}

void KwInterfaceShowBusyCursor(KwStack* stack, bool force) {
    SetBusyCursor(stack, true, force);
}

void KwInterfaceClearBusyCursor(KwStack* stack, bool force) {
    SetBusyCursor(stack, false, force);
}

void KwChooseTool(KwExecContext& ctxt, KwStringRef name, uint32_t number) {
    Kwoldtool = Kwtool;
    // A nonzero number wins and the name is then not looked at. The range check below covers both
    // routes, so 27 or more is refused before it can index the table.
    uint32_t tool = number != 0 ? number : ToolByName(name);
    if (tool == 0 || tool >= kKwToolCount) {
        ctxt.throwError(kKwExecErrorChooseToolName);
        return;
    }
    if (tool == Kwtool)
        return;
    EndImageEditing(tool);
    // Stored before the steps below, since the field's stack, the cursor and the stack list are to
    // work from the new tool.
    Kwtool = uint16_t(tool);
    if (Kwundos != nullptr)
        Kwundos->clear();
    if (tool != kKwToolPointer && Kwselected != nullptr)
        Kwselected->clear(true);
    if (KwObject* field = Kwselectionfield.getObject()) {
        KwStack* stack = KwStackOfObject(field);
        if (stack != nullptr && stack->getTool(field) != kKwToolBrowse)
            stack->keyboardUnfocus();
    }
    if (KwStack* stack = KwStackOfObject(ctxt.getObject()))
        stack->resetCursor(true);
    if (tool == kKwToolBrowse)
        RestartIdle(KwStackOfObject(ctxt.getObject()));
    if (Kwstacks != nullptr)
        Kwstacks->toolChanged();
    // Sent last, when the other steps are done, so a handler for it runs with the change complete.
    if (KwObject* object = ctxt.getObject()) {
        KwStringRef tool_name = nullptr;
        if (KwStringCreateWithCString(kToolNames[tool], tool_name)) {
            object->messageWithValue(KwN_newTool, tool_name);
            KwValueRelease(tool_name);
        }
    }
}

namespace {

enum : uint32_t {
    kPropertyDragSpeed = 23,
    kPropertyTypingRate = 53,
    kPropertySyncRate = 54,
    kPropertyNavigationArrows = 64,
    kPropertyTool = 147,
};

void GetTool(KwExecContext& ctxt, const void*, KwStringRef& r_value) {
    // Tool 19 reads as "regular polygon tool"; the setter takes that text too, as it looks only at
    // "reg".
    KwPropertyAccessorCheck(ctxt, KwStringFormat(r_value, "%s tool", KwToolName(Kwtool)));
}

void SetTool(KwExecContext& ctxt, const void*, KwStringRef value) {
    KwChooseTool(ctxt, value, 0);
}

// Sorted by id.
const KwPropertyInfo kInputProperties[] = {
    KwGlobalNumberRow<&Kwdragspeed>(kPropertyDragSpeed),
    KwGlobalNumberRow<&Kwtypingrate>(kPropertyTypingRate),
    KwGlobalNonZeroNumberRow<&Kwsyncrate>(kPropertySyncRate),
    KwGlobalFlagRow<&Kwnavigationarrows>(kPropertyNavigationArrows),
    KwGlobalPropertyRow(kPropertyTool, kKwPropertyTypeString, KwPropertyAccess(GetTool),
                        KwPropertyAccess(SetTool)),
};

} // namespace

const KwPropertyInfo* KwInputPropertyInfoLookup(uint32_t property, bool effective, bool keyed) {
    return KwGlobalPropertyRowFind(kInputProperties, property, effective, keyed);
}
