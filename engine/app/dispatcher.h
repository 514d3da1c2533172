// The dispatcher: the root object above every stack, the top of the message path, the main stacks.
#pragma once

#include <vector>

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

    // --- main stacks ---

    void appendStack(KwStack* stack);
    void removeStack(KwStack* stack);
    // The home stack: the first main stack still alive.
    KwStack* getFirstStack() const;
    // The live main stack of that name (caseless), or null.
    KwStack* findMainStack(KwNameRef name) const;
    // The stack of that name among the main stacks and their substacks, else one the main
    // stacks name in their stackFiles, else a stack file found on disk for the name and loaded;
    // null when none is found.
    KwStack* findStackFile(KwNameRef name);
    bool isStack(const KwObject* object) const;
    bool mainStacksChanged() const { return main_stacks_changed_; }

    // --- the popup-menu stack ---

    void setMenuStack(KwObject* stack) { menu_stack_.setObject(stack); }
    void clearMenuStack() { menu_stack_.reset(); }
    KwObject* getMenuStack() const { return menu_stack_.getObject(); }

    // The default stack's start-up flag is set while "startUp" goes to its current card.
    void sendStartup();

  private:
    std::vector<KwObjectHandle> main_stacks_;
    KwObjectHandle menu_stack_;
    bool main_stacks_changed_ = false;
};

extern KwDispatcher* Kwdispatcher;

// Fills the services of stacks, the main loop, start-up and the object base that the message
// path, the dispatcher and the event queue provide.
void KwDispatcherInstallServices();
