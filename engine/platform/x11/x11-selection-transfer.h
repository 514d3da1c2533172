// One X selection as the engine takes part in it: owning it for a clipboard item and answering
// other programs' requests (TARGETS, MULTIPLE, TIMESTAMP and the representations' targets, large
// answers in INCR chunks), and reading another owner's targets and data with a bounded wait
// (large data arriving in INCR chunks).
#pragma once

#include "platform/x11/x11-display.h"

#include <X11/Xlib.h>

#include <cstdint>

#include <map>
#include <string>
#include <vector>

class KwRawClipboardItem;

class KwX11Selection final : public KwX11WindowHandler {
  public:
    // The selection by name ("CLIPBOARD", "PRIMARY", "XdndSelection"), on a window of its own.
    KwX11Selection(KwX11Display& display, const char* selection_name);
    ~KwX11Selection() override;
    KwX11Selection(const KwX11Selection&) = delete;
    KwX11Selection& operator=(const KwX11Selection&) = delete;

    // False once the display connection closed: every operation then does nothing.
    bool isConnected() const;
    Window getWindow() const { return window_; }
    Atom getSelection() const { return selection_; }
    KwX11Display& getDisplay() const { return display_; }

    // --- the owner's side ---

    // Takes the selection for the item (lent: the caller keeps it until disown or another
    // owner); false when the server gave it to no one or someone else.
    bool own(KwRawClipboardItem* item);
    // Gives the selection up when the engine still holds it; forgets the item either way.
    void disown();
    // Forgets the item before its owner frees it, keeping the selection: requests are refused
    // until the next own.
    void forgetItem() { item_ = nullptr; }
    // Whether the server names this window the selection's owner.
    bool isOwner() const;

    // --- the requestor's side ---

    // The owner's window, None when the selection has none.
    Window getOwner() const;
    // The owner's targets by name; false when there is no owner or it gave no answer in time.
    bool readTargets(std::vector<std::string>& r_targets, Time time = CurrentTime);
    // The owner's data for the target and the type it came under; false when it would be more
    // than the most bytes, so that a peer sending chunks without end is cut off.
    bool readTarget(const std::string& target, std::string& r_bytes, std::string& r_type,
                    Time time = CurrentTime, size_t most_bytes = kMostBytes);
    // Asks the owner of another selection to convert it to the target, serving this
    // selection's requests meanwhile (a clipboard manager saving the engine's data asks them);
    // false when no one owns it or no answer came within the time.
    bool convertOther(Atom selection, Atom target, double timeout);

    // --- events ---

    void handleX11Event(XEvent& event) override;
    KwStackBase* getX11Stack() override { return nullptr; }

    // Answers above this size go in INCR chunks of it (bytes).
    static constexpr size_t kIncrChunk = 256 * 1024;
    // The most bytes taken from another program: what one value of the engine holds.
    static constexpr size_t kMostBytes = UINT32_MAX - 1;

  private:
    // An answer going out in chunks: written as each one is taken.
    struct Outgoing {
        Atom property;
        Atom type;
        std::string bytes;
        size_t offset;
    };

    Display* x() const;
    Atom atom(const char* name) const { return display_.getAtom(name); }
    std::string nameOf(Atom atom) const;
    // A server time for requests: the time of a property change on the window.
    Time serverTime();
    // Handles the events of this selection's windows until done() says so or the time runs out
    // (an INCR transfer waits anew for each chunk, so a large one takes as long as it needs).
    bool waitFor(double timeout, const auto& done);

    void answerRequest(const XSelectionRequestEvent& request);
    // The target written to the property of the requestor; false when it is not offered.
    bool convertTo(Window requestor, Atom target, Atom property);
    bool answerMultiple(Window requestor, Atom property);
    void writeProperty(Window requestor, Atom property, Atom type, std::string bytes);
    void continueOutgoing(Window requestor, Atom property);
    void endOutgoing(Window requestor, Atom property);

    // Asks for the target into the window's property; r_property None when the owner refused.
    bool convertSelection(Atom selection, Atom target, Time time, Atom& r_property,
                          double timeout);
    // Reads the property whole and deletes it; a format-32 property comes as its 32-bit items.
    // False when it holds more than the most bytes.
    bool takeProperty(Atom property, std::string& r_bytes, Atom& r_type, int& r_format,
                      size_t most_bytes = kMostBytes);

    KwX11Display& display_;
    Atom selection_ = None;
    Window window_ = None;
    KwRawClipboardItem* item_ = nullptr;
    Time owned_since_ = CurrentTime;
    // The answers in chunks, by requestor window and property.
    std::map<std::pair<Window, Atom>, Outgoing> outgoing_;
    // What the requestor's wait has seen: the answer to a conversion, new property values.
    bool notified_ = false;
    Atom notified_selection_ = None;
    Atom notified_property_ = None;
    bool property_changed_ = false;
    Atom changed_property_ = None;
    Time property_time_ = CurrentTime;
};
