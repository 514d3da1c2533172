// The Interface module's reads of the pointer over cards and of the stacks that hold the input:
// the mouse position and what lies under it, the click stack, the top and focused objects.
#include "stacks/exec-interface-stack-queries.h"

#include "base/display-services.h"
#include "base/stack-services.h"
#include "base/name-constants.h"
#include "exec/exec-context.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/control.h"
#include "stacks/card.h"
#include "stacks/stack-list.h"
#include "stacks/stack.h"

#include <functional>

namespace {

// Answers script questions about the pointer, the objects under it and the open stacks, reading
// global handles and service tables and writing into the caller's reference. Points pass between
// screen and card coordinates by the default stack's origin, and a found object becomes text
// through DescribeControl (its layer) or NameOf (a name form). A question about an object that
// isn't there yields an empty string, while a failed format, name or list sets the error status.
constexpr uint32_t kPropertyLayer = 455;

// Card coordinates of the stack are its window's, which lies at the stack's rectangle.
KwPoint StackOrigin(const KwStack* stack) {
    // Without a stack the origin is 0,0, so card and screen coordinates become the same.
    if (stack == nullptr)
        return {0, 0};
    KwRectangle rect = stack->getRect();
    return {rect.x, rect.y};
}

KwPoint MouseInDefaultStack() {
    int16_t x = 0, y = 0;
    if (Kwdisplayservices.queryMouse != nullptr)
        Kwdisplayservices.queryMouse(x, y);
    // With the mouse at screen 340,260 and the stack at 300,200 the answer is 40,60; left of or
    // above the window it goes negative.
    KwPoint origin = StackOrigin(KwDefaultStack());
    return {int16_t(x - origin.x), int16_t(y - origin.y)};
}

void FormatPoint(KwExecContext& ctxt, int32_t x, int32_t y, KwStringRef& r_point) {
    if (!KwStringFormat(r_point, "%d,%d", x, y))
        ctxt.setStatus(kKwExecStatusError);
}

// The constant is retained so that the caller owns a reference, as it does with a formatted
// string.
void Empty(KwStringRef& r_value) {
    r_value = KwValueRetain(kKwEmptyString);
}

// "control n" by the control's layer, or empty for none.
void DescribeControl(KwExecContext& ctxt, KwObject* control, KwStringRef& r_control) {
    if (control == nullptr) {
        Empty(r_control);
        return;
    }
    uint32_t layer = 0;
    control->getUnsignedProperty(ctxt, 0, kPropertyLayer, false, layer);
    // On this path r_control stays unwritten, so the status must be tested before the text is
    // used.
    if (ctxt.hasError())
        return; // the property read left its status
    if (!KwStringFormat(r_control, "control %u", layer))
        ctxt.setStatus(kKwExecStatusError);
}

// A null object is a valid answer and gives empty; only a name form that fails counts as an error.
void NameOf(KwExecContext& ctxt, KwObject* object, KwObjectNameForm form, KwStringRef& r_name) {
    if (object == nullptr)
        Empty(r_name);
    else if (!object->getNameForm(form, r_name))
        ctxt.setStatus(kKwExecStatusError);
}

// One line a stack, each the text the stack gives.
void ListStacks(KwExecContext& ctxt, const std::vector<KwStack*>& stacks,
                const std::function<KwStringRef(KwStack&)>& text_of, KwStringRef& r_list) {
    KwStringRef list = nullptr;
    bool made = KwStringCreateMutable(0, list);
    for (size_t i = 0; made && i < stacks.size(); i++) {
        // The text belongs to this loop and is released below, so text_of must hand over a
        // reference of its own, or null.
        KwStringRef text = text_of(*stacks[i]);
        // The newline goes before each entry but the first, and a null text still takes its line:
        // "a", null, "b" gives "a", an empty line, "b", which keeps lines in step with stacks.
        made = (i == 0 || KwStringAppendChar(list, '\n')) &&
               KwStringAppend(list, text != nullptr ? text : kKwEmptyString);
        KwValueRelease(text);
    }
    // On success the mutable list has been consumed by the copy; on failure it is still owned here
    // and is released below.
    if (made && KwStringCopyAndRelease(list, r_list))
        return;
    KwValueRelease(list);
    ctxt.setStatus(kKwExecStatusError);
}

// Front first; menu stacks, which buttons own, are not among them.
std::vector<KwStack*> OpenStacks() {
    std::vector<KwStack*> stacks;
    // Positions in the stack list count from 1, and a list that does not exist yet gives no
    // stacks.
    for (uint32_t n = 1; Kwstacks != nullptr && n <= Kwstacks->count(); n++)
        if (KwStack* stack = Kwstacks->stackAt(n))
            stacks.push_back(stack);
    return stacks;
}

// A name that can't be had comes back as null, which ListStacks turns into an empty line instead
// of an error.
KwStringRef ShortName(KwStack& stack) {
    KwStringRef name = nullptr;
    return stack.getNameForm(kKwNameFormShortName, name) ? name : nullptr;
}

} // namespace

void KwInterfaceEvalMainStacks(KwExecContext& ctxt, KwStringRef& r_names) {
    std::vector<KwStack*> stacks;
    if (Kwstackservices.getMainStacks != nullptr)
        stacks = Kwstackservices.getMainStacks();
    ListStacks(ctxt, stacks, ShortName, r_names);
}

