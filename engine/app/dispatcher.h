// The dispatcher: the root object above every stack, the top of the message path, the main stacks.
#pragma once

#include <vector>

#include "base/rectangle.h"
#include "objects/object.h"

class KwStack;

// One instance, Kwdispatcher, named "dispatch". A message no object took reaches its handle,
// which offers it to the stacks in use (Kwstacksinuse), the back scripts and the compiled
// handlers. An open
// popup-menu stack takes keyboard and mouse events before the stack they were meant for.
class KwDispatcher : public KwObject {
  public:
    KwDispatcher();
    ~KwDispatcher() override;
    const char* getTypeName() const override { return "dispatch"; }

    // The message top; the passing object is not used.
    KwExecStatus handle(uint32_t kind, KwNameRef message, KwParameter* parameters,
                        KwObject* from) override;

    // A change of the system's settings may change any font: the dispatcher's own is mapped
    // again, then every main stack refreshes (its fonts, layout and drawing).
    bool recomputeFonts(KwFont* parent_font, bool force) override;

    // --- main stacks ---

    void appendStack(KwStack* stack);
    void removeStack(KwStack* stack);
    // The home stack: the first main stack still alive.
    KwStack* getFirstStack() const;
    std::vector<KwStack*> getMainStacks() const;
    // The live main stack of that name (caseless), or null.
    KwStack* findMainStack(KwNameRef name) const;
    // The stack of that name among the main stacks and their substacks, else one the main
    // stacks name in their stackFiles, else a stack file found on disk for the name and loaded;
    // null when none is found.
    KwStack* findStackFile(KwNameRef name);
    bool isStack(const KwObject* object) const;
    // The object of the type and id in the first main stack's family that has one, or null.
    KwObject* findStackByObjectId(KwObjectTypeCode type, uint32_t id) const;
    // The same by type and name, and the first main stack or substack with that alt id (null for 0).
    KwObject* findObjectByTypeAndName(KwObjectTypeCode type, KwNameRef name) const;
    KwStack* findStackById(uint32_t id) const;
    bool mainStacksChanged() const { return main_stacks_changed_; }

    // --- the popup-menu stack ---

    void setMenuStack(KwObject* stack) { menu_stack_.setObject(stack); }
    void clearMenuStack() { menu_stack_.reset(); }
    KwObject* getMenuStack() const { return menu_stack_.getObject(); }

    // --- the stacks the engine makes for itself (the tooltip, the player's and widgets'
    // pop-ups): never among the stacks a script lists ---

    void addInternalStack(KwStack* stack);
    void removeInternalStack(const KwStack* stack);
    bool isInternalStack(const KwObject* stack) const;

    // The default stack's start-up flag is set while "startUp" goes to its current card. With
    // check_relaunch, a default stack that handles "relaunch" first offers this process's command
    // line to a running instance of it: when one takes it this process quits, unstarted.
    void sendStartup(bool check_relaunch = false);

    // A key pressed over the stack (or the open menu stack); a key with option (alt) held that no
    // object took activates the button of that menu mnemonic on the open stacks.
    bool wkdown(KwObject* stack, KwStringRef text, uint32_t key);

    // --- drag and drop and paste (dispatcher-drop.cpp); the platform names each stack by its
    // window ---

    // A press while no drag from the engine runs forgets the last drag's settings and data.
    void resetDragState();
    bool isDragging() const { return dragging_; }
    // The pointer moved far enough with a button held: the stack's objects may start a drag,
    // which the display connection then carries out.
    void wmdragstart(KwStack* stack);
    // A drag from anywhere comes over the stack, moves over it (answering the action the
    // objects under it chose), leaves it or drops on it.
    void wmdragenter(KwStack* stack);
    uint32_t wmdragmove(KwStack* stack, KwPoint point);
    void wmdragleave(KwStack* stack);
    uint32_t wmdragdrop(KwStack* stack);
    // "dragDrop" and "dragEnd", and, unless handlers took them, the dragged text moved or copied
    // between fields; source_only ends a drag that dropped nowhere in the engine.
    void dragFinish(bool source_only);
    // The clipboard into the focused field, else as objects into the default stack (unless
    // explicit, only under the pointer tool). False when nothing was pasted; r_object is the
    // last object made.
    bool paste(bool explicit_paste, KwObject*& r_object);
    using KwObject::paste; // the object's own paste stays callable on the dispatcher

  private:
    std::vector<KwObjectHandle> main_stacks_;
    KwObjectHandle menu_stack_;
    std::vector<KwObjectHandle> internal_stacks_;
    bool main_stacks_changed_ = false;
    bool dragging_ = false;    // a drag from the engine runs
    bool drag_ended_ = false;  // the drag source had its "dragEnd"
    KwPoint last_drag_point_ = {-1, -1};
    uint16_t last_drag_modifiers_ = 0;
};

extern KwDispatcher* Kwdispatcher;

// Fills the services of stacks, the main loop, start-up and the object base that the message
// path, the dispatcher and the event queue provide.
void KwDispatcherInstallServices();
