// The event context: what a host's event pump and the window handlers it calls tell each other.
#pragma once

#include <cstdint>

// What the event being handled is, for the keysym routine.
enum KwEventKeyKind : uint32_t {
    kKwEventKeyDown = 0,
    kKwEventKeyUp = 1,
    kKwEventOther = 2,
};

// One record for the process. A pump saves the record on entry, starts its own and puts the saved
// one back on exit (KwEventContextScope), so that pumps nest without disturbing each other.
struct KwEventContext {
    bool dispatching;     // the running pump may deliver events to the engine
    bool abortRequested;  // the abort key was pressed while interrupts are allowed
    bool inputDispatched; // a key or mouse-button event reached the engine
    bool handled;         // some event became engine work
    // Set while an event is handled as it arrives, so that the keyboard gives the modifiers;
    // clear while a queued one is replayed, whose recorded modifiers apply.
    bool live;
    uint32_t keyKind;
    uint32_t keysym; // of the key event being handled, 0 when none
};

extern KwEventContext Kweventcontext;

// A pump's own context for its lifetime: saves the running one and starts a fresh one.
class KwEventContextScope {
  public:
    explicit KwEventContextScope(bool dispatching);
    ~KwEventContextScope();
    KwEventContextScope(const KwEventContextScope&) = delete;
    KwEventContextScope& operator=(const KwEventContextScope&) = delete;

  private:
    KwEventContext saved_;
};
