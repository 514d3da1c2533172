// The callbacks of the callback-table interface: script run on the current card, expressions,
// globals, the running handler's variables and arrays, the card's fields and images, code
// modules and text conversion.
#include "externals/external-v0.h"

#include "base/engine-fiber.h"
#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "externals/external-interface.h"
#include "externals/external-objects.h"
#include "externals/external-text.h"
#include "objects/control.h"
#include "objects/object-globals.h"
#include "objects/stack-base.h"
#include "script/variable-ref.h"
#include "script/variable.h"
#include "stacks/card.h"
#include "system/system-interface.h"
#include "text/field.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int32_t kOk = 0;
constexpr int32_t kFailed = 1;

// Script that externals run goes without the stack-depth check, which would measure a stack the
// library may have switched; this count bounds how deep such runs nest instead, so that a library
// that recurses through the engine ends with the recursion error.
constexpr uint32_t kMaxNestedExternalScripts = 64;
// Counts the RunOnCard calls now under way, at all levels together. It goes up just before a
// script runs and down just after.
uint32_t s_nested_scripts = 0;

const char* Text(void* argument) {
    return static_cast<const char*>(argument);
}

// The library may pass no status pointer, so the callbacks report through here and do not write to
// r_status themselves.
void SetStatus(int32_t* r_status, int32_t status) {
    if (r_status != nullptr)
        *r_status = status;
}

// handled 0, error 1, anything else 2.
int32_t StatusOf(KwExecStatus status) {
    return status == kKwExecStatusNormal ? 0 : status == kKwExecStatusError ? 1 : 2;
}

// A new C string of the text for the library, which frees it with the engine's deallocator.
char* Give(KwStringRef text, bool utf8, int32_t* r_status) {
    char* string = nullptr;
    // The conversion runs while the arguments are worked out, so string is filled before it is
    // returned. After a failure the library gets the failed status, and a null text counts as a
    // failure too.
    SetStatus(r_status,
              text != nullptr && KwExternalTextToCString(text, utf8, string) ? kOk : kFailed);
    return string;
}

// The same, kept in the pool of the running call instead.
char* Pool(KwStringRef text, bool utf8, int32_t* r_status) {
    char* string = nullptr;
    // The order matters: only a string that was really made is offered to the pool. If the pool
    // refuses it, it still belongs to this function and is freed below. Once pooled it must not be
    // freed by the callback or by the library.
    if (text == nullptr || !KwExternalTextToCString(text, utf8, string) ||
        !KwExternalV0PoolString(string)) {
        KwMemoryDeallocate(string);
        SetStatus(r_status, kFailed);
        return nullptr;
    }
    SetStatus(r_status, kOk);
    return string;
}

// Owns the engine string made from a library's C string for the length of a scope, so the many
// early returns below need no release of their own. Code that passes text on lends it and must not
// release it.
struct HeldText {
    KwStringRef text = nullptr;
    HeldText(const char* string, bool utf8) {
        // Text is null both when the library passed null and when the conversion failed, so
        // callers test text.text once for the two cases. An empty C string is still converted and
        // is not treated as missing.
        if (string != nullptr && !KwExternalTextFromCString(string, utf8, text))
            text = nullptr;
    }
    ~HeldText() { KwValueRelease(text); }
};

// --- script and expressions ---

char* RunOnCard(const char* script, bool utf8, int32_t* r_status) {
    // Runs the text as a script on the default stack's current card. The callback itself returns
    // null in every case; the outcome goes only through the status, where 0, 1 and 2 come from
    // StatusOf and 1 also stands for a script that could not be started.
    HeldText text(script, utf8);
    KwObject* stack = Kwdefaultstack.getObject();
    KwObject* card =
        stack != nullptr ? static_cast<KwStackBase*>(stack)->getCurrentCard() : nullptr;
    if (text.text == nullptr || card == nullptr) {
        SetStatus(r_status, kFailed);
        return nullptr;
    }
    // Tested before the count goes up: with 63 runs under way one more may start and makes 64, and
    // the next is refused with the recursion error.
    if (s_nested_scripts >= kMaxNestedExternalScripts) {
        Kwexecutionerrors.addAt(kKwExecErrorRecursionLimit, 0, 0);
        SetStatus(r_status, kFailed);
        return nullptr;
    }
    // The old setting is kept and put back rather than simply switched on again. A nested run
    // finds the check already off and leaves it off for the outer run; only the outermost one
    // restores what the engine had.
    bool saved_check = Kwrecursioncheck;
    Kwrecursioncheck = false;
    s_nested_scripts++;
    KwExecStatus status = card->doScript(text.text, false);
    s_nested_scripts--;
    Kwrecursioncheck = saved_check;
    SetStatus(r_status, StatusOf(status));
    return nullptr;
}

