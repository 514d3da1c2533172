// The open-stack list: window order, the top stack, accelerators and mnemonics.
#include "stacks/stack-list.h"

#include "base/key-codes.h"
#include "base/menu-services.h"
#include "objects/redraw.h"
#include "base/engine-settings.h"
#include "base/stack-services.h"
#include "stacks/stack-members.h"
#include "stacks/stack.h"

#include <algorithm>

// Keeps open stacks in window order and finds the buttons that their accelerator and mnemonic keys
// belong to. Adding and removing both end in top, which drops dead handles, moves the given stack
// to its place and names Kwtopstack anew; a list that is not layered only drops the dead ones. The
// tables hold handles, so entries may outlive their button or stack, and each key lookup checks
// that the button is still there before using it. Handlers run during activation can change the
// tables, so matches are copied out first.
KwStackList* Kwstacks = nullptr;

namespace {
constexpr int32_t kHighestMode = 15;

int32_t ModeOf(const KwObjectHandle& held) {
    // A dead handle counts as mode 0, which the search for the top stack, starting at 1, does not
    // look at.
    auto* stack = static_cast<KwStack*>(held.getObject());
    return stack != nullptr ? stack->getMode() : 0;
}

// A ranks above B when B's mode is smaller; a modal stack (5) also ranks above a sheet (6).
bool RanksAbove(int32_t a, int32_t b) {
    if (a == kKwWindowModeModal && b == kKwWindowModeSheet)
        return true;
    // Without this the general rule would also put the sheet (6) above the modal stack (5), and
    // each would outrank the other. Equal modes rank neither way, so a raised stack passes its
    // equals.
    if (a == kKwWindowModeSheet && b == kKwWindowModeModal)
        return false;
    return b < a;
}

bool IsLowerCaseLetter(uint32_t character) {
    return character >= 'a' && character <= 'z';
}

// The character of a key code: codes below 0x7f are it, codes 0x01xxxxxx carry a code point;
// 0 for none.
uint32_t CharacterOf(uint32_t key) {
    if (key < 0x7f)
        return key;
    // 0x01000061 gives 0x61, 'a'. An arrow such as 0xff51 has a top byte of 0 and gives no
    // character.
    if ((key >> 24) == 0x01)
        return key & 0x1fffff;
    return 0;
}
} // namespace

void KwStackList::add(KwStack* stack) {
    // A stack stands in the list once, because remove takes out a single entry.
    if (stack == nullptr || contains(stack))
        return;
    stacks_.emplace_back(stack);
    top(stack);
}

void KwStackList::remove(KwStack* stack) {
    auto found = std::find_if(stacks_.begin(), stacks_.end(),
                              [stack](const KwObjectHandle& held) { return held.refersTo(stack); });
    if (found == stacks_.end())
        return;
    stacks_.erase(found);
    // With no stack to raise, the order stays and only the top stack is chosen again.
    top(nullptr);
}

bool KwStackList::contains(const KwStack* stack) const {
    return std::any_of(stacks_.begin(), stacks_.end(),
                       [stack](const KwObjectHandle& held) { return held.refersTo(stack); });
}

