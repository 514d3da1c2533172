// The global variables: one per name without regard to case, listed newest first and found by hash.
#include "script/variable.h"

#include "base/name-constants.h"
#include "script/variable-environment.h"

static KwVariable* s_first_global = nullptr;

// The globals by the caseless key of their names (names equal ignoring case and normalisation
// share one key): open addressing with linear probing, at most half full, so that making and
// finding a global costs the same however many there are.
namespace {

struct GlobalSlot {
    uintptr_t key; // 0: empty
    KwVariable* global;
};

GlobalSlot* s_slots = nullptr;
uint32_t s_bits = 0; // the table holds 2^s_bits slots, or none before the first global
uindex_t s_count = 0;

uintptr_t KeyOf(KwNameRef name) {
    return KwNameGetCaselessSearchKey(name);
}

// The slot holding the key, or the empty slot where it belongs. The hash's top bits pick the
// start: its low bits follow the low bits of the pointer, which alignment leaves at zero.
GlobalSlot* Probe(GlobalSlot* slots, uint32_t bits, uintptr_t key) {
    uindex_t mask = (uindex_t(1) << bits) - 1;
    uindex_t i = KwHashPointer(reinterpret_cast<const void*>(key)) >> (32 - bits);
    while (slots[i].key != 0 && slots[i].key != key)
        i = (i + 1) & mask;
    return &slots[i];
}

// Room for one more global; false when memory runs out, the table unchanged.
bool Reserve() {
    uindex_t capacity = s_bits == 0 ? 0 : uindex_t(1) << s_bits;
    if (2 * (s_count + 1) <= capacity)
        return true;
    uint32_t bits = s_bits == 0 ? 6 : s_bits + 1;
    GlobalSlot* slots;
    if (!KwMemoryNewArray(uindex_t(1) << bits, slots))
        return false;
    for (uindex_t i = 0; i < capacity; i++)
        if (s_slots[i].key != 0)
            *Probe(slots, bits, s_slots[i].key) = s_slots[i];
    KwMemoryDeleteArray(s_slots);
    s_slots = slots;
    s_bits = bits;
    return true;
}

// Start-up's waiting "$" globals, made before a use of the list that cannot fail (a lookup, the
// listing). When memory runs out that use answers from the globals made so far, and its error is
// dropped rather than left pending in whatever command looked: nothing is lost, the globals not
// made still wait, and the next use makes them (a creation fails with the error).
void MakeWaitingGlobals() {
    if (!KwVariableMakeWaitingEnvironmentGlobals()) [[unlikely]] {
        KwErrorRef error;
        if (KwErrorCatch(error))
            KwValueRelease(error);
    }
}

} // namespace

KwVariable* KwVariableLookupGlobal(KwNameRef name) {
    MakeWaitingGlobals();
    if (s_count == 0)
        return nullptr;
    return Probe(s_slots, s_bits, KeyOf(name))->global;
}

KwVariable* KwVariableLookupGlobalByCString(const char* name) {
    MakeWaitingGlobals(); // before the name's lookup: a waiting global makes its name
    KwStringRef string;
    if (!KwStringCreateWithCString(name, string))
        return nullptr;
    KwNameRef existing = KwNameLookup(string); // never makes a name
    KwValueRelease(string);
    if (existing == nullptr)
        return nullptr;
    return KwVariableLookupGlobal(existing);
}

bool KwVariableFindOrCreateGlobal(KwNameRef name, KwVariable*& r_variable) {
    return KwVariableFindOrCreateGlobal(name, r_variable, true);
}

bool KwVariableFindOrCreateGlobal(KwNameRef name, KwVariable*& r_variable, bool read_environment) {
    if (!KwVariableMakeWaitingEnvironmentGlobals())
        return false;
    KwVariable* global = KwVariableLookupGlobal(name);
    if (global == nullptr) {
        if (!Reserve() || !KwVariableCreateWithName(name, global))
            return false;
        if (KwEnvironmentNameIsGlobal(name)) {
            KwValueRef value;
            if (read_environment && KwEnvironmentCopyValue(name, value)) {
                global->setValueRef(value);
                KwValueRelease(value);
            }
            global->setFlag(KwVariable::kFlagEnvironment, true);
        }
        global->setFlag(KwVariable::kFlagGlobal, true);
        // "msg" is the message box: what is put into it is shown there. The engine's constant
        // while its names exist (the literal's lookup costs each new global more than the rest of
        // its making), the literal in a program that runs the layers without them.
        if (KwNameIsEqualTo(name, KwN_msg != nullptr ? KwN_msg : KwNAME("msg")))
            global->setMessageBox(true);
        global->next_ = s_first_global;
        s_first_global = global;
        *Probe(s_slots, s_bits, KeyOf(name)) = GlobalSlot{KeyOf(name), global};
        s_count += 1;
    }
    r_variable = global;
    return true;
}

KwVariable* KwVariableGetFirstGlobal() {
    MakeWaitingGlobals();
    return s_first_global;
}

void KwVariableDestroyGlobals() {
    KwVariableDropWaitingEnvironmentGlobals();
    KwMemoryDeleteArray(s_slots);
    s_slots = nullptr;
    s_bits = 0;
    s_count = 0;
    while (s_first_global != nullptr) {
        KwVariable* global = s_first_global;
        s_first_global = global->next_;
        global->destroy();
    }
}