char* Evaluate(const char* expression, bool utf8, int32_t* r_status) {
    HeldText text(expression, utf8);
    if (Kwcurrentcontext == nullptr || text.text == nullptr) {
        SetStatus(r_status, kFailed);
        return nullptr;
    }
    // The expression is evaluated in a copy of the running handler's context, and hasError is
    // asked of that copy. Without a running handler there is nothing to copy, and the call fails
    // above.
    KwExecContext ctxt(*Kwcurrentcontext);
    KwValueRef value = nullptr;
    KwStringRef result = nullptr;
    // Three steps must all succeed: the evaluation, a context free of errors, and the conversion
    // to text. Value and result start as null because the chain can stop before either is set.
    bool evaluated = ctxt.evalStringAsExpression(text.text, kKwExecErrorEvalString, value) &&
                     !ctxt.hasError() && ctxt.convertToString(value, result);
    KwValueRelease(value);
    // Give sets the status itself when there is a result, so the failed status is written here
    // only for an expression that was not evaluated.
    char* string = evaluated ? Give(result, utf8, r_status) : nullptr;
    if (!evaluated)
        SetStatus(r_status, kFailed);
    KwValueRelease(result);
    return string;
}

// --- globals and the running handler's variables ---

// The text of the value, through the context when there is one.
KwStringRef TextOfValue(KwValueRef value) {
    // Globals can be read when no handler is running, so an empty context stands in for the
    // missing one. The text returned belongs to the caller, who releases it.
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    KwStringRef text = nullptr;
    return (Kwcurrentcontext != nullptr ? *Kwcurrentcontext : ctxt).convertToString(value, text)
               ? text
               : nullptr;
}

// Finds a global by name. With create false an unknown name gives null, so reading a global does
// not bring it into being; the setters pass true and get a new variable instead.
KwVariable* FindGlobal(const char* name, bool utf8, bool create) {
    HeldText text(name, utf8);
    KwNameRef key;
    if (text.text == nullptr || !KwNameCreate(text.text, key))
        return nullptr;
    KwVariable* variable = KwVariableLookupGlobal(key);
    if (variable == nullptr && create && !KwVariableFindOrCreateGlobal(key, variable))
        variable = nullptr;
    // The name was made only for the look-up and is released whether or not a variable was found.
    KwValueRelease(key);
    return variable;
}

// A variable of the running handler by name; null without a running handler or such a variable.
KwVariable* FindVariable(const char* name, bool utf8) {
    HeldText text(name, utf8);
    KwNameRef key;
    if (Kwcurrentcontext == nullptr || text.text == nullptr || !KwNameCreate(text.text, key))
        return nullptr;
    KwVariableRef* ref = nullptr;
    bool found = Kwcurrentcontext->findVariable(key, ref);
    KwValueRelease(key);
    // The reference that findVariable hands out is only the way to the variable. The unique_ptr
    // takes it over at once, so it is deleted on each way out, but only after evalVariable has
    // been called on it in the return expression.
    std::unique_ptr<KwVariableRef> owned(ref);
    return found && ref != nullptr ? ref->evalVariable(*Kwcurrentcontext) : nullptr;
}

// Takes the result of FindGlobal or FindVariable directly, so a null variable is an expected input
// and becomes the failed status. The string returned is the library's to free, unlike the pooled
// ones from GetElement and GetArray.
char* GiveValueOf(KwVariable* variable, bool utf8, int32_t* r_status) {
    if (variable == nullptr) {
        SetStatus(r_status, kFailed);
        return nullptr;
    }
    KwStringRef text = TextOfValue(variable->getValueRef());
    char* string = Give(text, utf8, r_status);
    KwValueRelease(text);
    return string;
}