void KwStackList::top(KwStack* stack) {
    // Dead handles go first, since the search below uses each object without a null test.
    std::erase_if(stacks_, [](const KwObjectHandle& held) { return !held.isValid(); });
    if (stacks_.empty() || !layered_) {
        if (layered_)
            Kwtopstack.reset();
        return;
    }
    if (stack != nullptr) {
        // Stacks of a mode below this do not hold the raised stack back, even if they rank above
        // it.
        int32_t least = Kwraisepalettes ? kKwWindowModePalette : kKwWindowModeModal;
        int32_t mode = stack->getMode();
        // The stack lands just behind the last one that outranks it. In P, A, B with only P above
        // B, raising B gives last_above 0 and own 2, so B goes in at 1: P, B, A.
        ptrdiff_t last_above = -1, own = -1;
        for (size_t i = 0; i < stacks_.size(); i++) {
            if (stacks_[i].refersTo(stack))
                own = ptrdiff_t(i);
            else if (ModeOf(stacks_[i]) >= least && RanksAbove(ModeOf(stacks_[i]), mode))
                last_above = ptrdiff_t(i);
        }
        if (own >= 0) {
            KwObjectHandle moved = stacks_[size_t(own)];
            stacks_.erase(stacks_.begin() + own);
            // Taking the stack out shifts those behind it forward by one. Raising A in A, P with P
            // above it turns last_above from 1 into 0, and A goes in at 1, behind P.
            if (last_above > own)
                last_above--;
            stacks_.insert(stacks_.begin() + (last_above + 1), std::move(moved));
        }
    }
    // Mode counts before position: a stack of mode 1 at the back wins over one of mode 3 in front,
    // and position decides only within a mode. If none qualifies the handle stays empty.
    Kwtopstack.reset();
    for (int32_t mode = 1; mode <= kHighestMode; mode++)
        for (const KwObjectHandle& held : stacks_) {
            auto* candidate = static_cast<KwStack*>(held.getObject());
            if (candidate->getMode() == mode &&
                !candidate->getState(kKwStackStateBeingDeleted)) {
                Kwtopstack.setObject(candidate);
                return;
            }
        }
}

void KwStackList::closeAll() {
    // The front is read anew each time because close may change the list. The remove after it
    // makes sure the list shrinks even if close left the stack in, and does nothing if it did not.
    while (!stacks_.empty()) {
        auto* stack = static_cast<KwStack*>(stacks_.front().getObject());
        if (stack == nullptr || !stack->isOpen()) {
            stacks_.erase(stacks_.begin()); // a stack that is not open any more only leaves
            continue;
        }
        stack->close();
        remove(stack);
    }
}

void KwStackList::dirtyAll() {
    for (const KwObjectHandle& handle : stacks_)
        if (auto* stack = static_cast<KwStack*>(handle.getObject()))
            stack->dirtyAll();
}

void KwStackList::toolChanged() {
    // A handler a layer's redraw runs may close stacks: go over a copy of the list.
    std::vector<KwObjectHandle> stacks = stacks_;
    for (const KwObjectHandle& handle : stacks)
        if (KwObject* stack = handle.getObject())
            stack->nativeLayerToolChanged();
}

KwStack* KwStackList::stackAt(uint32_t n) const {
    if (n == 0 || n > stacks_.size())
        return nullptr;
    // A stack that is refused still takes up its number, so a caller counting up to count() has to
    // skip nulls rather than stop at one.
    auto* stack = static_cast<KwStack*>(stacks_[n - 1].getObject());
    KwObject* owner = stack != nullptr ? stack->getOwner() : nullptr;
    if (owner != nullptr && owner->getType() == kKwObjectTypeButton)
        return nullptr;
    if (Kwstackservices.isInternalStack != nullptr && Kwstackservices.isInternalStack(stack))
        return nullptr;
    return stack;
}

// --- accelerators ---

void KwStackList::addAccelerator(KwObject* button, KwStack* stack, uint32_t key,
                                 uint8_t modifiers) {
    // The key must be in lower-case form: handleAccelerator folds the pressed key but compares it
    // with the entry as stored.
    accelerators_.push_back({key, modifiers, KwObjectHandle(button), KwObjectHandle(stack)});
}

void KwStackList::removeAccelerators(const KwObject* button, const KwStack* stack) {
    if (stack == nullptr) {
        std::erase_if(accelerators_,
                      [button](const Accelerator& entry) { return entry.button.refersTo(button); });
        return;
    }
    // One entry goes per call, so a button added twice for the same stack has to be removed twice.
    auto found = std::find_if(accelerators_.begin(), accelerators_.end(),
                              [button, stack](const Accelerator& entry) {
                                  return entry.button.refersTo(button) &&
                                         entry.stack.refersTo(stack);
                              });
    if (found != accelerators_.end())
        accelerators_.erase(found);
}

