// The object's default handling of keys: the raw message, then the named-key messages or the
// plain key message, the command shortcuts; the key release.
#include "objects/object.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "base/stack-services.h"
#include "objects/object-globals.h"

namespace {
enum : uint32_t {
    kKeyBackspace = 0xff08,
    kKeyTab = 0xff09,
    kKeyReturn = 0xff0d,
    kKeyEscape = 0xff1b,
    kKeyLeft = 0xff51,
    kKeyUp = 0xff52,
    kKeyRight = 0xff53,
    kKeyDown = 0xff54,
    kKeyInsert = 0xff63,
    kKeyKeypadEnter = 0xff8d,
    kKeyDelete = 0xffff,
    kKeyF1 = 0xffbe,
    kKeyF35 = 0xffe0,
    kKeyCopy = 0x1004ff02,
    kKeyCut = 0x1004ff03,
    kKeyPaste = 0x1004ff04,
    kKeyUndo = 0x1004ff65,
    kKeyHelp = 0x1004ff6a,
};

enum : uint16_t {
    kModifierShift = 0x1,
    kModifierCommand = 0x2,
    kModifierOption = 0x4,
};

uint16_t modifiers() {
    return Kwdisplayservices.eventModifiers != nullptr ? Kwdisplayservices.eventModifiers() : 0;
}

bool handled(KwExecStatus status) {
    return status == kKwExecStatusNormal;
}

KwExecStatus sendText(KwObject& object, KwNameRef message, KwStringRef text) {
    return object.messageWithValue(message, text != nullptr ? text : kKwEmptyString);
}

KwExecStatus sendWord(KwObject& object, KwNameRef message, const char* word) {
    KwStringRef text = nullptr;
    if (!KwStringCreateWithCString(word, text))
        return kKwExecStatusError;
    KwExecStatus status = object.messageWithValue(message, text);
    KwValueRelease(text);
    return status;
}

// The named-key message of the key, or for any other key its command, option or plain message.
KwExecStatus sendKeyMessage(KwObject& object, KwStringRef text, uint32_t key, uint16_t mods) {
    bool command = (mods & kModifierCommand) != 0, option = (mods & kModifierOption) != 0,
         shift = (mods & kModifierShift) != 0;
    switch (key) {
    case kKeyBackspace:
        return object.message(option ? KwN_undoKey : KwN_backspaceKey);
    case kKeyTab: {
        KwObjectHandle self(&object);
        KwExecStatus status = object.message(KwN_tabKey);
        if (!handled(status) && self.isValid()) {
            if (KwObject* card = object.getCard(0))
                shift ? card->focusPrevious(false) : card->focusNext(false);
        }
        return status;
    }
    case kKeyReturn:
        return object.message(KwN_returnKey);
    case kKeyKeypadEnter:
        return object.message(KwN_enterKey);
    case kKeyEscape:
        return object.message(KwN_escapeKey);
    case kKeyLeft:
        return sendWord(object, KwN_arrowKey, "left");
    case kKeyUp:
        return sendWord(object, KwN_arrowKey, "up");
    case kKeyRight:
        return sendWord(object, KwN_arrowKey, "right");
    case kKeyDown:
        return sendWord(object, KwN_arrowKey, "down");
    case kKeyInsert:
        if (command)
            return object.message(KwN_copyKey);
        return shift ? object.message(KwN_pasteKey) : kKwExecStatusNotHandled;
    case kKeyDelete:
        return object.message(shift ? KwN_cutKey : KwN_deleteKey);
    case kKeyCopy:
        return object.message(KwN_copyKey);
    case kKeyCut:
        return object.message(KwN_cutKey);
    case kKeyPaste:
        return object.message(KwN_pasteKey);
    case kKeyUndo:
        return object.message(KwN_undoKey);
    case kKeyHelp:
        return object.message(KwN_help);
    default:
        break;
    }
    // Codes above the characters outside the keypad are named by number; with Command a
    // character key is named by its character, else by the text it typed.
    KwStringRef name = nullptr;
    bool numbered = key >= 256 && key < 0x1000000 && (key < 0xff80 || key > 0xffbd);
    bool made = numbered ? KwStringFormat(name, "%ld", long(key))
                : command ? KwStringFormat(name, "%c", int(key & 0xff))
                          : (name = KwValueRetain(text != nullptr ? text : kKwEmptyString), true);
    if (!made)
        return kKwExecStatusError;
    KwExecStatus status = kKwExecStatusNotHandled;
    if (command)
        status = object.messageWithValue(KwN_commandKeyDown, name);
    else if (option)
        status = object.messageWithValue(KwN_optionKeyDown, name);
    else if (text != nullptr && !KwStringIsEmpty(text))
        status = object.messageWithValue(KwN_keyDown, text);
    KwValueRelease(name);
    return status;
}

// Command with C, V, X or Z: the editing message of the letter.
KwNameRef shortcutMessage(uint32_t key) {
    switch (key | 0x20) {
    case 'c':
        return KwN_copyKey;
    case 'v':
        return KwN_pasteKey;
    case 'x':
        return KwN_cutKey;
    case 'z':
        return KwN_undoKey;
    default:
        return nullptr;
    }
}
} // namespace

bool KwObject::keyDown(KwStringRef text, uint32_t key) {
    KwObjectHandle self(this);
    if (handled(messageWithNumber(KwN_rawKeyDown, int32_t(key))) || !self.isValid())
        return true;
    uint16_t mods = modifiers();
    if (key >= kKeyF1 && key <= kKeyF35) {
        KwExecStatus status = messageWithNumber(KwN_functionKey, int32_t(key - 0xffbd));
        if (!handled(status) && key == kKeyF1 && self.isValid())
            status = sendText(*this, KwN_help, text);
        if (handled(status))
            return true;
    } else if (handled(sendKeyMessage(*this, text, key, mods))) {
        return true;
    }
    if (!self.isValid())
        return true;
    if ((key > 255 || (mods & (kModifierCommand | kModifierOption)) != 0) &&
        Kwstackservices.handleAccelerator != nullptr &&
        Kwstackservices.handleAccelerator(key, mods))
        return true;
    if ((mods & kModifierCommand) != 0 && !Kwcommandshortcutsoff && key < 256) {
        if (KwNameRef shortcut = shortcutMessage(key))
            return handled(message(shortcut));
    }
    return false;
}

bool KwObject::keyUp(KwStringRef text, uint32_t key) {
    KwObjectHandle self(this);
    if (handled(messageWithNumber(KwN_rawKeyUp, int32_t(key))) || !self.isValid())
        return true;
    bool control = text != nullptr && !KwStringIsEmpty(text) &&
                   (KwStringGetCharAtIndex(text, 0) < 32 || KwStringGetCharAtIndex(text, 0) == 127);
    if (control || (key >= kKeyLeft && key <= kKeyDown))
        return false;
    return handled(sendText(*this, KwN_keyUp, text));
}

void KwObject::dragStart() {
    Kwdragsource.setObject(this);
    message(KwN_dragStart);
}
