// The script debugger: breakpoints, watched variables, the trace, debugger messages and the message box.
#include "objects/debugger.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/display-services.h"
#include "base/exec-errors.h"
#include "base/scoped-restore.h"
#include "base/script-error-globals.h"
#include "base/value-helpers.h"
#include "exec/exec-context.h"
#include "objects/interface-state.h"
#include "objects/object.h"
#include "script/handler-list.h"
#include "script/handler.h"
#include "script/parameter.h"
#include "script/variable.h"
#include "system/file-handle.h"
#include "system/system-settings.h"

KwObjectHandle Kwtracestack;
KwObjectHandle Kwtracetarget;
uint16_t Kwtraceuntil = kKwTraceUntilNone;
uint16_t Kwtracedelay = 500;
bool Kwtracereturn = true;
bool Kwtraceabort = false;
uint16_t Kwdebugcontext = kKwDebugContextNone;

namespace {

struct KwBreakpoint {
    KwObjectHandle object;
    uint32_t line;
    std::string condition;
};

struct KwWatchedVariable {
    KwObjectHandle object;
    std::string handler_name; // empty: any handler
    std::string variable_name;
    std::string condition;
};

std::vector<KwBreakpoint> s_breakpoints;
std::vector<KwWatchedVariable> s_watches;
bool s_in_trace_error = false;
bool s_in_watch = false;

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string LongIdOf(const KwObject* object) {
    KwStringRef id = nullptr;
    if (object == nullptr || !object->getNameForm(kKwNameFormLongId, id))
        return std::string();
    std::string text = KwUTF8TextOf(id);
    KwValueRelease(id);
    return text;
}

bool Resolve(KwExecContext& ctxt, const std::string& description, KwObjectHandle& r_object) {
    if (Kwdebuggerservices.resolveObject == nullptr)
        return false;
    KwStringRef text = KwStringFromUTF8Text(description);
    if (text == nullptr)
        return false;
    bool resolved = Kwdebuggerservices.resolveObject(ctxt, text, r_object) && r_object.isValid();
    KwValueRelease(text);
    return resolved;
}

// A positive decimal integer, all of the text.
bool ParseLineNumber(const std::string& text, uint32_t& r_line) {
    if (text.empty() || text.size() > 10 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    unsigned long line = std::strtoul(text.c_str(), nullptr, 10);
    if (line == 0 || line > UINT32_MAX)
        return false;
    r_line = uint32_t(line);
    return true;
}

// The object whose script holds the running handler: the behaviour's for a behaviour's handler.
KwObject* ScriptObjectOf(const KwExecContext& ctxt) {
    if (KwHandlerList* list = ctxt.getHandlerList())
        if (list->getObject() != nullptr)
            return list->getObject();
    return ctxt.getObject();
}

std::string HandlerNameOf(const KwExecContext& ctxt) {
    return ctxt.getHandler() != nullptr ? KwUTF8TextOf(KwNameGetString(ctxt.getHandler()->getName()))
                                        : std::string();
}

// Appends a parameter to the list through its tail.
void AppendParameter(KwParameter*& x_first, KwParameter*& x_last, KwParameter* parameter) {
    if (x_last == nullptr)
        x_first = parameter;
    else
        x_last->setNext(parameter);
    x_last = parameter;
}

void AppendNumber(KwParameter*& x_first, KwParameter*& x_last, double number) {
    KwParameter* parameter = new KwParameter;
    parameter->setNumber(number);
    AppendParameter(x_first, x_last, parameter);
}

void AppendValue(KwParameter*& x_first, KwParameter*& x_last, KwValueRef value) {
    KwParameter* parameter = new KwParameter;
    parameter->setValueRef(value != nullptr ? value : kKwEmptyString);
    AppendParameter(x_first, x_last, parameter);
}

void AppendText(KwParameter*& x_first, KwParameter*& x_last, const std::string& text) {
    KwStringRef string = KwStringFromUTF8Text(text);
    AppendValue(x_first, x_last, string);
    if (string != nullptr)
        KwValueRelease(string);
}

void OnVariableChanged(KwExecContext& ctxt, KwVariable& variable);

bool s_attached = false;

// Stores tell the debugger of a change only while something is watched: with no watch, the call
// on every store was a twentieth of the time of an add in a loop.
void HookWatchesWhileAny() {
    Kwdebuggerservices.variableChanged =
        s_attached && !s_watches.empty() ? OnVariableChanged : nullptr;
}

} // namespace

void KwDebuggerAttach() {
    Kwdebuggerservices.traceError = KwDebugTraceError;
    Kwdebuggerservices.checkBreakpoint = KwDebugStopBeforeStatement;
    s_attached = true;
    HookWatchesWhileAny();
}

void KwDebugMessage(KwExecContext& ctxt, KwNameRef message, KwParameter* parameters) {
    KwObject* object = ctxt.getObject();
    if (object == nullptr)
        return;
    bool saved_exit_all = Kwexitall;
    KwSavedInterfaceState state;
    KwInterfaceSaveState(state);
    KwInterfaceResetState(false);
    Kwtrace = false;
    // The debugger answers in a result of its own; the running handler's stays as it was.
    KwVariable* debug_result = nullptr;
    if (!KwVariableCreate(debug_result)) {
        KwInterfaceRestoreState(state);
        return;
    }
    KwVariable* saved_result = Kwresult;
    Kwresult = debug_result;
    Kwtracereturn = false;
    Kwtraceabort = false;
    KwObjectHandle target(object);
    bool aborted = false;
    if (object->handle(kKwHandlerKindMessage, message, parameters, object) == kKwExecStatusNormal) {
        // Events are dispatched until the debugger resumes; a quitting engine or no display
        // connection ends the wait.
        while (!Kwtracereturn) {
            KwInterfaceResetState(false);
            if (Kwdisplayservices.wait == nullptr || Kwdisplayservices.wait(10.0, true, true))
                break;
        }
        if (!Kwtracetarget.isValid())
            Kwtracetarget = target;
        if (Kwtraceabort) {
            Kwtraceabort = false;
            aborted = true;
        } else if (Kwtracestack.isValid()) {
            Kwtrace = true;
        }
    }
    Kwresult = saved_result;
    debug_result->destroy();
    KwInterfaceRestoreState(state);
    Kwexitall = aborted || saved_exit_all;
}

void KwDebugPrepareMessage(KwExecContext& ctxt, KwNameRef message, uint32_t line, uint32_t column,
                           uint16_t error, KwStringRef extra) {
    KwDebugContextPush pushed(ctxt, line, column);
    KwParameter* first = nullptr;
    KwParameter* last = nullptr;
    AppendText(first, last, HandlerNameOf(ctxt));
    AppendNumber(first, last, line);
    AppendNumber(first, last, column);
    if (error != 0) {
        Kwexecutionerrors.addAt(error, line, column);
        std::string long_id = LongIdOf(ctxt.getObject());
        Kwexecutionerrors.addCString(kKwExecErrorInHandler, 0, 0, long_id.c_str());
        KwStringRef errors = nullptr;
        if (Kwexecutionerrors.copyAsString(errors)) {
            AppendValue(first, last, errors);
            KwValueRelease(errors);
        }
    } else if (!KwStringIsEmpty(extra)) {
        AppendValue(first, last, extra);
    }
    KwDebugMessage(ctxt, message, first);
    if (error != 0)
        Kwexecutionerrors.clear();
    KwParameter::deleteList(first);
}

void KwDebugStopBeforeStatement(KwExecContext& ctxt, uint32_t line, uint32_t column) {
    // Script text run as a message of its own is never traced or broken on.
    if (ctxt.getHandler() != nullptr &&
        KwNameIsEqualTo(ctxt.getHandler()->getName(), KwNAME("message")))
        return;
    if (Kwtrace && (Kwtraceuntil == kKwTraceUntilNone || Kwtraceuntil == Kwdebugdepth)) {
        Kwtraceuntil = kKwTraceUntilNone;
        KwDebugPrepareMessage(ctxt, KwNAME("trace"), line, column, 0, nullptr);
        return;
    }
    KwObject* script_object = ScriptObjectOf(ctxt);
    // By index: the debugger may set the breakpoints again while one of them is reported.
    for (size_t i = 0; i < s_breakpoints.size(); i++) {
        if (s_breakpoints[i].line != line || s_breakpoints[i].object.getObject() != script_object ||
            script_object == nullptr)
            continue;
        KwStringRef condition = KwStringFromUTF8Text(s_breakpoints[i].condition);
        KwDebugPrepareMessage(ctxt, KwNAME("traceBreak"), line, column, 0, condition);
        if (condition != nullptr)
            KwValueRelease(condition);
    }
}

void KwDebugBreak(KwExecContext& ctxt, uint32_t line, uint32_t column) {
    KwDebugPrepareMessage(ctxt, KwNAME("traceBreak"), line, column, 0, nullptr);
}

bool KwDebugTraceError(KwExecContext& ctxt, uint32_t line, uint32_t column, uint16_t error) {
    if (s_in_trace_error)
        return false; // an error while the debugger handles one takes its normal course
    {
        KwScopedRestore<bool> reentry(s_in_trace_error, true);
        KwDebugPrepareMessage(ctxt, KwNAME("traceError"), line, column, error, nullptr);
    }
    Kwerrorlock++; // the failing message does not report it again; the interface reset clears it
    return true;
}

void KwDebugTraceDone(KwObject* object) {
    if (object != nullptr)
        object->handle(kKwHandlerKindMessage, KwNAME("traceDone"), nullptr, object);
}

void KwDebugUpdateVariableString(KwExecContext& ctxt, KwStringRef value, KwNameRef name) {
    KwParameter* first = nullptr;
    KwParameter* last = nullptr;
    AppendNumber(first, last, ctxt.getLine());
    AppendValue(first, last, KwNameGetString(name));
    AppendValue(first, last, value);
    KwDebugMessage(ctxt, KwNAME("updateVariable"), first);
    KwParameter::deleteList(first);
}

void KwDebugUpdateVariable(KwExecContext& ctxt, const KwExecValue& value, KwNameRef name) {
    KwExecValue copy;
    KwValueRef as_value = nullptr;
    if (value.type == kKwExecTypeNone) {
        as_value = KwValueRetain(kKwEmptyString);
    } else if (!KwExecValueCopy(value, copy) ||
               !KwExecTypeToValueRef(ctxt, copy.type, copy.payload, as_value)) {
        ctxt.setStatus(kKwExecStatusNormal);
        return;
    }
    KwStringRef text = nullptr;
    if (ctxt.convertToString(as_value, text)) {
        KwDebugUpdateVariableString(ctxt, text, name);
        KwValueRelease(text);
    }
    KwValueRelease(as_value);
}

namespace {

bool WatchMatches(const KwWatchedVariable& watch, const KwExecContext& ctxt,
                  const KwVariable& variable) {
    KwStringRef wanted = KwStringFromUTF8Text(watch.variable_name);
    bool same_name = wanted != nullptr && KwStringIsEqualTo(KwNameGetString(variable.getName()),
                                                            wanted, kKwStringOptionCaseless);
    if (wanted != nullptr)
        KwValueRelease(wanted);
    if (!same_name)
        return false;
    if (!watch.object.isValid() && watch.handler_name.empty())
        return variable.isGlobal();
    if (watch.object.isValid() && watch.object.getObject() != ctxt.getObject())
        return false;
    if (!watch.handler_name.empty()) {
        KwStringRef handler = KwStringFromUTF8Text(watch.handler_name);
        bool same = handler != nullptr && ctxt.getHandler() != nullptr &&
                    KwStringIsEqualTo(KwNameGetString(ctxt.getHandler()->getName()), handler,
                                      kKwStringOptionCaseless);
        if (handler != nullptr)
            KwValueRelease(handler);
        return same;
    }
    return true;
}

bool ConditionHolds(KwExecContext& ctxt, const std::string& condition) {
    if (condition.empty())
        return true;
    KwStringRef text = KwStringFromUTF8Text(condition);
    KwValueRef value = nullptr;
    bool holds = false;
    KwExecStatus status = ctxt.getStatus();
    if (text != nullptr && ctxt.evalStringAsExpression(text, kKwExecErrorEvalString, value)) {
        ctxt.convertToBool(value, holds);
        KwValueRelease(value);
    }
    ctxt.setStatus(status);
    if (text != nullptr)
        KwValueRelease(text);
    return holds;
}

// The first watch that matches decides; a change the debugger makes while it is being told of
// one is not reported again.
void OnVariableChanged(KwExecContext& ctxt, KwVariable& variable) {
    if (s_in_watch || s_watches.empty())
        return;
    KwScopedRestore<bool> reentry(s_in_watch, true);
    for (const KwWatchedVariable& watch : s_watches) {
        if (!WatchMatches(watch, ctxt, variable))
            continue;
        if (ConditionHolds(ctxt, watch.condition)) {
            KwValueRef value = nullptr;
            KwStringRef text = nullptr;
            if (variable.copyValueRefForContext(ctxt, value) && ctxt.convertToString(value, text)) {
                KwDebugUpdateVariableString(ctxt, text, variable.getName());
                KwValueRelease(text);
            }
            if (value != nullptr)
                KwValueRelease(value);
        }
        return;
    }
}

} // namespace

void KwDebugParseBreakpoints(KwExecContext& ctxt, KwStringRef text) {
    KwDebugClearBreakpoints(nullptr);
    for (const std::string& line : SplitLines(KwUTF8TextOf(text))) {
        size_t comma = std::string::npos;
        bool quoted = false;
        for (size_t i = 0; i < line.size() && comma == std::string::npos; i++) {
            if (line[i] == '"')
                quoted = !quoted;
            else if (line[i] == ',' && !quoted)
                comma = i;
        }
        if (comma == std::string::npos)
            continue;
        std::string rest = line.substr(comma + 1);
        size_t second = rest.find(',');
        std::string number = rest.substr(0, second);
        std::string condition =
            second == std::string::npos ? std::string() : rest.substr(second + 1);
        KwBreakpoint breakpoint;
        if (!ParseLineNumber(number, breakpoint.line) ||
            !Resolve(ctxt, line.substr(0, comma), breakpoint.object))
            continue;
        breakpoint.condition = condition;
        s_breakpoints.push_back(std::move(breakpoint));
    }
    Kwnbreakpoints =
        uint16_t(s_breakpoints.size() > UINT16_MAX ? UINT16_MAX : s_breakpoints.size());
}

bool KwDebugListBreakpoints(KwStringRef& r_text) {
    std::string text;
    for (const KwBreakpoint& breakpoint : s_breakpoints) {
        if (!breakpoint.object.isValid())
            continue;
        if (!text.empty())
            text += '\n';
        text += LongIdOf(breakpoint.object.getObject()) + "," + std::to_string(breakpoint.line);
        if (!breakpoint.condition.empty())
            text += "," + breakpoint.condition;
    }
    r_text = KwStringFromUTF8Text(text);
    return r_text != nullptr;
}

void KwDebugClearBreakpoints(KwObject* object) {
    if (object == nullptr) {
        s_breakpoints.clear();
        s_breakpoints.shrink_to_fit();
        Kwnbreakpoints = 0;
        return;
    }
    for (KwBreakpoint& breakpoint : s_breakpoints)
        if (!breakpoint.object.isValid() || breakpoint.object.getObject() == object) {
            breakpoint.object = KwObjectHandle();
            breakpoint.line = 0;
            breakpoint.condition.clear();
        }
}

void KwDebugParseWatchedVariables(KwExecContext& ctxt, KwStringRef text) {
    KwDebugClearWatchedVariables();
    for (const std::string& line : SplitLines(KwUTF8TextOf(text))) {
        std::string parts[3];
        size_t start = 0;
        bool complete = true;
        for (std::string& part : parts) {
            size_t comma = line.find(',', start);
            if (comma == std::string::npos) {
                complete = false;
                break;
            }
            part = line.substr(start, comma - start);
            start = comma + 1;
        }
        KwWatchedVariable watch;
        if (complete) {
            watch.condition = line.substr(start);
        } else { // "object,handler,variable" without a condition
            size_t first = line.find(',');
            size_t second = first == std::string::npos ? first : line.find(',', first + 1);
            if (second == std::string::npos)
                continue;
            parts[0] = line.substr(0, first);
            parts[1] = line.substr(first + 1, second - first - 1);
            parts[2] = line.substr(second + 1);
        }
        if (parts[2].empty())
            continue;
        bool global_watch = parts[0].empty() && parts[1].empty();
        if (!global_watch && !Resolve(ctxt, parts[0], watch.object))
            continue;
        watch.handler_name = parts[1];
        watch.variable_name = parts[2];
        s_watches.push_back(std::move(watch));
    }
    HookWatchesWhileAny();
}

bool KwDebugListWatchedVariables(KwStringRef& r_text) {
    std::string text;
    for (const KwWatchedVariable& watch : s_watches) {
        if (!text.empty())
            text += '\n';
        text += LongIdOf(watch.object.getObject()) + "," + watch.handler_name + "," +
                watch.variable_name + "," + watch.condition;
    }
    r_text = KwStringFromUTF8Text(text);
    return r_text != nullptr;
}

void KwDebugClearWatchedVariables() {
    s_watches.clear();
    s_watches.shrink_to_fit();
    HookWatchesWhileAny();
}

void KwSetMessageBox(KwExecContext& ctxt, KwStringRef text) {
    if (!Kwnoui && Kwdebuggerservices.displayMessageBox != nullptr) {
        Kwdebuggerservices.displayMessageBox(ctxt, text);
        return;
    }
    std::string bytes = KwUTF8TextOf(text);
    if (bytes.empty() || bytes.back() != '\n')
        bytes += '\n';
    if (Kwstdouthandle != nullptr) {
        Kwstdouthandle->write(bytes.data(), uint32_t(bytes.size()));
        return;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}