char* StoreText(KwVariable* variable, const char* value, bool utf8, int32_t* r_status) {
    // A null value is stored as empty text, so a library can clear a variable by passing nothing.
    // A null variable, from a look-up that failed, is caught in the test below.
    HeldText text(value != nullptr ? value : "", utf8);
    SetStatus(r_status,
              variable != nullptr && text.text != nullptr && variable->setValueRef(text.text)
                  ? kOk
                  : kFailed);
    return nullptr;
}

// The element of the key (none or empty: the whole value) of the running handler's variable.
KwValueRef FetchElement(KwVariable* variable, const char* key, bool utf8) {
    // The value returned is borrowed from the variable in both cases. GetElement turns it into
    // text at once and does not release it.
    if (key == nullptr || key[0] == '\0')
        return variable->getValueRef();
    HeldText text(key, utf8);
    KwNameRef name;
    if (text.text == nullptr || !KwNameCreate(text.text, name))
        return nullptr;
    // The path has one step, so a key reaches the elements of the outermost array only.
    KwValueRef value = variable->fetchValueAtPath(&name, 1, false);
    KwValueRelease(name);
    return value;
}

// Variable name in A, key in B, the value's bytes through C; the name and key in UTF-8 when
// names_utf8, the value's bytes in UTF-8 when value_utf8.
char* GetElement(void* a, void* b, void* c, int32_t* r_status, bool names_utf8, bool value_utf8) {
    KwVariable* variable = FindVariable(Text(a), names_utf8);
    auto* out = static_cast<KwExternalString*>(c);
    KwValueRef value = variable != nullptr ? FetchElement(variable, Text(b), names_utf8) : nullptr;
    KwStringRef text = value != nullptr ? TextOfValue(value) : nullptr;
    char* bytes = nullptr;
    uindex_t count = 0;
    // The struct is written only after the bytes are converted and pooled, so on failure the
    // library's buffer and length stay as they were. On success the bytes belong to the pool of
    // the running call, and the library must copy what it wants to keep longer.
    if (out == nullptr || text == nullptr ||
        !KwExternalTextToBytes(text, value_utf8, bytes, count) || !KwExternalV0PoolString(bytes)) {
        KwMemoryDeallocate(bytes);
        KwValueRelease(text);
        SetStatus(r_status, kFailed);
        return nullptr;
    }
    KwValueRelease(text);
    out->buffer = bytes;
    // The length leaves out the closing zero. Values may hold zero bytes of their own, so the
    // library should go by the length and not by strlen.
    out->length = int32_t(count);
    SetStatus(r_status, kOk);
    return nullptr;
}

char* SetElement(void* a, void* b, void* c, int32_t* r_status, bool names_utf8, bool value_utf8) {
    KwVariable* variable = FindVariable(Text(a), names_utf8);
    auto* in = static_cast<const KwExternalString*>(c);
    KwStringRef text = nullptr;
    // The conversion comes last in the test, so when the variable or the struct is missing no text
    // has been made and the early return has nothing to release.
    if (variable == nullptr || in == nullptr ||
        !KwExternalTextFromBytes(in->buffer, uindex_t(in->length), value_utf8, text)) {
        SetStatus(r_status, kFailed);
        return nullptr;
    }
    const char* key = Text(b);
    bool stored;
    if (key == nullptr || key[0] == '\0') {
        stored = variable->setValueRef(text);
    } else {
        HeldText key_text(key, names_utf8);
        KwNameRef name;
        // Here stored tells whether the name exists. It is therefore tested before the name is
        // used and released, and only then takes on the result of the store.
        stored = key_text.text != nullptr && KwNameCreate(key_text.text, name);
        if (stored) {
            stored = variable->setValueAtPath(&name, 1, false, text);
            KwValueRelease(name);
        }
    }
    KwValueRelease(text);
    SetStatus(r_status, stored ? kOk : kFailed);
    return nullptr;
}

