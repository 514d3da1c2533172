// The debugging operations scripts reach: breakpoint, debug do, tracestack, debugcontext, executioncontexts.
#include "stacks/exec-debugging.h"

#include <cmath>

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/debugger.h"
#include "objects/object-globals.h"
#include "objects/object.h"
#include "script/handler-list.h"
#include "script/handler.h"
#include "stacks/stack.h"

namespace {

// The long id of the object, or empty; the string is the caller's.
KwStringRef LongIdOf(const KwObject* object) {
    KwStringRef id = nullptr;
    if (object == nullptr || !object->getNameForm(kKwNameFormLongId, id))
        return KwValueRetain(kKwEmptyString);
    return id;
}

// Empty also for a handler without a name (the one a "do" or a value runs in).
KwStringRef HandlerNameOf(const KwExecContext& ctxt) {
    // The string is borrowed from the name, so unlike the one from LongIdOf it must not be
    // released by the caller.
    KwNameRef name = ctxt.getHandler() != nullptr ? ctxt.getHandler()->getName() : nullptr;
    return name != nullptr ? KwNameGetString(name) : kKwEmptyString;
}

// A whole integer the text reads as.
bool ParseInteger(KwStringRef text, int64_t& r_integer) {
    KwNumberRef number = nullptr;
    if (!KwNumberParse(text, number))
        return false;
    double real = KwNumberFetchAsReal(number);
    KwValueRelease(number);
    // "3.0" passes and "3.5" does not. The bound of 4294967295 on the magnitude keeps the
    // conversion to int64_t in range; negative numbers pass, so callers check the lower end
    // themselves.
    if (!std::isfinite(real) || real != std::floor(real) || std::fabs(real) > 4294967295.0)
        return false;
    r_integer = int64_t(real);
    return true;
}

} // namespace

void KwDebuggingExecBreakpoint(KwExecContext& ctxt, uint32_t line, uint32_t column) {
    KwDebugBreak(ctxt, line, column);
}

KwExecStatus KwDebuggingExecDebugDo(KwExecContext& ctxt, KwStringRef script, uint32_t line,
                                    uint32_t column) {
    KwDebugContextPush pushed(ctxt, line, column); // the stack holds at least this one now
    // A selection at or past the depth, which includes having none, falls to the top context, the
    // one just pushed.
    if (Kwdebugcontext >= Kwdebugdepth)
        Kwdebugcontext = uint16_t(Kwdebugdepth - 1);
    KwExecContext& selected = *Kwdebugcontexts[Kwdebugcontext];
    selected.doScript(script, line, column);
    // The status is read before the reset, or the caller would be told that every run went
    // normally.
    KwExecStatus status = selected.getStatus();
    selected.setStatus(kKwExecStatusNormal);
    return status;
}

bool KwDebuggingGetTraceStack(KwExecContext&, KwStringRef& r_value) {
    KwObject* stack = Kwtracestack.getObject();
    r_value = KwValueRetain(stack != nullptr ? KwNameGetString(stack->getName()) : kKwEmptyString);
    return true;
}

void KwDebuggingSetTraceStack(KwExecContext& ctxt, KwStringRef value) {
    if (KwStringIsEmpty(value)) {
        Kwtracestack = KwObjectHandle();
        return;
    }
    // The name is looked up starting from the default stack; without one no name can be found, and
    // the error below is thrown. A failed lookup leaves the traced stack as it was.
    KwStack* from = KwDefaultStack();
    KwStack* stack = from != nullptr ? from->findStackByString(value) : nullptr;
    if (stack == nullptr) {
        ctxt.throwError(kKwExecErrorTracestackNotAStack);
        return;
    }
    Kwtracestack = KwObjectHandle(stack);
}

bool KwDebuggingGetDebugContext(KwExecContext&, KwStringRef& r_value) {
    // The index is compared with the depth on every use, because contexts can be popped after one
    // was selected.
    if (Kwdebugcontext >= Kwdebugdepth) {
        r_value = KwValueRetain(kKwEmptyString);
        return true;
    }
    const KwExecContext& selected = *Kwdebugcontexts[Kwdebugcontext];
    // The long id is a reference of its own and is released below, whether or not the formatting
    // worked.
    KwStringRef id = LongIdOf(selected.getObject());
    bool formatted = KwStringFormat(r_value, "%@,%@,%u", id, HandlerNameOf(selected),
                                    unsigned(selected.getLine()));
    KwValueRelease(id);
    return formatted;
}

