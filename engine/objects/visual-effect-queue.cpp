// The queue of visual effects and the records that fill it.
#include "objects/visual-effect-queue.h"

#include "base/exec-errors.h"
#include "base/value-helpers.h"
#include "exec/exec-context.h"
#include "foundation-string-edit.h"

#include <new>

// Carries visual effects from evaluated script values to a global queue. An argument is evaluated
// into its own record, a set of them is copied into an effect, and executing the effect copies it
// again into a queue entry. Each stage retains its own references, so every record is freed
// independently of the one it was copied from. Whoever plays the effects takes the whole list at
// once and then owns it.
KwPendingEffect* Kwpendingeffects = nullptr;
KwRectangle Kweffectrect = {0, 0, 0, 0};

namespace {
// Returns false so that a caller can raise the error and fail in one return statement.
bool OutOfMemory(KwExecContext& ctxt) {
    ctxt.throwError(kKwExecErrorOutOfMemory);
    return false;
}
} // namespace

bool KwInterfaceEvalVisualEffectArgument(KwExecContext& ctxt, KwStringRef value, KwStringRef key,
                                         bool with_id, KwVisualEffectArgument& r_argument) {
    KwStringRef formatted = nullptr;
    // Both branches leave one owned reference in formatted: a new string when written with id, so
    // that 1004 becomes "id 1004", or else a retained reference to the value itself.
    if (with_id ? !KwStringFormat(formatted, "id %@", value)
                : (formatted = KwValueRetain(value)) == nullptr)
        return OutOfMemory(ctxt);
    r_argument.key = KwValueRetain(key);
    r_argument.value = formatted;
    return true;
}

bool KwInterfaceEvalVisualEffect(KwExecContext& ctxt, KwStringRef name, KwStringRef sound,
                                 const KwVisualEffectArgument* arguments, uint32_t count,
                                 int32_t type, int32_t direction, int32_t speed, int32_t image,
                                 KwVisualEffect& r_effect) {
    // The pointer stays null for a count of zero, which KwVisualEffectFree accepts.
    KwVisualEffectArgument* copies = nullptr;
    if (count != 0) {
        copies = new (std::nothrow) KwVisualEffectArgument[count];
        if (copies == nullptr)
            return OutOfMemory(ctxt);
        for (uint32_t i = 0; i < count; i++) {
            copies[i].key = KwValueRetain(arguments[i].key);
            copies[i].value = KwValueRetain(arguments[i].value);
        }
    }
    // The output is filled only after the array has been allocated, so a failed call leaves
    // r_effect as it was.
    r_effect.name = KwValueRetain(name);
    r_effect.sound = KwValueRetain(sound != nullptr ? sound : kKwEmptyString);
    r_effect.arguments = copies;
    r_effect.count = count;
    r_effect.type = type;
    r_effect.direction = direction;
    r_effect.speed = speed;
    r_effect.image = image;
    return true;
}

void KwVisualEffectArgumentFree(KwVisualEffectArgument& argument) {
    KwValueAssign(KwStringRef(nullptr), argument.key);
    KwValueAssign(KwStringRef(nullptr), argument.value);
}

void KwVisualEffectFree(KwVisualEffect& effect) {
    for (uint32_t i = 0; i < effect.count; i++)
        KwVisualEffectArgumentFree(effect.arguments[i]);
    delete[] effect.arguments;
    // The pointer and count are reset together, so the freed record reads as one without
    // arguments.
    effect.arguments = nullptr;
    effect.count = 0;
    KwValueAssign(KwStringRef(nullptr), effect.name);
    KwValueAssign(KwStringRef(nullptr), effect.sound);
}

void KwPendingEffect::clear() {
    while (arguments != nullptr) {
        // The next pointer is saved first because the node holding it is deleted before the loop
        // moves on.
        KwPendingEffectArgument* next = arguments->next;
        KwValueRelease(arguments->key);
        KwValueRelease(arguments->value);
        delete arguments;
        arguments = next;
    }
    KwValueAssign(KwStringRef(nullptr), name);
    KwValueAssign(KwStringRef(nullptr), sound);
}

void KwInterfaceExecVisualEffect(KwExecContext& ctxt, const KwVisualEffect& effect) {
    // The entry is built completely before it is linked, so a failure part way never leaves a
    // partial effect in the queue.
    auto* entry = new (std::nothrow) KwPendingEffect;
    if (entry == nullptr) {
        OutOfMemory(ctxt);
        return;
    }
    for (uint32_t i = 0; i < effect.count; i++) {
        auto* node = new (std::nothrow) KwPendingEffectArgument;
        if (node == nullptr) {
            // The entry is not linked yet and its next is null, so this frees just the entry and
            // the arguments copied so far.
            KwPendingEffectsFree(entry);
            OutOfMemory(ctxt);
            return;
        }
        node->key = KwValueRetain(effect.arguments[i].key);
        node->value = KwValueRetain(effect.arguments[i].value);
        node->next = entry->arguments;
        entry->arguments = node;
    }
    entry->name = KwValueRetain(effect.name);
    // An empty sound is stored as null, so a reader of the queue needs just a null test to know
    // there is no sound.
    if (effect.sound != nullptr && !KwStringIsEmpty(effect.sound))
        entry->sound = KwValueRetain(effect.sound);
    entry->type = effect.type;
    entry->direction = effect.direction;
    entry->speed = effect.speed;
    entry->image = effect.image;
    // The pointer walks over the links themselves, so an empty queue needs no special case: the
    // first link tested is then the global head.
    KwPendingEffect** tail = &Kwpendingeffects;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = entry;
}

KwPendingEffect* KwPendingEffectsTake() {
    KwPendingEffect* effects = Kwpendingeffects;
    // The head is reset before the list is handed over, so effects queued while the caller works
    // through it start a new list.
    Kwpendingeffects = nullptr;
    return effects;
}

void KwPendingEffectsFree(KwPendingEffect* effects) {
    while (effects != nullptr) {
        KwPendingEffect* next = effects->next;
        effects->clear();
        delete effects;
        effects = next;
    }
}

void KwPendingEffectsClear() {
    KwPendingEffectsFree(KwPendingEffectsTake());
}