// Count 0 asks for the number of elements; else at most count are given, keys and values in the
// call's pool.
char* GetArray(void* a, void* c, int32_t* r_status, bool names_utf8, bool value_utf8) {
    KwVariable* variable = FindVariable(Text(a), names_utf8);
    auto* out = static_cast<KwExternalArray*>(c);
    if (variable == nullptr || out == nullptr) {
        SetStatus(r_status, kFailed);
        return nullptr;
    }
    // Success is set early because two of the returns below need nothing more: a value that is not
    // an array, which leaves the count untouched, and a request for the number of elements. Later
    // steps overwrite it when they fail.
    SetStatus(r_status, kOk);
    KwValueRef value = variable->getValueRef();
    if (KwValueGetTypeCode(value) != kKwValueTypeCodeArray)
        return nullptr;
    auto array = static_cast<KwArrayRef>(value);
    // A library calls twice. With count 0 it learns the size, say 3; it then makes room for 3 keys
    // and 3 values and calls again with count 3. Either array may be null when the library does
    // not want that half.
    if (out->count == 0) {
        out->count = int32_t(KwArrayGetCount(array));
        return nullptr;
    }
    int32_t filled = 0;
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef element;
    // The limit is tested before the iterator moves, so no more than count entries are written
    // into the library's arrays. An array that has grown between the two calls is cut off at the
    // room the library made.
    while (filled < out->count && KwArrayIterate(array, iterator, key, element)) {
        // The key is converted and pooled even when the library wants no keys. Pool has set the
        // failed status when it gives null, so the return needs no status of its own.
        char* key_string = Pool(KwNameGetString(key), names_utf8, r_status);
        if (key_string == nullptr)
            return nullptr;
        if (out->keys != nullptr)
            out->keys[filled] = key_string;
        if (out->values != nullptr) {
            KwStringRef text = TextOfValue(element);
            char* bytes = nullptr;
            uindex_t count = 0;
            bool given = text != nullptr && KwExternalTextToBytes(text, value_utf8, bytes, count) &&
                         KwExternalV0PoolString(bytes);
            KwValueRelease(text);
            // Bytes the pool did not take are still owned here and must be freed. Keys and values
            // pooled in earlier turns stay with the pool.
            if (!given) {
                KwMemoryDeallocate(bytes);
                SetStatus(r_status, kFailed);
                return nullptr;
            }
            out->values[filled] = {bytes, int32_t(count)};
        }
        filled++;
    }
    // The loop ends in the same way after the last element and after a failed iteration; this call
    // tells the two apart.
    if (KwArrayIterationFailed(iterator))
        SetStatus(r_status, kFailed);
    // The count now says how many entries were filled: a library that made room for 5 and reads an
    // array of 3 finds 3 here.
    out->count = filled;
    return nullptr;
}

// The variable becomes an array of the values, under their keys or, without, "1", "2", ...
char* SetArray(void* a, void* c, int32_t* r_status, bool names_utf8, bool value_utf8) {
    KwVariable* variable = FindVariable(Text(a), names_utf8);
    auto* in = static_cast<const KwExternalArray*>(c);
    KwArrayRef array;
    // The new array is built apart from the variable, which changes only after each element has
    // been stored. A failure halfway leaves the variable with its old value.
    if (variable == nullptr || in == nullptr || !KwArrayCreateMutable(array)) {
        SetStatus(r_status, kFailed);
        return nullptr;
    }
    bool stored = true;
    for (int32_t i = 0; stored && i < in->count; i++) {
        // Room enough for the largest index, 2147483647, which takes ten digits and the closing
        // zero.
        char index[16];
        snprintf(index, sizeof index, "%d", i + 1);
        // The number is used per entry, not per call: with keys "a", null and "c" the second value
        // goes under "2". Two entries with the same key end up as one element.
        const char* key = in->keys != nullptr && in->keys[i] != nullptr ? in->keys[i] : index;
        // The generated index is plain digits, so it is read as native text whatever encoding the
        // library's own keys have.
        HeldText key_text(key, names_utf8 && key != index);
        KwStringRef text = nullptr;
        KwNameRef name = nullptr;
        // Name and text start as null because this chain can stop before either is made. Both are
        // released in each turn, whether or not the element was stored.
        stored = key_text.text != nullptr && KwNameCreate(key_text.text, name) &&
                 KwExternalTextFromBytes(in->values[i].buffer, uindex_t(in->values[i].length),
                                         value_utf8, text) &&
                 KwArrayStoreValue(array, false, name, text);
        KwValueRelease(name);
        KwValueRelease(text);
    }
    // The variable is set only when the whole loop succeeded. The reference made here is released
    // in both cases.
    stored = stored && variable->setValueRef(array);
    KwValueRelease(array);
    SetStatus(r_status, stored ? kOk : kFailed);
    return nullptr;
}