bool KwStackList::handleAccelerator(uint32_t key, uint16_t modifiers) {
    if (stacks_.empty())
        return false;
    key = KwKeyCodeToLower(key);
    uint32_t character = CharacterOf(key);
    // Shift may be needed just to type a digit or sign, so it is left out for those. Shift and
    // command with '1' is 3, masked by 6 to 2, which fits an entry for command alone; with 'a' the
    // mask is 7 and 3 does not fit 2.
    uint8_t mask = character == 0 || IsLowerCaseLetter(character)
                       ? kKwAcceleratorShift | kKwAcceleratorCommand | kKwAcceleratorOption
                       : kKwAcceleratorCommand | kKwAcceleratorOption;
    // The buttons whose entry matches and passes the test, in the table's order; the activation
    // (and the menu bar's mouseDown) may change the table, so they are taken first.
    auto matching = [&](auto&& passes) {
        std::vector<KwObjectHandle> buttons;
        for (const Accelerator& entry : accelerators_)
            if (entry.key == key && (entry.modifiers & mask) == (modifiers & mask) && passes(entry))
                buttons.push_back(entry.button);
        return buttons;
    };
    // The first of them still there and enabled (a disabled button takes no key: the next may).
    auto activateFirst = [key](const std::vector<KwObjectHandle>& buttons, KwObject* owner) {
        for (const KwObjectHandle& held : buttons) {
            auto* button = static_cast<KwCardControl*>(held.getObject());
            if (button == nullptr || button->getFlag(kKwObjectFlagDisabled) ||
                (owner != nullptr && button->getOwner() != owner))
                continue;
            button->activateByKey(key);
            return true;
        }
        return false;
    };
    // The menu bar's menus hear "mouseDown" first, so that they can bring their items up to
    // date before the key picks one.
    KwObject* bar = Kwmenuservices.getMenuBar != nullptr ? Kwmenuservices.getMenuBar() : nullptr;
    if (bar != nullptr) {
        KwObjectHandle held_bar(bar);
        auto owned = [bar](const Accelerator& entry) {
            KwObject* button = entry.button.getObject();
            return button != nullptr && button->getOwner() == bar;
        };
        // The screen stays locked over the message and the activation, so menus rebuilt in between
        // are not drawn halfway. No path returns before the unlock.
        KwRedrawLockScreen();
        bool activated = false;
        // The bar is disturbed only if one of its entries fits. The matches are then gathered
        // again, since the mouseDown handler may have replaced the buttons, and the bar itself may
        // be gone.
        if (!matching(owned).empty()) {
            bar->messageWithValue(KwNAME("mouseDown"), kKwEmptyString);
            if (KwObject* still = held_bar.getObject())
                activated = activateFirst(matching(owned), still);
        }
        KwRedrawUnlockScreen();
        if (activated)
            return true;
    }
    // A button whose stack is alive but not in this list keeps its entry without taking keys.
    return activateFirst(matching([this](const Accelerator& entry) {
                             return contains(static_cast<KwStack*>(entry.stack.getObject()));
                         }),
                         nullptr);
}

// --- menu mnemonics ---

void KwStackList::addMnemonic(KwObject* button, uint32_t key) {
    mnemonics_.push_back({key, KwObjectHandle(button)});
}

void KwStackList::removeMnemonic(const KwObject* button) {
    auto found = std::find_if(mnemonics_.begin(), mnemonics_.end(), [button](const Mnemonic& entry) {
        return entry.button.refersTo(button);
    });
    if (found != mnemonics_.end())
        mnemonics_.erase(found);
}

KwObject* KwStackList::findMnemonic(uint32_t key) const {
    // The stacks form the outer loop so that the front stack wins when two use the same key.
    for (const KwObjectHandle& stack : stacks_)
        for (const Mnemonic& entry : mnemonics_) {
            KwObject* button = entry.button.getObject();
            // The key is compared as it stands, without folding. The validity test keeps a dead
            // stack handle from equalling a button that has no stack, as both give null.
            if (entry.key == key && button != nullptr && stack.isValid() &&
                button->getStack().getObject() == stack.getObject())
                return button;
        }
    return nullptr;
}