void KwDebuggingSetDebugContext(KwExecContext& ctxt, KwStringRef value) {
    uindex_t comma;
    // Splitting at the last comma leaves earlier commas inside the object's description. Text
    // without a comma is taken as a number.
    if (!KwStringLastIndexOfChar(value, ',', UINT32_MAX, kKwStringOptionExact, comma)) {
        int64_t n = 0;
        // The script counts from 1 and the array from 0: with a depth of 3, "2" selects index 1,
        // while "0" and "4" select none.
        bool selects = ParseInteger(value, n) && n >= 1 && n <= Kwdebugdepth;
        Kwdebugcontext = selects ? uint16_t(n - 1) : kKwDebugContextNone;
        return;
    }
    KwStringRef description = nullptr;
    KwStringRef line_text = nullptr;
    KwObjectHandle object;
    int64_t line = 0;
    // The chain stops at its first failure, so either substring may still be null and is tested
    // before its release. Without a resolveObject service this form always ends in an error
    // status.
    bool understood = KwStringCopySubstring(value, 0, comma, description) &&
                      KwStringCopySubstring(value, comma + 1, UINT32_MAX, line_text) &&
                      Kwdebuggerservices.resolveObject != nullptr &&
                      Kwdebuggerservices.resolveObject(ctxt, description, object) &&
                      object.isValid() && ParseInteger(line_text, line);
    if (description != nullptr)
        KwValueRelease(description);
    if (line_text != nullptr)
        KwValueRelease(line_text);
    if (!understood) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    // The search starts at the bottom, so the lowest of several contexts with the same object and
    // line wins. When none matches, the selection stays as it was.
    for (uint16_t i = 0; i < Kwdebugdepth; i++)
        if (Kwdebugcontexts[i]->getObject() == object.getObject() &&
            int64_t(Kwdebugcontexts[i]->getLine()) == line) {
            Kwdebugcontext = i;
            return;
        }
}

bool KwDebuggingGetExecutionContexts(KwExecContext& ctxt, KwStringRef& r_value) {
    // Pushing the caller's context makes it the last line of the answer, with its current line
    // number.
    KwDebugContextPush pushed(ctxt, ctxt.getLine(), ctxt.getColumn());
    KwStringRef lines = nullptr;
    bool built = KwStringCreateMutable(0, lines);
    for (uint16_t i = 0; built && i < Kwdebugdepth; i++) {
        const KwExecContext& context = *Kwdebugcontexts[i];
        KwStringRef id = LongIdOf(context.getObject());
        // A line feed goes before each line but the first, so the text does not end in one.
        built = (i == 0 || KwStringAppendNativeChar(lines, '\n')) &&
                KwStringAppendFormat(lines, "%@,", id);
        KwValueRelease(id);
        // A context without a handler has no handler field at all, as in "id,12", while an unnamed
        // handler leaves an empty one, as in "id,,12".
        if (built && context.getHandler() != nullptr)
            built = KwStringAppendFormat(lines, "%@,", HandlerNameOf(context));
        if (built)
            built = KwStringAppendFormat(lines, "%u", unsigned(context.getLine()));
        // A behaviour's handler runs in its own script's list, whose object is the behaviour.
        KwHandlerList* list = context.getHandlerList();
        if (built && context.getParentScript() != nullptr && list != nullptr) {
            KwStringRef behaviour = LongIdOf(list->getObject());
            built = KwStringAppendFormat(lines, ",%@", behaviour);
            KwValueRelease(behaviour);
        }
    }
    // Running out of memory on the way gives an empty value and still answers true, so scripts see
    // no error.
    if (!built) {
        if (lines != nullptr)
            KwValueRelease(lines);
        r_value = KwValueRetain(kKwEmptyString);
        return true;
    }
    return KwStringCopyAndRelease(lines, r_value);
}