// --- the table's entries ---

char* SetIdle(void*, void*, void*, int32_t*) {
    return nullptr;
} // this build sends no idle messages
char* SetIdleRate(void*, void*, void*, int32_t*) {
    return nullptr;
}
// Argument a is the script text; b and c are not used. The UTF-8 twin differs only in how that
// text is read.
char* SendCardMessage(void* a, void*, void*, int32_t* r_status) {
    return RunOnCard(Text(a), false, r_status);
}
char* SendCardMessageUTF8(void* a, void*, void*, int32_t* r_status) {
    return RunOnCard(Text(a), true, r_status);
}
char* EvalExpression(void* a, void*, void*, int32_t* r_status) {
    return Evaluate(Text(a), false, r_status);
}
char* EvalExpressionUTF8(void* a, void*, void*, int32_t* r_status) {
    return Evaluate(Text(a), true, r_status);
}
char* GetGlobal(void* a, void*, void*, int32_t* r_status) {
    return GiveValueOf(FindGlobal(Text(a), false, false), false, r_status);
}
char* GetGlobalUTF8(void* a, void*, void*, int32_t* r_status) {
    return GiveValueOf(FindGlobal(Text(a), true, false), true, r_status);
}
// Argument a names the global and b holds its new text. The global is created when there is none
// by that name, whereas GetGlobal fails for it.
char* SetGlobal(void* a, void* b, void*, int32_t* r_status) {
    return StoreText(FindGlobal(Text(a), false, true), Text(b), false, r_status);
}
char* SetGlobalUTF8(void* a, void* b, void*, int32_t* r_status) {
    return StoreText(FindGlobal(Text(a), true, true), Text(b), true, r_status);
}
// What this build has nothing for: window coordinates, run-loop actions and the native handle.
char* NoSuchObject(void*, void*, void*, int32_t* r_status) {
    SetStatus(r_status, kFailed);
    return nullptr;
}

// --- fields and images of the current card ---

enum class Key : uint8_t { kNameOrNumber, kId, kIdOrReference };

// The field or image on the default stack's current card, with the card's id: by name or number,
// by id, or (kIdOrReference) by id when the text begins with a digit and else as an object
// reference read in a context of its own. Null when there is none.
KwObject* FindOnCurrentCard(const char* selector, const char* where, KwObjectTypeCode type,
                            Key key, bool utf8, uint32_t& r_card_id) {
    HeldText text(selector, utf8);
    KwObject* stack = Kwdefaultstack.getObject();
    KwObject* current =
        stack != nullptr ? static_cast<KwStackBase*>(stack)->getCurrentCard() : nullptr;
    // From here on selector cannot be null, since a null selector would have left text.text null.
    // The later tests read selector[0] without asking again.
    if (text.text == nullptr || current == nullptr)
        return nullptr;
    // Set as soon as there is a card, even if no object is found later. The field functions need
    // it to say which card's text they mean.
    r_card_id = current->getId();
    auto* card = static_cast<KwCard*>(current);
    uint8_t qualifier = KwExternalQualifierFromText(where);
    // The cast keeps isdigit within its allowed range for bytes above 127. For kIdOrReference,
    // "1012" is looked up as the id 1012, while "image 3" goes on to be read as a reference. For
    // kId the text is taken as a number without that test.
    if (key == Key::kId ||
        (key == Key::kIdOrReference && isdigit(static_cast<unsigned char>(selector[0]))))
        return card->findObjectById(uint32_t(strtoul(selector, nullptr, 10)), type, qualifier);
    if (key == Key::kNameOrNumber) {
        // Names and numbers go to the card by the same call: the whole text is made into a name,
        // and the card's look-up takes it from there.
        KwNameRef name;
        if (!KwNameCreate(text.text, name))
            return nullptr;
        KwObject* found = card->findObjectByName(name, type, qualifier);
        KwValueRelease(name);
        return found;
    }
    // The look-up resets its context's status to normal, so it gets a context of its own and the
    // running handler's keeps its status. The qualifier from where plays no part on this path.
    KwExecContext ctxt(stack, nullptr, nullptr);
    bool parsed;
    KwObject* found = KwExternalObjectFromText(ctxt, text.text, parsed);
    // A reference can name an object of another kind, such as a button. The type must be tested
    // here, because the callers cast the result to a field or a control without a further check.
    return found != nullptr && found->getType() == type ? found : nullptr;
}

