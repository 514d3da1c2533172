// The open stacks in window-layering order, front first, with the top stack they give, and the
// tables that belong to open stacks: buttons' keyboard accelerators and menu mnemonics.
#pragma once

#include "objects/object-handle.h"

#include <cstdint>
#include <vector>

class KwObject;
class KwStack;

// Modifier bits of the accelerator entries and the engine's modifier state.
enum : uint8_t {
    kKwAcceleratorShift = 1,
    kKwAcceleratorCommand = 2,
    kKwAcceleratorOption = 4,
};

class KwStackList {
  public:
    // A layered list keeps its stacks in window order and names the top stack.
    explicit KwStackList(bool layered) : layered_(layered) {}

    bool isEmpty() const { return stacks_.empty(); }
    uint32_t count() const { return uint32_t(stacks_.size()); }
    // Appends the stack, then brings it to its place.
    void add(KwStack* stack);
    // Takes the stack out (nothing when it is not in) and names the top stack again.
    void remove(KwStack* stack);
    // The stack given moves in front of every stack that does not rank above it (palettes stay
    // in front while palettes are raised); then the first stack of the lowest mode, from 1 up to
    // 15, that is not being deleted becomes the top stack.
    void top(KwStack* stack);
    // Closes the first stack until none is left.
    void closeAll();
    // Every stack of the list is drawn again.
    void dirtyAll();
    // Every stack of the list tells its native layers the tool changed, front first.
    void toolChanged();
    // The stack n places from the front (from 1); none past the end, for a menu stack (one a
    // button owns) and for a stack the engine made for itself.
    KwStack* stackAt(uint32_t n) const;
    bool contains(const KwStack* stack) const;

    // --- accelerators ---

    void addAccelerator(KwObject* button, KwStack* stack, uint32_t key, uint8_t modifiers);
    // The first entry of the button and stack; with no stack, every entry of the button.
    void removeAccelerators(const KwObject* button, const KwStack* stack);
    // The first enabled button whose accelerator is the key under the modifiers (shift counts for
    // a letter or a key without a character, not for a digit or punctuation) is activated for the
    // key: a button of the menu bar first, after the bar heard "mouseDown", else one whose stack
    // is open; false when none is.
    bool handleAccelerator(uint32_t key, uint16_t modifiers);

    // --- menu mnemonics ---

    void addMnemonic(KwObject* button, uint32_t key);
    // The first entry of the button.
    void removeMnemonic(const KwObject* button);
    // The first button, stack by stack in list order and each stack's entries in order, whose
    // key is the key and which is on that stack; null when none is.
    KwObject* findMnemonic(uint32_t key) const;

  private:
    struct Accelerator {
        uint32_t key;
        uint8_t modifiers;
        KwObjectHandle button;
        KwObjectHandle stack;
    };

    std::vector<KwObjectHandle> stacks_;
    struct Mnemonic {
        uint32_t key;
        KwObjectHandle button;
    };

    std::vector<Accelerator> accelerators_;
    std::vector<Mnemonic> mnemonics_;
    bool layered_;
};

// The stacks open in windows; made by start-up, closed and destroyed at shutdown.
extern KwStackList* Kwstacks;
