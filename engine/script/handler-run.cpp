// Running a handler: binding its parameters, making its locals, running its statements.
#include "script/handler.h"

#include <algorithm>

#include "base/exec-errors.h"
#include "base/run-hooks.h"
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "exec/debugger-hooks.h"
#include "exec/exec-context.h"
#include "script/container.h"
#include "script/parameter.h"
#include "script/recursion-guard.h"
#include "script/run-services.h"
#include "script/statement-list.h"
#include "script/statement.h"
#include "script/variable.h"

// A variable of the name (null: unnamed), holding nothing yet.
static KwVariable* NewParameterVariable(KwNameRef name) {
    KwVariable* variable;
    bool made =
        name != nullptr ? KwVariableCreateWithName(name, variable) : KwVariableCreate(variable);
    return made ? variable : nullptr;
}

// Gives a local what its declaration gives it: its initial value, or its own name when there is
// none. A local that holds just that already (as a kept run leaves it) is left alone.
static bool GiveDeclaredValue(KwVariable& local, KwValueRef initial_value,
                              KwExecType initial_type) {
    const KwExecValue& held = local.getExecValue();
    if (initial_value == nullptr)
        return (local.evaluatesToOwnName() && held.type == kKwExecTypeNameRef &&
                held.payload.nameRef == local.getName()) ||
               local.setEvaluatesToOwnName();
    return (!local.evaluatesToOwnName() && held.payload.valueRef == initial_value &&
            held.type == initial_type) ||
           local.setValueRef(initial_value);
}

void KwHandler::destroyRun(Run& x_run) {
    for (uint32_t i = 0; i < x_run.parameter_capacity; i++) {
        KwContainerFree(x_run.parameters[i]);
        if (x_run.parameter_variables[i] != nullptr)
            x_run.parameter_variables[i]->destroy();
    }
    for (uint32_t i = 0; i < x_run.local_count; i++)
        x_run.locals[i]->destroy();
    KwMemoryDeleteArray(x_run.parameters);
    KwMemoryDeleteArray(x_run.parameter_variables);
    KwMemoryDeleteArray(x_run.locals);
    x_run = Run{};
}

// A kept run's locals were made for the declarations as they stood then (declared_count_ of them
// now). Its parameters' slots keep their containers and variables, emptied.
bool KwHandler::resetRun(Run& x_run) {
    const Declared* declared = declared_.data();
    for (KwVariable **local = x_run.locals, **end = local + x_run.local_count; local != end;
         local++, declared++)
        if (!GiveDeclaredValue(**local, declared->initial_value, declared->initial_type))
            return false;
    // Every by-value slot's variable is emptied, as the next binding relies on.
    KwVariable** variables = x_run.parameter_variables;
    for (uint32_t i = 0, count = x_run.parameter_count; i < count; i++)
        if (variables[i] != nullptr)
            variables[i]->clear();
        else if (x_run.parameters[i] != nullptr) { // a by-reference slot's copy
            x_run.parameters[i]->destroy();
            x_run.parameters[i]->variable = nullptr;
        }
    return true;
}

// Grows the run's slots when the binding reaches their end, to one for every formal and for every
// actual parameter (those bound so far and those from actual on); false when that would be more
// than kMaxSlots or memory runs out.
bool KwHandler::widenForParameters(Run& x_run, const KwParameter* actual) const {
    uint32_t count = std::max(formal_count_, x_run.parameter_capacity + KwParameter::count(actual));
    return count <= kMaxSlots && widenParameterSlots(x_run, count);
}

// New parameter arrays of count slots holding what the old ones held; the new slots are empty.
bool KwHandler::widenParameterSlots(Run& x_run, uint32_t count) {
    KwContainer** parameters;
    KwVariable** variables;
    if (!KwMemoryNewArray(count, parameters))
        return false;
    if (!KwMemoryNewArray(count, variables)) {
        KwMemoryDeleteArray(parameters);
        return false;
    }
    std::copy_n(x_run.parameters, x_run.parameter_capacity, parameters);
    std::copy_n(x_run.parameter_variables, x_run.parameter_capacity, variables);
    KwMemoryDeleteArray(x_run.parameters);
    KwMemoryDeleteArray(x_run.parameter_variables);
    x_run.parameters = parameters;
    x_run.parameter_variables = variables;
    x_run.parameter_capacity = count;
    return true;
}