// The field's text for the current card, a line per paragraph.
char* GetFieldText(void* a, void* b, Key key, bool utf8, int32_t* r_status) {
    uint32_t card_id = 0;
    auto* field = static_cast<KwField*>(
        FindOnCurrentCard(Text(a), Text(b), kKwObjectTypeField, key, utf8, card_id));
    KwStringRef text = nullptr;
    // The text is asked for by card, since a field can hold different text on different cards.
    if (field == nullptr || !field->copyPlainText(card_id, text)) {
        SetStatus(r_status, kFailed);
        return nullptr;
    }
    // The string is a new one for the library to free, not a pooled one. Give sets the final
    // status, so a conversion that fails is reported as well.
    char* string = Give(text, utf8, r_status);
    KwValueRelease(text);
    return string;
}

// Replaces the field's text for the current card; line feeds split its paragraphs.
char* SetFieldText(void* a, void* b, void* c, Key key, bool utf8, int32_t* r_status) {
    uint32_t card_id = 0;
    auto* field = static_cast<KwField*>(
        FindOnCurrentCard(Text(a), Text(b), kKwObjectTypeField, key, utf8, card_id));
    HeldText text(Text(c), utf8);
    // The field is changed only when both the field and the new text are there. A null text
    // argument is a failure here and does not clear the field, unlike in StoreText.
    SetStatus(r_status, field != nullptr && text.text != nullptr &&
                                field->setPlainText(card_id, text.text)
                            ? kOk
                            : kFailed);
    return nullptr;
}

// Finds the image and redraws it whole.
char* RedrawImage(void* a, void* b, Key key, bool utf8, int32_t* r_status) {
    uint32_t card_id = 0;
    KwObject* image = FindOnCurrentCard(Text(a), Text(b), kKwObjectTypeImage, key, utf8, card_id);
    // The whole layer is redrawn because the library may have changed the image's pixels without
    // the engine knowing which ones.
    if (image != nullptr)
        static_cast<KwControl*>(image)->layerRedrawAll();
    SetStatus(r_status, image != nullptr ? kOk : kFailed);
    return nullptr;
}

