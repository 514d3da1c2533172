// What the do and debugger tests share: a script object with commands that reach the calling context, and a debugger.
#pragma once

#include "script/script_run_support.h"

#include "exec/exec-context.h"
#include "objects/debugger.h"

#include <string>
#include <vector>

// Besides the test commands of ScriptObject:
//   useDelimiter d   makes d the calling context's item delimiter; noteDelimiter notes it
//   putInto @v, x    puts x into the caller's variable v as a script's put does (watched)
// and it answers the debugger's messages: it notes "message:param|param..." in debugged and
// resumes at once (aborting the running handlers when asked to).
class DebugScriptObject : public ScriptObject {
  public:
    using ScriptObject::ScriptObject;

    KwExecStatus handle(uint32_t kind, KwNameRef message, KwParameter* parameters,
                        KwObject* from) override {
        std::string name = TextOf(KwNameGetString(message));
        std::vector<std::string> values = texts(parameters);
        if (name == "useDelimiter") {
            Owned<__KwString> delimiter(MakeString(values.at(0).c_str()));
            Kwcurrentcontext->setItemDelimiter(delimiter.get());
            return kKwExecStatusNormal;
        }
        if (name == "noteDelimiter") {
            log.push_back(TextOf(Kwcurrentcontext->getItemDelimiter()));
            return kKwExecStatusNormal;
        }
        if (name == "putInto") {
            KwContainer* target = parameters->getContainer();
            Owned<__KwString> value(MakeString(values.at(1).c_str()));
            return target != nullptr && target->set(*Kwcurrentcontext, value.get())
                       ? kKwExecStatusNormal
                       : kKwExecStatusError;
        }
        if (name == "trace" || name == "traceBreak" || name == "traceError" ||
            name == "updateVariable") {
            std::string line = name + ":";
            for (size_t i = 0; i < values.size(); i++)
                line += (i > 0 ? "|" : "") + values[i];
            debugged.push_back(line);
            Kwtraceabort = abort_when_debugged;
            Kwtracereturn = true;
            return kKwExecStatusNormal;
        }
        return ScriptObject::handle(kind, message, parameters, from);
    }

    std::vector<std::string> debugged;
    bool abort_when_debugged = false; // the debugger answers with "traceabort"
};

// Runs with the debugger attached and leaves its state as it found it.
class DebuggerTest : public ScriptRunTest {
  protected:
    void SetUp() override {
        ScriptRunTest::SetUp();
        saved_services_ = Kwdebuggerservices;
        KwDebuggerAttach();
        Kwdebuggerservices.setMessageBox = KwSetMessageBox; // as start-up chooses it
    }
    void TearDown() override {
        KwDebugClearBreakpoints(nullptr);
        KwDebugClearWatchedVariables();
        Kwtrace = false;
        Kwdebugcontext = kKwDebugContextNone;
        Kwdebuggerservices = saved_services_;
        ScriptRunTest::TearDown();
    }

  private:
    KwDebuggerServices saved_services_ = {};
};