// Binds the formal parameters of one run to the actual ones: by reference to a copy of the
// container the call bound, by value to a copy in a variable of the handler's own (kept from an
// earlier run, where the arrays come from one). The run owns every container: a recursive call
// from the same call site rebinds that site's parameters while this run still uses them.
bool KwHandler::bindParameters(KwExecContext& ctxt, KwParameter* parameters, Run& x_run) {
    // Every formal gets a slot, and so does every actual parameter beyond them; a failure leaves
    // the run to be destroyed, whatever it bound. The handler's fields are read once: the stores
    // into variables below would have them read again at each pass.
    const uint32_t formal_count = formal_count_;
    const bool by_reference_formals = by_reference_formals_;
    KwParameter* actual = parameters;
    uint32_t actual_count = 0;
    uint32_t i = 0;
    for (; i < formal_count || actual != nullptr; i++) {
        if (i == x_run.parameter_capacity && !widenForParameters(x_run, actual))
            return false;
        if (by_reference_formals && i < formal_count && formals_[i].by_reference) {
            if (actual == nullptr || actual->getContainer() == nullptr)
                return false;
            if (x_run.parameters[i] == nullptr && !KwContainerCreate(nullptr, x_run.parameters[i]))
                return false;
            if (!x_run.parameters[i]->assign(*actual->getContainer()))
                return false;
            actual = actual->getNext();
            actual_count++;
            continue;
        }
        KwVariable* variable = x_run.parameter_variables[i];
        if (variable == nullptr) {
            variable = NewParameterVariable(i < formal_count ? formals_[i].name : nullptr);
            KwContainer* container = nullptr;
            if (variable == nullptr || !KwContainerCreate(variable, container)) {
                if (variable != nullptr)
                    variable->destroy();
                return false;
            }
            x_run.parameters[i] = container;
            x_run.parameter_variables[i] = variable;
        }
        if (actual == nullptr)
            continue;
        // The slot's variable holds nothing (new, or emptied as its last run ended): a number the
        // call holds goes in as it stands, with nothing to copy out first or release.
        if (const KwExecValue* plain = actual->getPlainDataForHandler()) {
            variable->givePlainDataToEmpty(ctxt, *plain);
        } else {
            KwExecValue value;
            if (!actual->evalForHandler(ctxt, value))
                return false;
            if (value.type != kKwExecTypeNone && !variable->giveExecValue(ctxt, value))
                return false;
        }
        actual = actual->getNext();
        actual_count++;
    }
    x_run.param_count = actual_count;
    x_run.parameter_count = i;
    return true;
}

// One run-time variable per declared local, holding its initial value or its own name; a kept run
// has them already.
bool KwHandler::makeLocals(Run& x_run) const {
    if (!KwMemoryNewArray(declared_count_, x_run.locals))
        return false;
    for (const Declared& local : declared_) {
        KwVariable* variable;
        if (!KwVariableCreateWithName(local.name, variable))
            return false;
        x_run.locals[x_run.local_count++] = variable;
        if (!GiveDeclaredValue(*variable, local.initial_value, local.initial_type))
            return false;
    }
    return true;
}

KwExecStatus KwHandler::runStatements(KwExecContext& ctxt) {
    if (KwDebuggerIsEngaged() && statements_ != nullptr) {
        KwDebugCheckBreakpoint(ctxt, first_line_, 0);
        if (Kwexitall)
            return kKwExecStatusNormal;
    }
    KwExecStatus status = kKwExecStatusNormal;
    for (KwStatement* statement = statements_; statement != nullptr;
         statement = statement->getNext()) {
        if (KwDebuggerIsEngaged()) {
            KwDebugCheckBreakpoint(ctxt, statement->getLine(), statement->getColumn());
            if (Kwexitall)
                break;
        }
        status = KwRunStatement(ctxt, *statement);
        if (status == kKwExecStatusNormal) {
            if (Kwexitall)
                return kKwExecStatusNormal;
            continue;
        }
        // A return, the usual way out, is asked about first.
        if (status == kKwExecStatusReturnHandler || status == kKwExecStatusExitHandler ||
            status == kKwExecStatusExitSwitch) {
            status = kKwExecStatusNormal;
            break;
        }
        if (status == kKwExecStatusError || status == kKwExecStatusNextRepeat ||
            status == kKwExecStatusExitRepeat) {
            // Next and exit repeat reaching the handler stood outside any loop.
            if (KwRetryFailedStatement(ctxt, *statement, kKwExecErrorHandlerStatement)) {
                status = kKwExecStatusNormal;
                continue;
            }
            ctxt.setLineAndColumn(statement->getLine(), statement->getColumn());
            ctxt.throwError(kKwExecErrorHandlerStatement, name_);
            return Kwexitall ? kKwExecStatusNormal : kKwExecStatusError;
        }
        break;
    }
    if (!Kwexitall && KwDebuggerIsEngaged())
        KwDebugCheckBreakpoint(ctxt, last_line_, 0);
    return status;
}

