// The global variable list: one variable per name, newest first, searched without regard to case.
#include "script/variable.h"

#include "script/variable-environment.h"

static KwVariable* s_first_global = nullptr;

// Names that differ in case or in normalisation only denote one global. Equal caseless keys
// settle most lookups without looking at the text.
static bool IsSameGlobalName(KwNameRef left, KwNameRef right) {
    if (KwNameIsEqualTo(left, right))
        return true;
    return KwStringIsEqualTo(KwNameGetString(left), KwNameGetString(right), kKwStringOptionFolded);
}

KwVariable* KwVariableLookupGlobal(KwNameRef name) {
    for (KwVariable* global = s_first_global; global != nullptr; global = global->getNext())
        if (IsSameGlobalName(global->getName(), name))
            return global;
    return nullptr;
}

KwVariable* KwVariableLookupGlobalByCString(const char* name) {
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
    KwVariable* global = KwVariableLookupGlobal(name);
    if (global == nullptr) {
        if (!KwVariableCreateWithName(name, global))
            return false;
        if (KwEnvironmentNameIsGlobal(name)) {
            KwValueRef value;
            if (KwEnvironmentCopyValue(name, value)) {
                global->setValueRef(value);
                KwValueRelease(value);
            }
            global->setFlag(KwVariable::kFlagEnvironment, true);
        }
        global->setFlag(KwVariable::kFlagGlobal, true);
        global->next_ = s_first_global;
        s_first_global = global;
    }
    r_variable = global;
    return true;
}

KwVariable* KwVariableGetFirstGlobal() {
    return s_first_global;
}

void KwVariableDestroyGlobals() {
    while (s_first_global != nullptr) {
        KwVariable* global = s_first_global;
        s_first_global = global->next_;
        global->destroy();
    }
}