// In the field and image entries a selects the object, b is "true" for the background's controls,
// "false" for the card's own and anything else for both, and c carries the new text for the
// setters.
char* GetFieldByName(void* a, void* b, void*, int32_t* s) {
    return GetFieldText(a, b, Key::kNameOrNumber, false, s);
}
char* GetFieldByNameUTF8(void* a, void* b, void*, int32_t* s) {
    return GetFieldText(a, b, Key::kNameOrNumber, true, s);
}
char* GetFieldById(void* a, void* b, void*, int32_t* s) {
    return GetFieldText(a, b, Key::kId, false, s);
}
char* GetFieldByIdUTF8(void* a, void* b, void*, int32_t* s) {
    return GetFieldText(a, b, Key::kId, true, s);
}
char* SetFieldByName(void* a, void* b, void* c, int32_t* s) {
    return SetFieldText(a, b, c, Key::kNameOrNumber, false, s);
}
char* SetFieldByNameUTF8(void* a, void* b, void* c, int32_t* s) {
    return SetFieldText(a, b, c, Key::kNameOrNumber, true, s);
}
char* SetFieldById(void* a, void* b, void* c, int32_t* s) {
    return SetFieldText(a, b, c, Key::kId, false, s);
}
char* SetFieldByIdUTF8(void* a, void* b, void* c, int32_t* s) {
    return SetFieldText(a, b, c, Key::kId, true, s);
}
char* RedrawImageByName(void* a, void* b, void*, int32_t* s) {
    return RedrawImage(a, b, Key::kNameOrNumber, false, s);
}
char* RedrawImageByNameUTF8(void* a, void* b, void*, int32_t* s) {
    return RedrawImage(a, b, Key::kNameOrNumber, true, s);
}
// By id also accepts an object reference for images, through kIdOrReference. The field entries by
// id use kId and take numbers only.
char* RedrawImageById(void* a, void* b, void*, int32_t* s) {
    return RedrawImage(a, b, Key::kIdOrReference, false, s);
}
char* RedrawImageByIdUTF8(void* a, void* b, void*, int32_t* s) {
    return RedrawImage(a, b, Key::kIdOrReference, true, s);
}
char* GetVariable(void* a, void*, void*, int32_t* r_status) {
    return GiveValueOf(FindVariable(Text(a), false), false, r_status);
}
char* GetVariableUTF8(void* a, void*, void*, int32_t* r_status) {
    return GiveValueOf(FindVariable(Text(a), true), true, r_status);
}
// Unlike SetGlobal this does not create anything: a name the running handler does not know gives
// the failed status.
char* SetVariable(void* a, void* b, void*, int32_t* r_status) {
    return StoreText(FindVariable(Text(a), false), Text(b), false, r_status);
}
char* SetVariableUTF8(void* a, void* b, void*, int32_t* r_status) {
    return StoreText(FindVariable(Text(a), true), Text(b), true, r_status);
}
// The two flags say how the names and the value are encoded, in that order. This entry uses native
// text for both.
char* GetVariableEx(void* a, void* b, void* c, int32_t* s) {
    return GetElement(a, b, c, s, false, false);
}
char* GetVariableExUTF8(void* a, void* b, void* c, int32_t* s) {
    return GetElement(a, b, c, s, true, true);
}
// The name and key are in UTF-8 here and only the value's bytes are native. This differs from
// GetArrayNative below, where the keys are native too.
char* GetVariableExNative(void* a, void* b, void* c, int32_t* s) {
    return GetElement(a, b, c, s, true, false);
}
char* SetVariableEx(void* a, void* b, void* c, int32_t* s) {
    return SetElement(a, b, c, s, false, false);
}
char* SetVariableExUTF8(void* a, void* b, void* c, int32_t* s) {
    return SetElement(a, b, c, s, true, true);
}
char* SetVariableExNative(void* a, void* b, void* c, int32_t* s) {
    return SetElement(a, b, c, s, true, false);
}
char* GetArrayNative(void* a, void*, void* c, int32_t* s) {
    return GetArray(a, c, s, false, false);
}
char* GetArrayUTF8(void* a, void*, void* c, int32_t* s) {
    return GetArray(a, c, s, true, true);
}
char* GetArrayUTF8Native(void* a, void*, void* c, int32_t* s) {
    return GetArray(a, c, s, true, false);
}
char* SetArrayNative(void* a, void*, void* c, int32_t* s) {
    return SetArray(a, c, s, false, false);
}
char* SetArrayUTF8(void* a, void*, void* c, int32_t* s) {
    return SetArray(a, c, s, true, true);
}
char* SetArrayUTF8Native(void* a, void*, void* c, int32_t* s) {
    return SetArray(a, c, s, true, false);
}
// Run-loop actions and waits belong to a display connection, which this build does not have.
char* AddRunLoopAction(void*, void*, void*, int32_t* r_status) {
    return NoSuchObject(nullptr, nullptr, nullptr, r_status);
}
// Adding an action always fails, so there is none to remove and the call can report success.
char* RemoveRunLoopAction(void*, void*, void*, int32_t* r_status) {
    SetStatus(r_status, kOk);
    return nullptr;
}
// Returns at once without waiting and reports success, so a library that calls it in a loop goes
// round without a pause.
char* RunLoop(void*, void*, void*, int32_t* r_status) {
    SetStatus(r_status, kOk);
    return nullptr;
}
char* LoadModule(void* a, void* b, void*, int32_t* r_status) {
    HeldText path(Text(a), false);
    void* module = path.text != nullptr ? KwExternalLoadModule(path.text) : nullptr;
    // The handle is written only after a successful load. A library that passes no place for it
    // still gets the status, but then has no handle to unload the module with.
    if (module != nullptr && b != nullptr)
        *static_cast<void**>(b) = module;
    SetStatus(r_status, module != nullptr ? kOk : kFailed);
    return nullptr;
}
char* UnloadModule(void* a, void*, void*, int32_t* r_status) {
    // A null handle is passed over and still counts as success, so a library can unload without
    // checking whether its load worked.
    if (a != nullptr)
        Kwsysteminterface->unloadModule(a);
    SetStatus(r_status, kOk);
    return nullptr;
}
char* ResolveSymbol(void* a, void* b, void* c, int32_t* r_status) {
    HeldText name(Text(b), false);
    // Both a module and a symbol name are needed before the system is asked. The address goes out
    // through c, and c stays untouched when the symbol is not found.
    void* address = a != nullptr && name.text != nullptr
                        ? Kwsysteminterface->resolveModuleSymbol(a, name.text)
                        : nullptr;
    if (address != nullptr && c != nullptr)
        *static_cast<void**>(c) = address;
    SetStatus(r_status, address != nullptr ? kOk : kFailed);
    return nullptr;
}
char* NativeToUTF8(void* a, void*, void*, int32_t* r_status) {
    HeldText text(Text(a), false);
    // The result is pooled, so it lasts only as long as the running call and the library must not
    // free it. An accented letter that is one byte in the native encoding becomes two or more in
    // UTF-8.
    return Pool(text.text, true, r_status);
}
char* UTF8ToNative(void* a, void*, void*, int32_t* r_status) {
    HeldText text(Text(a), true);
    return Pool(text.text, false, r_status);
}