void KwInterfaceEvalOpenStacks(KwExecContext& ctxt, KwStringRef& r_names) {
    ListStacks(ctxt, OpenStacks(), ShortName, r_names);
}

void KwInterfaceEvalStacks(KwExecContext& ctxt, KwStringRef& r_names) {
    ListStacks(ctxt, OpenStacks(), [](KwStack& stack) {
        // The stack keeps its own reference to the file name, so a second one is retained for
        // ListStacks to release.
        KwStringRef file = stack.getFileName();
        return file != nullptr ? static_cast<KwStringRef>(KwValueRetain(file)) : nullptr;
    }, r_names);
}

void KwInterfaceEvalMouseH(KwExecContext&, int32_t& r_h) {
    r_h = MouseInDefaultStack().x;
}

void KwInterfaceEvalMouseV(KwExecContext&, int32_t& r_v) {
    r_v = MouseInDefaultStack().y;
}

void KwInterfaceEvalMouseLoc(KwExecContext& ctxt, KwStringRef& r_point) {
    KwPoint mouse = MouseInDefaultStack();
    FormatPoint(ctxt, mouse.x, mouse.y, r_point);
}

void KwInterfaceEvalMouse(KwExecContext&, uint32_t button, KwNameRef& r_state) {
    uint16_t held = Kwdisplayservices.mouseButtonState != nullptr
                        ? Kwdisplayservices.mouseButtonState()
                        : 0;
    // Button n is bit n - 1: button 3 tests mask 4. Numbers above 16 read as up and never reach
    // the shift.
    bool down = button == 0 ? held != 0 : button <= 16 && (held & (1u << (button - 1))) != 0;
    r_state = KwValueRetain(down ? KwN_down : KwN_up);
}

// Asks the card for the control it already tracks under the mouse, on the mouse stack;
// KwInterfaceEvalControlAtLoc instead hit-tests a given point on the default stack.
void KwInterfaceEvalMouseControl(KwExecContext& ctxt, KwStringRef& r_control) {
    KwStack* stack = KwStackFromObject(Kwmousestack.getObject());
    auto* card = static_cast<KwCard*>(stack != nullptr ? stack->getCurrentCard() : nullptr);
    DescribeControl(ctxt, card != nullptr ? card->getMouseFocusedControl() : nullptr, r_control);
}

void KwInterfaceEvalControlAtLoc(KwExecContext& ctxt, KwPoint point, KwStringRef& r_control) {
    KwStack* stack = KwDefaultStack();
    auto* card = static_cast<KwCard*>(stack != nullptr ? stack->getCurrentCard() : nullptr);
    DescribeControl(ctxt, card != nullptr ? card->hitTestObjects(point.x, point.y) : nullptr,
                    r_control);
}

void KwInterfaceEvalControlAtScreenLoc(KwExecContext& ctxt, KwPoint point, KwStringRef& r_id) {
    KwStack* stack = KwDefaultStack();
    auto* card = static_cast<KwCard*>(stack != nullptr ? stack->getCurrentCard() : nullptr);
    // The window test uses screen coordinates, so it must come before the origin is subtracted. A
    // card that isn't null also proves that stack isn't null.
    if (card == nullptr || !KwRectangleContainsPoint(stack->getRect(), point.x, point.y)) {
        Empty(r_id);
        return;
    }
    KwPoint origin = StackOrigin(stack);
    KwObject* hit = card->hitTestObjects(point.x - origin.x, point.y - origin.y);
    NameOf(ctxt, hit != nullptr ? hit : card, kKwNameFormLongId, r_id);
}

void KwInterfaceEvalClickStack(KwExecContext& ctxt, KwStringRef& r_name) {
    NameOf(ctxt, Kwclickstack.getObject(), kKwNameFormLongName, r_name);
}

void KwInterfaceEvalTopStack(KwExecContext& ctxt, KwStringRef& r_name) {
    NameOf(ctxt, Kwtopstack.getObject(), kKwNameFormLongName, r_name);
}

void KwInterfaceEvalFocusedObject(KwExecContext& ctxt, KwStringRef& r_id) {
    KwStack* stack = KwStackFromObject(Kwfocusedstack.getObject());
    auto* card = static_cast<KwCard*>(stack != nullptr ? stack->getCurrentCard() : nullptr);
    if (card == nullptr) {
        Empty(r_id);
        return;
    }
    KwObject* focused = card->getKeyboardFocusedControl();
    NameOf(ctxt, focused != nullptr ? focused : card, kKwNameFormLongId, r_id);
}

// The inverse of KwInterfaceEvalLocalLoc: with the stack at 300,200 the card point 40,60 becomes
// 340,260, and that one turns it back.
void KwInterfaceEvalGlobalLoc(KwExecContext& ctxt, KwPoint point, KwStringRef& r_point) {
    KwPoint origin = StackOrigin(KwDefaultStack());
    FormatPoint(ctxt, point.x + origin.x, point.y + origin.y, r_point);
}

void KwInterfaceEvalLocalLoc(KwExecContext& ctxt, KwPoint point, KwStringRef& r_point) {
    KwPoint origin = StackOrigin(KwDefaultStack());
    FormatPoint(ctxt, point.x - origin.x, point.y - origin.y, r_point);
}
