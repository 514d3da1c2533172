// Environment globals: the bridge between "$" globals and the process environment.
#include "script/variable-environment.h"

#include "script/process-environment.h"
#include "script/script-tokenizer.h"
#include "script/variable.h"

bool KwEnvironmentNameIsGlobal(KwNameRef name) {
    KwStringRef text = KwNameGetString(name);
    return KwStringGetLength(text) > 0 && KwStringGetCharAtIndex(text, 0) == u'$';
}

// The variable name after "$", when the process environment may see it ("=" would name a
// different variable). The caller releases it.
static bool EnvironmentNameOf(KwNameRef name, KwStringRef& r_variable) {
    if (!KwEnvironmentNameIsGlobal(name))
        return false;
    KwStringRef text = KwNameGetString(name);
    uindex_t length = KwStringGetLength(text);
    if (length < 2)
        return false;
    unichar_t first = KwStringGetCharAtIndex(text, 1);
    uindex_t offset;
    if ((first >= u'0' && first <= u'9') || first == u'#' ||
        KwStringFirstIndexOfChar(text, '=', 0, kKwStringOptionExact, offset) ||
        KwStringFirstIndexOfChar(text, 0, 0, kKwStringOptionExact, offset))
        return false;
    return KwStringCopySubstring(text, 1, length - 1, r_variable);
}

bool KwEnvironmentNameIsMirrored(KwNameRef name) {
    KwStringRef variable;
    if (!EnvironmentNameOf(name, variable))
        return false;
    KwValueRelease(variable);
    return true;
}

bool KwEnvironmentCopyValue(KwNameRef name, KwValueRef& r_value) {
    KwStringRef variable, value;
    if (!EnvironmentNameOf(name, variable))
        return false;
    bool read = KwProcessEnvironmentRead(variable, value);
    KwValueRelease(variable);
    if (read)
        r_value = value;
    return read;
}

// Sets the variable the global mirrors, or removes it for a null value.
static bool WriteEnvironment(KwNameRef name, KwStringRef value) {
    KwStringRef variable;
    if (!EnvironmentNameOf(name, variable))
        return false;
    bool written = KwProcessEnvironmentWrite(variable, value);
    KwValueRelease(variable);
    return written;
}

bool KwEnvironmentStore(KwNameRef name, KwStringRef value) {
    return value != nullptr && WriteEnvironment(name, value);
}

bool KwEnvironmentRemove(KwNameRef name) {
    return WriteEnvironment(name, nullptr);
}

// Start-up's "$" globals of the environment, in the environment's order, while they wait for the
// global list's first use: an empty script never names one, and making them (each name
// tokenised, two names made, the global's entry) was a tenth of its run. The entries before
// s_made_count are made; the rest wait, also after memory ran out while making them.
namespace {
struct WaitingGlobal {
    KwStringRef name; // the variable's, without the "$"
    KwStringRef value;
};
WaitingGlobal* s_waiting_globals = nullptr;
uindex_t s_waiting_count = 0;
uindex_t s_waiting_capacity = 0;
uindex_t s_made_count = 0;
bool s_making_waiting_globals = false; // the making below uses the global list itself
} // namespace

bool KwVariableDeferEnvironmentGlobal(KwStringRef name, KwStringRef value) {
    if (s_waiting_count == s_waiting_capacity &&
        !KwMemoryReallocateArray(s_waiting_capacity == 0 ? 16 : 2 * s_waiting_capacity,
                                 s_waiting_globals, s_waiting_capacity))
        return false;
    s_waiting_globals[s_waiting_count++] = {KwValueRetain(name), KwValueRetain(value)};
    return true;
}

// The global "$" + name holding the value, when the name reads as one identifier (not starting
// with "#" or a digit); other names make none.
static bool MakeEnvironmentGlobal(KwStringRef name, KwStringRef value) {
    if (KwStringGetLength(name) == 0)
        return true;
    codepoint_t first = KwStringGetCharAtIndex(name, 0);
    if (first == '#' || (first >= '0' && first <= '9'))
        return true;
    if (!KwIsSingleToken(name))
        return !KwErrorIsPendingInline(); // memory that ran out while tokenising tells nothing
    KwStringRef text = nullptr;
    KwNameRef variable_name = nullptr;
    KwVariable* variable = nullptr;
    // Its value is given at once: the global need not read the environment. The literal is null
    // when memory runs out while it is made.
    KwStringRef dollar = KwSTR("$");
    bool made = dollar != nullptr && KwStringCreateWithStrings(text, dollar, name) &&
                KwNameCreate(text, variable_name) &&
                KwVariableFindOrCreateGlobal(variable_name, variable, false) &&
                variable->setValueRef(value);
    if (text != nullptr)
        KwValueRelease(text);
    if (variable_name != nullptr)
        KwValueRelease(variable_name);
    return made;
}

void KwVariableDropWaitingEnvironmentGlobals() {
    for (uindex_t i = s_made_count; i < s_waiting_count; i++) {
        KwValueRelease(s_waiting_globals[i].name);
        KwValueRelease(s_waiting_globals[i].value);
    }
    KwMemoryDeleteArray(s_waiting_globals);
    s_waiting_globals = nullptr;
    s_waiting_count = s_waiting_capacity = s_made_count = 0;
}

bool KwVariableMakeWaitingEnvironmentGlobals() {
    // The making tells its failure by the error pending: under an earlier one they wait on.
    if (s_made_count == s_waiting_count || s_making_waiting_globals || KwErrorIsPendingInline())
        return true;
    s_making_waiting_globals = true;
    bool made = true;
    while (made && s_made_count < s_waiting_count) {
        WaitingGlobal& waiting = s_waiting_globals[s_made_count];
        // One that fails waits with the rest, for the next use to try again.
        made = MakeEnvironmentGlobal(waiting.name, waiting.value);
        if (made) {
            KwValueRelease(waiting.name);
            KwValueRelease(waiting.value);
            s_made_count++;
        }
    }
    s_making_waiting_globals = false;
    if (made)
        KwVariableDropWaitingEnvironmentGlobals();
    return made;
}