template <typename Function> void* Entry(Function function) {
    // The static_cast comes first so that a function with the wrong parameters does not compile.
    // After the cast to void* the compiler can no longer check anything.
    return reinterpret_cast<void*>(static_cast<KwExternalCallback>(function));
}

struct CallbackTable {
    void* entries[kKwExternalCallbackCount] = {};
    CallbackTable() {
        // Libraries find a callback by its position, so entries must keep their places: GetGlobal
        // is 6 and its UTF-8 twin 30. Positions 1 and 57 are null and have no function to call. A
        // new entry in the middle would shift all those after it.
        void* const table[kKwExternalCallbackCount] = {
            Entry(SetIdle), nullptr, Entry(SetIdleRate), Entry(SendCardMessage),
            Entry(SendCardMessage), Entry(EvalExpression), Entry(GetGlobal), Entry(SetGlobal),
            // 8 to 13: fields; 14 to 16: images
            Entry(GetFieldByName), Entry(GetFieldByName), Entry(GetFieldById),
            Entry(SetFieldByName), Entry(SetFieldByName), Entry(SetFieldById),
            Entry(RedrawImageByName), Entry(RedrawImageByName), Entry(RedrawImageById),
            Entry(GetVariable), Entry(SetVariable), Entry(GetVariableEx),
            Entry(SetVariableEx), Entry(GetArrayNative), Entry(SetArrayNative),
            Entry(AddRunLoopAction), Entry(RemoveRunLoopAction), Entry(RunLoop),
            // 26, 27: window coordinates; no stack owns a window here
            Entry(NoSuchObject), Entry(NoSuchObject), Entry(SendCardMessageUTF8),
            Entry(EvalExpressionUTF8), Entry(GetGlobalUTF8), Entry(SetGlobalUTF8),
            // 32 to 40: the UTF-8 twins of the field and image entries
            Entry(GetFieldByNameUTF8), Entry(GetFieldByNameUTF8), Entry(GetFieldByIdUTF8),
            Entry(SetFieldByNameUTF8), Entry(SetFieldByNameUTF8), Entry(SetFieldByIdUTF8),
            Entry(RedrawImageByNameUTF8), Entry(RedrawImageByNameUTF8),
            Entry(RedrawImageByIdUTF8), Entry(GetVariableUTF8), Entry(SetVariableUTF8),
            Entry(GetVariableExUTF8), Entry(GetVariableExNative), Entry(SetVariableExUTF8),
            Entry(SetVariableExNative), Entry(GetArrayUTF8), Entry(GetArrayUTF8Native),
            Entry(SetArrayUTF8), Entry(SetArrayUTF8Native), Entry(LoadModule), Entry(UnloadModule),
            Entry(ResolveSymbol),
            // 54: a native handle this platform has no operation for
            Entry(NoSuchObject), Entry(NativeToUTF8), Entry(UTF8ToNative), nullptr};
        std::memcpy(entries, table, sizeof entries);
    }
};

} // namespace

KwExternalCallbackTable KwExternalV0Callbacks() {
    // Built once, on the first call, and kept until the program ends, so the pointer given out
    // stays valid for libraries that hold on to it.
    static const CallbackTable s_table;
    return s_table.entries;
}
