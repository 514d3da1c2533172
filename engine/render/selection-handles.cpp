// The selection handles of controls, drawn over the card after its controls.
#include "render/selection-handles.h"

#include "base/display-colors.h"
#include "base/display-services.h"
#include "objects/control.h"
#include "render/context.h"
#include "render/object-drawing.h"
#include "stacks/card.h"
#include "stacks/group.h"

namespace {
// Draws the marks of a selection over a card: the dashed outline and handles of selected controls,
// and the rubber band during a drag. The card's ring of entries is walked once, going down through
// groups, and what is drawn comes from each control's own state. The context is shared with other
// drawing, so each routine returns its lines to solid when done.
void DrawSelectedIn(KwControl& control, KwContext& context) {
    if (control.getState(kKwObjectStateSelected))
        KwControlDrawSelected(control, context);
    if (KwGroup* group = KwGroupFromObject(&control))
        group->forEachChild([&](KwCardControl* child) {
            // Children are searched even when the group itself is not selected, and a selected
            // group's handles are drawn before theirs.
            DrawSelectedIn(*child, context);
            return true;
        });
}
} // namespace

void KwControlDrawSelected(KwControl& control, KwContext& context) {
    if (!KwControlShows(control) || Kwsuppresshandles)
        return;
    KwStandardColors colors = kKwDefaultStandardColors;
    // The defaults are loaded first, so the colours are set even when the display layer offers no
    // slot.
    if (Kwdisplayservices.getStandardColors != nullptr)
        Kwdisplayservices.getStandardColors(colors);
    context.setOpacity(255);
    context.setQuality(1);
    context.setFunction(kKwInkSrcCopy);
    // A light dash under a dark one shifted by a dash: the outline shows on any background.
    context.setLineAttributes(1, kKwLineStyleDashed, kKwCapStyleButt, kKwJoinStyleMiter);
    context.setDashes(0, Kwselectiondashes, 2);
    context.setForeground(colors.white);
    context.drawRect(control.getRect(), true);
    context.setDashes(Kwselectiondashes[0], Kwselectiondashes, 2);
    context.setForeground(colors.black);
    context.drawRect(control.getRect(), true);
    context.setLineAttributes(0, kKwLineStyleSolid, kKwCapStyleButt, kKwJoinStyleMiter);
    bool locked = !control.canMove();
    context.setFillStyle(locked ? kKwFillStyleStippled : kKwFillStyleSolid, nullptr, 0, 0);
    context.setForeground(Kwselectionhandlecolor);
    KwRectangle handles[8];
    control.computeHandles(handles);
    for (KwRectangle handle : handles)
        context.fillArc(handle, 0, 360, false);
    // Only the locked case changed the fill to a stipple; left on, it would pattern whatever is
    // filled next. Opacity, ink and foreground are not put back, so later drawing must set those
    // it needs.
    if (locked)
        context.setFillStyle(kKwFillStyleSolid, nullptr, 0, 0);
    context.setQuality(0);
}

void KwDrawMarquee(KwContext& context, KwRectangle rect) {
    KwStandardColors colors = kKwDefaultStandardColors;
    if (Kwdisplayservices.getStandardColors != nullptr)
        Kwdisplayservices.getStandardColors(colors);
    context.setForeground(colors.black);
    context.setLineAttributes(0, kKwLineStyleDashed, kKwCapStyleButt, kKwJoinStyleMiter);
    context.setDashes(0, Kwselectiondashes, 2);
    context.drawRect(rect, true);
    context.setForeground(colors.white);
    context.setDashes(Kwselectiondashes[0], Kwselectiondashes, 2);
    context.drawRect(rect, true);
    context.setLineAttributes(0, kKwLineStyleSolid, kKwCapStyleButt, kKwJoinStyleMiter);
}

void KwCardDrawMarquee(KwCard& card, KwContext& context) {
    // The marquee rectangle is used only while the drag is under way.
    if (card.isDragSelecting())
        KwDrawMarquee(context, card.getMarqueeRect());
}

void KwCardDrawSelectionHandles(KwCard& card, KwContext& context) {
    KwObjectPointer* first = card.getEntries();
    for (KwObjectPointer* entry = first; entry != nullptr;) {
        if (KwObject* object = entry->getObject())
            DrawSelectedIn(*static_cast<KwControl*>(object), context);
        entry = entry->nextEntry();
        // The entries form a ring, so the walk ends on coming back to the first. The test follows
        // the step because the entry equals first at the start too; a card without entries skips
        // the loop.
        if (entry == first)
            break;
    }
}