void KwHandler::dropDeclaredFrom(uint32_t count) {
    for (size_t i = count; i < declared_.size(); i++) {
        auto indexed = declared_index_.find(KwNameGetCaselessSearchKey(declared_[i].name));
        if (indexed != declared_index_.end() && indexed->second == i)
            declared_index_.erase(indexed);
        KwValueRelease(declared_[i].name);
        if (declared_[i].initial_value != nullptr)
            KwValueRelease(declared_[i].initial_value);
    }
    declared_.resize(count);
    declared_count_ = count;
    // A deeper depth's kept run made while they were declared holds variables of them: a later
    // run of the same count of declarations, declared anew, must not take those.
    for (uint32_t depth = running_; depth < kKeptRunMax; depth++)
        if (kept_runs_[depth].local_count > count)
            destroyRun(kept_runs_[depth]);
}

KwExecStatus KwHandler::run(KwExecContext& ctxt, KwParameter* parameters, Run& x_run, bool keep) {
    // The declarations' count, taken once: a run's own script text can only add to them, and
    // what it adds is dropped again below.
    uint32_t declared_before = declared_count_;
    if (x_run.local_count != declared_before)
        destroyRun(x_run); // kept from before locals that parsed since
    bool ready = bindParameters(ctxt, parameters, x_run) &&
                 (x_run.local_count == declared_before || makeLocals(x_run));
    if (!ready) {
        destroyRun(x_run);
        Kwexecutionerrors.addValue(kKwExecErrorHandlerParameters,
                                   first_line_ > 0 ? first_line_ - 1 : 0, 1, name_);
        ctxt.setStatus(kKwExecStatusError);
        return kKwExecStatusError;
    }
    Kwhandlerran = true;
    Run* saved = run_;
    run_ = &x_run;
    KwScriptClearResult(); // the context's setTheResultToEmpty, without its calls
    Kwresultmode = kKwResultModePlain;
    KwExecStatus status = runStatements(ctxt);
    run_ = saved;
    // Locals that script text run by the handler declared belong to that run only.
    if (declared_count_ != declared_before)
        dropDeclaredFrom(declared_before);
    if (!keep || x_run.local_count != declared_before || !resetRun(x_run))
        destroyRun(x_run);
    if (status == kKwExecStatusPass)
        Kwpassflag = true;
    return status;
}

KwExecStatus KwHandler::runInFrame(KwExecContext& ctxt, KwParameter* parameters) {
    Run deep;
    return run(ctxt, parameters, deep, false);
}

KwExecStatus KwHandler::enter(KwExecContext& ctxt, KwParameter* parameters) {
    if (skips_key_ && parameters != nullptr)
        parameters = parameters->getNext(); // the property's key
    // The run counts from its binding on: the depth's kept run is its own from there.
    uint32_t depth = running_;
    running_ = depth + 1;
    KwExecStatus status;
    if (depth < kKeptRunMax) {
        Run* kept = &kept_runs_[depth];
        // The run's address is held as it is: worked out again from the depth at each use, as
        // the compiler would otherwise do, it costs three instructions for each one of a load.
        asm("" : "+r"(kept));
        status = run(ctxt, parameters, *kept, true);
    } else {
        status = runInFrame(ctxt, parameters);
    }
    running_ = depth;
    return status;
}

KwExecStatus KwHandler::execGuarded(KwExecContext& ctxt, KwParameter* parameters) {
    KwRecursionGuard guard(ctxt);
    if (!guard.entered())
        return kKwExecStatusError;
    return enter(ctxt, parameters);
}

KwExecStatus KwHandler::exec(KwExecContext& ctxt, KwParameter* parameters) {
    if (!KwRecursionGuard::passesQuickly())
        return execGuarded(ctxt, parameters);
    return enter(ctxt, parameters);
}
