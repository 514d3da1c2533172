// What a stack's window delivers on every host.
#include "platform/stack-window-events.h"

#include "app/dispatcher.h"
#include "app/event-queue.h"
#include "base/name-constants.h"
#include "objects/object-handle.h"
#include "stacks/stack.h"

#include <new>

namespace {

class KeyEvent final : public KwCustomEvent {
  public:
    KeyEvent(KwObject& stack, bool down, char32_t character, uint32_t keysym, uint16_t modifiers)
        : stack_(&stack), down_(down), character_(character), keysym_(keysym),
          modifiers_(modifiers) {}
    void run() override {
        Kwmodifierstate = modifiers_;
        KwObject* menu = Kwdispatcher != nullptr ? Kwdispatcher->getMenuStack() : nullptr;
        KwObject* target = menu != nullptr ? menu : stack_.getObject();
        if (target == nullptr)
            return;
        KwStringRef text = nullptr;
        if (!MakeText(character_, text))
            return;
        if (down_)
            target->keyDown(text, keysym_);
        else
            target->keyUp(text, keysym_);
        KwValueRelease(text);
    }

  private:
    // The character as UTF-16, or the empty text for none.
    static bool MakeText(char32_t character, KwStringRef& r_text) {
        unichar_t units[2];
        uindex_t count = 0;
        if (character >= 0x10000) {
            units[count++] = unichar_t(0xD800 + ((character - 0x10000) >> 10));
            units[count++] = unichar_t(0xDC00 + ((character - 0x10000) & 0x3FF));
        } else if (character != 0) {
            units[count++] = unichar_t(character);
        }
        return KwStringCreateWithChars(units, count, r_text);
    }

    KwObjectHandle stack_;
    bool down_;
    char32_t character_;
    uint32_t keysym_;
    uint16_t modifiers_;
};

} // namespace

void KwPostStackKey(KwObject& stack, bool down, char32_t character, uint32_t keysym,
                    uint16_t modifiers) {
    auto* event = new (std::nothrow) KeyEvent(stack, down, character, keysym, modifiers);
    if (event != nullptr && !KwEventQueuePostCustom(event, false))
        delete event;
}

bool KwRequestStackClose(KwStack* stack) {
    KwObject* card = stack != nullptr ? stack->getCurrentCard() : nullptr;
    if (card == nullptr)
        return false;
    KwObjectHandle holder(stack);
    KwExecStatus answer = card->message(KwN_closeStackRequest);
    if ((answer != kKwExecStatusNotHandled && answer != kKwExecStatusPass) || !holder.isValid())
        return true;
    stack->keyboardUnfocus();
    stack->close();
    if (holder.isValid())
        stack->destroyIfClosed();
    return true;
}

bool KwStackFollowWindow(KwStack& stack, const KwRectangle& now, KwRectangle& r_last) {
    bool moved = now.x != r_last.x || now.y != r_last.y;
    bool resized = now.width != r_last.width || now.height != r_last.height;
    r_last = now;
    if (!moved && !resized)
        return false;
    stack.syncFromWindow(moved);
    return true;
}
